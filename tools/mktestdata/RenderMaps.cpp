// render/: small maps that the pixel tests draw with the renderer that draws as the Tiled editor
// does and compare with the editor's own picture (tmxrasterizer). Every tileset has texels of
// every alpha from 1 to 254 and tiles larger than the map's grid, so that compositing, anchoring
// and draw order all show in the picture.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Painter.hpp"

#include <string>

namespace mktestdata {
namespace {

constexpr uint32_t Diagonal = 0x20000000u;
constexpr uint32_t Turned120 = 0x10000000u;

// 24 x 32 tiles (wider and taller than the 16 x 16 grid), 4 columns, 2 rows, margin 1, spacing 2.
constexpr int SpriteWidth = 24, SpriteHeight = 32, SpriteColumns = 4, SpriteRows = 2;

// A tile of translucent texels, each alpha from 1 to 254 somewhere in every tile, a few opaque and
// fully transparent ones, and an opaque mark in the top-left corner that shows how it is turned.
void PaintTranslucent(TilePainter p, int tile)
{
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            const int i = y * p.Width() + x;
            const uint32_t h = Hash(x, y, static_cast<uint32_t>(tile) * 7919u + 13u);
            if (h % 11 == 0)
                continue; // left transparent
            const auto alpha = static_cast<uint8_t>(h % 7 == 0 ? 255 : 1 + (i * 37 + tile * 11) % 254);
            p.Put(x, y, {static_cast<uint8_t>(40 + (tile * 50 + x * 5) % 200), static_cast<uint8_t>(30 + (y * 7) % 220),
                         static_cast<uint8_t>((h >> 8) & 0xFF), alpha});
        }
    }
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x + y < 5; ++x)
            p.Put(x, y, {255, 255, static_cast<uint8_t>(tile * 30), 255});
}

void WriteSpriteSheet(const std::filesystem::path& root)
{
    TileSheet sheet(SpriteWidth, SpriteHeight, SpriteColumns, SpriteRows, 1, 2);
    for (int tile = 0; tile < sheet.TileCount(); ++tile)
        PaintTranslucent(sheet.Tile(tile), tile);
    sheet.Save((root / "render" / "sprites.png").string());
}

// The images of an image-collection tileset, each its own size.
void WriteCollectionImages(const std::filesystem::path& root)
{
    const int sizes[3][2] = {{20, 12}, {10, 28}, {30, 30}};
    for (int i = 0; i < 3; ++i) {
        TileSheet sheet(sizes[i][0], sizes[i][1], 1, 1, 0, 0);
        PaintTranslucent(sheet.Tile(0), 10 + i);
        sheet.Save((root / "render" / ("piece" + std::to_string(i) + ".png")).string());
    }
}

Attrs MapAttrs(const char* orientation, int width, int height, int tileWidth, int tileHeight, Attrs more = {})
{
    Attrs attrs = {{"version", "1.8"}, {"tiledversion", "1.8.2"}, {"orientation", orientation}};
    attrs.insert(attrs.end(), more.begin(), more.end());
    const Attrs size = {{"width", width}, {"height", height}, {"tilewidth", tileWidth}, {"tileheight", tileHeight}, {"infinite", 0}};
    attrs.insert(attrs.end(), size.begin(), size.end());
    return attrs;
}

// The sprite sheet, with a tile offset of its own.
void SpriteTileset(XmlWriter& w, int firstGid)
{
    w.Open("tileset", {{"firstgid", firstGid}, {"name", "sprites"}, {"tilewidth", SpriteWidth}, {"tileheight", SpriteHeight},
                       {"spacing", 2}, {"margin", 1}, {"tilecount", SpriteColumns * SpriteRows}, {"columns", SpriteColumns}});
    w.Leaf("tileoffset", {{"x", 3}, {"y", -2}});
    w.Leaf("image", {{"source", "sprites.png"}, {"width", 1 + SpriteColumns * (SpriteWidth + 2) - 2 + 1},
                     {"height", 1 + SpriteRows * (SpriteHeight + 2) - 2 + 1}});
    w.Close();
}

// Cells using every tile, each of the sixteen turnings (mirror, flip, diagonal and bit 28, which
// turns a tile by 120 degrees on hexagonal maps, where the diagonal bit turns it by 60) somewhere,
// and empty cells between.
Grid Cells(int width, int height, uint32_t seed)
{
    Grid grid(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t h = Hash(x, y, seed);
            if (h % 5 == 0)
                continue;
            const uint32_t turning = static_cast<uint32_t>(x + y * width) % 16;
            const uint32_t flags = (turning & 8 ? Mirrored : 0) | (turning & 4 ? Flipped : 0) |
                                   (turning & 2 ? Diagonal : 0) | (turning & 1 ? Turned120 : 0);
            grid.Set(x, y, (1 + (h >> 4) % (SpriteColumns * SpriteRows)) | flags);
        }
    }
    return grid;
}

