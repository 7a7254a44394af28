// Our own maps saved in both formats (mktestdata writes each TMX map's JSON twin as the editor
// saves it) load into the same model, field by field. The two models may differ only where the
// formats cannot say the same thing, each kind listed below; how often each kind occurs, and the
// values only JSON carries, are checked against what the generator wrote.

#include "testsupport/Folders.hpp"
#include "testsupport/ModelComparison.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tiled;
using testsupport::Allowance;
using testsupport::Leeway;

// TMX first, JSON second.
const Allowance StringType{"*Properties[*].AType", Leeway::Matching,
                           "TMX leaves out the type of a string property; JSON names every type", R"("")",
                           R"("string")"};
const Allowance ElementForm{"Layers[*].Data.Encoding", Leeway::Matching,
                            "a layer of one `tile` element per cell is etNone in TMX; JSON writes its cells as "
                            "numbers, which read as CSV",
                            "etNone", "etCSV"};
const Allowance TsjTileset{"Tilesets[*].Source", Leeway::Matching,
                           "the TMX map names the TSX file, its twin the JSON twin of it", R"("*.tsx")",
                           R"("*.tsj")"};
const Allowance TjTemplate{"*Objects[*].Template", Leeway::Matching,
                           "the TMX map names the template's XML file, its twin the JSON one", R"("*.tx")",
                           R"("*.tj")"};
const Allowance TxTemplate{"*Objects[*].Template", Leeway::Matching,
                           "the TMX map names the template's JSON file, its twin the XML one", R"("*.tj")",
                           R"("*.tx")"};
const Allowance Twins[] = {StringType, ElementForm, TsjTileset, TjTemplate, TxTemplate};

struct Twin {
    const char* name;
    std::string tmx;
    std::string json;
    int elementFormLayers = 0;
    int tsjTilesets = 0;
    // Templates the TMX map names as .tx and its twin as .tj, and the other way round.
    int tjTemplates = 0;
    int txTemplates = 0;
};

void PrintTo(const Twin& twin, std::ostream* out) { *out << twin.name; }

class JsonTwins : public testing::TestWithParam<Twin> {};

TEST_P(JsonTwins, LoadTheModelOfTheirTmxMap)
{
    const Twin& twin = GetParam();
    TTiledMap tmx;
    TTiledMap json;
    tmx.LoadFromTMX(testsupport::TestData(twin.tmx));
    json.LoadFromJSON(testsupport::TestData(twin.json));
    ASSERT_TRUE(tmx.Active());
    ASSERT_TRUE(json.Active());

    std::map<const Allowance*, int> count;
    for (const testsupport::Difference& d : testsupport::CompareModels(tmx, json, Twins)) {
        if (!d.AllowedBy) {
            ADD_FAILURE() << "TMX vs JSON: " << ToString(d);
            continue;
        }
        ++count[d.AllowedBy];
    }
    EXPECT_EQ(count[&Twins[1]], twin.elementFormLayers);
    EXPECT_EQ(count[&Twins[2]], twin.tsjTilesets);
    EXPECT_EQ(count[&Twins[3]], twin.tjTemplates);
    EXPECT_EQ(count[&Twins[4]], twin.txTemplates);
}

INSTANTIATE_TEST_SUITE_P(
    OwnMaps, JsonTwins,
    testing::Values(Twin{"desert", "desert.tmx", "desert.tmj"},
                    // The terrain tileset from its JSON twin, with collision groups, animation, terrain.
                    Twin{"town", "realistic/town.tmx", "realistic/town.tmj", 0, 1},
                    // The walls layer in element form; the items tileset from its TSX file.
                    Twin{"dungeon", "realistic/dungeon.tmx", "realistic/dungeon.tmj", 1},
                    // The terrain TSX from a JSON map; a class property and a multi-line text.
                    Twin{"islands", "realistic/islands.tmx", "realistic/islands.tmj"},
                    // An infinite map: its layers' cells in chunks, Base64 with zstd.
                    Twin{"frontier", "realistic/frontier.tmx", "realistic/frontier.tmj"},
                    // Groups three deep, hidden, tinted, with parallax and fractional offsets.
                    Twin{"groups", "format/groups.tmx", "format/groups.tmj"},
                    // Templates of both formats, each named in the other format by the twin: sign (twice),
                    // zone (twice) and spawn as .tx from TMX, coins, note and route as .tj.
                    Twin{"templates", "format/templates.tmx", "format/templates.tmj", 0, 0, 5, 3},
                    // Every kind of object, text in full, class and enum properties.
                    Twin{"objects", "format/objects.tmx", "format/objects.tmj"},
                    Twin{"hexagonal_x", "format/hexagonal_x.tmx", "format/hexagonal_x.tmj"},
                    Twin{"hexagonal_y", "format/hexagonal_y.tmx", "format/hexagonal_y.tmj"},
                    Twin{"staggered", "format/staggered.tmx", "format/staggered.tmj"},
                    Twin{"isometric", "format/isometric.tmx", "format/isometric.tmj"},
                    // garden.tsj: the newer tileset fields from JSON; tiles cut by sub-rectangles.
                    Twin{"tilesets", "format/tilesets.tmx", "format/tilesets.tmj", 0, 1}),
    [](const testing::TestParamInfo<Twin>& info) { return std::string(info.param.name); });

} // namespace
