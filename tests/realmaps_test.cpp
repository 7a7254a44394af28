// The project's own maps in testdata/, read back and checked against what they were made to
// hold. Every expected value is worked out by hand from the layout the generator draws (room
// walls, roads, flags), not computed by the generator's code.

#include "testsupport/Folders.hpp"
#include "tiled/EnumNames.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::TestData;
using namespace tiled;

// Loads the maps under testdata/ through the RealMap fixture and compares what the loader holds
// with values written out by hand. Load fills the fixture's one map, and the tests then go through
// its tilesets, layers and objects by position in their lists. The Expect helpers compare listed
// cells, tileset fields and GID lookups, while the counting helpers cover the cells nobody listed.
// PropsOf, LayerKinds, PointsOf and TileIds flatten lists into plain values, so that one
// comparison checks content, order and length together. Collision groups of tiles stand in the
// layer list too, which shifts the layer indices used in the tests.
constexpr uint32_t M = GIDFlagMirror;
constexpr uint32_t F = GIDFlagFlip;

struct Cell {
    int x, y;
    // The whole stored number: the GID with its mirror and flip flags still in it, as in 45 | M.
    uint32_t value;
};

uint32_t CellAt(const TLayer& layer, int width, int x, int y)
{
    // Cells lie row after row, so (9, 3) on a map 40 wide is entry 3 * 40 + 9 = 129. The at()
    // throws past the end of the list, but an x beyond the width goes unnoticed and reads from the
    // next row. The cast lets the stored signed numbers be compared with unsigned GIDs and flags.
    return static_cast<uint32_t>(layer.Data.Data.at(static_cast<std::size_t>(y * width + x)));
}

void ExpectCells(const TLayer& layer, int width, std::initializer_list<Cell> cells)
{
    // A wrong cell does not stop the loop, so one run reports all the listed cells that differ.
    for (const Cell& c : cells)
        EXPECT_EQ(CellAt(layer, width, c.x, c.y), c.value) << layer.Name << " at (" << c.x << ", " << c.y << ")";
}

std::size_t CountCells(const TLayer& layer, const std::function<bool(uint32_t)>& pred)
{
    // The predicate gets the number with its flags, so a test for v == 10 passes over a mirrored
    // 10. Only the flat list is searched; for a layer held in chunks this list is empty and the
    // count is 0.
    return static_cast<std::size_t>(std::count_if(layer.Data.Data.begin(), layer.Data.Data.end(),
                                                  [&](int32_t v) { return pred(static_cast<uint32_t>(v)); }));
}

std::size_t NonEmpty(const TLayer& layer)
{
    // The flags are masked off, so a turned tile counts by its GID alone.
    return CountCells(layer, [](uint32_t v) { return (v & GIDMask) != 0; });
}

// The cell at map column x, row y of an infinite map's layer: from the chunk that covers it, 0
// where none does.
uint32_t ChunkCellAt(const TLayer& layer, int x, int y)
{
    for (const TChunk& c : layer.Data.Chunks) {
        // Both ranges leave out their far end, so neighbouring chunks never claim the same cell.
        // Subtracting the chunk's corner makes the index right for negative coordinates as well:
        // (-20, -12) in the chunk at (-32, -16) is entry 4 * 16 + 12 = 76.
        if (x >= c.X && x < c.X + c.Width && y >= c.Y && y < c.Y + c.Height)
            return static_cast<uint32_t>(c.Data.at(static_cast<std::size_t>((y - c.Y) * c.Width + (x - c.X))));
    }
    return 0;
}

// Takes no width, unlike ExpectCells, since each chunk carries its own.
void ExpectChunkCells(const TLayer& layer, std::initializer_list<Cell> cells)
{
    for (const Cell& c : cells)
        EXPECT_EQ(ChunkCellAt(layer, c.x, c.y), c.value) << layer.Name << " at (" << c.x << ", " << c.y << ")";
}

using Props = std::vector<std::array<std::string, 3>>; // name, value, type

Props PropsOf(const std::vector<TProperty>& list)
{
    Props out;
    // List order and duplicates are kept, so a comparison also fails on a property that is moved
    // or repeated. PropertyType is left out.
    for (const TProperty& p : list)
        out.push_back({p.Name, p.Value, p.AType});
    return out;
}

// "Name:kind" for every layer, in list order.
std::vector<std::string> LayerKinds(const TTiledMap& map)
{
    std::vector<std::string> out;
    for (const TLayer& l : map.Layers())
        out.push_back(l.Name + ":" + std::string(ToString(l.LayerType)));
    return out;
}

std::vector<std::pair<float, float>> PointsOf(const TTiledObject& o)
{
    std::vector<std::pair<float, float>> out;
    // The coordinates are taken as stored, relative to the object's position, which is why the
    // expected outlines begin at (0, 0).
    for (const TPoint2f& p : o.Points)
        out.emplace_back(p.X, p.Y);
    return out;
}

// Filled by position in the tests, so the order of the fields is part of every expectation;
// swapping two of the same type would compile and compare the wrong numbers.
struct TilesetFacts {
    int32_t firstGid;
    std::string source, name;
    int32_t tileWidth, tileHeight, margin, spacing, tileCount, columns;
    std::string image;
    int32_t imageWidth, imageHeight;
};

void ExpectTileset(const TTileset& t, const TilesetFacts& f)
{
    // Several tilesets are checked in one test, and the name tells in the output which of them
    // failed.
    SCOPED_TRACE(f.name);
    EXPECT_EQ(t.FirstGID, f.firstGid);
    EXPECT_EQ(t.Source, f.source);
    EXPECT_EQ(t.Name, f.name);
    EXPECT_EQ(t.TileWidth, f.tileWidth);
    EXPECT_EQ(t.TileHeight, f.tileHeight);
    EXPECT_EQ(t.Margin, f.margin);
    EXPECT_EQ(t.Spacing, f.spacing);
    EXPECT_EQ(t.TileCount, f.tileCount);
    EXPECT_EQ(t.Columns, f.columns);
    EXPECT_EQ(t.Image.Source, f.image);
    EXPECT_EQ(t.Image.Width, f.imageWidth);
    EXPECT_EQ(t.Image.Height, f.imageHeight);
}

