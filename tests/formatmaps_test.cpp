// Our format/ maps, in both formats, read back and checked against values worked out by hand from
// the maps as mktestdata writes them: above all the fields that the Tiled 1.8 export cannot show
// (classes, tile render sizes and fill modes, tiles cut from an image, repeated image layers,
// locked layers, property types) and what its renumbering hides (where a template's tileset goes).

#include "testsupport/Folders.hpp"
#include "tiled/EnumNames.hpp"
#include "tiled/MapFormat.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tiled;

// Reads maps from the test data, each once as .tmx and once as .tmj, and holds both to the same
// expected values. Most tests are tables of cases: each names a map, a function that turns part of
// the loaded model into text, and the text it must give. One runner loads the map, calls the
// function and compares. The last test has its own loop over the formats, because it checks
// several related facts on one loaded map. Expected texts are shared by the two formats, so a
// difference between the readers fails under one extension only.
std::unique_ptr<TTiledMap> Load(const std::string& relative)
{
    auto map = std::make_unique<TTiledMap>();
    const std::string file = testsupport::TestData(relative);
    // The format comes from the file's name, so the extension a test appends picks the reader.
    LoadMap(*map, file, MapFormatByName(file));
    return map;
}

// Each test reads the map and its JSON twin.
const char* const Formats[] = {".tmx", ".tmj"};

// Takes the first match in the order of Layers(). Tiles' collision groups sit in that list too and
// are passed over, so one with the same name can't be returned. The reference points into the map,
// which must outlive it. A missing name throws runtime_error, which ExpectCases doesn't catch: it
// ends the whole test, not just one case.
const TLayer& LayerNamed(const TTiledMap& map, const std::string& name)
{
    for (const TLayer& l : map.Layers())
        if (l.Name == name && !l.IsTileCollisionGroup)
            return l;
    throw std::runtime_error("no layer " + name);
}

// Joins the type and the value with one space, so a property without a type name gives a leading
// space, as in " 2.5". The first property of that name counts, and "none" stands for no such
// property.
std::string TypeAndValue(const std::vector<TProperty>& list, const std::string& name)
{
    for (const TProperty& p : list)
        if (p.Name == name)
            return p.PropertyType + " " + p.Value;
    return "none";
}

// Getters return text whatever the field's type, so that enums, flags and numbers fit one table.
struct Case {
    const char* map; // under testdata/, without the extension
    const char* what;
    std::function<std::string(const TTiledMap&)> get;
    std::string expected;
};

void ExpectCases(const std::vector<Case>& cases)
{
    for (const char* format : Formats) {
        for (const Case& c : cases) {
            // Each case gets a freshly loaded map. Loading stands outside the try, so an exception
            // from it ends the test.
            const auto map = Load(std::string(c.map) + format);
            try {
                EXPECT_EQ(c.get(*map), c.expected) << c.map << format << ": " << c.what;
            } catch (const std::out_of_range&) {
                // The getters index with at(): a list that came out too short fails its own case
                // here, and the remaining cases still run.
                ADD_FAILURE() << c.map << format << ": " << c.what << ": not in the model";
            }
        }
    }
}

