// What the viewer tells about the shown map beside its picture: the layer list as the Tiled
// editor shows it, the line that describes the map, and the files followed on disk.

#include "app/LayerList.hpp"
#include "app/MapFiles.hpp"
#include "app/MapInfo.hpp"
#include "testsupport/Folders.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a layer with just the fields the list looks at. `parent` is an index into the map's layer
// list, with -1 for a layer at the top level, so the order in which a test lists its layers gives
// those indices their meaning.
tiled::TLayer Layer(const std::string& name, tiled::TLayerType type, int32_t parent, bool collision = false)
{
    tiled::TLayer layer;
    layer.Name = name;
    layer.LayerType = type;
    layer.Parent = parent;
    layer.IsTileCollisionGroup = collision;
    return layer;
}

// Checks order, depth and kind of each row against a hand-made tree with a group inside a group.
// The nameless layer at index 5 is marked as a tile collision group and must have no row, while
// the rows after it keep their own indices.
TEST(LayerList, TopmostFirstWithEachGroupsLayersBelowItAndNoCollisionGroups)
{
    using tiled::TLayerType;
    tiled::TTiledMap map;
    map.Layers() = {Layer("ground", TLayerType::ltLayer, -1),       Layer("town", TLayerType::ltGroup, -1),
                    Layer("houses", TLayerType::ltLayer, 1),        Layer("roofs group", TLayerType::ltGroup, 1),
                    Layer("roofs", TLayerType::ltLayer, 3),         Layer("", TLayerType::ltObjectGroup, -1, true),
                    Layer("sky", TLayerType::ltImageLayer, 1),      Layer("things", TLayerType::ltObjectGroup, -1)};
    struct Row {
        int32_t Index;
        int Depth;
        std::string Kind;
    };
    // Siblings run from the last index to the first, and a group's layers follow directly below
    // it. At the top level that gives 7, then 1, then 0. Below 1 come 6, 3 and 2, and below 3
    // comes 4, one step deeper, before 2 takes its turn.
    const std::vector<Row> expected = {{7, 0, "objects"}, {1, 0, "group"}, {6, 1, "image"}, {3, 1, "group"},
                                       {4, 2, "tiles"},   {2, 1, "tiles"}, {0, 0, "tiles"}};
    const std::vector<app::TLayerEntry> listed = app::ListLayers(map);
    // An assertion rather than an expectation, because the loop indexes `listed` by the size of
    // `expected`.
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[i].Index, expected[i].Index) << "row " << i;
        EXPECT_EQ(listed[i].Depth, expected[i].Depth) << "row " << i;
        EXPECT_EQ(listed[i].Kind, expected[i].Kind) << "row " << i;
    }
}

// Bad parents must neither lose a layer nor send the walk round in a circle: each layer is still
// listed, at depth 0.
TEST(LayerList, AParentThatIsNoGroupBeforeTheLayerCountsAsNone)
{
    using tiled::TLayerType;
    tiled::TTiledMap map;
    // Three ways to be no valid parent: "a" names a layer that comes after it, "b" names an
    // earlier one that is a tile layer, and "c" names an index past the end. "a" and "b" also name
    // each other.
    map.Layers() = {Layer("a", TLayerType::ltLayer, 1), Layer("b", TLayerType::ltLayer, 0),
                    Layer("c", TLayerType::ltLayer, 99)};
    const std::vector<app::TLayerEntry> listed = app::ListLayers(map);
    ASSERT_EQ(listed.size(), 3u);
    for (const app::TLayerEntry& entry : listed)
        EXPECT_EQ(entry.Depth, 0);
}

// Makes a 3 x 3 map whose orientation attributes come from the caller. Each 32 x 32 image holds
// four 16 x 16 tiles, so the first tileset takes ids 1 to 4 and the second starts at 5.
std::string MapOf(const std::string& attributes)
{
    return R"(<map version="1.8" )" + attributes + R"( width="3" height="3" tilewidth="16" tileheight="16">)"
           R"(<tileset firstgid="1" name="a" tilewidth="16" tileheight="16"><image source="a.png" width="32" height="32"/></tileset>)"
           R"(<tileset firstgid="5" name="b" tilewidth="16" tileheight="16"><image source="b.png" width="32" height="32"/></tileset>)"
           R"(<layer name="l" width="3" height="3"><data encoding="csv">0,0,0,0,0,0,0,0,0</data></layer></map>)";
}

