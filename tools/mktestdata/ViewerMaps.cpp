// viewer/isometric.tmx, a small isometric island for looking at the viewer: 16 x 16 cells of
// 64 x 32 diamonds (grass, sand, water, stone, each with a translucent rim), trees taller than a
// cell anchored at their cell's bottom, a group holding the ground and the paths, and notes.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Painter.hpp"

namespace mktestdata {
namespace {

// Draws two tile sheets, saves them as PNG files and writes an isometric map beside them that
// refers to both images by bare file name. The grids hold global tile ids: 0 leaves a cell empty,
// the ground ids start at 1 and the tree ids follow them. Sheet order, id constants and the
// tileset elements therefore have to change together. Cell contents come from arithmetic and fixed
// lists, so each run places the same tiles.
constexpr int MapSize = 16;
// Each value is a tile's index in the ground sheet plus one, so the order must match the colours
// in DrawGround.
enum Ground : uint32_t { Grass = 1, Sand, Water, Stone };
constexpr uint32_t Tree = 5; // the first gid of the trees' tileset

// Tests a point against a diamond centred at (32, 16). The half-width shrinks twice as fast as the
// half-height, which keeps the 2:1 slope: an inset of 1.5 gives 29 by 14.5.
bool InDiamond(float x, float y, float inset)
{
    const float dx = (x - 32.0f) / (32.0f - 2 * inset);
    const float dy = (y - 16.0f) / (16.0f - inset);
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= 1.0f;
}

void DrawGround(TileSheet& sheet)
{
    const Rgba colours[] = {{96, 160, 64}, {224, 200, 128}, {56, 112, 200}, {140, 136, 128}};
    for (int i = 0; i < 4; ++i) {
        TilePainter t = sheet.Tile(i);
        // The opaque colour drawn next covers all but the outer ring of this shade, and that ring
        // is the translucent rim.
        t.Shape([](float x, float y) { return InDiamond(x, y, 0.0f); }, Rgba{0, 0, 0, 96});
        t.Shape([](float x, float y) { return InDiamond(x, y, 1.5f); }, colours[i]);
        t.Grain(static_cast<uint32_t>(17 + i), 60, Shade(colours[i], 80));
        t.Polygon({{30, 4}, {38, 8}, {30, 8}}, Shade(colours[i], 60)); // which way up
    }
}

void DrawTrees(TileSheet& sheet)
{
    for (int i = 0; i < 2; ++i) {
        TilePainter t = sheet.Tile(i);
        // Painted from back to front: the crown reaches down to y = 43 and hides the top of the
        // trunk, which starts at 36.
        t.Ellipse(34, 56, 14, 5, Rgba{0, 0, 0, 80});
        t.Rect(29, 36, 6, 20, Rgba{110, 72, 40});
        const Rgba crown = i == 0 ? Rgba{40, 120, 48} : Rgba{200, 120, 40};
        t.Disc(32, 26, 17, crown);
        t.Disc(26, 20, 7, Shade(crown, 130));
    }
}

Grid GroundCells()
{
    Grid g(MapSize, MapSize);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            // Doubled coordinates keep the centre, which lies between cells 7 and 8, in whole
            // numbers.
            const int dx = 2 * x - MapSize + 1;
            const int dy = 2 * y - MapSize + 1;
            const int d = dx * dx + dy * dy;
            // Cell (14, 8) gives 13 * 13 + 1 = 170 and is still sand, while (15, 8) gives 226 and
            // is water.
            g.Set(x, y, d > 170 ? Water : d > 110 ? Sand : Hash(x, y, 3) % 9 == 0 ? Stone : Grass);
        }
    return g;
}

Grid PathCells()
{
    Grid g(MapSize, MapSize);
    for (int i = 4; i < 12; ++i)
        g.Set(i, 8, Stone);
    return g;
}

Grid TreeCells()
{
    Grid g(MapSize, MapSize);
    const int places[][3] = {{5, 5, 0}, {6, 4, 1}, {10, 5, 0}, {4, 10, 0}, {11, 11, 1}, {9, 10, 0}, {7, 12, 0}};
    // The third number picks the tree, and odd rows are mirrored: {5, 5, 0} becomes gid 5 with the
    // mirror bit, {6, 4, 1} plain gid 6.
    for (const auto& p : places)
        g.Set(p[0], p[1], (Tree + static_cast<uint32_t>(p[2])) | (p[1] % 2 ? Mirrored : 0u));
    return g;
}

void WriteLayer(XmlWriter& w, int id, const char* name, const Grid& grid, const testsupport::Attrs& extra = {})
{
    // The size written is MapSize whatever the grid's own, so callers must pass grids of that
    // size.
    testsupport::Attrs attributes{{"id", id}, {"name", name}, {"width", MapSize}, {"height", MapSize}};
    attributes.insert(attributes.end(), extra.begin(), extra.end());
    w.Open("layer", attributes);
    w.Data(grid, Encoding::Base64Zlib);
    w.Close();
}

} // namespace

void WriteViewerMaps(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "viewer";
    TileSheet ground(64, 32, 4, 1, 0, 0);
    DrawGround(ground);
    ground.Save((folder / "iso_ground.png").string());
    TileSheet trees(64, 64, 2, 1, 0, 0);
    DrawTrees(trees);
    trees.Save((folder / "iso_trees.png").string());

    XmlWriter w;
    w.Open("map", {{"version", "1.8"}, {"tiledversion", "1.8.2"}, {"orientation", "isometric"},
                   {"renderorder", "right-down"}, {"width", MapSize}, {"height", MapSize}, {"tilewidth", 64},
                   {"tileheight", 32}, {"infinite", 0}, {"backgroundcolor", "#20304a"}, {"nextlayerid", 6},
                   {"nextobjectid", 2}});
    w.Open("tileset", {{"firstgid", 1}, {"name", "Ground"}, {"tilewidth", 64}, {"tileheight", 32},
                       {"tilecount", 4}, {"columns", 4}});
    w.Leaf("image", {{"source", "iso_ground.png"}, {"width", ground.ImageWidth()}, {"height", ground.ImageHeight()}});
    w.Close();
    w.Open("tileset", {{"firstgid", Tree}, {"name", "Trees"}, {"tilewidth", 64}, {"tileheight", 64},
                       {"tilecount", 2}, {"columns", 2}});
    w.Leaf("image", {{"source", "iso_trees.png"}, {"width", trees.ImageWidth()}, {"height", trees.ImageHeight()}});
    w.Close();
    w.Open("group", {{"id", 1}, {"name", "Land"}});
    WriteLayer(w, 2, "Ground", GroundCells());
    WriteLayer(w, 3, "Paths", PathCells(), {{"opacity", "0.6"}});
    w.Close();
    // Written after the group closes, so the trees draw over the land and take nothing from the
    // group.
    WriteLayer(w, 4, "Trees", TreeCells());
    w.Open("objectgroup", {{"id", 5}, {"name", "Notes"}});
    w.Open("object", {{"id", 1}, {"name", "Landing"}, {"x", 256}, {"y", 480}});
    w.Leaf("point");
    w.Close();
    w.Close();
    w.Close();
    WriteFile(folder / "isometric.tmx", w.Text());
}

} // namespace mktestdata
