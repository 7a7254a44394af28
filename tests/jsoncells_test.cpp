// The cells of JSON maps taken out of the text before simdjson indexes it: which arrays and
// strings are taken, where the text left says they were, and that a map reads exactly as it
// reads with every cell left in the text, whatever is wrong with it.
#include "tests/BadInputTable.hpp"
#include "testsupport/CellTextReadings.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Json.hpp"
#include "tiled/JsonCells.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiled {
namespace {

struct Taken {
    std::string left;                       // the text the parser reads
    std::vector<std::vector<int32_t>> cells; // of each array taken out, in file order
    std::vector<std::string> strings;
};

Taken Take(const std::string& document)
{
    std::string text = document + std::string(64, '\0');
    TJsonCells cells;
    const std::string_view left = cells.Take(text.data(), document.size(), 64);
    Taken taken{std::string(left), {}, {}};
    for (std::size_t at = 0; at < left.size(); ++at) {
        if (left[at] == '[') {
            if (std::vector<int32_t>* found = cells.CellsAt(at))
                taken.cells.push_back(*found);
        } else if (left[at] == '"') {
            if (const std::string_view* found = cells.StringAt(at))
                taken.strings.emplace_back(*found);
        }
        // Every byte of the text left lies where it did in the document.
        if (document[cells.DocumentOffset(at)] != left[at])
            ADD_FAILURE() << document << ": byte " << at << " of the text left is not where it says";
    }
    return taken;
}

TEST(JsonCells, OnlyPlainNumberArraysOfLayersAndChunksAreTaken)
{
    const struct {
        std::string document;
        std::string left;
        std::vector<std::vector<int32_t>> cells;
    } cases[] = {
        {R"({"layers":[{"data":[1, 2,3]}]})", R"({"layers":[{"data":[]}]})", {{1, 2, 3}}},
        {R"( {"layers" : [ {"x":1, "data" : [ 4294967295 ] } ] } )", R"( {"layers" : [ {"x":1, "data" : [] } ] } )", {{-1}}},
        {R"({"layers":[{"chunks":[{"data":[7]},{"data":[8,9]}],"data":[5]}]})",
         R"({"layers":[{"chunks":[{"data":[]},{"data":[]}],"data":[]}]})", {{7}, {8, 9}, {5}}},
        {R"({"layers":[{"type":"group","layers":[{"data":[3]}]}]})", R"({"layers":[{"type":"group","layers":[{"data":[]}]}]})",
         {{3}}},
        // Not the cells of a layer: the root's own "data", a property's, a tileset's, a chunk
        // outside "chunks", an array of arrays.
        {R"({"data":[1],"layers":[],"tilesets":[{"data":[2]}]})", R"({"data":[1],"layers":[],"tilesets":[{"data":[2]}]})", {}},
        {R"({"layers":[{"properties":[{"value":{"data":[1]}}],"objects":[{"data":[2]}]}]})",
         R"({"layers":[{"properties":[{"value":{"data":[1]}}],"objects":[{"data":[2]}]}]})", {}},
        {R"({"layers":[[{"data":[1]}]]})", R"({"layers":[[{"data":[1]}]]})", {}},
        // Numbers written otherwise, and arrays that hold anything else, stay.
        {R"({"layers":[{"data":[01]},{"data":[1.0]},{"data":[-1]},{"data":[1e2]},{"data":[4294967296]}]})",
         R"({"layers":[{"data":[01]},{"data":[1.0]},{"data":[-1]},{"data":[1e2]},{"data":[4294967296]}]})", {}},
        {R"({"layers":[{"data":[1,,2]},{"data":[1,]},{"data":[,1]},{"data":[1 2]},{"data":[]},{"data":[ ]}]})",
         R"({"layers":[{"data":[1,,2]},{"data":[1,]},{"data":[,1]},{"data":[1 2]},{"data":[]},{"data":[ ]}]})", {}},
        {R"({"layers":[{"data":[1,"2"]},{"data":[1,[2]]},{"data":[1,{}]},{"data":[1,null]}]})",
         R"({"layers":[{"data":[1,"2"]},{"data":[1,[2]]},{"data":[1,{}]},{"data":[1,null]}]})", {}},
        {R"({"layers":[{"d\u0061ta":[1]},{"data":[1]}]})", R"({"layers":[{"d\u0061ta":[1]},{"data":[]}]})", {{1}}},
        // The first break of the structure ends the search: what comes after it stays.
        {R"({"layers":[{"data":[1]},{"x" 1,"data":[2]},{"data":[3]}]})",
         R"({"layers":[{"data":[]},{"x" 1,"data":[2]},{"data":[3]}]})", {{1}}},
        {R"({"layers":[{"data":[1]},{"p":[1}],"data":[2]}]})", R"({"layers":[{"data":[]},{"p":[1}],"data":[2]}]})", {{1}}},
        {R"({"layers":[{"data":[1]}]}, {"layers":[{"data":[2]}]})", R"({"layers":[{"data":[]}]}, {"layers":[{"data":[2]}]})", {{1}}},
        {R"({"layers":[{"data":[1, 2)", R"({"layers":[{"data":[1, 2)", {}},
        {R"({"layers":[{"s":"]\"[","data":[1]}]})", R"({"layers":[{"s":"]\"[","data":[]}]})", {{1}}},
        {R"([{"layers":[{"data":[1]}]}])", R"([{"layers":[{"data":[1]}]}])", {}},
    };
    for (const auto& c : cases) {
        const Taken taken = Take(c.document);
        EXPECT_EQ(taken.left, c.left) << c.document;
        EXPECT_EQ(taken.cells, c.cells) << c.document;
        EXPECT_TRUE(taken.strings.empty()) << c.document;
    }
}

