// The map control drawing small maps of our own into a software renderer, checked pixel by pixel.

#include "tests/GfxTestSupport.hpp"
#include "tests/MapText.hpp"
#include "testsupport/Folders.hpp"
#include "testsupport/JsonTwin.hpp"
#include "testsupport/XmlWriter.hpp"
#include "gfx/AtlasImage.hpp"
#include "render/Control.hpp"
#include "tiled/Errors.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tiled {
// Lets the tests reach the control's loaded map by a mutable reference, so that layers can be
// altered between a load and Render, and lets them count the textures behind one tileset's image.
struct TControlAccess {
    static TTiledMap& Map(TTiledMapControl& control) { return *control.FTiledMap; }
    // The tileset is given by its place in the list of images, counted from 0, not by a gid.
    static int TextureCount(const TTiledMapControl& control, std::size_t tileset)
    {
        return control.FImages.at(tileset)->TextureCount();
    }
};
} // namespace tiled

namespace {

using gfxtest::ShowsTile;
using gfxtest::TilesetPicture;
using maptext::ChunkedLayerElement;
using maptext::LayerElement;
using maptext::MapDocument;
using tiled::GIDFlagFlip;
using tiled::GIDFlagMirror;
using tiled::TControlAccess;
using testsupport::Attrs;
using testsupport::XmlWriter;

// For writers whose text goes inside a map document made by MapDocument rather than standing as a
// document of its own.
constexpr XmlWriter::Start Fragment = XmlWriter::Start::Fragment;

// Writes an embedded tileset whose geometry and image size both come from the picture description.
// Neither columns nor tilecount is written, so the control has to work them out from the image
// size, tile size, margin and spacing.
std::string TilesetElement(int firstGid, const std::string& image, const TilesetPicture& p)
{
    XmlWriter xml(Fragment);
    xml.Open("tileset", {{"firstgid", firstGid}, {"name", "set"}, {"tilewidth", p.TileWidth},
                         {"tileheight", p.TileHeight}, {"margin", p.Margin}, {"spacing", p.Spacing}});
    xml.Leaf("image", {{"source", image}, {"width", p.Width()}, {"height", p.Height()}});
    xml.Close();
    return xml.Text();
}

// A software target with a control on it, its asset root at the scratch folder.
struct Scene {
    // The control draws through the target's own device and canvas. A test may set another asset
    // root afterwards, but has to do so before it loads a map.
    Scene(const testsupport::ScratchDir& scratch, int width, int height)
        : Target(width, height), Control(*Target.Device, *Target.Canvas)
    {
        Control.AssetRoot(scratch.Path().string());
    }
    // ASSERT_TRUE returns from the function it stands in, so this must return void, and a failure
    // here ends Render but not the test that called it. The control draws between BeginScene and
    // EndScene and opens no scene itself.
    void Render()
    {
        ASSERT_TRUE(Target.Canvas->BeginScene());
        Control.Render();
        Target.Canvas->EndScene();
    }
    // The count runs on from scene to scene: a test that renders several times compares it with
    // the total so far, not with the calls of the last scene.
    uint64_t DrawCalls() const { return Target.Canvas->DrawCallCount(); }

    // Target has to be declared before Control: members are built in this order, and the control
    // is handed the target's device and canvas. Destruction runs the other way, so the control
    // goes first.
    gfxtest::SoftwareTarget Target;
    tiled::TTiledMapControl Control;
};

// GoogleTest builds a new fixture object for each test, so each test has a scratch folder of its
// own and can use plain names such as small.png and map.tmx again.
class ControlTest : public testing::Test {
protected:
    // 8 x 8 tiles, two columns and two rows of them.
    const TilesetPicture Small{.Set = 0, .TileWidth = 8, .TileHeight = 8, .Columns = 2, .Rows = 2};

    std::string SavePicture(const TilesetPicture& picture, const std::string& relative) const
    {
        const std::string path = (scratch.Path() / relative).string();
        picture.SaveAs(path);
        return path;
    }