std::vector<int32_t> TileIds(const TTileset& t)
{
    std::vector<int32_t> ids;
    // Only tiles with an entry of their own are in the list, so an index into Tiles is not a tile
    // id. The tests check this list and then use indices: for ids 8, 9, 16, 22, Tiles[2] is tile
    // 16.
    for (const TTile& tile : t.Tiles)
        ids.push_back(tile.Id);
    return ids;
}

// The tileset a GID resolves to, and the tile's rectangle in that tileset's image.
struct Lookup {
    uint32_t gid;
    std::string tileset;
    TIntRect rect;
};

void ExpectLookups(const TTiledMap& map, std::initializer_list<Lookup> lookups)
{
    for (const Lookup& l : lookups) {
        const TTileset* t = map.GIDToTileset(l.gid);
        // The pointer is used right below, so a GID without a tileset has to end the function
        // here. It ends only this helper; the calling test goes on.
        ASSERT_NE(t, nullptr) << l.gid;
        EXPECT_EQ(t->Name, l.tileset) << l.gid;
        // The rectangle is asked for by the tile's number within its tileset. GID 41 in a tileset
        // that starts at 33 is tile 8, the first of the second row when there are 8 columns. The
        // lookups are given without flags, since a flag would spoil this subtraction.
        EXPECT_EQ(t->ChunkRenderRect(static_cast<int32_t>(l.gid) - t->FirstGID), l.rect) << l.gid;
    }
}

class RealMap : public testing::Test {
protected:
    // Returns a reference to the fixture's own map, so layers and objects taken from the result
    // stay valid until the test ends or loads again. GoogleTest builds a new fixture for each
    // test, so no map is carried over.
    const TTiledMap& Load(const std::string& relative)
    {
        FMap.LoadFromTMX(TestData(relative));
        // An ASSERT cannot stand in a function that returns a value, so after a failed check the
        // test still carries on with the map.
        EXPECT_TRUE(FMap.Active());
        return FMap;
    }
    TTiledMap FMap;
};

// ---------------------------------------------------------------------------------------------
// desert.tmx: 40 x 40, one embedded tileset, two zlib layers and five zones.

TEST_F(RealMap, DesertMapTilesetAndLayers)
{
    const TTiledMap& map = Load("desert.tmx");
    EXPECT_EQ(map.Width(), 40);
    EXPECT_EQ(map.Height(), 40);
    EXPECT_EQ(map.TileWidth(), 32);
    EXPECT_EQ(map.TileHeight(), 32);
    EXPECT_EQ(map.Orientation(), TMapOrientation::moOrthogonal);
    // The values stay text whatever their type, and a property written without a type has an empty
    // one here.
    EXPECT_EQ(PropsOf(map.Properties()), (Props{{"region", "Red Sands", ""}, {"temperature", "44", "int"},
                                                {"windy", "true", "bool"}}));

    ASSERT_EQ(map.Tilesets().size(), 1u);
    // 8 columns of 32 with spacing 1 and margin 1 on both sides: 2 + 256 + 7; 6 rows: 2 + 192 + 5.
    ExpectTileset(map.Tilesets()[0], {1, "", "Desert", 32, 32, 1, 1, 48, 8, "desert_tiles.png", 265, 199});
    // With margin 1 and spacing 1 a tile begins every 33 pixels. GID 10 is tile 9, column 1 of row
    // 1, at 1 + 33 = 34 both ways; GID 48 is tile 47, column 7 of row 5, at 1 + 7 * 33 = 232 and 1
    // + 5 * 33 = 166.
    ExpectLookups(map, {{1, "Desert", {1, 1, 32, 32}}, {10, "Desert", {34, 34, 32, 32}},
                        {48, "Desert", {232, 166, 32, 32}}});

    EXPECT_EQ(LayerKinds(map),
              (std::vector<std::string>{"Ground:ltLayer", "Decorations:ltLayer", "Zones:ltObjectGroup"}));
    for (const TLayer* layer : {&map.Layers()[0], &map.Layers()[1]}) {
        EXPECT_EQ(layer->Data.Encoding, TEncodingType::etBase64);
        EXPECT_EQ(layer->Data.Compression, TCompressionType::ctZLib);
        // Unpacked, the layer must hold one number for each of the 40 x 40 cells.
        EXPECT_EQ(layer->Data.Data.size(), 1600u);
    }
    EXPECT_EQ(PropsOf(map.Layers()[0].Properties), (Props{{"walkable", "true", "bool"}}));
    EXPECT_EQ(PropsOf(map.Layers()[1].Properties), (Props{{"collides", "true", "bool"}}));
}