TEST(FormatMaps, ClassesOfEveryKind)
{
    // The numbers given to at() are positions in the lists, not ids: garden's tile 10 is the
    // second tile listed, at(1). Tiles and objects keep their class in Type_, whether the file
    // calls it type or class. An empty expected text checks that no class is made up where none is
    // given.
    ExpectCases({
        {"format/groups", "map", [](const TTiledMap& m) { return m.Parameters().Class; }, "Level"},
        {"format/groups", "group World", [](const TTiledMap& m) { return LayerNamed(m, "World").Class; }, "Zone"},
        {"format/groups", "tile layer Path", [](const TTiledMap& m) { return LayerNamed(m, "Path").Class; }, "Road"},
        {"format/groups", "tile layer Ground", [](const TTiledMap& m) { return LayerNamed(m, "Ground").Class; }, ""},
        {"format/tilesets", "map", [](const TTiledMap& m) { return m.Parameters().Class; }, "Overworld"},
        {"format/tilesets", "garden.tsx", [](const TTiledMap& m) { return m.Tilesets().at(0).Class; }, "Nature"},
        {"format/tilesets", "embedded Cutouts", [](const TTiledMap& m) { return m.Tilesets().at(1).Class; }, "Pieces"},
        {"format/tilesets", "Cutouts tile 1 (type)",
         [](const TTiledMap& m) { return m.Tilesets().at(1).Tiles.at(1).Type_; }, "Pillar"},
        {"format/tilesets", "garden tile 10 (type)",
         [](const TTiledMap& m) { return m.Tilesets().at(0).Tiles.at(1).Type_; }, "Box"},
        {"format/tilesets", "wang set Walls", [](const TTiledMap& m) { return m.Tilesets().at(0).WangSets.at(1).Class; },
         "Barrier"},
        {"format/tilesets", "wang colour Water",
         [](const TTiledMap& m) { return m.Tilesets().at(0).WangSets.at(0).Colors.at(1).Class; }, "Liquid"},
        {"format/tilesets", "wang colour Grass",
         [](const TTiledMap& m) { return m.Tilesets().at(0).WangSets.at(0).Colors.at(0).Class; }, ""},
        {"format/objects", "rectangle (class)", [](const TTiledMap& m) { return m.Layers().at(0).Objects.at(0).Type_; },
         "Trigger"},
        {"format/objects", "point (class)", [](const TTiledMap& m) { return m.Layers().at(0).Objects.at(2).Type_; }, "Spawn"},
        {"format/objects", "ellipse", [](const TTiledMap& m) { return m.Layers().at(0).Objects.at(1).Type_; }, ""},
        // items.tsx, a TSX tileset from both maps, gives its tiles' class in "class".
        {"realistic/dungeon", "items tile 0 (class)", [](const TTiledMap& m) { return m.Tilesets().at(1).Tiles.at(0).Type_; },
         "Item"},
    });
}

TEST(FormatMaps, TileRenderSizeFillModeAndAlignment)
{
    // The returned lambda is called after this one has ended, so it captures the index by value.
    const auto of = [](int tileset) {
        return [tileset](const TTiledMap& m) {
            const TTileset& t = m.Tilesets().at(static_cast<std::size_t>(tileset));
            return std::string(ToString(t.TileRenderSize)) + " " + std::string(ToString(t.FillMode)) + " " +
                   std::string(ToString(t.ObjectAlignment));
        };
    };
    ExpectCases({
        {"format/tilesets", "garden.tsx", of(0), "trsGrid fmPreserveAspectFit oaBottom"},
        {"format/tilesets", "Cutouts (none given)", of(1), "trsTile fmStretch oaUnspecified"},
        {"format/groups", "blocks.tsx (none given)", of(0), "trsTile fmStretch oaUnspecified"},
    });
}

TEST(FormatMaps, TilesCutFromAnImageByRectangles)
{
    // Gives "id: left,top widthxheight of source widthxheight". Tile 1's rectangle starts at y 16
    // and is 32 high, so it ends at 48, the image's bottom edge. A tile without a rectangle keeps
    // 0x0; the image's size isn't filled in.
    const auto rect = [](std::size_t tile) {
        return [tile](const TTiledMap& m) {
            const TTile& t = m.Tilesets().at(1).Tiles.at(tile);
            const TIntRect& r = t.ImageRect;
            return std::to_string(t.Id) + ": " + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " +
                   std::to_string(r.Width) + "x" + std::to_string(r.Height) + " of " + t.Image.Source + " " +
                   std::to_string(t.Image.Width) + "x" + std::to_string(t.Image.Height);
        };
    };
    ExpectCases({
        {"format/tilesets", "Cutouts tile 0", rect(0), "0: 0,0 32x16 of tilesets/blocks.png 64x48"},
        {"format/tilesets", "Cutouts tile 1", rect(1), "1: 16,16 16x32 of tilesets/blocks.png 64x48"},
        // No rectangle: the whole image.
        {"format/tilesets", "Cutouts tile 2", rect(2), "2: 0,0 0x0 of tilesets/blocks.png 64x48"},
    });
}