    testsupport::ScratchDir scratch;
};

TEST_F(ControlTest, TheCellInRow2Column3Covers96x64To128x96)
{
    const TilesetPicture big{.TileWidth = 32, .TileHeight = 32};
    SavePicture(big, "big.png");
    std::vector<uint32_t> cells(5 * 4, 0);
    // Cells are stored row by row and counted from 0: row 2, column 3 of a map five wide is index
    // 2 x 5 + 3 = 13. Its corner is at 3 x 32 = 96 and 2 x 32 = 64.
    cells[2 * 5 + 3] = 1;
    const std::string map = scratch.Write(
        "map.tmx", MapDocument(5, 4, 32, 32, TilesetElement(1, "big.png", big) + LayerElement(cells)));
    Scene scene(scratch, 160, 128);
    scene.Control.LoadFromFile(map);
    scene.Render();
    EXPECT_TRUE(ShowsTile(scene.Target, 96, 64, 32, 32, 0, 0));
    // ShowsTile proves the tile is in its place; the count proves that nothing else was touched,
    // since 32 x 32 pixels are exactly one tile.
    EXPECT_EQ(scene.Target.CountOtherThan(0), 32 * 32);
}

TEST_F(ControlTest, FlagsFlipAndMirrorTheTile)
{
    struct Case {
        uint32_t Cell;
        int Tile;
        bool Flip;
        bool Mirror;
    };
    // With firstgid 1, cell value 2 is tile 1. The last case sets bit 0x20000000, which must
    // neither turn the tile nor stay in the gid: 4 with that bit is still plain tile 3.
    const Case cases[] = {
        {2, 1, false, false},
        {2 | GIDFlagMirror, 1, false, true},
        {2 | GIDFlagFlip, 1, true, false},
        {2 | GIDFlagFlip | GIDFlagMirror, 1, true, true},
        {4 | 0x20000000u, 3, false, false},
    };
    std::vector<uint32_t> cells;
    for (const Case& c : cases)
        cells.push_back(c.Cell);
    SavePicture(Small, "small.png");
    const std::string map = scratch.Write(
        "map.tmx", MapDocument(5, 1, 8, 8, TilesetElement(1, "small.png", Small) + LayerElement(cells)));
    Scene scene(scratch, 40, 8);
    scene.Control.LoadFromFile(map);
    scene.Render();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(ShowsTile(scene.Target, i * 8, 0, 8, 8, 0, cases[i].Tile, cases[i].Flip, cases[i].Mirror))
            << "cell " << i;
}

TEST_F(ControlTest, TilesAreTakenBetweenMarginAndSpacing)
{
    // 34 pixels wide: the plain division would count 4 columns instead of 3.
    const TilesetPicture spaced{.TileWidth = 8, .TileHeight = 8, .Columns = 3, .Rows = 2, .Margin = 2, .Spacing = 3};
    // The width is margin, three tiles with two gaps, margin: 2 + 3 x 8 + 2 x 3 + 2 = 34. Columns
    // start every 8 + 3 = 11 pixels, at 2, 13 and 24, and rows at 2 and 13, so tile 5 (column 2,
    // row 1) is taken from (24, 13).
    SavePicture(spaced, "spaced.png");
    const std::string map = scratch.Write(
        "map.tmx",
        MapDocument(6, 1, 8, 8, TilesetElement(1, "spaced.png", spaced) + LayerElement({1, 2, 3, 4, 5, 6})));
    Scene scene(scratch, 48, 8);
    scene.Control.LoadFromFile(map);
    scene.Render();
    for (int tile = 0; tile < 6; ++tile)
        EXPECT_TRUE(ShowsTile(scene.Target, tile * 8, 0, 8, 8, 0, tile)) << "tile " << tile;
}

TEST_F(ControlTest, EveryTileComesFromItsOwnTilesetsImage)
{
    // All three pictures go to the scratch folder itself, which is the asset root. The TSX file
    // lies in tsx/, so its set1.png is found through the asset root and not beside the TSX.
    for (int set = 0; set < 3; ++set)
        SavePicture({.Set = set, .Columns = 2, .Rows = 2}, "set" + std::to_string(set) + ".png");
    // The second tileset lives in a TSX file of its own.
    scratch.Write("tsx/second.tsx", "<?xml version=\"1.0\"?><tileset tilewidth=\"8\" tileheight=\"8\"><image "
                                    "source=\"set1.png\" width=\"16\" height=\"16\"/></tileset>");
    // Each tileset has four tiles, so gids 1 to 4, 5 to 8 and 9 to 12 belong to the three in turn.
    // The layer uses the first and last gid of each, where a wrong boundary would show.
    const std::string body = TilesetElement(1, "set0.png", Small) +
                             "<tileset firstgid=\"5\" source=\"tsx/second.tsx\"/>" +
                             TilesetElement(9, "set2.png", Small) + LayerElement({1, 4, 5, 8, 9, 12});
    const std::string map = scratch.Write("map.tmx", MapDocument(6, 1, 8, 8, body));
    Scene scene(scratch, 48, 8);
    scene.Control.LoadFromFile(map);
    scene.Render();
    const int expected[][2] = {{0, 0}, {0, 3}, {1, 0}, {1, 3}, {2, 0}, {2, 3}};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(ShowsTile(scene.Target, i * 8, 0, 8, 8, expected[i][0], expected[i][1])) << "cell " << i;
    // The six cells come in pairs from the same image, so the canvas can draw them in three calls,
    // one for each image.
    EXPECT_EQ(scene.DrawCalls(), 3u);
}

TEST_F(ControlTest, CellsSwitchingTilesetsOutOfFirstGidOrderTakeTheWalksOwner)
{
    // FirstGID 1, 9 and 5 in list order: gids 1 to 8 belong to the first tileset, 9 and above to
    // the third, and the second owns none.
    const TilesetPicture sets[] = {{.Set = 0, .Columns = 4, .Rows = 4},
                                   {.Set = 1, .Columns = 4, .Rows = 4},
                                   {.Set = 2, .Columns = 4, .Rows = 4}};
    std::string body;
    // The owner is found by walking the list up to the first FirstGID above the gid and taking the
    // tileset before it. Gid 6 passes 1 and stops at 9, giving the first tileset, tile 6 - 1 = 5.
    // Gid 9 passes 1, 9 and 5, giving the third, tile 9 - 5 = 4.
    const int firstGids[] = {1, 9, 5};
    for (int set = 0; set < 3; ++set) {
        const std::string image = "set" + std::to_string(set) + ".png";
        SavePicture(sets[set], image);
        body += TilesetElement(firstGids[set], image, sets[set]);
    }
    struct Cell {
        uint32_t Value;
        int Set;
        int Tile;
    };
    // Neighbouring cells mostly change owner, forwards and backwards in the list, so an owner kept
    // from the cell before must not be used unchecked. Gid 20 is tile 20 - 5 = 15, the last of the
    // third set's 16 tiles, and gid 8 is the last one the first set owns.
    const Cell cells[] = {{6, 0, 5}, {9, 2, 4}, {2, 0, 1}, {20, 2, 15}, {8 | GIDFlagMirror, 0, 7}, {5, 0, 4},
                          {12, 2, 7}, {1, 0, 0}, {9, 2, 4}};
    std::vector<uint32_t> values;
    for (const Cell& c : cells)
        values.push_back(c.Value);
    const std::string map = scratch.Write("map.tmx", MapDocument(3, 3, 8, 8, body + LayerElement(values)));
    Scene scene(scratch, 24, 24);
    scene.Control.LoadFromFile(map);
    scene.Render();
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(ShowsTile(scene.Target, i % 3 * 8, i / 3 * 8, 8, 8, cells[i].Set, cells[i].Tile, false,
                              (cells[i].Value & GIDFlagMirror) != 0))
            << "cell " << i;
}

TEST_F(ControlTest, LaterLayersBlendOverEarlierOnesAndOpacityIsNotApplied)
{
    SavePicture(Small, "small.png");
    gfxtest::SavePng(gfxtest::MakeSurface(8, 8, 0x80FF0000).get(), (scratch.Path() / "glass.png").string());
    const TilesetPicture glass{.Set = 1};
    // The first layer asks for opacity 0.25 and fills both cells. The second puts glass over the
    // left cell alone, so the right cell shows the first layer by itself and the left one shows
    // the blend.
    const std::string body = TilesetElement(1, "small.png", Small) + TilesetElement(5, "glass.png", glass) +
                             LayerElement({1, 1}, {{"opacity", "0.25"}}) + LayerElement({5, 0});
    const std::string map = scratch.Write("map.tmx", MapDocument(2, 1, 8, 8, body));
    Scene scene(scratch, 16, 8);
    scene.Control.LoadFromFile(map);
    scene.Render();
    // An exact match with the tile's own pixels means that the layer's opacity of 0.25 had no
    // effect.
    EXPECT_TRUE(ShowsTile(scene.Target, 8, 0, 8, 8, 0, 0));
    // Half red over tile 0's pixel (0, 0), which is 0xFF010000.
    EXPECT_EQ(scene.Target.Pixel(0, 0), 0xFF800000u);
}

TEST_F(ControlTest, InvisibleLayersObjectGroupsAndImageLayersAreSkipped)
{
    SavePicture(Small, "small.png");
    // The layers that must be skipped would fill all three cells with tile 0, while the last layer
    // covers cell 0 with opaque tile 1. A skipped layer drawn by mistake would therefore show in
    // cells 1 and 2.
    const std::string body = TilesetElement(1, "small.png", Small) + LayerElement({1, 1, 1}, {{"visible", 0}}) +
                             "<objectgroup name=\"things\"><object id=\"1\" gid=\"1\" x=\"0\" y=\"8\" width=\"8\" "
                             "height=\"8\"/></objectgroup>"
                             "<imagelayer name=\"picture\"><image source=\"small.png\"/></imagelayer>" +
                             LayerElement({2, 0, 0});
    const std::string map = scratch.Write("map.tmx", MapDocument(3, 1, 8, 8, body));
    // The expected picture is the same for both settings: turning objects on does not make the
    // object with gid 1 appear.
    for (const bool objectsVisible : {false, true}) {
        SCOPED_TRACE(objectsVisible);
        Scene scene(scratch, 24, 8);
        scene.Control.ObjectsVisible(objectsVisible);
        scene.Control.LoadFromFile(map);
        // No file gives these layers cells; given some, they are still not drawn.
        for (tiled::TLayer& layer : TControlAccess::Map(scene.Control).Layers())
            if (layer.LayerType != tiled::TLayerType::ltLayer)
                layer.Data.Data = {1, 1, 1};
        scene.Render();
        EXPECT_TRUE(ShowsTile(scene.Target, 0, 0, 8, 8, 0, 1));
        // One tile of 8 x 8 pixels is 64, so cells 1 and 2 were left untouched.
        EXPECT_EQ(scene.Target.CountOtherThan(0), 64);
    }
}

// Each tile layer puts tile 1 in a cell of its own; only the layers whose groups are all visible
// show theirs.
TEST_F(ControlTest, ALayerIsDrawnOnlyWhereItAndEveryGroupAboveItAreVisible)
{
    SavePicture(Small, "small.png");
    // Builds a layer of one row of six cells with gid 1 in the given cell and 0 elsewhere. `cell`
    // must be 0 to 5, as the index is not checked.
    const auto cellLayer = [](int cell, const testsupport::Attrs& extra = {}) {
        std::vector<uint32_t> cells(6, 0);
        cells[static_cast<std::size_t>(cell)] = 1;
        return LayerElement(cells, extra);
    };
    // Cells 0 and 1 have nothing hidden above them. Cell 2's layer is hidden itself, cell 3's by
    // its group, and cell 4's by a group two levels up though its own group is visible. Cell 5
    // follows the hidden group, so being hidden must end where that group ends.
    const std::string body = TilesetElement(1, "small.png", Small) + cellLayer(0) +
                             "<group name=\"shown\">" + cellLayer(1) + cellLayer(2, {{"visible", 0}}) +
                             "<group name=\"hidden\" visible=\"0\">" + cellLayer(3) +
                             "<group name=\"shown inside hidden\">" + cellLayer(4) + "</group></group></group>" +
                             "<group name=\"last\">" + cellLayer(5) + "</group>";
    const std::string map = scratch.Write("map.tmx", MapDocument(6, 1, 8, 8, body));
    Scene scene(scratch, 48, 8);
    scene.Control.LoadFromFile(map);
    // Given cells, a group layer is still no tile layer.
    for (tiled::TLayer& layer : TControlAccess::Map(scene.Control).Layers())
        if (layer.LayerType == tiled::TLayerType::ltGroup)
            layer.Data.Data = {1, 1, 1, 1, 1, 1};
    // The group layers now hold tile 0 in all six cells, so drawing any one of them would also
    // fill cells 2 to 4 and break the count below.
    scene.Render();
    for (const int shown : {0, 1, 5})
        EXPECT_TRUE(ShowsTile(scene.Target, shown * 8, 0, 8, 8, 0, 0)) << "cell " << shown;
    EXPECT_EQ(scene.Target.CountOtherThan(0), 3 * 64);
}

TEST_F(ControlTest, IsometricStaggeredAndHexagonalMapsLoadTheirImagesAndDrawNothing)
{
    SavePicture(Small, "small.png");
    for (const char* orientation : {"isometric", "staggered", "hexagonal"}) {
        SCOPED_TRACE(orientation);
        const std::string map = scratch.Write(
            "map.tmx",
            MapDocument(2, 1, 8, 8, TilesetElement(1, "small.png", Small) + LayerElement({1, 2}), orientation));
        Scene scene(scratch, 16, 8);
        scene.Control.LoadFromFile(map);
        scene.Render();
        // The texture shows that the image was loaded, so the empty picture comes from the
        // orientation and not from a missing file.
        EXPECT_EQ(TControlAccess::TextureCount(scene.Control, 0), 1);
        EXPECT_EQ(scene.DrawCalls(), 0u);
        EXPECT_EQ(scene.Target.CountOtherThan(0), 0);
    }
}

TEST_F(ControlTest, JsonMapsAreToldByTheirExtensionAndEveryOtherFileIsTmx)
{
    SavePicture(Small, "small.png");
    std::vector<uint32_t> cells{0, 3};
    const std::string json =
        testsupport::TmxToJson(MapDocument(2, 1, 8, 8, TilesetElement(1, "small.png", Small) + LayerElement(cells)));
    // The upper-case name checks that the case of the extension does not matter.
    for (const char* name : {"map.tmj", "map.json", "MAP.JSON"}) {
        SCOPED_TRACE(name);
        Scene scene(scratch, 16, 8);
        scene.Control.LoadFromFile(scratch.Write(name, json));
        scene.Render();
        EXPECT_TRUE(ShowsTile(scene.Target, 8, 0, 8, 8, 0, 2));
        EXPECT_EQ(scene.Target.CountOtherThan(0), 8 * 8);
    }
    // The same JSON text under .txt is read as TMX and fails to parse. Naming the format overrides
    // the extension, and the control that has just failed a load can be used again for it.
    Scene scene(scratch, 16, 8);
    EXPECT_THROW(scene.Control.LoadFromFile(scratch.Write("map.txt", json)), tiled::FormatError);
    scene.Control.LoadFromFile(scratch.Write("map.txt", json), tiled::TMapFormat::mfJSON);
    scene.Render();
    EXPECT_TRUE(ShowsTile(scene.Target, 8, 0, 8, 8, 0, 2));
}

TEST_F(ControlTest, NothingIsDrawnBeforeALoadOrAfterAFailedOne)
{
    SavePicture(Small, "small.png");
    const std::string good = scratch.Write(
        "map.tmx", MapDocument(1, 1, 8, 8, TilesetElement(1, "small.png", Small) + LayerElement({1})));
    // Well-formed XML, but its root is a tileset where a map is expected, which gives a
    // FormatError. The file that does not exist gives a FileError further down.
    const std::string bad = scratch.Write("bad.tmx", "<tileset/>");
    Scene scene(scratch, 8, 8);
    scene.Render();
    EXPECT_EQ(scene.DrawCalls(), 0u);
    scene.Control.LoadFromFile(good);
    scene.Render();
    EXPECT_EQ(scene.DrawCalls(), 1u);
    // A failed load must not leave the previous map on show: the count of draw calls, which runs
    // on over all the scenes, stays at 1 through the next two renders. The good map then loads
    // again and brings it to 2.
    EXPECT_THROW(scene.Control.LoadFromFile(bad), tiled::FormatError);
    scene.Render();
    EXPECT_THROW(scene.Control.LoadFromFile((scratch.Path() / "missing.tmx").string()), tiled::FileError);
    scene.Render();
    EXPECT_EQ(scene.DrawCalls(), 1u);
    scene.Control.LoadFromFile(good);
    scene.Render();
    EXPECT_EQ(scene.DrawCalls(), 2u);
}

TEST_F(ControlTest, LoadingCompletesColumnsAndTileCounts)
{
    struct Case {
        int ImageWidth, ImageHeight, TileWidth, TileHeight, Margin, Spacing, Columns, TileCount;
        int ExpectedColumns, ExpectedTileCount;
    };
    // A 0 in Columns or TileCount means that the value is to be worked out; a given value is kept.
    // 100 / 16 gives 6 columns and 70 / 16 gives 4 rows, so 24 tiles, or 5 x 4 = 20 with columns
    // given as 5. With spacing 2, (914 + 2) / (70 + 2) gives 12 columns and 12 rows. A tile width
    // or height of 0 must give 0 tiles and not a division by zero.
    const Case cases[] = {
        {100, 70, 16, 16, 0, 0, 0, 0, 6, 24},
        {100, 70, 16, 16, 0, 0, 5, 0, 5, 20},
        {100, 70, 16, 16, 0, 0, 0, 7, 6, 7},
        {914, 914, 70, 70, 0, 2, 0, 0, 12, 144},
        {34, 19, 8, 8, 2, 3, 0, 0, 3, 3},
        {100, 70, 0, 16, 0, 0, 0, 0, 0, 0},
        {100, 70, 16, 0, 0, 0, 0, 0, 6, 0},
        {0, 0, 16, 16, 0, 0, 0, 0, 0, 0},
    };
    XmlWriter body(Fragment);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // First gids lie 1000 apart, more than the largest tile count here (144), so the tilesets'
        // gids never overlap.
        body.Open("tileset", {{"firstgid", static_cast<int>(1 + 1000 * i)}, {"tilewidth", c.TileWidth},
                              {"tileheight", c.TileHeight}, {"margin", c.Margin}, {"spacing", c.Spacing},
                              {"columns", c.Columns}, {"tilecount", c.TileCount}});
        // No such picture is written, so the numbers have to come from the width and height in the
        // map, and the missing image must not make the load fail.
        body.Leaf("image", {{"source", "none.png"}, {"width", c.ImageWidth}, {"height", c.ImageHeight}});
        body.Close();
    }
    const std::string map = scratch.Write("map.tmx", MapDocument(1, 1, 16, 16, body.Text() + LayerElement({1})));
    Scene scene(scratch, 16, 16);
    scene.Control.LoadFromFile(map);
    scene.Render();
    const auto& tilesets = TControlAccess::Map(scene.Control).Tilesets();
    // An ASSERT, since the loop below indexes the tilesets by case and must not run past their
    // end.
    ASSERT_EQ(tilesets.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(tilesets[i].Columns, cases[i].ExpectedColumns) << "case " << i;
        EXPECT_EQ(tilesets[i].TileCount, cases[i].ExpectedTileCount) << "case " << i;
    }
}