TEST_F(RealMap, DesertGroundHasRoadsOasisAndDunesOnSand)
{
    const TLayer& ground = Load("desert.tmx").Layers()[0];
    // The tileset starts at GID 1, so each number here is the tile's id plus one.
    ExpectCells(ground, 40, {
        {8, 1, 16},                                   // camp plaza
        {9, 3, 10}, {9, 10, 19}, {19, 10, 24},        // north road, its tee east, the spur's dead end
        {0, 24, 9}, {9, 24, 17}, {22, 24, 15}, {30, 24, 18}, {39, 24, 9}, // main road and its junctions
        {22, 13, 21}, {22, 36, 22}, {30, 34, 13}, {39, 34, 9},            // road ends and the bend
        {20, 8, 38}, {22, 10, 33}, {25, 10, 37}, {25, 12, 41},            // oasis corners, water, shore
        {1, 29, 6}, {2, 29, 5}, {14, 29, 7}, {17, 32, 7},                 // dunes
        {32, 3, 8}, {37, 6, 8},                                           // cracked earth
    });
    // Every other cell is one of the four sands: all but the plaza (15), roads (113), oasis (30),
    // dunes (42) and cracked earth (24). Nothing is empty or turned.
    EXPECT_EQ(CountCells(ground, [](uint32_t v) { return v == 0 || v > GIDMask; }), 0u);
    // The straight pieces, 50 here and 55 below, make 105 of the 113 road cells. The other 8 are
    // the tees, crossings, ends and the bend, listed one by one above.
    EXPECT_EQ(CountCells(ground, [](uint32_t v) { return v == 10; }), 50u); // 20 + 10 + 11 + 9 straight north-south
    EXPECT_EQ(CountCells(ground, [](uint32_t v) { return v == 9; }), 55u);  // 9 + 37 + 9 straight east-west
    EXPECT_EQ(CountCells(ground, [](uint32_t v) { return v == 33; }), 12u); // open water, 4 x 3
    // The special cells add up to 15 + 113 + 30 + 42 + 24 = 224, which leaves 1376 of sand. A cell
    // with a wrong GID anywhere shifts this count or one of those above.
    EXPECT_EQ(CountCells(ground, [](uint32_t v) { return v >= 1 && v <= 4; }), 1600u - 224u);
}

TEST_F(RealMap, DesertDecorationsAreMirroredAndFlipped)
{
    const TLayer& things = Load("desert.tmx").Layers()[1];
    ExpectCells(things, 40, {
        {7, 0, 45}, {11, 0, 45 | M}, {9, 1, 46},      // tents and the campfire
        {8, 25, 44 | M}, {31, 33, 44},                 // signposts pointing west and east
        {36, 19, 26 | F}, {21, 27, 48 | F},            // a rock and footprints upside down
        {26, 36, 32 | F | M},                          // a skull turned round
        {0, 0, 0},
    });
    EXPECT_EQ(NonEmpty(things), 36u);
    // The three counts exclude one another: 10 only mirrored, 2 only flipped and 1 both, so 13 of
    // the 36 things are turned. The last two counts are used up by the cells listed above, which
    // means no other cell may carry the flip flag.
    EXPECT_EQ(CountCells(things, [](uint32_t v) { return (v & M) && !(v & F); }), 10u);
    EXPECT_EQ(CountCells(things, [](uint32_t v) { return (v & F) && !(v & M); }), 2u);
    EXPECT_EQ(CountCells(things, [](uint32_t v) { return (v & F) && (v & M); }), 1u);
}

TEST_F(RealMap, DesertZonesHaveEveryShape)
{
    const TLayer& zones = Load("desert.tmx").Layers()[2];
    EXPECT_EQ(zones.DrawOrder, TObjectsDrawOrder::odoTopDown);
    EXPECT_EQ(PropsOf(zones.Properties), (Props{{"purpose", "scripted events", ""}}));
    ASSERT_EQ(zones.Objects.size(), 5u);
    const auto& o = zones.Objects;
    EXPECT_EQ(o[0].Name, "Camp");
    EXPECT_EQ(o[0].Primitive, TTileObjectPrimitive::topRectangle); // no shape child
    // Whole numbers of this size are exact as floats, so plain equality is enough. In tiles of 32
    // the camp begins at column 7 and is 5 wide and 3 high.
    EXPECT_EQ((std::array{o[0].X, o[0].Y, o[0].Width, o[0].Height}), (std::array{224.0f, 0.0f, 160.0f, 96.0f}));
    EXPECT_EQ(PropsOf(o[0].Properties), (Props{{"safe", "true", "bool"}}));
    EXPECT_EQ(o[1].Type_, "water");
    EXPECT_EQ(PropsOf(o[1].Properties), (Props{{"depth", "2.5", "float"}}));
    EXPECT_EQ(o[2].Primitive, TTileObjectPrimitive::topPoligon);
    EXPECT_EQ(o[2].Y, 928.0f);
    EXPECT_EQ(PointsOf(o[2]), (std::vector<std::pair<float, float>>{{0, 0}, {448, 0}, {544, 96}, {448, 224},
                                                                    {0, 192}}));
    EXPECT_EQ(o[3].Primitive, TTileObjectPrimitive::topPolyLine);
    EXPECT_EQ(PointsOf(o[3]), (std::vector<std::pair<float, float>>{{0, 0}, {0, 672}, {416, 672}, {416, 1056}}));
    EXPECT_EQ(o[4].Name, "Well");
    // An object without a size keeps a width of 0 and gets no points.
    EXPECT_EQ((std::array{o[4].X, o[4].Y, o[4].Width}), (std::array{736.0f, 208.0f, 0.0f}));
    EXPECT_TRUE(o[4].Points.empty());
}

// ---------------------------------------------------------------------------------------------
// realistic/town.tmx: the shared terrain TSX, two embedded tilesets, CSV and Base64.