TEST(JsonCells, DataStringsAreTakenWhenTheyAreMostOfTheFile)
{
    const std::string base64(400, 'A');
    const Taken most = Take(R"({"layers":[{"data":")" + base64 + R"(","encoding":"base64"},{"data":"AQ=="}]})");
    EXPECT_EQ(most.left, R"({"layers":[{"data":"","encoding":"base64"},{"data":""}]})");
    EXPECT_EQ(most.strings, (std::vector<std::string>{base64, "AQ=="}));

    const std::string names(400, 'n');
    const Taken few = Take(R"({"name":")" + names + R"(","layers":[{"data":"AQ=="}]})");
    EXPECT_TRUE(few.strings.empty());
    EXPECT_EQ(few.left, R"({"name":")" + names + R"(","layers":[{"data":"AQ=="}]})");

    // Escapes and bytes outside printable ASCII stay for simdjson to read or refuse.
    for (const std::string& inside : {base64 + "\\u0041", base64 + "\t", base64 + "\xC3\xA9", base64 + "\x80"}) {
        const Taken kept = Take(R"({"layers":[{"data":")" + inside + R"("}]})");
        EXPECT_TRUE(kept.strings.empty()) << inside;
    }
}

std::string ReadWith(const std::string& text, JsonCellText cells)
{
    return testsupport::JsonCellReading::Of(text, cells);
}

// Every form of a layer's "data", sound or not, read through the cells taken out and with every
// cell left in the text: the same values, the same errors with the same offsets.
TEST(JsonCells, EveryDocumentReadsAsItDoesWithItsCellsInTheText)
{
    const std::string base64(300, 'B');
    const std::vector<std::string> data = {
        "[1, 2, 3]", "[0]", "[4294967295, 2147483649]", "[5, \"6\"]", "[1.5]", "[7, -1]", "[4294967296]", "[1e0, 2]",
        "[01]", "[1,,2]", "[1,2,]", "[1 2]", "[ ]", "[2, [3]]", "[null]", "[true]", "[1, 2, 3, 4, 5, 6, 7]",
        "[1, 2, 3, 4, 5]", "[1, 2, 3, 4, 5, 6]", "\"AQAAAAIAAAA=\"", "\"" + base64 + "\"", "\"" + base64 + "\\n\"", "{}",
        "7", "[3, 4",
    };
    const std::vector<std::string> after = {"", R"(,"visible":tru)", R"(,"x":1 "y":2)", R"(,"s":"\x")", ",\"u\":\"\xFF\"",
                                            ",\"c\":\"\x01\"", R"(})", R"(]}]})", R"(,"z":[1}])"};
    int compared = 0;
    for (const std::string& d : data) {
        for (const std::string& tail : after) {
            for (const std::string& document :
                 {R"({"type":"map","layers":[{"data":[9, 8]},{"type":"tilelayer","data":)" + d + tail + "}]}",
                  R"({"layers":[{"chunks":[{"data":[9]},{"data":)" + d + tail + "}]}],\"x\":" + d + "}",
                  "\xEF\xBB\xBF" R"({"layers":[{"layers":[{"data":)" + d + tail + R"(}],"data":"AQ=="}], "data":)" + d + "}",
                  R"({"layers":[{"data":)" + d + R"(,"data":[1, 2]}]})" + tail}) {
                SCOPED_TRACE(document);
                EXPECT_EQ(ReadWith(document, JsonCellText::TakenOut), ReadWith(document, JsonCellText::Kept));
                ++compared;
            }
        }
    }
    // Every prefix of a map with taken cells: cut short anywhere, the same parse error.
    const std::string map = R"({"layers":[{"data":[1, 2, 3],"name":"a"},{"data":")" + base64 + R"("}],"type":"map"})";
    for (std::size_t size = 0; size <= map.size(); ++size) {
        SCOPED_TRACE(map.substr(0, size));
        EXPECT_EQ(ReadWith(map.substr(0, size), JsonCellText::TakenOut), ReadWith(map.substr(0, size), JsonCellText::Kept));
    }
    EXPECT_GT(compared, 800);
}

