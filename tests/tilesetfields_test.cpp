// A tileset's fields beyond its tiles' placement, in both formats: class, object alignment, render
// size, fill mode, grid, transformations, a tile's class and image rectangle, and wang sets, the
// older forms (terrain types, separate corner and edge colours) converted as the editor converts
// them.

#include "tests/ReaderFixtures.hpp"
#include "tiled/EnumNames.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiled {
namespace {

using testsupport::ScratchDir;

// Loads one embedded tileset: `tmx` is the tileset element, `json` the tileset object.
const TTileset& LoadTileset(TTiledMap& map, const ScratchDir& dir, bool json, const std::string& tmx,
                            const std::string& jsonText)
{
    // The two texts are the same tileset in two notations. Each is wrapped in the smallest map
    // that holds it: an empty layer list in JSON, a bare map element in TMX. The text of the
    // format not chosen is ignored, so a caller may pass an empty string for it.
    if (json)
        map.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[],"tilesets":[)" + jsonText + "]}"));
    else
        map.LoadFromTMX(dir.Write("m.tmx", "<map>" + tmx + "</map>"));
    // EXPECT, because ASSERT may not be used in a function that returns a value. When the list is
    // empty, at() then throws, and the test fails instead of reading past the end. The reference
    // returned points into the map, so the map must outlive it and must not be loaded again while
    // it is in use.
    EXPECT_EQ(map.Tilesets().size(), 1u);
    return map.Tilesets().at(0);
}

// One tileset written in both formats, with a single set of expected values, so that the TMX and
// JSON readers cannot drift apart unnoticed. A new row needs both texts.
struct TilesetCase {
    const char* Tmx;
    const char* Json;
    const char* Class;
    TObjectAlignment Alignment;
    TTileRenderSize RenderSize;
    TFillMode FillMode;
};

TEST(TilesetFields, ClassAlignmentRenderSizeAndFillMode)
{
    using A = TObjectAlignment;
    // The first row fixes the defaults: a tileset with no attributes has an empty class,
    // unspecified alignment, tile render size and stretch. The later rows that leave attributes
    // out rely on the same values. The two rows for center and Center differ in case, and only the
    // lower-case one is recognised.
    const TilesetCase cases[] = {
        {"<tileset/>", "{}", "", A::oaUnspecified, TTileRenderSize::trsTile, TFillMode::fmStretch},
        {R"(<tileset class="c" objectalignment="bottomright" tilerendersize="grid" fillmode="preserve-aspect-fit"/>)",
         R"({"class":"c","objectalignment":"bottomright","tilerendersize":"grid","fillmode":"preserve-aspect-fit"})", "c",
         A::oaBottomRight, TTileRenderSize::trsGrid, TFillMode::fmPreserveAspectFit},
        {R"(<tileset objectalignment="topleft" tilerendersize="tile" fillmode="stretch"/>)",
         R"({"objectalignment":"topleft","tilerendersize":"tile","fillmode":"stretch"})", "", A::oaTopLeft,
         TTileRenderSize::trsTile, TFillMode::fmStretch},
        {R"(<tileset objectalignment="center"/>)", R"({"objectalignment":"center"})", "", A::oaCenter,
         TTileRenderSize::trsTile, TFillMode::fmStretch},
        // Keywords are compared exactly: anything else is the default.
        {R"(<tileset objectalignment="Center" tilerendersize="Grid" fillmode="fit"/>)",
         R"({"objectalignment":"Center","tilerendersize":"Grid","fillmode":"fit"})", "", A::oaUnspecified,
         TTileRenderSize::trsTile, TFillMode::fmStretch},
    };
    for (const TilesetCase& c : cases) {
        for (const bool json : {false, true}) {
            SCOPED_TRACE(json ? c.Json : c.Tmx);
            // Folder and map are new for each format, so a value left by the TMX load cannot make
            // the JSON check pass.
            ScratchDir dir;
            TTiledMap map;
            const TTileset& t = LoadTileset(map, dir, json, c.Tmx, c.Json);
            EXPECT_EQ(t.Class, c.Class);
            // Compared by name, so that a failure shows which alignment was read.
            EXPECT_EQ(ToString(t.ObjectAlignment), ToString(c.Alignment));
            EXPECT_EQ(t.TileRenderSize, c.RenderSize);
            EXPECT_EQ(t.FillMode, c.FillMode);
        }
    }
}