TEST_F(RealMap, TownTilesetsFromTheSubfolderAndEmbedded)
{
    const TTiledMap& map = Load("realistic/town.tmx");
    // The alpha is part of the value, so an opaque background has FF on top.
    EXPECT_EQ(map.BackgroundColor(), 0xFF5A8C3Cu);
    EXPECT_EQ(PropsOf(map.Properties()),
              (Props{{"name", "Millbrook", ""}, {"population", "120", "int"}, {"has_market", "true", "bool"},
                     {"music", "../music/town.ogg", "file"}, {"tint", "#ff80c0ff", "color"},
                     {"gravity", "9.81", "float"}}));
    ASSERT_EQ(map.Tilesets().size(), 3u);
    const TTileset& terrain = map.Tilesets()[0];
    // Margin 2 and spacing 2: 4 + 8 x 16 + 7 x 2 wide, 4 + 4 x 16 + 3 x 2 high.
    ExpectTileset(terrain, {1, "tilesets/terrain.tsx", "Terrain", 16, 16, 2, 2, 32, 8, "terrain.png", 146, 74});
    // The GID ranges follow on without a gap: terrain takes 1 to 32, these 16 tiles 33 to 48, and
    // the tall props start at 49.
    ExpectTileset(map.Tilesets()[1], {33, "", "Buildings", 16, 16, 0, 0, 16, 8, "town_buildings.png", 128, 32});
    ExpectTileset(map.Tilesets()[2], {49, "", "Tall props", 16, 32, 0, 0, 4, 4, "town_props.png", 64, 32});
    // The offset is signed, here 2 pixels to the left and 4 down.
    EXPECT_EQ(map.Tilesets()[2].TileOffset.Data, (std::array<int32_t, 2>{-2, 4}));
    EXPECT_EQ(PropsOf(map.Tilesets()[1].Properties), (Props{{"style", "timber frame", ""}}));
    EXPECT_EQ(PropsOf(map.Tilesets()[1].Tiles.at(0).Properties), (Props{{"enterable", "true", "bool"}}));
    // Terrain tiles begin every 18 pixels after a margin of 2, so GID 10, tile 9, lies at 2 + 18 =
    // 20 both ways, and GID 32, tile 31, at 2 + 7 * 18 = 128 and 2 + 3 * 18 = 56. The tall props
    // keep their own height of 32 in the rectangle.
    ExpectLookups(map, {{10, "Terrain", {20, 20, 16, 16}}, {32, "Terrain", {128, 56, 16, 16}},
                        {41, "Buildings", {0, 16, 16, 16}}, {51, "Tall props", {32, 0, 16, 32}}});

    EXPECT_EQ(PropsOf(terrain.Properties), (Props{{"biome", "temperate", ""}, {"seasons", "4", "int"}}));
    // The indices used below rest on this list: Tiles[2] is tile 7, Tiles[3] tile 8, Tiles[4] tile
    // 11, and Tiles[8] to Tiles[10] are tiles 26, 30 and 31.
    EXPECT_EQ(TileIds(terrain), (std::vector<int32_t>{0, 1, 7, 8, 11, 12, 13, 14, 26, 30, 31}));
    EXPECT_FLOAT_EQ(terrain.Tiles[0].Probability, 0.7f);
    // The four numbers are the terrains at the tile's corners: top left, top right, bottom left,
    // bottom right.
    EXPECT_EQ(terrain.Tiles[4].Terrain.Data, (std::array<int32_t, 4>{0, 0, 1, 1}));
    EXPECT_EQ(terrain.Tiles[2].Terrain.Data, (std::array<int32_t, 4>{0, 0, -1, 0})); // a corner without terrain
    EXPECT_EQ(PropsOf(terrain.Tiles[2].Properties), (Props{{"speed", "0.5", "float"}}));
    const auto& water = terrain.Tiles[3].Animation;
    ASSERT_EQ(water.size(), 4u);
    // The water runs forth and back, so tile 9 comes twice; frames must be kept as a sequence and
    // not merged by tile.
    EXPECT_EQ((std::array{water[0].TileId, water[1].TileId, water[2].TileId, water[3].TileId}),
              (std::array{8, 9, 10, 9}));
    EXPECT_EQ(water[3].Duration, 300);
}

TEST_F(RealMap, TownCollisionShapesJoinTheLayerList)
{
    const TTiledMap& map = Load("realistic/town.tmx");
    // The terrain tileset's three collision groups come first, where the tileset stands.
    EXPECT_EQ(LayerKinds(map),
              (std::vector<std::string>{":ltObjectGroup", ":ltObjectGroup", ":ltObjectGroup", "Ground:ltLayer",
                                                         "Buildings:ltLayer", "Objects:ltObjectGroup"}));
    const TTileset& terrain = map.Tilesets()[0];
    // Tiles[8] is tile 26, the first of the three with a collision group.
    const TLayer& rock = terrain.Tiles[8].ObjectGroup.at(0);
    EXPECT_EQ(rock.DrawOrder, TObjectsDrawOrder::odoIndex);
    ASSERT_EQ(rock.Objects.size(), 1u);
    EXPECT_EQ((std::array{rock.Objects[0].X, rock.Objects[0].Y, rock.Objects[0].Width, rock.Objects[0].Height}),
              (std::array{2.0f, 4.0f, 12.0f, 10.0f}));
    EXPECT_EQ(terrain.Tiles[9].ObjectGroup.at(0).Objects.at(0).Name, "rail");
    const TTiledObject& post = terrain.Tiles[10].ObjectGroup.at(0).Objects.at(0);
    EXPECT_EQ(post.Primitive, TTileObjectPrimitive::topPoligon);
    EXPECT_EQ(PointsOf(post), (std::vector<std::pair<float, float>>{{0, 0}, {7, 0}, {7, 16}, {0, 16}}));
    // The last of the three leading layers is the post's group again, reached through the layer
    // list this time, with the same four corners.
    EXPECT_EQ(map.Layers()[2].Objects.at(0).Points.size(), 4u);
}