TEST(FormatMaps, RepeatedImageLayersAndLockedLayers)
{
    const auto flags = [](const char* name) {
        return [name](const TTiledMap& m) {
            const TLayer& l = LayerNamed(m, name);
            // Two characters for the axes, a dash where the layer doesn't repeat, then " locked"
            // if it is. Starting from a std::string lets + append the literals.
            return std::string(l.RepeatX ? "x" : "-") + (l.RepeatY ? "y" : "-") + (l.Locked ? " locked" : "");
        };
    };
    ExpectCases({
        {"format/groups", "Fog", flags("Fog"), "xy"},
        {"format/tilesets", "Sky", flags("Sky"), "x-"},
        {"format/tilesets", "Wall", flags("Wall"), "-y"},
        {"realistic/islands", "Compass", flags("Compass"), "--"},
        {"format/groups", "Path", flags("Path"), "-- locked"},
        {"format/groups", "World", flags("World"), "--"},
        {"format/groups", "Ground", flags("Ground"), "--"},
    });
}

TEST(FormatMaps, PropertyTypesAndClassValues)
{
    const auto property = [](const char* name) {
        return [name](const TTiledMap& m) { return TypeAndValue(m.Layers().at(0).Objects.at(0).Properties, name); };
    };
    // A class value is expected as compact JSON text, nested members included, with the same key
    // order from both formats. An enum shows its type's name before the value.
    ExpectCases({
        {"format/objects", "door", property("door"), R"(Door {"locked":true,"size":{"height":2,"width":1}})"},
        {"format/objects", "empty", property("empty"), "Nothing {}"},
        {"format/objects", "facing, an enum", property("facing"), "Direction north"},
        {"format/objects", "weight, a float", property("weight"), " 2.5"},
        {"realistic/islands", "weather", [](const TTiledMap& m) { return TypeAndValue(m.Properties(), "weather"); },
         R"(Weather {"fog":true,"wind":12})"},
    });
}

// The map lacks the coins template's tileset: it joins the map after the last tileset's tiles
// (blocks.tsx at 1, 12 tiles: from 13), and the template's gid 4 (Coins, local 3) becomes 16.
// The sign template numbers blocks.tsx from 21: its gid 32 (Flag, local 11, mirrored) becomes 12.
TEST(FormatMaps, TemplateTilesFollowTheMapsTilesets)
{
    for (const char* format : Formats) {
        SCOPED_TRACE(format);
        const auto map = Load(std::string("format/templates") + format);
        // Two tilesets mean that the sign template's blocks.tsx was matched to the map's own and
        // not added again. This asserts because at(1) below would throw on a shorter list.
        ASSERT_EQ(map->Tilesets().size(), 2u);
        EXPECT_EQ(map->Tilesets().at(1).FirstGID, 13);
        EXPECT_EQ(map->Tilesets().at(1).Name, "Items");
        const std::vector<TTiledObject>& placed = LayerNamed(*map, "Placed").Objects;
        // The indexing below is unchecked, so a wrong count must stop the test here.
        ASSERT_EQ(placed.size(), 8u);
        // The mirror flag shares the value with the tile's number and must survive the
        // renumbering, so the whole value is compared, as unsigned.
        EXPECT_EQ(static_cast<uint32_t>(placed[0].GId), 12u | GIDFlagMirror);
        EXPECT_EQ(static_cast<uint32_t>(placed[1].GId), 12u | GIDFlagMirror);
        EXPECT_EQ(placed[2].GId, 16);
        for (const TTiledObject& o : placed)
            EXPECT_FALSE(o.Template.empty()) << o.Name;
    }
}

} // namespace
