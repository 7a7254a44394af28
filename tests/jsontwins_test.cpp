// Our own maps saved in both formats (mktestdata writes each TMX map's JSON twin as the editor
// saves it) load into the same model, field by field. The two dumps may differ only in lines
// where the formats cannot say the same thing, each kind named below; the values only JSON
// carries are checked against what the generator wrote.

#include "testsupport/Folders.hpp"
#include "tiled/Map.hpp"
#include "tools/MapJson.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tiled;

struct Twin {
    const char* name;
    std::string tmx;
    std::string json;
    // Layers of one `tile` element per cell: etNone in TMX; JSON writes their cells as numbers,
    // which read as CSV (etCSV), the editor's CSV format and its XML format being alike there.
    int elementFormLayers = 0;
    // Tilesets whose TMX map names the TSX file and whose twin names the JSON twin of it.
    int tsjTilesets = 0;
    // Values the TMX reader leaves empty: a class property's members (nested properties in TMX,
    // compact JSON text from JSON) and a value written as element text. As they show in the dump.
    std::vector<std::string> jsonOnlyValues;
};

void PrintTo(const Twin& twin, std::ostream* out) { *out << twin.name; }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty() && line.back() == ',')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class JsonTwins : public testing::TestWithParam<Twin> {};

TEST_P(JsonTwins, LoadTheModelOfTheirTmxMap)
{
    const Twin& twin = GetParam();
    TTiledMap tmx;
    TTiledMap json;
    tmx.LoadFromTMX(testsupport::TestData(twin.tmx));
    json.LoadFromJSON(testsupport::TestData(twin.json));
    ASSERT_TRUE(json.Active());

    const std::vector<std::string> a = Lines(MapToJson(tmx));
    const std::vector<std::string> b = Lines(MapToJson(json));
    ASSERT_EQ(a.size(), b.size()) << "the two models hold lists of different lengths";
    int elementForm = 0;
    int tsj = 0;
    std::vector<std::string> jsonOnly;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        // TMX leaves out the type of a string property; JSON names every type.
        if (a[i] == R"("AType": "")" && b[i] == R"("AType": "string")")
            continue;
        if (a[i] == R"("Encoding": "etNone")" && b[i] == R"("Encoding": "etCSV")") {
            ++elementForm;
            continue;
        }
        if (a[i].ends_with(".tsx\"") && b[i] == a[i].substr(0, a[i].size() - 5) + ".tsj\"" &&
            a[i].starts_with("\"Source\"")) {
            ++tsj;
            continue;
        }
        if (a[i] == R"("Value": "")") {
            jsonOnly.push_back(b[i]);
            continue;
        }
        ADD_FAILURE() << "line " << i + 1 << " of the dumps:\n  TMX:  " << a[i] << "\n  JSON: " << b[i];
    }
    EXPECT_EQ(elementForm, twin.elementFormLayers);
    EXPECT_EQ(tsj, twin.tsjTilesets);
    EXPECT_EQ(jsonOnly, twin.jsonOnlyValues);
}

INSTANTIATE_TEST_SUITE_P(
    OwnMaps, JsonTwins,
    testing::Values(Twin{"desert", "desert.tmx", "desert.tmj", 0, 0, {}},
                    // The terrain tileset from its JSON twin, with collision groups, animation, terrain.
                    Twin{"town", "realistic/town.tmx", "realistic/town.tmj", 0, 1, {}},
                    // The walls layer in element form; the items tileset from its TSX file.
                    Twin{"dungeon", "realistic/dungeon.tmx", "realistic/dungeon.tmj", 1, 0, {}},
                    // The terrain TSX from a JSON map; a multi-line text.
                    Twin{"islands", "realistic/islands.tmx", "realistic/islands.tmj", 0, 0,
                         {R"("Value": "Dotted lines are trade routes.\nCrosses mark wrecks.")"}},
                    // An infinite map: its layers' cells in chunks, Base64 with zstd.
                    Twin{"frontier", "realistic/frontier.tmx", "realistic/frontier.tmj", 0, 0, {}}),
    [](const testing::TestParamInfo<Twin>& info) { return std::string(info.param.name); });

} // namespace