TEST_F(RealMap, TownGroundInCsvAndBuildingsInBase64)
{
    const TTiledMap& map = Load("realistic/town.tmx");
    // The three collision groups take indices 0 to 2, so the map's own layers start at 3.
    const TLayer& ground = map.Layers()[3];
    const TLayer& buildings = map.Layers()[4];
    EXPECT_EQ(ground.Data.Encoding, TEncodingType::etCSV);
    EXPECT_EQ(buildings.Data.Encoding, TEncodingType::etBase64);
    EXPECT_EQ(buildings.Data.Compression, TCompressionType::ctNone);
    // The map is 30 x 20 cells, in either encoding.
    ASSERT_EQ(ground.Data.Data.size(), 600u);
    ASSERT_EQ(buildings.Data.Data.size(), 600u);
    // The flower rule goes before the dark one: at (0, 0) both hold and the cell is 2. At (11, 0)
    // the first gives 33 % 7 = 5 and the second 11 % 11 = 0, so the cell is 3; at (1, 0) neither
    // holds and it is 1.
    ExpectCells(ground, 30, {
        {0, 0, 2}, {1, 0, 1}, {11, 0, 3},             // (3x + 5y) % 7 == 0 flowers, else (x + 2y) % 11 == 0 dark
        {14, 0, 18}, {14, 10, 23}, {0, 10, 17},       // paths crossing
        {17, 3, 6}, {2, 5, 4}, {2, 12, 31},           // market cobbles, yard, fence
        {4, 13, 12}, {3, 14, 14}, {4, 14, 9}, {5, 15, 16}, {8, 16, 15}, {7, 17, 13}, // the pond
        {25, 17, 27}, {28, 8, 30}, {16, 12, 8}, {29, 19, 7},
    });
    ExpectCells(buildings, 30, {
        {0, 0, 0}, {3, 2, 33}, {5, 2, 35}, {6, 2, 33 | M}, {4, 4, 38}, {6, 4, 37 | M}, // house with mirrored ends
        {20, 5, 41}, {21, 5, 41 | M}, {20, 6, 41 | F}, {21, 6, 41 | F | M},           // the fountain from one quarter
        {24, 14, 39}, {26, 14, 36}, {7, 6, 48 | M},
    });
    EXPECT_EQ(NonEmpty(buildings), 57u);
    EXPECT_EQ(CountCells(buildings, [](uint32_t v) { return (v & M) != 0; }), 16u);
    // The two lower quarters of the fountain are the only flipped cells. One of them is mirrored
    // too and so is also among the 16 above.
    EXPECT_EQ(CountCells(buildings, [](uint32_t v) { return (v & F) != 0; }), 2u);
}

TEST_F(RealMap, TownObjectsOfEveryKind)
{
    const TLayer& objects = Load("realistic/town.tmx").Layers()[5];
    EXPECT_EQ(objects.DrawOrder, TObjectsDrawOrder::odoTopDown);
    ASSERT_EQ(objects.Objects.size(), 10u);
    const auto& o = objects.Objects;
    std::vector<std::string> names;
    for (const TTiledObject& obj : o)
        names.push_back(obj.Name);
    // The names fix the order of the ten objects, which the indices below depend on.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Market square", "Fountain", "Player start", "Pond", "Guard patrol", "Oak",
                                               "Lamp", "Welcome", "Hidden stash", "Pine"}));
    EXPECT_EQ(PropsOf(o[2].Properties), (Props{{"facing", "south", ""}}));
    EXPECT_EQ(o[2].Primitive, TTileObjectPrimitive::topPoint);
    EXPECT_EQ(o[3].Primitive, TTileObjectPrimitive::topPoligon);
    ASSERT_EQ(o[3].Points.size(), 8u);
    EXPECT_EQ(PointsOf(o[3]).back(), (std::pair<float, float>{0, 64}));
    EXPECT_EQ(o[4].Primitive, TTileObjectPrimitive::topPolyLine);
    EXPECT_EQ(PointsOf(o[4]), (std::vector<std::pair<float, float>>{{0, 0}, {0, 144}, {208, 144}, {208, 96}}));
    EXPECT_EQ(static_cast<uint32_t>(o[5].GId), 49u);
    // The tile is the third of the tall props, which start at 49. The flag stays in the object's
    // GId just as it does in a layer's cells, and the cast allows the comparison with the unsigned
    // M.
    EXPECT_EQ(static_cast<uint32_t>(o[6].GId), 51u | M); // a mirrored tile object
    EXPECT_EQ(PropsOf(o[6].Properties), (Props{{"lit", "true", "bool"}}));
    EXPECT_EQ(o[7].Primitive, TTileObjectPrimitive::topText);
    EXPECT_EQ(o[7].Text.Text, "Welcome to Millbrook");
    EXPECT_EQ(o[7].Text.PixelSize, 10);
    EXPECT_TRUE(o[7].Text.Wrap);
    EXPECT_EQ(o[7].Text.Color, 0xFF3A2A1Au);
    EXPECT_EQ(o[7].Text.FontFamily, "sans-serif");
    EXPECT_TRUE(o[7].Points.empty());
    // An object that is not shown is still loaded, with its rotation.
    EXPECT_FALSE(o[8].Visible);
    EXPECT_EQ(o[8].Rotation, 45.0f);
    EXPECT_TRUE(o[0].Visible);
}

// ---------------------------------------------------------------------------------------------
// realistic/dungeon.tmx: margin and spacing, gzip, element form, a hidden layer, items TSX.