TEST_F(ControlTest, TilesOfATilesetWithoutImageAreNotDrawnTheRestIs)
{
    SavePicture(Small, "small.png");
    // The tiles without an image stand on both sides of the drawable one, so skipping a cell must
    // neither end the row nor move the cells that follow.
    const std::string body = TilesetElement(1, "small.png", Small) + TilesetElement(5, "missing.png", Small) +
                             LayerElement({5, 1, 6});
    const std::string map = scratch.Write("map.tmx", MapDocument(3, 1, 8, 8, body));
    Scene scene(scratch, 24, 8);
    scene.Control.LoadFromFile(map);
    scene.Render();
    EXPECT_TRUE(ShowsTile(scene.Target, 8, 0, 8, 8, 0, 0));
    EXPECT_EQ(scene.Target.CountOtherThan(0), 64);
}

TEST_F(ControlTest, ImagesAreFoundUnderTheAssetRootThenBesideTheirTileset)
{
    struct Case {
        const char* Name;
        bool UnderAssetRoot;
        bool BesideTileset;
        int ExpectedSet; // -1: nothing drawn
    };
    const Case cases[] = {
        {"asset root", true, false, 1},
        {"beside the tileset", false, true, 0},
        {"both: the asset root wins", true, true, 1},
        {"neither", false, false, -1},
    };
    // Every case has its own folder, so pictures saved for one case cannot be found by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        testsupport::ScratchDir dir;
        std::filesystem::create_directories(dir.Path() / "sets");
        std::filesystem::create_directories(dir.Path() / "assets");
        if (c.BesideTileset) {
            gfxtest::SavePng(Small.Draw().get(), (dir.Path() / "sets/a.png").string());
            gfxtest::SavePng(Small.Draw().get(), (dir.Path() / "b.png").string());
        }
        if (c.UnderAssetRoot) {
            // The picture set tells the two places apart: set 1 lies under the asset root, set 0
            // beside the tileset. Seeing set 1 when both exist proves which place is searched
            // first.
            const TilesetPicture other{.Set = 1, .Columns = 2, .Rows = 2};
            gfxtest::SavePng(other.Draw().get(), (dir.Path() / "assets/a.png").string());
            gfxtest::SavePng(other.Draw().get(), (dir.Path() / "assets/b.png").string());
        }
        dir.Write("sets/a.tsx", "<?xml version=\"1.0\"?><tileset tilewidth=\"8\" tileheight=\"8\"><image "
                                "source=\"a.png\" width=\"16\" height=\"16\"/></tileset>");
        // The tilesets differ in what "beside" means: a.png is looked for next to sets/a.tsx,
        // b.png next to the map that holds its tileset. Gids 2 and 6 are tile 1 of each.
        const std::string body = "<tileset firstgid=\"1\" source=\"sets/a.tsx\"/>" +
                                 TilesetElement(5, "b.png", Small) + LayerElement({2, 6});
        const std::string map = dir.Write("map.tmx", MapDocument(2, 1, 8, 8, body));
        Scene scene(dir, 16, 8);
        // Replaces the root that Scene has set. With the scratch folder itself as root, b.png
        // beside the map would also be under the asset root and the two places could not be told
        // apart.
        scene.Control.AssetRoot((dir.Path() / "assets").string());
        scene.Control.LoadFromFile(map);
        scene.Render();
        if (c.ExpectedSet < 0) {
            EXPECT_EQ(scene.Target.CountOtherThan(0), 0);
        } else {
            EXPECT_TRUE(ShowsTile(scene.Target, 0, 0, 8, 8, c.ExpectedSet, 1));
            EXPECT_TRUE(ShowsTile(scene.Target, 8, 0, 8, 8, c.ExpectedSet, 1));
        }
    }
}