// The sizes of 3 x 3 maps of 16-pixel cells as the Tiled editor's tmxrasterizer draws them.
TEST(MapInfo, PixelSizeOfEachOrientationAsTiledLaysItOut)
{
    struct Case {
        std::string Attributes;
        int64_t Width;
        int64_t Height;
        std::string Description;
    };
    // Isometric: (3 + 3) * 8 = 48 both ways. Staggered: half a cell more in width, 3 * 16 + 8 =
    // 56, and (3 + 1) * 8 = 32 in height. Hexagonal by rows: they lie (16 + 6) / 2 = 11 apart, so
    // 2 * 11 + 16 = 38 high; staggering along x swaps the two sizes.
    const Case cases[] = {
        {R"(orientation="orthogonal")", 48, 48, "m.tmx: orthogonal, 3 × 3 cells, 48 × 48 pixels, tiles 16 × 16, 2 tilesets"},
        {R"(orientation="isometric")", 48, 48, "m.tmx: isometric, 3 × 3 cells, 48 × 48 pixels, tiles 16 × 16, 2 tilesets"},
        {R"(orientation="staggered" staggeraxis="y" staggerindex="odd")", 56, 32,
         "m.tmx: staggered, 3 × 3 cells, 56 × 32 pixels, tiles 16 × 16, 2 tilesets"},
        {R"(orientation="hexagonal" hexsidelength="6" staggeraxis="y" staggerindex="odd")", 56, 38,
         "m.tmx: hexagonal, 3 × 3 cells, 56 × 38 pixels, tiles 16 × 16, 2 tilesets"},
        {R"(orientation="hexagonal" hexsidelength="6" staggeraxis="x" staggerindex="even")", 38, 56,
         "m.tmx: hexagonal, 3 × 3 cells, 38 × 56 pixels, tiles 16 × 16, 2 tilesets"},
    };
    testsupport::ScratchDir dir;
    for (const Case& c : cases) {
        tiled::TTiledMap map;
        // The same file is rewritten for each case, so that each description starts with the same
        // name; the map object is new each time.
        map.LoadFromTMX(dir.Write("m.tmx", MapOf(c.Attributes)));
        const app::TPictureRect size = app::MapPicture(map);
        EXPECT_EQ(size.Width, c.Width) << c.Attributes;
        EXPECT_EQ(size.Height, c.Height) << c.Attributes;
        EXPECT_EQ(app::DescribeMap(map, "m.tmx"), c.Description);
    }
}

// The chunks reach from column -16 to 31 and from row -16 to 15, which is 48 x 32 cells, or 48 *
// 16 = 768 by 32 * 8 = 256 pixels. The width and height of 3 in the file must not count.
TEST(MapInfo, AnInfiniteMapCountsTheCellsItsChunksSpan)
{
    testsupport::ScratchDir dir;
    tiled::TTiledMap map;
    // One chunk's data: 16 * 16 = 256 empty cells, the first written here and the other 255 by the
    // loop.
    std::string cells = "0";
    for (int i = 1; i < 256; ++i)
        cells += ",0";
    map.LoadFromTMX(dir.Write(
        "m.tmx", R"(<map orientation="orthogonal" width="3" height="3" tilewidth="16" tileheight="8" infinite="1">)"
                 R"(<layer name="l" width="3" height="3"><data encoding="csv">)"
                 R"(<chunk x="-16" y="-16" width="16" height="16">)" + cells +
                     R"(</chunk><chunk x="16" y="0" width="16" height="16">)" + cells + "</chunk></data></layer></map>"));
    EXPECT_EQ(app::DescribeMap(map, "m.tmx"),
              "m.tmx: orthogonal, infinite, 48 × 32 cells, 768 × 256 pixels, tiles 16 × 8, 0 tilesets");
    const app::TPictureRect picture = app::MapPicture(map);
    // The picture starts where the first chunk does, at cell (-16, -16), and not at zero.
    EXPECT_EQ(picture.Left, -16 * 16);
    EXPECT_EQ(picture.Top, -16 * 8);
}

// None of the images is written to disk, so the list must come from the names alone and hold
// places where a file may yet appear.
TEST(MapFiles, TheMapItsTilesetFilesAndEveryPlaceAnImageMayBeFoundIn)
{
    testsupport::ScratchDir dir;
    dir.Write("sub/set.tsx", R"(<tileset name="s" tilewidth="16" tileheight="16">)"
                             R"(<image source="set.png" width="32" height="32"/></tileset>)");
    const std::string file = dir.Write(
        "m.tmx", R"(<map orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16">)"
                 R"(<tileset firstgid="1" source="sub/set.tsx"/>)"
                 R"(<tileset firstgid="5" name="e" tilewidth="16" tileheight="16"><image source="art/e.png"/></tileset>)"
                 R"(<imagelayer name="sky"><image source="sky.png"/></imagelayer>)"
                 R"(<imagelayer name="far"><image source="/srv/art/far.png"/></imagelayer></map>)");
    tiled::TTiledMap map;
    map.LoadFromTMX(file);
    const std::string folder = dir.Path().string() + "/";
    // A relative image name gives two entries, first under the asset root and then beside the file
    // that names it: "set.png" is named by sub/set.tsx and so is looked for in sub/. An absolute
    // name gives one. The root's trailing backslash comes out as a forward slash.
    const std::vector<std::string> expected = {file,
                                               folder + "sub/set.tsx",
                                               "assets/set.png",
                                               folder + "sub/set.png",
                                               "assets/art/e.png",
                                               folder + "art/e.png",
                                               "assets/sky.png",
                                               folder + "sky.png",
                                               "/srv/art/far.png"};
    EXPECT_EQ(app::FilesNamedBy(map, file, "assets\\"), expected);
}

} // namespace