TEST(TilesetFields, GridTransformationsAndTiles)
{
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "TMX");
        ScratchDir dir;
        TTiledMap map;
        // The four tiles cover the ways to give a class: type alone, class alone, both, and
        // neither. Tile 2 also has an image rectangle. The flags are written 1 and 0 in TMX but
        // true and false in JSON, and must come out alike.
        const TTileset& t = LoadTileset(
            map, dir, json,
            R"(<tileset><grid orientation="isometric" width="32" height="16"/>
               <transformations hflip="1" vflip="0" rotate="1" preferuntransformed="1"/>
               <tile id="1" type="door"/><tile id="2" class="wall" x="8" y="16" width="24" height="32"/>
               <tile id="3" type="a" class="b"/><tile id="4"/></tileset>)",
            R"({"grid":{"orientation":"isometric","width":32,"height":16},
               "transformations":{"hflip":true,"vflip":false,"rotate":true,"preferuntransformed":true},
               "tiles":[{"id":1,"type":"door"},{"id":2,"class":"wall","x":8,"y":16,"width":24,"height":32},
                        {"id":3,"type":"a","class":"b"},{"id":4}]})");
        EXPECT_EQ(t.Grid.Orientation, TMapOrientation::moIsometric);
        EXPECT_EQ(t.Grid.Width, 32);
        EXPECT_EQ(t.Grid.Height, 16);
        EXPECT_TRUE(t.Transformations.HFlip);
        // The one flag that is off in the input. It differs from its neighbours, so a reader that
        // mixes up the horizontal and vertical flips fails here.
        EXPECT_FALSE(t.Transformations.VFlip);
        EXPECT_TRUE(t.Transformations.Rotate);
        EXPECT_TRUE(t.Transformations.PreferUntransformed);
        // ASSERT, because the lines below index all four tiles.
        ASSERT_EQ(t.Tiles.size(), 4u);
        EXPECT_EQ(t.Tiles[0].Type_, "door");
        EXPECT_EQ(t.Tiles[1].Type_, "wall") << "class, as Tiled 1.9 writes it";
        // The order is x, y, width, height. The parentheses are needed: without them the
        // preprocessor would split the braces at their commas into extra macro arguments.
        EXPECT_EQ(t.Tiles[1].ImageRect, (TIntRect{8, 16, 24, 32}));
        // With both attributes present, type="a" and class="b", type wins.
        EXPECT_EQ(t.Tiles[2].Type_, "a");
        EXPECT_EQ(t.Tiles[3].ImageRect, (TIntRect{0, 0, 0, 0})) << "the whole image";
    }
    ScratchDir dir;
    TTiledMap map;
    const TTileset& plain = LoadTileset(map, dir, false, "<tileset/>", "");
    // Without a grid element the grid is orthogonal with width 0, so a zero width means that the
    // file gave no size.
    EXPECT_EQ(plain.Grid.Orientation, TMapOrientation::moOrthogonal);
    EXPECT_EQ(plain.Grid.Width, 0);
    EXPECT_FALSE(plain.Transformations.HFlip || plain.Transformations.Rotate);
}

using WangId = std::array<uint8_t, 8>;

// What is checked of a wang colour. Color is alpha, red, green, blue from the highest byte down,
// and a Tile of -1 means that no tile was given.
struct ExpectedColor {
    const char* Name;
    uint32_t Color;
    int32_t Tile;
    float Probability;
};

void ExpectColors(const TWangSet& set, const std::vector<ExpectedColor>& expected)
{
    // The sizes are compared first because the loop uses the positions of the expected list to
    // index the colours read. Order counts too: wang ids refer to a colour by its position,
    // counted from 1.
    ASSERT_EQ(set.Colors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(set.Colors[i].Name, expected[i].Name);
        EXPECT_EQ(set.Colors[i].Color, expected[i].Color);
        EXPECT_EQ(set.Colors[i].Tile, expected[i].Tile);
        EXPECT_EQ(set.Colors[i].Probability, expected[i].Probability);
    }
}

// Each expected pair is a tile id and its eight wang id entries. These run clockwise from the top
// edge, so even positions are edges and odd ones corners, and 0 means no colour.
void ExpectWangTiles(const TWangSet& set, const std::vector<std::pair<int32_t, WangId>>& expected)
{
    ASSERT_EQ(set.WangTiles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(set.WangTiles[i].TileId, expected[i].first) << i;
        EXPECT_EQ(set.WangTiles[i].WangId, expected[i].second) << i;
    }
}