TEST_F(ControlTest, BackslashesInAssetRootAndSourceSeparateFolders)
{
    SavePicture(Small, "art/pics/small.png");
    const std::string map = scratch.Write(
        "map.tmx", MapDocument(1, 1, 8, 8, TilesetElement(1, "pics\\small.png", Small) + LayerElement({1})));
    Scene scene(scratch, 8, 8);
    // Both the root and the image source in the map hold a backslash; together they must lead to
    // art/pics/small.png in the scratch folder.
    scene.Control.AssetRoot(scratch.Path().string() + "\\art");
    scene.Control.LoadFromFile(map);
    scene.Render();
    EXPECT_TRUE(ShowsTile(scene.Target, 0, 0, 8, 8, 0, 0));
}

TEST_F(ControlTest, AssetRootEndsInOneBackslash)
{
    // A backslash is added unless the text already ends in one. A final forward slash does not
    // count, so "assets/" becomes "assets/\", and an empty root becomes a lone backslash.
    const std::pair<std::string, std::string> cases[] = {
        {"assets", "assets\\"}, {"assets\\", "assets\\"}, {"", "\\"}, {"assets/", "assets/\\"}};
    Scene scene(scratch, 1, 1);
    EXPECT_EQ(scene.Control.AssetRoot(), scratch.Path().string() + "\\");
    for (const auto& [given, stored] : cases) {
        scene.Control.AssetRoot(given);
        EXPECT_EQ(scene.Control.AssetRoot(), stored);
    }
}