TEST_F(RealMap, DungeonTilesetsAnimationsAndCollision)
{
    const TTiledMap& map = Load("realistic/dungeon.tmx");
    EXPECT_EQ(PropsOf(map.Properties()), (Props{{"name", "Crypt of Ash", ""}, {"level", "3", "int"},
                                                {"dark", "true", "bool"}, {"ambient", "#ff202030", "color"}}));
    ASSERT_EQ(map.Tilesets().size(), 2u);
    const TTileset& dungeon = map.Tilesets()[0];
    // 2 + 8 x 16 + 7 wide, 2 + 3 x 16 + 2 high.
    ExpectTileset(dungeon, {1, "", "Dungeon", 16, 16, 1, 1, 24, 8, "dungeon_tiles.png", 137, 52});
    ExpectTileset(map.Tilesets()[1], {25, "tilesets/items.tsx", "Items", 16, 16, 0, 0, 8, 4, "items.png", 64, 32});
    // Dungeon tiles begin every 17 pixels after a margin of 1: GID 24 is tile 23, column 7 of row
    // 2, at 1 + 119 = 120 and 1 + 34 = 35. GID 30 belongs to the items from 25 on and is tile 5,
    // which with 4 columns is column 1 of row 1.
    ExpectLookups(map, {{10, "Dungeon", {18, 18, 16, 16}}, {24, "Dungeon", {120, 35, 16, 16}},
                        {30, "Items", {16, 16, 16, 16}}});

    // Tiles[1] is tile 9, Tiles[2] the torch at 16 and Tiles[3] the spikes at 22.
    EXPECT_EQ(TileIds(dungeon), (std::vector<int32_t>{8, 9, 16, 22}));
    const auto& torch = dungeon.Tiles[2].Animation;
    ASSERT_EQ(torch.size(), 3u);
    EXPECT_EQ((std::array{torch[0].TileId, torch[1].TileId, torch[2].TileId, torch[2].Duration}),
              (std::array{16, 17, 18, 120}));
    const auto& spikes = dungeon.Tiles[3].Animation;
    ASSERT_EQ(spikes.size(), 2u);
    // Each frame has its own duration: 800 ms for tile 22, then 400 ms for tile 23.
    EXPECT_EQ((std::array{spikes[0].TileId, spikes[0].Duration, spikes[1].TileId, spikes[1].Duration}),
              (std::array{22, 800, 23, 400}));
    EXPECT_EQ(PropsOf(dungeon.Tiles[3].Properties), (Props{{"damage", "5", "int"}}));
    EXPECT_EQ(dungeon.Tiles[1].ObjectGroup.at(0).Objects.at(0).Height, 12.0f);
    EXPECT_EQ(PropsOf(map.Tilesets()[1].Tiles.at(0).Properties),
              (Props{{"opens", "crypt door", ""}, {"value", "10", "int"}}));
    EXPECT_EQ(TileIds(map.Tilesets()[1]), (std::vector<int32_t>{0, 3, 4}));
}

TEST_F(RealMap, DungeonLayersInGzipAndElementForm)
{
    const TTiledMap& map = Load("realistic/dungeon.tmx");
    EXPECT_EQ(LayerKinds(map),
              (std::vector<std::string>{":ltObjectGroup", ":ltObjectGroup", "Floor:ltLayer", "Walls:ltLayer",
                                                         "Items:ltLayer", "Secrets:ltLayer", "Rooms:ltObjectGroup"}));
    // Two collision groups lead the list, so the floor is layer 2.
    const TLayer& floor = map.Layers()[2];
    const TLayer& walls = map.Layers()[3];
    const TLayer& items = map.Layers()[4];
    const TLayer& secrets = map.Layers()[5];
    EXPECT_EQ(floor.Data.Compression, TCompressionType::ctGZip);
    EXPECT_EQ(walls.Data.Encoding, TEncodingType::etNone);
    EXPECT_EQ(walls.Data.Compression, TCompressionType::ctNone);
    // One number for each of the 24 x 18 cells, whichever way the layer is written.
    for (const TLayer* l : {&floor, &walls, &items, &secrets})
        EXPECT_EQ(l->Data.Data.size(), 432u) << l->Name;

    // Rooms of 8 x 6, 8 x 9 and 7 x 5 floor cells, and corridors of 4 and 3.
    EXPECT_EQ(NonEmpty(floor), 162u);
    ExpectCells(floor, 24, {{0, 0, 0}, {2, 2, 1}, {6, 2, 2}, {5, 3, 3}, {11, 5, 1}, {20, 10, 4}, {5, 4, 5}, {7, 3, 6},
                            {8, 3, 6 | M}, {16, 5, 7}, {9, 14, 8}, {15, 4, 16}});
    // Rings round the rooms: 32, 38 and 28 cells, and 6 beside the corridors.
    EXPECT_EQ(NonEmpty(walls), 104u);
    // A ring is its room's circumference plus four corners: 2 * (8 + 6) + 4 = 32 for the first
    // room. That ring runs from (1, 1) to (10, 8), and its corners are the same tile 11 turned
    // four ways.
    ExpectCells(walls, 24, {{1, 1, 11}, {10, 1, 11 | M}, {1, 8, 11 | F}, {10, 8, 11 | F | M}, {2, 1, 10}, {3, 8, 9},
                            {1, 2, 12}, {10, 2, 12 | M}, {10, 5, 14}, {13, 5, 13}, {6, 8, 14}, {6, 10, 13}, {17, 2, 15},
                            {11, 4, 10}, {11, 6, 9}, {7, 9, 12 | M}});
    EXPECT_EQ(NonEmpty(items), 20u);
    // The layer mixes both tilesets: numbers up to 24 are dungeon tiles, those from 25 on are
    // items.
    ExpectCells(items, 24, {{4, 1, 17}, {21, 3, 20}, {14, 11, 21}, {8, 15, 22 | M}, {3, 3, 25}, {5, 12, 30 | F},
                            {19, 3, 32 | M}, {18, 6, 28}});
    // A hidden layer is read in full, as the two cells below show; only its flag tells it apart.
    EXPECT_FALSE(secrets.Visible);
    EXPECT_FLOAT_EQ(secrets.Opacity, 0.5f);
    EXPECT_EQ(NonEmpty(secrets), 2u);
    ExpectCells(secrets, 24, {{10, 15, 29}, {2, 2, 28}});
}