void TileLayer(XmlWriter& w, int id, const std::string& name, const Grid& grid, Attrs more = {})
{
    Attrs attrs = {{"id", id}, {"name", name}, {"width", grid.Width()}, {"height", grid.Height()}};
    attrs.insert(attrs.end(), more.begin(), more.end());
    w.Open("layer", attrs);
    w.Data(grid, Encoding::Csv);
    w.Close();
}

void WriteMap(const std::filesystem::path& root, const std::string& name, const Attrs& map, const Grid& ground,
              const Grid& top)
{
    XmlWriter w;
    w.Open("map", map);
    SpriteTileset(w, 1);
    TileLayer(w, 1, "Ground", ground);
    TileLayer(w, 2, "Top", top, {{"opacity", "0.7"}});
    w.Close();
    WriteFile(root / "render" / (name + ".tmx"), w.Text());
}

// One map for each orientation and stagger setting, and each render order of orthogonal maps.
void WriteOrientations(const std::filesystem::path& root)
{
    const char* orders[] = {"right-down", "right-up", "left-down", "left-up"};
    for (const char* order : orders)
        WriteMap(root, std::string("orthogonal-") + order, MapAttrs("orthogonal", 7, 5, 16, 16, {{"renderorder", order}}),
                 Cells(7, 5, 1), Cells(7, 5, 2));
    WriteMap(root, "isometric", MapAttrs("isometric", 6, 5, 32, 16, {{"renderorder", "right-down"}}), Cells(6, 5, 3),
             Cells(6, 5, 4));
    for (const char* axis : {"x", "y"}) {
        for (const char* index : {"odd", "even"}) {
            const std::string suffix = std::string(axis) + "-" + index;
            WriteMap(root, "staggered-" + suffix,
                     MapAttrs("staggered", 6, 7, 32, 16, {{"renderorder", "right-down"}, {"staggeraxis", axis}, {"staggerindex", index}}),
                     Cells(6, 7, 5), Cells(6, 7, 6));
            const bool x = axis[0] == 'x';
            WriteMap(root, "hexagonal-" + suffix,
                     MapAttrs("hexagonal", 6, 5, x ? 28 : 24, x ? 24 : 28,
                              {{"renderorder", "right-down"}, {"hexsidelength", x ? 12 : 10}, {"staggeraxis", axis}, {"staggerindex", index}}),
                     Cells(6, 5, 7), Cells(6, 5, 8));
        }
    }
}

// Groups pass visibility, opacity, offsets and tint to what they hold; one group is hidden.
void WriteGroups(const std::filesystem::path& root)
{
    XmlWriter w;
    w.Open("map", MapAttrs("orthogonal", 6, 5, 16, 16, {{"renderorder", "right-down"}}));
    SpriteTileset(w, 1);
    TileLayer(w, 1, "Base", Cells(6, 5, 9), {{"tintcolor", "#ff8040"}});
    w.Open("group", {{"id", 2}, {"name", "Outer"}, {"offsetx", 5}, {"offsety", 3}, {"opacity", "0.6"}, {"tintcolor", "#c0ff80"}});
    TileLayer(w, 3, "Inner", Cells(6, 5, 10), {{"offsetx", -9}, {"offsety", 4}, {"opacity", "0.5"}, {"tintcolor", "#8080ff"}});
    w.Open("group", {{"id", 4}, {"name", "Nested"}, {"offsetx", 2}, {"offsety", -7}});
    TileLayer(w, 5, "Deep", Cells(6, 5, 11), {{"opacity", "0.8"}});
    w.Close();
    w.Close();
    w.Open("group", {{"id", 6}, {"name", "Hidden"}, {"visible", 0}});
    TileLayer(w, 7, "Under hidden", Cells(6, 5, 12));
    w.Close();
    TileLayer(w, 8, "Hidden layer", Cells(6, 5, 13), {{"visible", 0}, {"offsetx", 12}});
    w.Close();
    WriteFile(root / "render" / "groups.tmx", w.Text());
}

