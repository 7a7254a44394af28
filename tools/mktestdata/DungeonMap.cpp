// realistic/dungeon.tmx: three rooms and two corridors, 24 x 18 cells of 16 pixels. An
// embedded tileset with margin and spacing, animated torches and traps and walls with
// collision shapes, whose corner and side pieces are reused mirrored and flipped; an external
// item tileset. Floor and items in Base64 with gzip, walls as one element per cell, a hidden
// layer, and an object group drawn in index order.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Tilesets.hpp"

namespace mktestdata {
namespace {

using namespace dungeon;

constexpr int Width = 24, Height = 18;
// Leaves gids 1 to 24 to the dungeon tileset; with more tiles than that the two ranges would
// overlap. The same constant goes into the map's tileset reference, so cells and file agree.
constexpr uint32_t ItemsFirstGid = 25;

// Gid 0 means an empty cell, so tile 0 becomes 1.
uint32_t Gid(dungeon::Tile tile) { return static_cast<uint32_t>(tile) + 1; }
uint32_t Gid(items::Tile tile) { return static_cast<uint32_t>(tile) + ItemsFirstGid; }

struct Room {
    int left, top, right, bottom; // the floor's cells, inclusive
};
// WriteRooms repeats these rooms in pixels: the first is 8 x 6 cells from (2, 2), written as 128 x
// 96 at (32, 32). Walls go one cell outside, so a room needs a free cell on each side within the
// map.
constexpr Room Rooms[] = {{2, 2, 9, 7}, {14, 3, 21, 11}, {4, 11, 10, 15}};

// A fixed formula instead of chance, so the map is the same on every run. The crack is tested
// first and wins where both match. (3, 4) gives 27 % 9 = 0, cracked; (5, 3) gives 34 % 9 = 7, then
// 26 % 13 = 0, moss.
Tile FloorAt(int x, int y)
{
    if ((x * 5 + y * 3) % 9 == 0)
        return FloorCracked;
    return (x + y * 7) % 13 == 0 ? FloorMoss : Floor;
}

Grid Floors()
{
    Grid g(Width, Height);
    const auto floor = [&](int x, int y) { g.Set(x, y, Gid(FloorAt(x, y))); };
    for (const Room& r : Rooms)
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                floor(x, y);
    // The corridors fill the gaps between rooms: columns 10 to 13 link the first to the second,
    // rows 8 to 10 below link the first to the third.
    for (int x = 10; x <= 13; ++x)
        floor(x, 5);
    for (int y = 8; y <= 10; ++y)
        floor(6, y);
    // From here on cells replace floor already laid, so these must follow the loops.
    g.Set(20, 10, Gid(StairsDown));
    g.Set(5, 4, Gid(Grate));
    g.Set(7, 3, Gid(Rug));
    g.Set(8, 3, Gid(Rug) | Mirrored);
    g.Fill(16, 5, 2, 2, Gid(Pool));
    g.Set(9, 14, Gid(Pit));
    for (const auto& [x, y] : {std::pair{15, 4}, {20, 4}, {15, 9}})
        g.Set(x, y, Gid(Pillar));
    return g;
}

// The ring of wall round a room: one corner piece turned four ways, and one side piece mirrored.
void LayWalls(Grid& g, const Room& r)
{
    // The ring lies just outside the floor: for the first room, columns 1 to 10 and rows 1 to 8.
    const int top = r.top - 1, bottom = r.bottom + 1, left = r.left - 1, right = r.right + 1;
    g.Fill(r.left, top, r.right - r.left + 1, 1, Gid(WallFace));
    g.Fill(r.left, bottom, r.right - r.left + 1, 1, Gid(WallTop));
    g.Fill(left, r.top, 1, r.bottom - r.top + 1, Gid(WallSide));
    // The side piece has its wall on the left and its floor on the right, so the right-hand wall
    // needs it mirrored.
    g.Fill(right, r.top, 1, r.bottom - r.top + 1, Gid(WallSide) | Mirrored);
    g.Set(left, top, Gid(WallCorner));
    g.Set(right, top, Gid(WallCorner) | Mirrored);
    g.Set(left, bottom, Gid(WallCorner) | Flipped);
    g.Set(right, bottom, Gid(WallCorner) | Flipped | Mirrored);
}

Grid Walls()
{
    Grid g(Width, Height);
    for (const Room& r : Rooms)
        LayWalls(g, r);
    // Corridor walls only span the cells between two rings, here columns 11 and 12, as the rings
    // already hold columns 10 and 13.
    g.Fill(11, 4, 2, 1, Gid(WallFace));
    g.Fill(11, 6, 2, 1, Gid(WallTop));
    g.Set(5, 9, Gid(WallSide));
    g.Set(7, 9, Gid(WallSide) | Mirrored);
    // The doors replace pieces of the rings where the corridors pass through, so they have to be
    // set after LayWalls.
    g.Set(10, 5, Gid(DoorOpen));
    g.Set(13, 5, Gid(DoorClosed));
    g.Set(6, 8, Gid(DoorOpen));
    g.Set(6, 10, Gid(DoorClosed));
    g.Set(17, 2, Gid(Banner));
    g.Set(19, 2, Gid(Banner));
    return g;
}

Grid Items()
{
    Grid g(Width, Height);
    // Rows 1 and 2 are the top walls of the first two rooms, so the torches hang on brick.
    for (const auto& [x, y] : {std::pair{4, 1}, {7, 1}, {16, 2}, {20, 2}})
        g.Set(x, y, Gid(TorchA));
    g.Set(21, 3, Gid(ChestClosed));
    g.Set(14, 11, Gid(ChestOpen));
    g.Set(8, 15, Gid(Skeleton) | Mirrored);
    g.Set(3, 7, Gid(Skeleton));
    g.Set(7, 12, Gid(SpikesDown));
    // These two cells show raised spikes for good: only SpikesDown carries an animation in the
    // tileset.
    g.Fill(7, 13, 2, 1, Gid(SpikesUp));
    g.Set(3, 3, Gid(items::Key));
    g.Set(8, 6, Gid(items::PotionRed));
    g.Set(5, 14, Gid(items::PotionBlue));
    g.Set(18, 6, Gid(items::Coins));
    g.Set(16, 10, Gid(items::Coins));
    g.Set(21, 11, Gid(items::Gem));
    g.Set(5, 12, Gid(items::Sword) | Flipped);
    g.Set(9, 12, Gid(items::Shield));
    g.Set(19, 3, Gid(items::Scroll) | Mirrored);
    return g;
}

Grid Secrets()
{
    Grid g(Width, Height);
    g.Set(10, 15, Gid(items::Gem));
    g.Set(2, 2, Gid(items::Coins));
    return g;
}

// The id is the tile's number within its tileset, without the gid's offset. The box starts at the
// top, so height 12 leaves the lowest 4 pixels of a wall face free to walk on.
void WriteCollision(XmlWriter& w, Tile tile, int height)
{
    w.Open("tile", {{"id", tile}});
    w.Open("objectgroup", {{"draworder", "index"}});
    w.Leaf("object", {{"id", 1}, {"x", 0}, {"y", 0}, {"width", 16}, {"height", height}});
    w.Close();
    w.Close();
}

void WriteTileset(XmlWriter& w, const TileSheet& sheet)
{
    // Margin and spacing must match the last two arguments of the TileSheet in WriteDungeon, or
    // readers cut the image in the wrong places.
    w.Open("tileset", {{"firstgid", 1}, {"name", "Dungeon"}, {"tilewidth", 16}, {"tileheight", 16}, {"spacing", 1},
                       {"margin", 1}, {"tilecount", sheet.TileCount()}, {"columns", Columns}});
    w.Properties({{"material", "", "stone"}});
    w.Leaf("image", {{"source", "dungeon_tiles.png"}, {"width", sheet.ImageWidth()}, {"height", sheet.ImageHeight()}});
    WriteCollision(w, WallTop, 16);
    WriteCollision(w, WallFace, 12);
    w.Open("tile", {{"id", TorchA}});
    w.Properties({{"light", "bool", "true"}});
    w.Open("animation");
    // Durations are in milliseconds, so the flame repeats every 360. Cells name only TorchA; the
    // other two appear through this animation.
    for (const Tile frame : {TorchA, TorchB, TorchC})
        w.Leaf("frame", {{"tileid", frame}, {"duration", 120}});
    w.Close();
    w.Close();
    w.Open("tile", {{"id", SpikesDown}});
    w.Properties({{"damage", "int", "5"}});
    w.Open("animation");
    w.Leaf("frame", {{"tileid", SpikesDown}, {"duration", 800}});
    w.Leaf("frame", {{"tileid", SpikesUp}, {"duration", 400}});
    w.Close();
    w.Close();
    w.Close();
}

void WriteTileLayer(XmlWriter& w, int id, const char* name, const Grid& grid, Encoding encoding,
                    const Attrs& extra = {})
{
    Attrs attrs{{"id", id}, {"name", name}, {"width", Width}, {"height", Height}};
    attrs.insert(attrs.end(), extra.begin(), extra.end());
    w.Open("layer", attrs);
    w.Data(grid, encoding);
    w.Close();
}

// Positions are pixels, 16 to a cell. Object ids run from 1 to 8 and the layer's is 5, so a new
// object or layer also needs the map's nextobjectid or nextlayerid raised.
void WriteRooms(XmlWriter& w)
{
    w.Open("objectgroup", {{"id", 5}, {"name", "Rooms"}, {"color", "#a0ffa0"}, {"draworder", "index"}});
    w.Open("object", {{"id", 1}, {"name", "Entrance hall"}, {"type", "room"}, {"x", 32}, {"y", 32}, {"width", 128},
                      {"height", 96}});
    w.Properties({{"lit", "bool", "true"}});
    w.Close();
    w.Open("object", {{"id", 2}, {"name", "Crypt"}, {"type", "room"}, {"x", 224}, {"y", 48}, {"width", 128},
                      {"height", 144}});
    w.Properties({{"boss", "", "Ash Lich"}});
    w.Close();
    w.Open("object", {{"id", 3}, {"name", "Spike trap"}, {"type", "trap"}, {"x", 112}, {"y", 192}, {"width", 32},
                      {"height", 32}});
    w.Leaf("ellipse");
    w.Close();
    // The middle of cell (5, 4): 5 * 16 + 8 = 88 and 4 * 16 + 8 = 72.
    w.Open("object", {{"id", 4}, {"name", "Hero spawn"}, {"type", "spawn"}, {"x", 88}, {"y", 72}});
    w.Leaf("point");
    w.Close();
    w.Open("object", {{"id", 5}, {"name", "Collapsed corner"}, {"type", "blocked"}, {"x", 64}, {"y", 176}});
    // Points count from the object's position, so the triangle's corners are (64, 176), (112, 176)
    // and (64, 224).
    w.Leaf("polygon", {{"points", "0,0 48,0 0,48"}});
    w.Close();
    w.Open("object", {{"id", 6}, {"name", "Bat flight"}, {"type", "path"}, {"x", 40}, {"y", 40}});
    w.Leaf("polyline", {{"points", "0,0 24,16 48,-8 72,24 96,0"}});
    w.Close();
    // A tile object's position is its bottom left corner. The chest in cell (21, 3) therefore has
    // x 21 * 16 = 336 and y (3 + 1) * 16 = 64.
    w.Open("object", {{"id", 7}, {"name", "Treasure"}, {"type", "loot"}, {"gid", Gid(ChestClosed)}, {"x", 336},
                      {"y", 64},
                      {"width", 16}, {"height", 16}});
    w.Properties({{"gold", "int", "50"}});
    w.Close();
    w.Open("object", {{"id", 8}, {"name", "Title"}, {"x", 224}, {"y", 200}, {"width", 128}, {"height", 16}});
    w.TextElement("text", {{"halign", "center"}}, "Crypt of Ash");
    w.Close();
    w.Close();
}

} // namespace

void WriteDungeon(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "realistic";
    TileSheet sheet(16, 16, Columns, Rows, 1, 1);
    DrawDungeonTiles(sheet);
    sheet.Save((folder / "dungeon_tiles.png").string());

    XmlWriter w;
    w.Open("map", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"orientation", "orthogonal"},
                   {"renderorder", "right-down"}, {"width", Width}, {"height", Height}, {"tilewidth", 16},
                   {"tileheight", 16}, {"infinite", 0}, {"nextlayerid", 6}, {"nextobjectid", 9}});
    w.Properties({{"name", "", "Crypt of Ash"}, {"level", "int", "3"}, {"dark", "bool", "true"},
                  {"ambient", "color", "#ff202030"}});
    WriteTileset(w, sheet);
    w.Leaf("tileset", {{"firstgid", ItemsFirstGid}, {"source", "tilesets/items.tsx"}});
    WriteTileLayer(w, 1, "Floor", Floors(), Encoding::Base64Gzip);
    WriteTileLayer(w, 2, "Walls", Walls(), Encoding::Elements);
    WriteTileLayer(w, 3, "Items", Items(), Encoding::Base64Gzip);
    WriteTileLayer(w, 4, "Secrets", Secrets(), Encoding::Base64Gzip, {{"visible", 0}, {"opacity", "0.5"}});
    WriteRooms(w);
    w.Close();
    WriteFile(folder / "dungeon.tmx", w.Text());
    // The JSON is converted from the finished XML text, so both files describe the same map.
    WriteFile(folder / "dungeon.tmj", TmxToJson(w.Text()));
}

} // namespace mktestdata