TEST(TilesetFields, WangSetsOfTiled15AndLater)
{
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "TMX");
        ScratchDir dir;
        TTiledMap map;
        // Grass gives all its fields, while Sand leaves out tile and probability to show their
        // defaults. Tile 8 has a wang id of three numbers instead of eight.
        const TTileset& t = LoadTileset(
            map, dir, json,
            R"(<tileset><wangsets>
                <wangset name="Ground" class="terrain" type="corner" tile="3">
                 <properties><property name="p" value="1"/></properties>
                 <wangcolor name="Grass" class="soft" color="#80ff0000" tile="5" probability="0.5">
                  <properties><property name="q" value="2"/></properties></wangcolor>
                 <wangcolor name="Sand" color="#00ff00"/>
                 <wangtile tileid="7" wangid="0,1,0,2,0,1,0,2"/>
                 <wangtile tileid="8" wangid="1,2,3"/>
                </wangset>
                <wangset name="Paths" type="edge"/></wangsets></tileset>)",
            R"({"wangsets":[{"name":"Ground","class":"terrain","type":"corner","tile":3,
                 "properties":[{"name":"p","type":"string","value":"1"}],
                 "colors":[{"name":"Grass","class":"soft","color":"#80ff0000","tile":5,"probability":0.5,
                            "properties":[{"name":"q","type":"string","value":"2"}]},
                           {"name":"Sand","color":"#00ff00"}],
                 "wangtiles":[{"tileid":7,"wangid":[0,1,0,2,0,1,0,2]},{"tileid":8,"wangid":[1,2,3]}]},
                {"name":"Paths","type":"edge"}]})");
        ASSERT_EQ(t.WangSets.size(), 2u);
        const TWangSet& ground = t.WangSets[0];
        EXPECT_EQ(ground.Name, "Ground");
        EXPECT_EQ(ground.Class, "terrain");
        EXPECT_EQ(ground.Type, "corner");
        EXPECT_EQ(ground.Tile, 3);
        ASSERT_EQ(ground.Properties.size(), 1u);
        EXPECT_EQ(ground.Properties[0].Name, "p");
        // Eight hex digits carry their own alpha, so #80ff0000 becomes 0x80FF0000. Six digits are
        // taken as opaque, so #00ff00 becomes 0xFF00FF00. A missing tile is -1 and a missing
        // probability 1.
        ExpectColors(ground, {{"Grass", 0x80FF0000u, 5, 0.5f}, {"Sand", 0xFF00FF00u, -1, 1.0f}});
        EXPECT_EQ(ground.Colors[0].Class, "soft");
        ASSERT_EQ(ground.Colors[0].Properties.size(), 1u);
        EXPECT_EQ(ground.Colors[0].Properties[0].Value, "2");
        // The short wang id 1,2,3 is filled up with zeros to eight entries and raises no error.
        ExpectWangTiles(ground, {{7, {0, 1, 0, 2, 0, 1, 0, 2}}, {8, {1, 2, 3, 0, 0, 0, 0, 0}}});
        EXPECT_EQ(t.WangSets[1].Type, "edge");
        EXPECT_EQ(t.WangSets[1].Tile, -1);
        EXPECT_TRUE(t.WangSets[1].Colors.empty());
    }
}