// An image-collection tileset: each tile its own image, of its own size.
void WriteCollection(const std::filesystem::path& root)
{
    XmlWriter w;
    w.Open("map", MapAttrs("orthogonal", 6, 5, 16, 16, {{"renderorder", "right-down"}}));
    w.Open("tileset", {{"firstgid", 1}, {"name", "pieces"}, {"tilewidth", 30}, {"tileheight", 30}, {"tilecount", 3}, {"columns", 0}});
    const int sizes[3][2] = {{20, 12}, {10, 28}, {30, 30}};
    for (int i = 0; i < 3; ++i) {
        w.Open("tile", {{"id", i}});
        w.Leaf("image", {{"width", sizes[i][0]}, {"height", sizes[i][1]}, {"source", "piece" + std::to_string(i) + ".png"}});
        w.Close();
    }
    w.Close();
    Grid grid(6, 5);
    for (int i = 0; i < 30; ++i)
        if (i % 4 != 3)
            grid.Set(i % 6, i / 6, (1 + static_cast<uint32_t>(i) % 3) | (i % 8 & 4 ? Mirrored : 0) | (i % 8 & 2 ? Flipped : 0) |
                                       (i % 8 & 1 ? Diagonal : 0));
    TileLayer(w, 1, "Pieces", grid);
    w.Close();
    WriteFile(root / "render" / "collection.tmx", w.Text());
}

// Infinite maps: chunks left of and above the origin, orthogonal and isometric.
void WriteInfinite(const std::filesystem::path& root)
{
    for (const char* orientation : {"orthogonal", "isometric"}) {
        const bool iso = orientation[0] == 'i';
        XmlWriter w;
        w.Open("map", {{"version", "1.8"}, {"tiledversion", "1.8.2"}, {"orientation", orientation}, {"renderorder", "right-down"},
                       {"width", 10}, {"height", 10}, {"tilewidth", iso ? 32 : 16}, {"tileheight", 16}, {"infinite", 1}});
        SpriteTileset(w, 1);
        w.Open("layer", {{"id", 1}, {"name", "Chunks"}, {"width", 10}, {"height", 10}});
        w.ChunkedData(Cells(12, 10, 14), -5, -3, Encoding::Base64Zlib, 4);
        w.Close();
        w.Close();
        WriteFile(root / "render" / (std::string("infinite-") + orientation + ".tmx"), w.Text());
    }
}

// Tiles drawn as missing, on grids that are not square (so that the mark's diagonals are drawn
// antialiased): a tileset whose image is absent, gids past the sprite sheet's eight tiles, and an
// image collection one of whose images is absent, under two opacities.
void WriteMissing(const std::filesystem::path& root)
{
    for (const char* orientation : {"orthogonal", "isometric"}) {
        const bool iso = orientation[0] == 'i';
        XmlWriter w;
        w.Open("map", MapAttrs(orientation, 5, 4, iso ? 32 : 20, iso ? 16 : 12, {{"renderorder", "right-down"}}));
        SpriteTileset(w, 1);
        w.Open("tileset", {{"firstgid", 20}, {"name", "absent"}, {"tilewidth", 16}, {"tileheight", 16}, {"tilecount", 4},
                           {"columns", 2}});
        w.Leaf("image", {{"source", "absent.png"}, {"width", 32}, {"height", 32}});
        w.Close();
        w.Open("tileset", {{"firstgid", 30}, {"name", "half-absent"}, {"tilewidth", 20}, {"tileheight", 12},
                           {"tilecount", 2}, {"columns", 0}});
        w.Open("tile", {{"id", 0}});
        w.Leaf("image", {{"width", 20}, {"height", 12}, {"source", "piece0.png"}});
        w.Close();
        w.Open("tile", {{"id", 1}});
        w.Leaf("image", {{"width", 20}, {"height", 12}, {"source", "absent-piece.png"}});
        w.Close();
        w.Close();
        Grid ground(5, 4), top(5, 4);
        const uint32_t cells[] = {1, 20, 12, 30, 31, 21 | Mirrored, 2, 0, 23, 15, 31 | Flipped, 4, 30, 22, 9, 0, 20, 5, 31, 3};
        for (int i = 0; i < 20; ++i) {
            ground.Set(i % 5, i / 5, cells[i]);
            top.Set(i % 5, i / 5, cells[(i * 7 + 3) % 20]);
        }
        TileLayer(w, 1, "Ground", ground);
        TileLayer(w, 2, "Top", top, {{"opacity", "0.6"}});
        w.Close();
        WriteFile(root / "render" / (std::string("missing-") + orientation + ".tmx"), w.Text());
    }
}

} // namespace

void WriteRenderMaps(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root / "render");
    WriteSpriteSheet(root);
    WriteCollectionImages(root);
    WriteOrientations(root);
    WriteGroups(root);
    WriteCollection(root);
    WriteInfinite(root);
    WriteMissing(root);
}

} // namespace mktestdata
