// desert.tmx, the map the viewer's "Load Map" button opens: 40 x 40 cells of 32 x 32 pixels,
// one embedded tileset (margin 1, spacing 1), a ground layer and a decoration layer, both
// Base64 with zlib, and a group of zones.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Tilesets.hpp"

namespace mktestdata {
namespace {

using namespace desert;

constexpr int MapSize = 40;

// The tileset's firstgid is 1, and 0 marks an empty cell in the map format, so tile numbers are
// moved up by one.
uint32_t Gid(Tile tile) { return static_cast<uint32_t>(tile) + 1; }

Tile SandAt(int x, int y)
{
    // Depends only on the position, so each run gives the same sand. Of the 16 outcomes 11 are
    // plain, 2 dotted, 2 rippled and 1 pebbles.
    const uint32_t pick = Hash(x, y, 7) % 16;
    return pick < 11 ? Sand : pick < 13 ? SandDotted : pick < 15 ? SandRipples : SandPebbles;
}

// Fill takes x, y, width and height. Straight stretches are laid first and junctions set over
// them, so the order matters: the column at x = 9 covers rows 3 to 23, and its cell in row 10 then
// becomes a T junction.
void LayRoads(Grid& g)
{
    g.Fill(7, 0, 5, 3, Gid(Plaza));
    g.Fill(9, 3, 1, 21, Gid(RoadV));
    g.Set(9, 10, Gid(RoadTeeNSE));
    g.Fill(10, 10, 9, 1, Gid(RoadH));
    g.Set(19, 10, Gid(RoadEndW));
    g.Fill(0, 24, MapSize, 1, Gid(RoadH));
    g.Set(9, 24, Gid(RoadTeeWEN));
    g.Set(22, 24, Gid(RoadCross));
    g.Set(30, 24, Gid(RoadTeeWES));
    g.Set(22, 13, Gid(RoadEndS));
    g.Fill(22, 14, 1, 10, Gid(RoadV));
    g.Fill(22, 25, 1, 11, Gid(RoadV));
    g.Set(22, 36, Gid(RoadEndN));
    g.Fill(30, 25, 1, 9, Gid(RoadV));
    // The southern branch turns right here and leaves the map at its right edge, column 39.
    g.Set(30, 34, Gid(RoadEN));
    g.Fill(31, 34, 9, 1, Gid(RoadH));
}

// The pool covers columns 20 to 25 and rows 8 to 12.
void LayOasis(Grid& g)
{
    g.Set(20, 8, Gid(ShoreNW));
    g.Fill(21, 8, 4, 1, Gid(ShoreN));
    g.Set(25, 8, Gid(ShoreNE));
    g.Fill(20, 9, 1, 3, Gid(ShoreW));
    g.Fill(21, 9, 4, 3, Gid(Water));
    g.Fill(25, 9, 1, 3, Gid(ShoreE));
    g.Set(20, 12, Gid(ShoreSW));
    g.Fill(21, 12, 4, 1, Gid(ShoreS));
    g.Set(25, 12, Gid(ShoreSE));
}

void LayDunes(Grid& g)
{
    struct Ridge {
        int y, from, to;
    };
    for (const Ridge r : {Ridge{29, 1, 14}, Ridge{32, 3, 17}, Ridge{35, 1, 13}}) {
        g.Set(r.from, r.y, Gid(DuneLeft));
        // Both ends are inclusive and have their own tiles, so the crest fills what lies between:
        // from 1 to 14 leaves 12 cells, columns 2 to 13.
        g.Fill(r.from + 1, r.y, r.to - r.from - 1, 1, Gid(DuneCrest));
        g.Set(r.to, r.y, Gid(DuneRight));
    }
    g.Fill(32, 3, 6, 4, Gid(CrackedEarth));
}

Grid Ground()
{
    Grid g(MapSize, MapSize);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            g.Set(x, y, Gid(SandAt(x, y)));
    // Sand has filled each cell before this; roads, pool and dunes then replace it, and laying the
    // sand later would wipe them out.
    LayRoads(g);
    LayOasis(g);
    LayDunes(g);
    return g;
}

struct Thing {
    int x, y;
    Tile tile;
    uint32_t flags;
};

// 36 things: 10 mirrored, 2 flipped, 1 both.
constexpr Thing Things[] = {
    {7, 0, Tent, 0}, {11, 0, Tent, Mirrored}, {9, 1, Campfire, 0}, {8, 2, Crate, 0}, {10, 2, Crate, Mirrored},
    {10, 4, Signpost, 0}, {8, 25, Signpost, Mirrored}, {31, 33, Signpost, 0},
    {19, 7, Palm, 0}, {26, 7, Palm, Mirrored}, {26, 13, Palm, Mirrored}, {21, 12, Reeds, 0}, {25, 10, Reeds, Mirrored},
    {4, 5, Saguaro, 0}, {14, 16, Saguaro, 0}, {35, 14, Saguaro, Mirrored}, {6, 19, Saguaro, 0},
    {3, 12, PricklyPear, Mirrored}, {27, 20, PricklyPear, 0}, {37, 29, PricklyPear, 0},
    {13, 6, BarrelCactus, 0}, {33, 38, BarrelCactus, 0},
    {2, 2, RockSmall, 0}, {18, 4, RockSmall, 0}, {27, 30, RockSmall, Mirrored}, {36, 19, RockBig, Flipped},
    {16, 13, RockBig, 0}, {15, 38, RockCluster, 0}, {1, 21, RockCluster, 0},
    {24, 17, DryBush, 0}, {11, 30, DryBush, 0}, {38, 9, DryBush, Mirrored},
    {26, 36, Skull, Flipped | Mirrored}, {5, 27, Skull, 0},
    {21, 20, Footprints, 0}, {21, 27, Footprints, Flipped},
};

Grid Decorations()
{
    Grid g(MapSize, MapSize);
    // The flags are merged into the cell number by bitwise or, so they must use bits that no tile
    // number reaches.
    for (const Thing& t : Things)
        g.Set(t.x, t.y, Gid(t.tile) | t.flags);
    return g;
}

// Positions are in pixels, 32 to a cell, and repeat the layout of the ground by hand: the camp at
// x = 224, 160 x 96, is the plaza at columns 7 to 11 and rows 0 to 2. When roads, pool or dunes
// move, these numbers must follow.
void WriteZones(XmlWriter& w)
{
    w.Open("objectgroup", {{"id", 3}, {"name", "Zones"}});
    w.Properties({{"purpose", "", "scripted events"}});
    w.Open("object", {{"id", 1}, {"name", "Camp"}, {"type", "zone"}, {"x", 224}, {"y", 0}, {"width", 160},
                      {"height", 96}});
    w.Properties({{"safe", "bool", "true"}});
    w.Close();
    w.Open("object", {{"id", 2}, {"name", "Oasis"}, {"type", "water"}, {"x", 640}, {"y", 256}, {"width", 192},
                      {"height", 160}});
    w.Properties({{"depth", "float", "2.5"}});
    w.Leaf("ellipse");
    w.Close();
    w.Open("object", {{"id", 3}, {"name", "Dune field"}, {"type", "hazard"}, {"x", 32}, {"y", 928}});
    w.Leaf("polygon", {{"points", "0,0 448,0 544,96 448,224 0,192"}});
    w.Close();
    w.Open("object", {{"id", 4}, {"name", "Caravan route"}, {"type", "path"}, {"x", 304}, {"y", 112}});
    // Points are relative to the object's position. It starts in the middle of cell (9, 3), since
    // 9 * 32 + 16 = 304, and follows the road down to row 24, right to column 22 and down to row
    // 36.
    w.Leaf("polyline", {{"points", "0,0 0,672 416,672 416,1056"}});
    w.Close();
    w.Open("object", {{"id", 5}, {"name", "Well"}, {"x", 736}, {"y", 208}});
    w.Leaf("point");
    w.Close();
    // Closes the group itself; the calls before it closed the single objects.
    w.Close();
}

void WriteTileLayer(XmlWriter& w, int id, const char* name, const Prop& prop, const Grid& grid)
{
    w.Open("layer", {{"id", id}, {"name", name}, {"width", MapSize}, {"height", MapSize}});
    w.Properties({prop});
    w.Data(grid, Encoding::Base64Zlib);
    w.Close();
}

} // namespace

void WriteDesert(const std::filesystem::path& root)
{
    // The last two arguments are the margin and spacing of 1 pixel that the tileset element below
    // states as well; they have to agree, or readers would cut the tiles at the wrong places.
    TileSheet sheet(32, 32, Columns, Rows, 1, 1);
    DrawDesertTiles(sheet);
    sheet.Save((root / "desert_tiles.png").string());

    XmlWriter w;
    // The next free ids follow from what is written below: layers 1 and 2 and group 3 give 4, and
    // five objects give 6. Adding a layer or an object means raising them.
    w.Open("map", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"orientation", "orthogonal"},
                   {"renderorder", "right-down"}, {"width", MapSize}, {"height", MapSize}, {"tilewidth", 32},
                   {"tileheight", 32}, {"infinite", 0}, {"nextlayerid", 4}, {"nextobjectid", 6}});
    w.Properties({{"region", "", "Red Sands"}, {"temperature", "int", "44"}, {"windy", "bool", "true"}});
    w.Open("tileset", {{"firstgid", 1}, {"name", "Desert"}, {"tilewidth", 32}, {"tileheight", 32}, {"spacing", 1},
                       {"margin", 1}, {"tilecount", sheet.TileCount()}, {"columns", Columns}});
    w.Leaf("image", {{"source", "desert_tiles.png"}, {"width", sheet.ImageWidth()}, {"height", sheet.ImageHeight()}});
    w.Close();
    WriteTileLayer(w, 1, "Ground", {"walkable", "bool", "true"}, Ground());
    WriteTileLayer(w, 2, "Decorations", {"collides", "bool", "true"}, Decorations());
    WriteZones(w);
    w.Close();
    WriteFile(root / "desert.tmx", w.Text());
    // Converted from the finished XML text rather than built separately, so both files come from
    // the same content.
    WriteFile(root / "desert.tmj", TmxToJson(w.Text()));
}

} // namespace mktestdata