TEST_F(ControlTest, CellsThatCannotBeDrawnAreSkipped)
{
    SavePicture(Small, "small.png");
    const TilesetPicture flat{.TileWidth = 8, .TileHeight = 0};
    // Tileset 1 starts at gid 5, so gids 1 to 4 have no tileset; gid 13 lies below its image;
    // the tileset at 20 has no tile height.
    const std::string body = TilesetElement(5, "small.png", Small) + TilesetElement(20, "small.png", flat) +
                             LayerElement({2, 13, 20, 6, 0x40000000u, 5});
    const std::string map = scratch.Write("map.tmx", MapDocument(6, 1, 8, 8, body));
    Scene scene(scratch, 48, 8);
    scene.Control.LoadFromFile(map);
    scene.Render();
    EXPECT_TRUE(ShowsTile(scene.Target, 24, 0, 8, 8, 0, 1));
    EXPECT_TRUE(ShowsTile(scene.Target, 40, 0, 8, 8, 0, 0));
    EXPECT_EQ(scene.Target.CountOtherThan(0), 2 * 64);
}

TEST_F(ControlTest, TilesWhoseRectangleDoesNotFit32BitsAreNotDrawn)
{
    SavePicture(Small, "small.png");
    struct Case {
        const char* Name;
        Attrs Geometry;
        uint32_t Gid; // a tile of the absurd tileset, which starts at gid 10
    };
    // The largest int is 2147483647. In the first case the right edge would be 8 past it. In the
    // second, row 1 starts at 1500000000 and would end at 3000000000. In the third, column 1
    // starts at 8 + 2147483000, far right of a 16-pixel image. In the last, row 1 starts at
    // -2147483647 + 8 - 16 = -2147483655, below the smallest int.
    const Case cases[] = {
        {"margin at the largest int", {{"tilewidth", 8}, {"tileheight", 8}, {"margin", 2147483647}}, 10},
        {"second row of a tall tile", {{"tilewidth", 16}, {"tileheight", 1500000000}}, 11},
        {"second column past a huge spacing", {{"tilewidth", 8}, {"tileheight", 8}, {"spacing", 2147483000}, {"columns", 2}}, 11},
        {"second row above a negative margin", {{"tilewidth", 8}, {"tileheight", 8}, {"margin", -2147483647}, {"spacing", -16}, {"columns", 1}}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        XmlWriter absurd(Fragment);
        // The case's attributes are added to the common ones, so what a case leaves out, such as
        // columns, is left out of the map too.
        Attrs attributes{{"firstgid", 10}, {"name", "absurd"}};
        attributes.insert(attributes.end(), c.Geometry.begin(), c.Geometry.end());
        absurd.Open("tileset", attributes);
        absurd.Leaf("image", {{"source", "small.png"}, {"width", Small.Width()}, {"height", Small.Height()}});
        absurd.Close();
        // Cell 0 holds an ordinary tile, so each case also shows that the tile left out does not
        // stop the rest of the layer.
        const std::string body = TilesetElement(1, "small.png", Small) + absurd.Text() + LayerElement({1, c.Gid});
        const std::string map = scratch.Write("map.tmx", MapDocument(2, 1, 8, 8, body));
        Scene scene(scratch, 16, 8);
        scene.Control.LoadFromFile(map);
        scene.Render();
        EXPECT_TRUE(ShowsTile(scene.Target, 0, 0, 8, 8, 0, 0));
        EXPECT_EQ(scene.Target.CountOtherThan(0), 64);
    }
}

TEST_F(ControlTest, ChunkCellsAreDrawnAtTheirTileCoordinates)
{
    SavePicture(Small, "small.png");
    // Chunks cover map columns -1 to 3 and rows -1 to 2; the canvas shows columns 0 to 3, rows 0 to 2.
    const std::string chunks = ChunkedLayerElement({
        {-1, -1, 2, 2, {1, 2, 3, 4 | GIDFlagMirror}}, // only its last cell lands on the canvas
        {2, 1, 2, 1, {2, 0}},
        {0, 2, 1, 1, {3, 1}},                         // one cell more than its size: not drawn
        {1, 0, 2, 2, {0, 1 | GIDFlagFlip}},           // fewer cells than its size
    });
    // Covers all 4 x 3 cells of the canvas with tile 0, so drawing it would spoil the pixel count
    // below.
    const std::string hidden = ChunkedLayerElement({{0, 0, 4, 3, std::vector<uint32_t>(12, 1)}}, {{"visible", 0}});
    const std::string map =
        scratch.Write("map.tmx", MapDocument(3, 2, 8, 8, TilesetElement(1, "small.png", Small) + chunks + hidden));
    Scene scene(scratch, 32, 24);
    scene.Control.LoadFromFile(map);
    scene.Render();
    EXPECT_TRUE(ShowsTile(scene.Target, 0, 0, 8, 8, 0, 3, false, true));
    EXPECT_TRUE(ShowsTile(scene.Target, 16, 8, 8, 8, 0, 1));
    EXPECT_TRUE(ShowsTile(scene.Target, 0, 16, 8, 8, 0, 2));
    EXPECT_TRUE(ShowsTile(scene.Target, 16, 0, 8, 8, 0, 0, true, false));
    EXPECT_EQ(scene.Target.CountOtherThan(0), 4 * 64);
}

// A second load brings other tilesets at the same places in the list: their tiles are taken from
// where the new geometry puts them, not where the last map's tilesets had them.
TEST_F(ControlTest, ASecondLoadTakesTilesWhereTheNewTilesetsHaveThem)
{
    const TilesetPicture spaced{.Set = 1, .TileWidth = 8, .TileHeight = 8, .Columns = 3, .Rows = 2, .Margin = 2,
                                .Spacing = 3};
    SavePicture(Small, "small.png");
    SavePicture(spaced, "spaced.png");
    const std::string first =
        scratch.Write("first.tmx", MapDocument(4, 1, 8, 8, TilesetElement(1, "small.png", Small) + LayerElement({1, 2, 3, 4})));
    const std::string second = scratch.Write(
        "second.tmx", MapDocument(4, 1, 8, 8, TilesetElement(1, "spaced.png", spaced) + LayerElement({2, 3, 5, 6 | GIDFlagFlip})));
    // Both loads must go through one control, or nothing of the first map could linger into the
    // second.
    Scene scene(scratch, 32, 8);
    scene.Control.LoadFromFile(first);
    scene.Render();
    scene.Control.LoadFromFile(second);
    scene.Render();
    // Gid 3, tile 2, shows the difference: with the first map's two columns it would start at (0,
    // 8), with the new three columns, margin 2 and pitch 11 it starts at (24, 2).
    const int tiles[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ShowsTile(scene.Target, i * 8, 0, 8, 8, 1, tiles[i], i == 3)) << "cell " << i;
}

// Tiles of a tileset with tens of thousands of tiles, turned or not, first and last among them: each
// shows its own texels. Every texel here is told from every other by its colour (the tile's index
// and the texel's place in it), worked out by the test.
TEST_F(ControlTest, EveryTileOfAVeryLargeTilesetShowsItsOwnTexels)
{
    constexpr int Side = 260; // tiles to a row and to a column: 67,600 tiles of 2 x 2 texels
    // The low two bits are the place in the tile and the rest is the tile's index. The largest
    // value, 67599 x 4 + 3 = 270399, fits in the 24 colour bits, so it never reaches the alpha
    // byte.
    const auto texel = [](int tile, int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(tile) << 2 | static_cast<uint32_t>(y * 2 + x);
    };
    auto picture = gfxtest::MakeSurface(2 * Side, 2 * Side);
    for (int y = 0; y < 2 * Side; ++y)
        for (int x = 0; x < 2 * Side; ++x)
            gfxtest::PixelRef(picture.get(), x, y) = texel(y / 2 * Side + x / 2, x % 2, y % 2);
    gfxtest::SavePng(picture.get(), (scratch.Path() / "large.png").string());
    // Besides the first two tiles and the last one (260 x 260 - 1), these stand on both sides of
    // 65536, where an index kept in 16 bits would wrap round to tile 0.
    const int tiles[] = {0, 1, 65535, 65536, 65537, 67599};
    const uint32_t flagSets[] = {0, GIDFlagFlip, GIDFlagMirror, GIDFlagFlip | GIDFlagMirror};
    std::vector<uint32_t> cells;
    for (const int tile : tiles)
        for (const uint32_t flags : flagSets)
            cells.push_back(static_cast<uint32_t>(tile + 1) | flags);
    // Only describes the geometry for the map; its own drawing is not used, as large.png was saved
    // from the picture built above.
    const TilesetPicture large{.TileWidth = 2, .TileHeight = 2, .Columns = Side, .Rows = Side};
    const auto width = static_cast<int>(cells.size());
    const std::string map = scratch.Write(
        "map.tmx", MapDocument(width, 1, 2, 2, TilesetElement(1, "large.png", large) + LayerElement(cells)));
    Scene scene(scratch, 2 * width, 2);
    scene.Control.LoadFromFile(map);
    scene.Render();
    for (int i = 0; i < width; ++i) {
        const int tile = static_cast<int>((cells[i] & tiled::GIDMask) - 1);
        const bool flip = (cells[i] & GIDFlagFlip) != 0;
        const bool mirror = (cells[i] & GIDFlagMirror) != 0;
        // A mirrored tile shows column 1 - x at x and a flipped one shows row 1 - y at y, so the
        // expected colour is that of the texel the turn brings there.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(scene.Target.Pixel(2 * i + x, y), texel(tile, mirror ? 1 - x : x, flip ? 1 - y : y))
                    << "tile " << tile << " flags " << (cells[i] >> 30) << " texel " << x << "," << y;
    }
}

TEST_F(ControlTest, ShortLayersAndEmptyMapsDrawOnlyTheCellsThereAre)
{
    SavePicture(Small, "small.png");
    const std::string tileset = TilesetElement(1, "small.png", Small);
    struct Case {
        const char* Name;
        int Width, Height;
        std::string Layers;
        int DrawnPixels;
    };
    // A layer with fewer cells than the map draws those it has. With a width or height of 0 there
    // is no cell to place, so nothing is drawn although the layer holds two values.
    const Case cases[] = {
        {"short layer", 3, 2, LayerElement({1, 2}), 2 * 64},
        {"layer without data", 3, 2, "<layer name=\"x\"/>", 0},
        {"zero width", 0, 2, LayerElement({1, 2}), 0},
        {"zero height", 3, 0, LayerElement({1, 2}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string map = scratch.Write("map.tmx", MapDocument(c.Width, c.Height, 8, 8, tileset + c.Layers));
        Scene scene(scratch, 24, 16);
        scene.Control.LoadFromFile(map);
        scene.Render();
        EXPECT_EQ(scene.Target.CountOtherThan(0), c.DrawnPixels);
    }
}

} // namespace

// Counts the quads the control hands over, drawing nothing.
class QuadCounter final : public gfx::TCustomCanvas {
public:
    bool Initialize() override { return true; }
    // Reports success like a working canvas, so that nothing stops the control from handing over
    // its quads.
    bool BeginScene() override { return true; }
    void EndScene() override {}
    void UseImagePx(const gfx::TAtlasImage*, const gfx::TQuad&, int) override {}
    // One quad is one tile, so the count is the number of tiles handed over, whatever image or
    // rectangle each one has.
    void TexQuad(const gfx::TQuad&, const gfx::TColorRect&, gfx::TBlendingEffect) override { ++Quads; }
    void SetView(const gfx::TView&) override {}
    // Never set back to 0, which is why the test takes a new counter for each case.
    int Quads = 0;
};

// Told the target's size, the control walks only the cells holding a map pixel that a target pixel
// shows (worked out by hand below); the pictures themselves are view_test's. First a grid of 20 x
// 12 cells of 8 pixels, every one holding a tile; then chunks left of and above the origin and
// right of and below it, which the same window reaches through negative cells.
TEST_F(ControlTest, ToldTheTargetsSizeOnlyTheCellsThatCanShowAreWalked)
{
    SavePicture(Small, "small.png");
    const std::string grid = scratch.Write(
        "grid.tmx", MapDocument(20, 12, 8, 8, TilesetElement(1, "small.png", Small) +
                                                LayerElement(std::vector<uint32_t>(20 * 12, 1))));
    // Columns -4 to -1 and rows -3 to -1; columns 2 to 4 and rows 1 to 2.
    const std::string chunks = scratch.Write(
        "chunks.tmx", MapDocument(3, 2, 8, 8, TilesetElement(1, "small.png", Small) +
                                                ChunkedLayerElement({{-4, -3, 4, 3, std::vector<uint32_t>(12, 1)},
                                                                     {2, 1, 3, 2, std::vector<uint32_t>(6, 1)}})));
    struct Case {
        const std::string& map;
        gfx::TView view;
        int32_t width;
        int32_t height;
        int quads;
    };
    // A target pixel p shows map pixel (p - origin) x den / num. For the view {5, 3, 1, 2}, x runs
    // from (0 - 5) x 2 = -10 to (39 - 5) x 2 = 68, and column 68 / 8 = 8 is the last of nine.
    // Below zero the division by the tile size must round down: pixel -17 lies in column -3, not
    // -2. Cells outside the map or its chunks add nothing to the count.
    const Case cases[] = {
        {grid, {}, 0, 0, 240},                // no target told: every cell
        {grid, {}, 40, 24, 5 * 3},            // map pixels 0..39 x 0..23: columns 0..4, rows 0..2
        {grid, {-20, -9, 1, 1}, 40, 24, 6 * 4}, // 20..59 x 9..32: columns 2..7, rows 1..4
        {grid, {0, 0, 2, 1}, 40, 24, 3 * 2},  // 0..19 x 0..11: columns 0..2, rows 0..1
        {grid, {5, 3, 1, 2}, 40, 24, 9 * 6},  // -10..68 x -6..40: columns 0..8, rows 0..5
        {grid, {-150, -90, 1, 1}, 40, 24, 2 * 1}, // 150..189 x 90..113: columns 18..19, row 11
        {grid, {1000, 0, 1, 1}, 40, 24, 0},   // the map lies right of the target
        {chunks, {}, 0, 0, 12 + 6},
        {chunks, {32, 24, 1, 1}, 16, 16, 2 * 2}, // -32..-17 x -24..-9: columns -4..-3, rows -3..-2
        {chunks, {-16, -8, 1, 1}, 16, 16, 2 * 2}, // 16..31 x 8..23: columns 2..3, rows 1..2
        {chunks, {8, 8, 1, 2}, 16, 16, 2 * 2},  // -16..14 x -16..14: columns -2..1, rows -2..1
        {chunks, {8, 6, 1, 4}, 16, 16, 4 * 3 + 2 * 2}, // -32..28 x -24..36: columns -4..3, rows -3..4
    };
    for (const Case& c : cases) {
        // Serves just as the device that the images are loaded on; the quads go to the counter, so
        // the size of this target plays no part in the result.
        gfxtest::SoftwareTarget images(8, 8);
        QuadCounter counter;
        tiled::TTiledMapControl control(*images.Device, counter);
        control.AssetRoot(scratch.Path().string());
        control.LoadFromFile(c.map);
        control.View(c.view);
        control.TargetSize(c.width, c.height);
        control.Render();
        EXPECT_EQ(counter.Quads, c.quads) << c.map << ": view from (" << c.view.OriginX << ", " << c.view.OriginY
                                          << ") at " << c.view.ZoomNum << "/" << c.view.ZoomDen << ", target "
                                          << c.width << " x " << c.height;
    }
}