// One map document loads map after map with the documents and decompressors it keeps: each load
// gets its own cells, whatever the one before left.
TEST(JsonCells, AMapDocumentLoadsMapAfterMapWithWhatItKeeps)
{
    std::vector<int32_t> many;
    std::string numbers;
    for (int i = 0; i < 5000; ++i) {
        many.push_back(i % 97 == 0 ? static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(i)) : i % 7);
        numbers += (i ? ", " : "") + std::to_string(static_cast<uint32_t>(many.back()));
    }
    const std::string base64(8000, 'A'); // 6000 zero bytes: 1500 empty cells
    testsupport::ScratchDir dir;
    const std::string arrays = dir.Write("a.tmj", R"({"type":"map","layers":[{"type":"tilelayer","data":[)" + numbers + "]}]}");
    const std::string strings =
        dir.Write("b.tmj", R"({"type":"map","layers":[{"type":"tilelayer","encoding":"base64","data":")" + base64 + R"("}]})");
    const std::string broken = dir.Write("c.tmj", R"({"type":"map","layers":[{"type":"tilelayer","data":[1, 2]},{"type":"tilelayer","data":[3, "4"]}]})");
    TTiledMap map;
    for (int round = 0; round < 2; ++round) {
        map.LoadFromJSON(arrays);
        ASSERT_EQ(map.Layers().size(), 1u);
        EXPECT_EQ(map.Layers()[0].Data.Data, many);
        map.LoadFromJSON(strings);
        ASSERT_EQ(map.Layers().size(), 1u);
        EXPECT_EQ(map.Layers()[0].Data.Data, std::vector<int32_t>(1500, 0));
        EXPECT_THROW(map.LoadFromJSON(broken), FormatError);
        ASSERT_EQ(map.Layers().size(), 2u);
        EXPECT_EQ(map.Layers()[0].Data.Data, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(map.Layers()[1].Data.Data, (std::vector<int32_t>{3}));
    }
}

// The reader's own messages and state, worked out by hand, for a map whose first layer's cells
// are taken out and whose second layer's "data" is in each wrong form.
std::vector<Row> Rows()
{
    const auto map = [](const std::string& second) {
        return std::vector<File>{{"m.tmj", R"({"type":"map","layers":[{"type":"tilelayer","data":[1, 2, 3]},{"type":"tilelayer",)" +
                                               second + "}]}"}};
    };
    // The byte offset of `marker`'s first byte in the map made of `second`.
    const auto offset = [&map](const std::string& second, const std::string& marker) {
        const std::string text = map(second)[0].content;
        return std::to_string(text.find(marker));
    };
    const auto cells = [](std::vector<int32_t> first, std::vector<int32_t> second) {
        return [first, second](const TTiledMap& m) {
            ASSERT_EQ(m.Layers().size(), 2u);
            EXPECT_EQ(m.Layers()[0].Data.Data, first);
            EXPECT_EQ(m.Layers()[1].Data.Data, second);
        };
    };
    const std::string number = "Problem while parsing a number";
    const std::string cutShort = R"({"type":"map","layers":[{"type":"tilelayer","data":[1, 2, 3]},{"data":[4, 5)";
    const std::string tape = "The JSON document has an improper structure: missing or superfluous commas, braces, "
                             "missing keys, etc.";
    return {
        {"a string among the cells", map(R"("data":[5,"6"])"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "data"[1] must be an integer, not a string)", cells({1, 2, 3}, {5})},
        {"a fraction", map(R"("data":[7, 1.5])"), "m.tmj", Outcome::ConvertError, "'1.5' is not a valid integer value",
         cells({1, 2, 3}, {7})},
        {"a negative number", map(R"("data":[-1])"), "m.tmj", Outcome::ConvertError, "'-1' is not a valid integer value"},
        {"a number past 4294967295", map(R"("data":[4294967295, 4294967296])"), "m.tmj", Outcome::ConvertError,
         "'4294967296' is not a valid integer value", cells({1, 2, 3}, {-1})},
        {"a nested array", map(R"("data":[2, [3]])"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "data"[1] must be an integer, not an array)", cells({1, 2, 3}, {2})},
        {"whole numbers written otherwise", map(R"("data":[1e0, 2.0, 3])"), "m.tmj", Outcome::Loads, "",
         cells({1, 2, 3}, {1, 2, 3})},
        {"a leading zero", map(R"("data":[00])"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: " + number + " at offset " + offset(R"("data":[00])", "00]")},
        {"a keyword broken after the cells", map(R"("data":[4],"visible":tru)"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: Problem while parsing an atom starting with the letter 't' at offset " +
             offset(R"("data":[4],"visible":tru)", "tru")},
        {"a missing comma after the cells", map(R"("data":[4] "name":"b")"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: " + tape + " at offset " + offset(R"("data":[4] "name":"b")", "\"name\"")},
        {"a file cut short in the cells", {{"m.tmj", cutShort}}, "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: JSON document ended early in the middle of an object or array. at offset " +
             std::to_string(cutShort.size())},
        {"an escaped key", map(R"("d\u0061ta":[6, 7])"), "m.tmj", Outcome::Loads, "", cells({1, 2, 3}, {6, 7})},
        {"an empty array", map(R"("data":[ ])"), "m.tmj", Outcome::Loads, "", cells({1, 2, 3}, {})},
    };
}

TEST(JsonCells, MapsWithCellsInEveryWrongFormFailAsTheyAlwaysDid)
{
    ExpectEveryRowAsStated(Rows());
}

} // namespace
} // namespace tiled
