// Every kind of bad JSON input the reader must survive: files that are not JSON, roots of the
// wrong kind, values of the wrong JSON type, numbers that do not fit, layer data in the wrong
// form or chunks, tileset files that are not tilesets.

#include "tests/BadInputTable.hpp"
#include "testsupport/Codecs.hpp"

namespace tiled {
namespace {

// Expected for a root that is no object, has a type other than "map", or has neither "type" nor
// "layers". This text carries no file path, unlike the errors about wrong value types below.
const std::string MapRootError = "Root of JSON map file must be a map object";
// Raised when a file named as a tileset has an array or a map as its root. A "layers" member
// without a type does not help here either.
const std::string TilesetRootError = "Root of JSON tileset file must be a tileset object";
// The JSON parser's own wording for broken structure; the row that uses it adds the offset.
const std::string Tape = "The JSON document has an improper structure: missing or superfluous commas, braces, "
                         "missing keys, etc.";
// Far beyond even a double, whose largest value is about 1.8e308. As a cell it must raise with the
// 400 digits quoted in full; as the map's width it must fall back to 0.
const std::string Digits400(400, '7');

// The file name is fixed, so rows built with this helper load "m.tmj".
std::vector<File> Json(std::string text) { return {{"m.tmj", std::move(text)}}; }

// A map of 2 x 1 cells with one layer of the members given (its "type" among them).
std::string MapText(const std::string& layerMembers, const std::string& mapMembers = "")
{
    // Map members are placed directly before "layers", so text passed there must end with a comma.
    // The size of 2 x 1 is not a limit on the cells: a layer with the data [7] loads with that one
    // cell.
    return R"({"type":"map","width":2,"height":1,)" + mapMembers + R"("layers":[{)" + layerMembers + "}]}";
}

// Takes the layer's "type" from the caller, so a row can leave it out or give an unknown one.
std::vector<File> MapWithLayer(const std::string& layerMembers, const std::string& mapMembers = "")
{
    return Json(MapText(layerMembers, mapMembers));
}

// The members follow "type" and a comma, so they must not be empty. Their order is kept in the
// file, which lets rows put "data" before or after "encoding" and check that both orders are
// understood.
std::vector<File> MapWithTileLayer(const std::string& dataMembers)
{
    return MapWithLayer(R"("type":"tilelayer",)" + dataMembers);
}

// The members go into a single object of a single layer, which the checks reach as
// Layers().at(0).Objects.at(0).
std::vector<File> MapWithObject(const std::string& objectMembers)
{
    return MapWithLayer(R"("type":"objectgroup","objects":[{)" + objectMembers + "}]");
}

// Takes a whole array element, not members, so that a row can also pass something that is no
// object, such as the string "t.tsj".
std::vector<File> MapWithTileset(const std::string& tileset)
{
    return Json(R"({"type":"map","layers":[],"tilesets":[)" + tileset + "]}");
}

// The map names t.tsj as its source, so the path should lead to that name for the second entry to
// be found. It is a parameter because one row passes "t.tsj/" to have a folder in the file's
// place.
std::vector<File> WithTilesetFile(std::string path, std::string text)
{
    return {{"m.tmj", R"({"type":"map","layers":[],"tilesets":[{"firstgid":1,"source":"t.tsj"}]})"},
            {std::move(path), std::move(text)}};
}

// Nested(2, "1") gives [[1]]. The limit is 1024 levels counted from the root: a property's value
// sits inside the root, the "properties" array and the property object, so 1021 arrays reach 1024
// and still load.
std::string Nested(int levels, const std::string& inside)
{
    return std::string(static_cast<std::size_t>(levels), '[') + inside + std::string(static_cast<std::size_t>(levels), ']');
}

void ExpectNoLayers(const TTiledMap& m) { EXPECT_TRUE(m.Layers().empty()); }

// A row holds its name, the files to write, the file to load, the outcome and the message,
// followed in some rows by a check of the map. Such a check also appears on rows that raise, where
// it states what the map keeps after the failure. In messages {dir} stands for the folder of the
// files.
std::vector<Row> Rows()
{
    // Valid Base64 of uncompressed cells. Declared as zlib or zstd, it passes the Base64 step and
    // fails in the decompressor, which is the error those rows want.
    const std::string cells = testsupport::Base64(testsupport::CellBytes({1, 2}));
    // Compressed first and then encoded, the reverse of the reader's steps, so the chunk row that
    // uses it gets back the cells 1 and 2.
    const std::string zstdCells = testsupport::Base64(testsupport::ZstdCompress(testsupport::CellBytes({1, 2})));
    // Offsets count bytes from the start of the text. The opening {"type":"map","layers":[],"x":
    // is 30 bytes long, so the 1024th bracket after it lies at 30 + 1023 = 1053, whether 1025 or
    // 100000 follow. Numbers differ in strictness: 4294967296 raises as a cell, yet as an object's
    // gid it loads as 0. Likewise 1.5 raises as a tile offset or terrain corner, while an opacity
    // of 1e39 becomes the default 1.
    return {
        // --- the file ---
        {"missing file", {}, "missing.tmj", Outcome::FileError, "Cannot open file \"{dir}/missing.tmj\". No such file or directory"},
        {"empty file", Json(""), "m.tmj", Outcome::JsonError, "{dir}/m.tmj: JSON parse error: Empty: no JSON found at offset 0"},
        {"blanks only", Json(" \n"), "m.tmj", Outcome::JsonError, "{dir}/m.tmj: JSON parse error: Empty: no JSON found at offset 2"},
        {"text that is not JSON", Json("This is not a map.\n"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: " + Tape + " at offset 0"},
        {"binary that is not JSON", Json(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: The input is not valid UTF-8 at offset 0"},
        {"truncated map", Json(R"({"type":"map","layers":[{"type":"tilelayer","data":[1,2)"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: JSON document ended early in the middle of an object or array. at offset 55"},
        {"a byte order mark", Json("\xEF\xBB\xBF" + MapText(R"("type":"tilelayer","data":[7])")), "m.tmj", Outcome::Loads, "",
         [](const TTiledMap& m) { ExpectCells(m, {7}); }},
        {"content after the root", Json(R"({"type":"map","layers":[]} {})"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: Unexpected trailing content in the JSON input. at offset 27"},
        {"not UTF-8", Json("{\"type\":\"map\",\"layers\":[],\"n\":\"\xC3\x28\"}"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: The input is not valid UTF-8 at offset 31"},
        // Well-formed bytes of a character written overlong, then a surrogate: the first is named.
        {"overlong UTF-8", Json("{\"type\":\"map\",\"layers\":[],\"n\":\"a\xC0\xAF\xED\xA0\x80\"}"), "m.tmj",
         Outcome::JsonError, "{dir}/m.tmj: JSON parse error: The input is not valid UTF-8 at offset 32"},
        // The root object is the first level: the 1024th array inside it opens the 1025th.
        {"1025 levels in a member nobody reads", Json(R"({"type":"map","layers":[],"x":)" + Nested(1025, "") + "}"), "m.tmj",
         Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: The JSON document was too deep (too many nested objects and arrays) at offset 1053"},
        {"100000 levels", Json(R"({"type":"map","layers":[],"x":)" + Nested(100000, "") + "}"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: The JSON document was too deep (too many nested objects and arrays) at offset 1053"},
        {"1024 levels with a class property's value", Json(R"({"type":"map","layers":[],"properties":[{"name":"c","type":"class","value":)" +
                                                 Nested(1021, "1") + "}]}"),
         "m.tmj", Outcome::Loads, "", [](const TTiledMap& m) { EXPECT_EQ(m.Properties().at(0).Value, Nested(1021, "1")); }},
        // --- the root ---
        {"root array", Json("[1,2]"), "m.tmj", Outcome::FormatError, MapRootError},
        {"root string", Json(R"("map")"), "m.tmj", Outcome::FormatError, MapRootError},
        {"root of a tileset", Json(R"({"type":"tileset","layers":[]})"), "m.tmj", Outcome::FormatError, MapRootError},
        {"root type that is no string", Json(R"({"type":5,"layers":[]})"), "m.tmj", Outcome::FormatError, MapRootError},
        {"root without type or layers", Json(R"({"width":3})"), "m.tmj", Outcome::FormatError, MapRootError},
        {"root without type but with layers", Json(R"({"layers":[{"type":"imagelayer"}],"width":3})"), "m.tmj", Outcome::Loads, "",
         [](const TTiledMap& m) {
             // "width" stands after "layers" in this text and must still be read, so the order of
             // the root's members does not matter.
             EXPECT_EQ(m.Width(), 3);
             // A layer with nothing but its type is enough for the root to count as a map.
             EXPECT_EQ(m.Layers().at(0).LayerType, TLayerType::ltImageLayer);
         }},
        {"root with nothing but its type", Json(R"({"type":"map"})"), "m.tmj", Outcome::Loads, "", [](const TTiledMap& m) {
             // Missing members take their defaults without an error; the width becomes 0.
             EXPECT_EQ(m.Width(), 0);
             // Without a background colour the map reports opaque white.
             EXPECT_EQ(m.BackgroundColor(), 0xFFFFFFFFu);
             EXPECT_EQ(m.Version(), "");
             // The type alone identifies a map, so "layers" may be absent.
             ExpectNoLayers(m);
         }},
        // --- values of the wrong JSON type, named by their key ---
        {"width as a string", Json(R"({"type":"map","width":"10"})"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "width" must be an integer, not a string)"},
        {"layers as an object", Json(R"({"type":"map","layers":{}})"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "layers" must be an array, not an object)"},
        {"a layer that is a number", Json(R"({"type":"map","layers":[3]})"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "layers"[0] must be an object, not a number)",
         [](const TTiledMap& m) { EXPECT_EQ(m.Layers().size(), 1u) << "a layer whose reader failed stays, as in TMX"; }},
        {"data as an object", MapWithTileLayer(R"("data":{})"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "data" must be an array, not an object)"},
        {"name as a number", MapWithTileLayer(R"("name":5)"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "name" must be a string, not a number)"},
        {"visible as a number", MapWithTileLayer(R"("visible":1)"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "visible" must be a boolean, not a number)"},
        {"opacity as a string", MapWithTileLayer(R"("opacity":"1")"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "opacity" must be a number, not a string)"},
        {"properties as a string", MapWithTileLayer(R"("properties":"x")"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "properties" must be an array, not a string)"},
        {"data array of strings", MapWithTileLayer(R"("data":[5,"6"])"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "data"[1] must be an integer, not a string)", [](const TTiledMap& m) { ExpectCells(m, {5}); }},
        {"data array with null", MapWithTileLayer(R"("data":[null])"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "data"[0] must be an integer, not null)"},
        {"a tileset that is a string", MapWithTileset(R"("t.tsj")"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "tilesets"[0] must be an object, not a string)"},
        // --- numbers: strict where the TMX reader is strict, the default where it takes one ---
        {"cell above 2^32-1", MapWithTileLayer(R"("data":[1,4294967296])"), "m.tmj", Outcome::ConvertError,
         "'4294967296' is not a valid integer value", [](const TTiledMap& m) { ExpectCells(m, {1}); }},
        {"negative cell", MapWithTileLayer(R"("data":[-1])"), "m.tmj", Outcome::ConvertError, "'-1' is not a valid integer value"},
        {"fractional cell", MapWithTileLayer(R"("data":[1.5])"), "m.tmj", Outcome::ConvertError, "'1.5' is not a valid integer value"},
        {"cell of 400 digits", MapWithTileLayer(R"("data":[)" + Digits400 + "]"), "m.tmj", Outcome::ConvertError,
         "'" + Digits400 + "' is not a valid integer value"},
        {"whole cells written with a fraction or exponent", MapWithTileLayer(R"("data":[2.0,1e1,4294967295])"), "m.tmj",
         Outcome::Loads, "", [](const TTiledMap& m) { ExpectCells(m, {2, 10, -1}); }},
        {"width of 400 digits", Json(R"({"type":"map","layers":[],"width":)" + Digits400 + "}"), "m.tmj", Outcome::Loads, "",
         [](const TTiledMap& m) { EXPECT_EQ(m.Width(), 0); }},
        {"fractional width and offset", MapWithTileLayer(R"("offsetx":10.5,"offsety":-3)") , "m.tmj", Outcome::Loads, "",
         [](const TTiledMap& m) {
             // 10.5 is neither cut to 10 nor an error: a layer offset that is not whole falls back
             // to 0.
             EXPECT_EQ(m.Layers().at(0).OffsetX, 0);
             // The member after the fractional one is still read, and a negative whole number is
             // kept.
             EXPECT_EQ(m.Layers().at(0).OffsetY, -3);
         }},
        {"opacity beyond a float", MapWithTileLayer(R"("opacity":1e39)"), "m.tmj", Outcome::Loads, "",
         [](const TTiledMap& m) { EXPECT_EQ(m.Layers().at(0).Opacity, 1.0f); }},
        {"gid above 2^32-1", MapWithObject(R"("gid":4294967296)"), "m.tmj", Outcome::Loads, "",
         [](const TTiledMap& m) { EXPECT_EQ(m.Layers().at(0).Objects.at(0).GId, 0); }},
        {"fractional tile offset", MapWithTileset(R"({"tileoffset":{"x":1.5,"y":0}})"), "m.tmj", Outcome::ConvertError,
         "'1.5' is not a valid integer value"},
        {"fractional terrain corner", MapWithTileset(R"({"tiles":[{"id":0,"terrain":[0,1.5,0,0]}]})"), "m.tmj",
         Outcome::ConvertError, "'1.5' is not a valid integer value",
         [](const TTiledMap& m) { EXPECT_EQ(m.Tilesets().at(0).Tiles.at(0).Terrain.Data[0], 0); }},
        {"point beyond a float", MapWithObject(R"("polygon":[{"x":0,"y":0},{"x":1e39,"y":0}])"), "m.tmj", Outcome::ConvertError,
         "'1e39' is not a valid floating point value",
         [](const TTiledMap& m) { EXPECT_EQ(m.Layers().at(0).Objects.at(0).Points.size(), 2u); }},
        {"number that is no JSON", Json(R"({"type":"map","width":12a})"), "m.tmj", Outcome::JsonError,
         "{dir}/m.tmj: JSON parse error: Problem while parsing a number at offset 22"},
        // --- layer data ---
        {"Base64 with junk", MapWithTileLayer(R"("encoding":"base64","data":"AQ*AA AA!IAA~AA= ==")"), "m.tmj", Outcome::Loads, "",
         [](const TTiledMap& m) { ExpectCells(m, {1, 2}); }},
        {"Base64 with escapes", MapWithTileLayer(R"("encoding":"base64","data":"\u0041QAAAAIA\u0041AA=")"), "m.tmj", Outcome::Loads,
         "", [](const TTiledMap& m) { ExpectCells(m, {1, 2}); }},
        {"Base64 that is no zlib stream", MapWithTileLayer(R"("encoding":"base64","compression":"zlib","data":")" + cells + "\""),
         "m.tmj", Outcome::DecompressionError, "data error"},
        {"unknown encoding", MapWithTileLayer(R"("encoding":"base32","data":"AA")"), "m.tmj", Outcome::FormatError,
         "Unsupported layer data encoding \"base32\""},
        {"unknown compression", MapWithTileLayer(R"("compression":"lz4","encoding":"base64","data":"AA")"), "m.tmj",
         Outcome::FormatError, "Unsupported layer data compression \"lz4\""},
        {"empty encoding and compression", MapWithTileLayer(R"("compression":"","encoding":"","data":[3])"), "m.tmj",
         Outcome::Loads, "", [](const TTiledMap& m) {
             // An empty encoding counts as none given, and data in the form of an array of numbers
             // is recorded as CSV.
             EXPECT_EQ(m.Layers().at(0).Data.Encoding, TEncodingType::etCSV);
             // An empty compression is accepted as no compression, whereas an unknown name such as
             // "lz4" raises.
             EXPECT_EQ(m.Layers().at(0).Data.Compression, TCompressionType::ctNone);
         }},
        {"Base64 given as numbers", MapWithTileLayer(R"("data":[1],"encoding":"base64")"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "data" must be a string, not an array)"},
        {"CSV given as a string", MapWithTileLayer(R"("data":"1,2","encoding":"csv")"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "data" must be an array, not a string)"},
        {"Base64 that is no zstd frame", MapWithTileLayer(R"("compression":"zstd","data":")" + cells + R"(","encoding":"base64")"),
         "m.tmj", Outcome::DecompressionError, "Unknown frame descriptor"},
        // --- chunks of infinite maps; the editor writes "chunks" before "compression" and "encoding" ---
        {"chunks of numbers and of Base64 with zstd",
         Json(R"({"type":"map","infinite":true,"layers":[)"
              R"({"type":"tilelayer","chunks":[{"x":-16,"y":32,"width":2,"height":1,"data":[3,2147483652]},{"data":[]}]},)"
              R"({"type":"tilelayer","chunks":[{"data":")" + zstdCells + R"(","height":1,"width":2,"x":0,"y":-1}],)"
              R"("compression":"zstd","encoding":"base64"}]})"),
         "m.tmj", Outcome::Loads, "", [](const TTiledMap& m) {
             EXPECT_TRUE(m.Infinite());
             // Stops here if a layer is missing, because both are indexed below.
             ASSERT_EQ(m.Layers().size(), 2u);
             const TData& numbers = m.Layers()[0].Data;
             // The first layer names no encoding, so its chunks are taken as arrays of numbers.
             EXPECT_EQ(numbers.Encoding, TEncodingType::etCSV);
             // The second chunk has just an empty "data" and still counts as a chunk.
             ASSERT_EQ(numbers.Chunks.size(), 2u);
             // Chunks may lie left of or above the origin, so positions keep their sign.
             EXPECT_EQ(numbers.Chunks[0].X, -16);
             EXPECT_EQ(numbers.Chunks[0].Y, 32);
             EXPECT_EQ(numbers.Chunks[0].Width, 2);
             EXPECT_EQ(numbers.Chunks[0].Height, 1);
             // 2147483652 is 2^31 + 4, so it keeps its bits and is stored as INT32_MIN + 4. The
             // parentheses keep the comma in the braces from splitting the macro's arguments.
             EXPECT_EQ(numbers.Chunks[0].Data, (std::vector<int32_t>{3, INT32_MIN + 4}));
             // A chunk without a size gets a width of 0 instead of one worked out from its cells.
             EXPECT_EQ(numbers.Chunks[1].Width, 0);
             EXPECT_TRUE(numbers.Chunks[1].Data.empty());
             // The cells stay in their chunks and are not also gathered in the layer's own list.
             EXPECT_TRUE(numbers.Data.empty());
             // In this layer "chunks" comes before "compression" and "encoding", so its text
             // cannot be decoded in the order in which it is met; the reader has to know both
             // members first.
             const TData& zstd = m.Layers()[1].Data;
             EXPECT_EQ(zstd.Compression, TCompressionType::ctZstd);
             ASSERT_EQ(zstd.Chunks.size(), 1u);
             EXPECT_EQ(zstd.Chunks[0].Y, -1);
             // The chunk has no encoding of its own: the layer's Base64 and zstd apply to it.
             EXPECT_EQ(zstd.Chunks[0].Data, (std::vector<int32_t>{1, 2}));
         }},
        {"chunks as an object", MapWithTileLayer(R"("chunks":{})"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "chunks" must be an array, not an object)"},
        {"a chunk that is a number", MapWithTileLayer(R"("chunks":[3])"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "chunks"[0] must be an object, not a number)"},
        {"chunk data as an object", MapWithTileLayer(R"("chunks":[{"data":{}}])"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "data" must be an array, not an object)"},
        {"chunk data in Base64 given as numbers", MapWithTileLayer(R"("chunks":[{"data":[1]}],"encoding":"base64")"), "m.tmj",
         Outcome::FormatError, R"({dir}/m.tmj: "data" must be a string, not an array)"},
        {"chunk cell above 2^32-1", MapWithTileLayer(R"("chunks":[{"data":[4294967296]}])"), "m.tmj", Outcome::ConvertError,
         "'4294967296' is not a valid integer value"},
        {"chunks of an unknown compression", MapWithTileLayer(R"("chunks":[{"data":"AA"}],"compression":"lz4","encoding":"base64")"),
         "m.tmj", Outcome::FormatError, "Unsupported layer data compression \"lz4\""},
        // --- layers ---
        {"layer without a type", MapWithLayer(R"("name":"l")"), "m.tmj", Outcome::FormatError,
         R"({dir}/m.tmj: "layers"[0] has no "type")"},
        {"layer of an unknown type", MapWithLayer(R"("type":"foo")"), "m.tmj", Outcome::FormatError, "Unsupported layer type \"foo\""},
        {"a bad cell in the second layer", Json(R"({"type":"map","layers":[{"type":"imagelayer","name":"a"},)"
                                                R"({"type":"tilelayer","name":"b","data":[1,2,-3]}]})"),
         "m.tmj", Outcome::ConvertError, "'-3' is not a valid integer value", [](const TTiledMap& m) {
             // The layer that failed is kept next to the finished one before it; the assertion
             // also guards the indexing below.
             ASSERT_EQ(m.Layers().size(), 2u);
             // The name was stored before the bad cell raised, so a partly read layer can still be
             // recognised.
             EXPECT_EQ(m.Layers()[1].Name, "b");
             // The cells in front of -3 stay, as in the rows where the bad cell is in a first
             // layer.
             EXPECT_EQ(m.Layers()[1].Data.Data, (std::vector<int32_t>{1, 2}));
         }},
        // --- tilesets ---
        {"missing tileset file", MapWithTileset(R"({"source":"none.tsj"})"), "m.tmj", Outcome::FileError,
         "Cannot open file \"{dir}/none.tsj\". No such file or directory", [](const TTiledMap& m) { EXPECT_TRUE(m.Tilesets().empty()); }},
        {"empty tileset file", WithTilesetFile("t.tsj", ""), "m.tmj", Outcome::JsonError,
         "{dir}/t.tsj: JSON parse error: Empty: no JSON found at offset 0"},
        {"tileset file whose root is a map", WithTilesetFile("t.tsj", R"({"type":"map","layers":[]})"), "m.tmj",
         Outcome::FormatError, TilesetRootError, [](const TTiledMap& m) { EXPECT_TRUE(m.Tilesets().empty()); }},
        {"tileset file without type but with layers", WithTilesetFile("t.tsj", R"({"layers":[]})"), "m.tmj",
         Outcome::FormatError, TilesetRootError},
        {"tileset file whose root is an array", WithTilesetFile("t.tsj", "[]"), "m.tmj", Outcome::FormatError, TilesetRootError},
        {"tileset file that is a folder", WithTilesetFile("t.tsj/", ""), "m.tmj", Outcome::FileError,
         "Cannot open file \"{dir}/t.tsj\". Is a directory"},
        {"a JSON map naming itself as its tileset", {{"m.json", R"({"type":"map","layers":[],"tilesets":[{"source":"m.json"}]})"}},
         "m.json", Outcome::FormatError, TilesetRootError, [](const TTiledMap& m) { EXPECT_TRUE(m.Tilesets().empty()); }},
        {"a .tmj map naming itself as its tileset", MapWithTileset(R"({"source":"m.tmj"})"), "m.tmj", Outcome::FormatError,
         "Root element of TSX file must be <tileset>"},
    };
}

// The rows share this one test, so a new case needs an entry in the table and no test of its own.
TEST(BadJson, EveryRowLoadsOrRaisesAsStated)
{
    // The table is built here, on the call, rather than as a global, so the compression and
    // encoding that it needs run inside the test.
    ExpectEveryRowAsStated(Rows());
}

} // namespace
} // namespace tiled