TEST_F(RealMap, DungeonRoomsInIndexOrder)
{
    // Two collision groups and four tile layers come before the rooms.
    const TLayer& rooms = Load("realistic/dungeon.tmx").Layers()[6];
    EXPECT_EQ(rooms.DrawOrder, TObjectsDrawOrder::odoIndex);
    ASSERT_EQ(rooms.Objects.size(), 8u);
    const auto& o = rooms.Objects;
    EXPECT_EQ((std::array{o[1].X, o[1].Y, o[1].Width, o[1].Height}), (std::array{224.0f, 48.0f, 128.0f, 144.0f}));
    EXPECT_EQ(PropsOf(o[1].Properties), (Props{{"boss", "Ash Lich", ""}}));
    EXPECT_EQ(PointsOf(o[4]), (std::vector<std::pair<float, float>>{{0, 0}, {48, 0}, {0, 48}}));
    // The points keep their order along the line and may lie above the object's position, as the
    // negative y does.
    EXPECT_EQ(PointsOf(o[5]), (std::vector<std::pair<float, float>>{{0, 0}, {24, 16}, {48, -8}, {72, 24}, {96, 0}}));
    EXPECT_EQ(o[6].GId, 20);
    EXPECT_EQ(PropsOf(o[6].Properties), (Props{{"gold", "50", "int"}}));
    EXPECT_EQ(o[7].Name, "Title");
}

// ---------------------------------------------------------------------------------------------
// realistic/islands.tmx: zlib throughout, an image layer, properties of every type.

TEST_F(RealMap, IslandsPropertiesOfEveryType)
{
    const TTiledMap& map = Load("realistic/islands.tmx");
    // The class property's members are its value, not map properties; a value written as element
    // text, line break included, is the value.
    EXPECT_EQ(PropsOf(map.Properties()),
              (Props{{"title", "The Emerald Isles", ""}, {"islands", "3", "int"}, {"sea_level", "-0.25", "float"},
                     {"explored", "false", "bool"}, {"sea_colour", "#ff2860a8", "color"},
                     {"chart", "compass.png", "file"}, {"flagship", "7", "object"}, {"weather", R"({"fog":true,"wind":12})", "class"},
                     {"legend", "Dotted lines are trade routes.\nCrosses mark wrecks.", ""}}));
    ASSERT_EQ(map.Tilesets().size(), 2u);
    ExpectTileset(map.Tilesets()[1], {33, "", "Harbour", 16, 16, 0, 0, 8, 8, "islands_harbour.png", 128, 16});
    EXPECT_EQ(PropsOf(map.Tilesets()[1].Tiles.at(1).Properties), (Props{{"range", "12.5", "float"}}));
    // The same terrain tileset as in the town: GID 16 is tile 15, column 7 of row 1, at 2 + 7 * 18
    // = 128 and 2 + 18 = 20.
    ExpectLookups(map, {{16, "Terrain", {128, 20, 16, 16}}, {38, "Harbour", {80, 0, 16, 16}}});
}

TEST_F(RealMap, IslandsLayersInZlibWithAnImageLayer)
{
    const TTiledMap& map = Load("realistic/islands.tmx");
    EXPECT_EQ(LayerKinds(map),
              (std::vector<std::string>{":ltObjectGroup", ":ltObjectGroup", ":ltObjectGroup", "Sea:ltLayer",
                                                         "Land:ltLayer", "Harbour:ltLayer", "Compass:ltImageLayer",
                                                         "Navigation:ltObjectGroup"}));
    const TLayer& sea = map.Layers()[3];
    const TLayer& land = map.Layers()[4];
    const TLayer& harbour = map.Layers()[5];
    for (const TLayer* l : {&sea, &land, &harbour}) {
        EXPECT_EQ(l->Data.Compression, TCompressionType::ctZLib) << l->Name;
        // The map is 32 x 24 cells.
        EXPECT_EQ(l->Data.Data.size(), 768u) << l->Name;
    }
    // Shallow water one cell round each island: 10 x 9, 11 x 10 and 5 x 5.
    EXPECT_EQ(CountCells(sea, [](uint32_t v) { return v == 9; }), 225u);
    // Together with the 225 shallow cells this makes 768, the whole layer, so no sea cell can be
    // empty, turned or of another tile.
    EXPECT_EQ(CountCells(sea, [](uint32_t v) { return v == 16; }), 543u);
    // Each island is its block of shallow water less the ring of one cell: 10 x 9 leaves 8 x 7, 11
    // x 10 leaves 9 x 8 and 5 x 5 leaves 3 x 3.
    EXPECT_EQ(NonEmpty(land), 137u); // 8 x 7 + 9 x 8 + 3 x 3
    ExpectCells(land, 32, {{4, 4, 5}, {5, 5, 1}, {9, 6, 27}, {5, 7, 2}, {23, 13, 24}, {23, 15, 23}, {20, 19, 26},
                           {24, 4, 5}, {25, 5, 27}, {0, 0, 0}});
    EXPECT_FLOAT_EQ(harbour.Opacity, 0.9f);
    // Layer offsets are whole pixels with a sign, here 4 up.
    EXPECT_EQ((std::array{harbour.OffsetX, harbour.OffsetY}), (std::array{0, -4}));
    EXPECT_EQ(NonEmpty(harbour), 20u);
    ExpectCells(harbour, 32, {{15, 7, 34}, {16, 16, 34 | M}, {16, 6, 36 | M}, {28, 21, 35 | F}, {24, 4, 38},
                              {7, 6, 39 | M},
                              {10, 9, 40 | M}});

    const TLayer& compass = map.Layers()[6];
    EXPECT_FLOAT_EQ(compass.Opacity, 0.8f);
    // The picture's place is in the layer's offset, while its X and Y stay 0.
    EXPECT_EQ((std::array{compass.OffsetX, compass.OffsetY, compass.X, compass.Y}), (std::array{456, 328, 0, 0}));
    EXPECT_EQ(compass.Image.Source, "compass.png");
    EXPECT_EQ((std::array{compass.Image.Width, compass.Image.Height}), (std::array{48, 48}));
    EXPECT_EQ(PropsOf(compass.Properties), (Props{{"decor", "true", "bool"}}));
}