// The expected values are the Tiled editor's (1.8) reading of such a tileset, exported as JSON.
TEST(TilesetFields, OlderFormsBecomeWangSetsAsTheEditorConvertsThem)
{
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "TMX");
        ScratchDir dir;
        TTiledMap map;
        // The tiles stand in the order 2, 0, 1, 3 so that sorting shows. An empty field in a TMX
        // terrain list corresponds to -1 in JSON. The old TMX wang ids are single hex numbers,
        // while the JSON ones are already lists of eight.
        const TTileset& t = LoadTileset(
            map, dir, json,
            R"(<tileset>
               <terraintypes><terrain name="t0" tile="0"><properties><property name="d" value="x"/></properties></terrain>
                <terrain name="t1" tile="1"/><terrain name="t2" tile="2"/><terrain name="t3" tile="3"/></terraintypes>
               <tile id="2" terrain="0,1,2,3"/><tile id="0" terrain=",0,,0"/><tile id="1" terrain=",,,"/><tile id="3"/>
               <wangsets>
                <wangset name="Mixed" tile="2">
                 <wangcornercolor name="C1" color="#010101" tile="-1" probability="0.5"/>
                 <wangcornercolor name="C2" color="#020202" tile="-1" probability="1"/>
                 <wangedgecolor name="E1" color="#030303" tile="1" probability="1"/>
                 <wangtile tileid="0" wangid="0x21212121"/><wangtile tileid="1" wangid="0x10000000"/>
                </wangset>
                <wangset name="Edges" tile="-1">
                 <wangedgecolor name="Red" color="#ff0000" tile="-1" probability="1"/>
                 <wangtile tileid="4" wangid="0x3010103"/>
                </wangset></wangsets></tileset>)",
            R"({"terrains":[{"name":"t0","tile":0,"properties":[{"name":"d","type":"string","value":"x"}]},
                {"name":"t1","tile":1},{"name":"t2","tile":2},{"name":"t3","tile":3}],
               "tiles":[{"id":2,"terrain":[0,1,2,3]},{"id":0,"terrain":[-1,0,-1,0]},{"id":1,"terrain":[-1,-1,-1,-1]},{"id":3}],
               "wangsets":[{"name":"Mixed","tile":2,
                 "cornercolors":[{"name":"C1","color":"#010101","tile":-1,"probability":0.5},
                                 {"name":"C2","color":"#020202","tile":-1,"probability":1}],
                 "edgecolors":[{"name":"E1","color":"#030303","tile":1,"probability":1}],
                 "wangtiles":[{"tileid":0,"wangid":[1,2,1,2,1,2,1,2]},{"tileid":1,"wangid":[0,0,0,0,0,0,0,1]}]},
                {"name":"Edges","tile":-1,"edgecolors":[{"name":"Red","color":"#ff0000","tile":-1,"probability":1}],
                 "wangtiles":[{"tileid":4,"wangid":[3,0,1,0,1,0,3,0]}]}]})");
        // The set made from the terrain types comes first, followed by the file's own two in their
        // order.
        ASSERT_EQ(t.WangSets.size(), 3u);
        const TWangSet& terrains = t.WangSets[0];
        EXPECT_EQ(terrains.Name, "Terrains");
        EXPECT_EQ(terrains.Type, "corner");
        EXPECT_EQ(terrains.Tile, -1);
        // The file gives terrains no colours; they are assigned by position: red, green, blue,
        // orange. The terrain's tile is kept, and the probability is 1.
        ExpectColors(terrains, {{"t0", 0xFFFF0000u, 0, 1}, {"t1", 0xFF00FF00u, 1, 1}, {"t2", 0xFF0000FFu, 2, 1},
                                {"t3", 0xFFFF7700u, 3, 1}});
        ASSERT_EQ(terrains.Colors[0].Properties.size(), 1u);
        EXPECT_EQ(terrains.Colors[0].Properties[0].Name, "d");
        // By tile id; a tile whose corners have no terrain has no wang tile.
        ExpectWangTiles(terrains, {{0, {0, 1, 0, 1, 0, 0, 0, 0}}, {2, {0, 2, 0, 4, 0, 3, 0, 1}}});
        EXPECT_TRUE(t.TerrainTypes.empty()) << "terrain types stay unread as such";

        const TWangSet& mixed = t.WangSets[1];
        // Corner and edge colours together make the set mixed; edge colours alone, as in the next
        // set, make it edge.
        EXPECT_EQ(mixed.Type, "mixed");
        EXPECT_EQ(mixed.Tile, 2);
        // Both kinds share one list, corner colours first, so E1 moves from edge colour 1 to
        // colour 3.
        ExpectColors(mixed, {{"C1", 0xFF010101u, -1, 0.5f}, {"C2", 0xFF020202u, -1, 1}, {"E1", 0xFF030303u, 1, 1}});
        // The lowest four bits of the hex number are entry 0, so 0x21212121 reads 1,2,1,2,1,2,1,2.
        // Edge entries are then raised by the two corner colours, from 1 to 3, while corner
        // entries keep their 2. In 0x10000000 only entry 7, a corner, is set; the zero edges stay
        // 0 and are not raised.
        ExpectWangTiles(mixed, {{0, {3, 2, 3, 2, 3, 2, 3, 2}}, {1, {0, 0, 0, 0, 0, 0, 0, 1}}});

        const TWangSet& edges = t.WangSets[2];
        EXPECT_EQ(edges.Type, "edge");
        // 0x3010103 has seven digits, so the missing highest one counts as 0 in entry 7. With no
        // corner colours, nothing is raised. The 3 is kept although the set has a single colour:
        // entries are not checked against the colour list.
        ExpectWangTiles(edges, {{4, {3, 0, 1, 0, 1, 0, 3, 0}}});
    }
}

} // namespace
} // namespace tiled