TEST_F(RealMap, IslandsNavigationObjects)
{
    const TLayer& nav = Load("realistic/islands.tmx").Layers()[7];
    // A group's offset is kept on the layer and checked apart from the objects' own coordinates.
    EXPECT_EQ((std::array{nav.OffsetX, nav.OffsetY}), (std::array{4, -2}));
    ASSERT_EQ(nav.Objects.size(), 8u);
    const auto& o = nav.Objects;
    EXPECT_EQ(PointsOf(o[0]), (std::vector<std::pair<float, float>>{{0, 0}, {128, 0}, {144, 48}, {112, 112}, {16, 112},
                                                                    {-16, 48}}));
    EXPECT_EQ(o[1].Primitive, TTileObjectPrimitive::topPolyLine);
    EXPECT_EQ(PointsOf(o[1]).back(), (std::pair<float, float>{224, 96}));
    EXPECT_EQ(PropsOf(o[2].Properties), (Props{{"berths", "3", "int"}}));
    EXPECT_EQ(PropsOf(o[3].Properties), (Props{{"strength", "0.75", "float"}}));
    // A negative angle is kept as written, not turned into 345.
    EXPECT_EQ(o[4].Rotation, -15.0f);
    EXPECT_EQ(static_cast<uint32_t>(o[5].GId), 36u | F); // a capsized boat
    // This is the id that the map's flagship property names. Ids and list positions differ: the
    // object with id 7 is at index 6 here.
    EXPECT_EQ(o[6].Id, 7);
    EXPECT_EQ(o[6].GId, 36);
    EXPECT_EQ(o[7].Name, "Here be dragons");
}

// ---------------------------------------------------------------------------------------------
// realistic/frontier.tmx: an infinite map, its layers in zstd chunks of 16 x 16 cells.

TEST_F(RealMap, FrontierIsInfiniteWithItsLayersInZstdChunks)
{
    const TTiledMap& map = Load("realistic/frontier.tmx");
    EXPECT_TRUE(map.Infinite());
    // The size given does not bound the cells of an infinite map: the chunks of its layers below
    // reach from column -32 to 31.
    EXPECT_EQ((std::array{map.Width(), map.Height(), map.TileWidth(), map.TileHeight()}), (std::array{48, 32, 16, 16}));
    ASSERT_EQ(map.Tilesets().size(), 1u);
    EXPECT_EQ(map.Tilesets()[0].Source, "tilesets/terrain.tsx");
    EXPECT_EQ(LayerKinds(map), (std::vector<std::string>{":ltObjectGroup", ":ltObjectGroup", ":ltObjectGroup",
                                                         "Ground:ltLayer", "Things:ltLayer"}));
    const TLayer& ground = map.Layers()[3];
    const TLayer& things = map.Layers()[4];
    // Only the chunks that hold a tile are written, row after row.
    const std::vector<std::pair<int, int>> groundChunks = {{-32, -16}, {-16, -16}, {0, -16}, {-32, 0}, {-16, 0}, {0, 0}};
    // The layers need not have the same chunks. This one has a chunk at (16, -16) that the ground
    // lacks, and none at (-32, 0).
    const std::vector<std::pair<int, int>> thingChunks = {{-32, -16}, {-16, -16}, {0, -16}, {16, -16}, {-16, 0}, {0, 0}};
    for (const auto& [layer, corners] : {std::pair{&ground, groundChunks}, std::pair{&things, thingChunks}}) {
        SCOPED_TRACE(layer->Name);
        EXPECT_EQ(layer->Data.Encoding, TEncodingType::etBase64);
        EXPECT_EQ(layer->Data.Compression, TCompressionType::ctZstd);
        // An infinite layer has its cells in chunks alone. The flat list stays empty, so CellAt
        // would throw here and ChunkCellAt has to be used.
        EXPECT_TRUE(layer->Data.Data.empty());
        std::vector<std::pair<int, int>> read;
        for (const TChunk& c : layer->Data.Chunks) {
            read.emplace_back(c.X, c.Y);
            EXPECT_EQ((std::array{c.Width, c.Height}), (std::array{16, 16}));
            EXPECT_EQ(c.Data.size(), 256u);
        }
        // The corners are compared as a sequence, so the order of the chunks counts as well as
        // their places.
        EXPECT_EQ(read, corners);
    }
    std::size_t groundTiles = 0;
    // The tiles are summed over all chunks. Pond, sand and path replace grass and do not add to
    // it, so the total stays 32 * 20 = 640.
    for (const TChunk& c : ground.Data.Chunks)
        groundTiles += static_cast<std::size_t>(std::count_if(c.Data.begin(), c.Data.end(), [](int32_t v) { return v != 0; }));
    EXPECT_EQ(groundTiles, 640u); // grass over 32 x 20 cells, pond, sand and path laid on it
    // Grass from (-20, -12) to (11, 7); the pond's shallow ring and deep middle; sand; the path.
    ExpectChunkCells(ground, {{-20, -12, 1}, {11, 7, 1}, {-21, 0, 0}, {12, 0, 0}, {-20, -13, 0}, {-16, -9, 9},
                              {-11, -5, 9}, {-14, -7, 16}, {4, -12, 5}, {11, -9, 5}, {0, 0, 23}, {-10, 0, 17},
                              {8, 0, 17}, {9, 0, 1}, {0, 7, 18}, {0, 8, 0}});
    // The cell at (25, -14) lies in the chunk that only this layer has, at entry 2 * 16 + 9 = 41.
    // The zeros at (-3, 5) and (0, 0) are empty cells within chunks that exist.
    ExpectChunkCells(things, {{-18, -10, 27}, {-5, 3, 28}, {6, -4, 28 | M}, {-1, -1, 29 | F}, {10, 6, 30},
                              {-8, 5, 31}, {-4, 5, 31}, {-3, 5, 0}, {25, -14, 27}, {0, 0, 0}});
}

} // namespace
