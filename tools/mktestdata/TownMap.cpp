// realistic/town.tmx: a village of 30 x 20 cells of 16 pixels. The shared terrain TSX, an
// embedded building tileset whose roof and fountain pieces are reused mirrored and flipped, and
// an embedded tileset of tall props with a tile offset. Ground in CSV, buildings in plain
// Base64, and one object of every shape kind.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Tilesets.hpp"

namespace mktestdata {
namespace {

// Builds the village in memory and writes it as TMX and as JSON, together with the two images it
// embeds. Ground and Buildings each return a grid of global tile ids, laid from general to
// particular, so a later call overwrites the cells of an earlier one. WriteObjects places its
// shapes in pixels, 16 to a cell, to match those grids; moving the pond, market or paths means
// changing both. WriteTown draws the images first, because the tileset elements take their sizes
// from the sheets, then emits tilesets, layers and objects in that order.
constexpr int Width = 30, Height = 20;
// The id ranges must follow one another without overlap: terrain has 8 x 4 tiles and takes 1 to
// 32, buildings have 8 x 2 and take 33 to 48, and props start at 49. A tileset that grows pushes
// the later ones up.
constexpr uint32_t BuildingsFirstGid = 33, PropsFirstGid = 49;

// The enum type picks the overload, and so the tileset. Global id 0 means an empty cell in TMX,
// hence the 1 added here: Grass is 1, while WallDoor, local id 5, is 38.
uint32_t Gid(terrain::Tile tile) { return static_cast<uint32_t>(tile) + 1; }
uint32_t Gid(buildings::Tile tile) { return static_cast<uint32_t>(tile) + BuildingsFirstGid; }
uint32_t Gid(props::Tile tile) { return static_cast<uint32_t>(tile) + PropsFirstGid; }

terrain::Tile GrassAt(int x, int y)
{
    // A fixed formula rather than random numbers, so each run gives the same meadow. Flowers are
    // tested first and win where both patterns meet, as at (1, 5): 28 divides by 7 and 11 by 11.
    // Cell (9, 1) passes only the second test and is dark.
    if ((x * 3 + y * 5) % 7 == 0)
        return terrain::GrassFlowers;
    return (x + 2 * y) % 11 == 0 ? terrain::GrassDark : terrain::Grass;
}

void LayPond(Grid& g)
{
    using namespace terrain;
    g.Fill(2, 12, 8, 1, Gid(FenceH));
    g.Fill(4, 13, 4, 1, Gid(ShoreN));
    g.Fill(3, 14, 1, 3, Gid(ShoreW));
    g.Fill(4, 14, 4, 3, Gid(WaterA));
    // Replaces two cells in the middle of the water, so it has to follow the fill above. The
    // shores leave out the four corner cells of the pond, which keep their grass.
    g.Fill(5, 15, 2, 1, Gid(DeepWater));
    g.Fill(8, 14, 1, 3, Gid(ShoreE));
    g.Fill(4, 17, 4, 1, Gid(ShoreS));
}

Grid Ground()
{
    using namespace terrain;
    Grid g(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            g.Set(x, y, Gid(GrassAt(x, y)));
    g.Fill(0, 10, Width, 1, Gid(PathH));
    g.Fill(14, 0, 1, Height, Gid(PathV));
    // Both paths cover this cell, so the crossing is set after them.
    g.Set(14, 10, Gid(PathCross));
    g.Fill(17, 3, 8, 6, Gid(Cobble));
    g.Fill(2, 5, 6, 2, Gid(Dirt));
    LayPond(g);
    g.Fill(26, 15, 4, 5, Gid(TallGrass));
    for (const auto& [x, y] : {std::pair{27, 2}, {1, 18}, {12, 15}})
        g.Set(x, y, Gid(Bush));
    g.Set(25, 17, Gid(Rock));
    g.Fill(10, 2, 2, 1, Gid(RedFlowers));
    g.Set(28, 8, Gid(Stump));
    g.Set(16, 12, Gid(Mud));
    return g;
}

// A house `rows` of roof high above one row of wall; the roof's right end is its left end
// mirrored, and so is the last window.
void LayHouse(Grid& g, int x, int y, int width, int chimneyRow, int chimneyColumn, buildings::Tile firstWall)
{
    using namespace buildings;
    for (int row = 0; row < 2; ++row) {
        g.Set(x, y + row, Gid(RoofEdge));
        g.Fill(x + 1, y + row, width - 2, 1, Gid(RoofMid));
        g.Set(x + width - 1, y + row, Gid(RoofEdge) | Mirrored);
    }
    // Replaces a piece of the finished roof. The column should lie between 1 and width - 2, or the
    // chimney takes the place of a sloping end.
    g.Set(x + chimneyColumn, y + chimneyRow, Gid(RoofChimney));
    g.Set(x, y + 2, Gid(firstWall));
    g.Set(x + 1, y + 2, Gid(WallDoor));
    // A house needs a width of at least 3: first wall, door and last window. At exactly 3 this
    // stretch has no cells; at 2 the window would overwrite the door.
    g.Fill(x + 2, y + 2, width - 3, 1, Gid(WallPlain));
    g.Set(x + width - 1, y + 2, Gid(WallWindow) | Mirrored);
}

void LayMarket(Grid& g)
{
    using namespace buildings;
    // Each quarter is turned so that its circle's centre falls on the corner shared by the four
    // cells, (336, 96) in pixels. The flags are or-ed onto the id, and both together give a half
    // turn.
    g.Set(20, 5, Gid(FountainQuarter));
    g.Set(21, 5, Gid(FountainQuarter) | Mirrored);
    g.Set(20, 6, Gid(FountainQuarter) | Flipped);
    g.Set(21, 6, Gid(FountainQuarter) | Flipped | Mirrored);
    for (const int x : {18, 23}) {
        g.Set(x, 3, Gid(StallAwning));
        g.Set(x + 1, 3, Gid(StallAwning) | Mirrored);
        g.Set(x, 4, Gid(StallCounter));
        g.Set(x + 1, 4, Gid(StallCounter) | Mirrored);
    }
    g.Set(17, 8, Gid(Barrel));
    g.Set(24, 8, Gid(Crate));
}

Grid Buildings()
{
    using namespace buildings;
    Grid g(Width, Height);
    LayHouse(g, 3, 2, 4, 0, 2, WallWindow);
    LayHouse(g, 9, 5, 3, 1, 1, WallWindow);
    LayHouse(g, 24, 12, 4, 1, 1, WallSign);
    LayMarket(g);
    g.Fill(18, 16, 5, 1, Gid(StoneWall));
    g.Set(10, 13, Gid(Well));
    g.Set(2, 4, Gid(Barrel));
    g.Set(12, 11, Gid(Bench));
    g.Set(1, 6, Gid(Haystack));
    g.Set(7, 6, Gid(Haystack) | Mirrored);
    return g;
}

void WriteTilesets(XmlWriter& w, const TileSheet& buildingSheet, const TileSheet& propSheet)
{
    // The shared tileset is only referred to; its size and image stay in the TSX. The two below
    // are embedded and carry their own.
    w.Leaf("tileset", {{"firstgid", 1}, {"source", "tilesets/terrain.tsx"}});
    w.Open("tileset", {{"firstgid", BuildingsFirstGid}, {"name", "Buildings"}, {"tilewidth", 16}, {"tileheight", 16},
                       {"tilecount", buildingSheet.TileCount()}, {"columns", buildings::Columns}});
    w.Properties({{"style", "", "timber frame"}});
    w.Leaf("image", {{"source", "town_buildings.png"}, {"width", buildingSheet.ImageWidth()},
                     {"height", buildingSheet.ImageHeight()}});
    // Tile elements inside a tileset use the local id, 5 for the door, not the global one.
    w.Open("tile", {{"id", buildings::WallDoor}});
    w.Properties({{"enterable", "bool", "true"}});
    w.Close();
    w.Close();
    w.Open("tileset", {{"firstgid", PropsFirstGid}, {"name", "Tall props"}, {"tilewidth", 16}, {"tileheight", 32},
                       {"tilecount", propSheet.TileCount()}, {"columns", props::Columns}});
    // Shifts the drawn props 2 pixels left and 4 down from where their objects stand.
    w.Leaf("tileoffset", {{"x", -2}, {"y", 4}});
    w.Leaf("image", {{"source", "town_props.png"}, {"width", propSheet.ImageWidth()},
                     {"height", propSheet.ImageHeight()}});
    w.Open("tile", {{"id", props::LampPost}});
    w.Properties({{"light_radius", "int", "48"}});
    w.Close();
    w.Close();
}

void WriteObjects(XmlWriter& w)
{
    w.Open("objectgroup", {{"id", 3}, {"name", "Objects"}, {"draworder", "topdown"}});
    w.Properties({{"purpose", "", "logic"}});
    w.Leaf("object", {{"id", 1}, {"name", "Market square"}, {"type", "area"}, {"x", 272}, {"y", 48}, {"width", 128},
                      {"height", 96}});
    w.Open("object", {{"id", 2}, {"name", "Fountain"}, {"type", "obstacle"}, {"x", 320}, {"y", 80}, {"width", 32},
                      {"height", 32}});
    w.Leaf("ellipse");
    w.Close();
    // The centre of the crossing at cell (14, 10): 14 * 16 + 8 and 10 * 16 + 8.
    w.Open("object", {{"id", 3}, {"name", "Player start"}, {"type", "spawn"}, {"x", 232}, {"y", 168}});
    w.Properties({{"facing", "", "south"}});
    w.Leaf("point");
    w.Close();
    w.Open("object", {{"id", 4}, {"name", "Pond"}, {"type", "water"}, {"x", 48}, {"y", 208}});
    // Points are relative to the object's position, here cell (3, 13). The outline spans 6 x 5
    // cells and cuts diagonally across the corners that LayPond leaves as grass.
    w.Leaf("polygon", {{"points", "0,16 16,0 80,0 96,16 96,64 80,80 16,80 0,64"}});
    w.Close();
    w.Open("object", {{"id", 5}, {"name", "Guard patrol"}, {"type", "path"}, {"x", 232}, {"y", 24}});
    // Runs down the vertical path from cell (14, 1) to the crossing, right along the horizontal
    // one to (27, 10), then up to (27, 7).
    w.Leaf("polyline", {{"points", "0,0 0,144 208,144 208,96"}});
    w.Close();
    // A tile object's position is its bottom-left corner, unlike the rectangles above: y 304 with
    // height 32 covers 272 to 304, before the tileset's offset.
    w.Leaf("object", {{"id", 6}, {"name", "Oak"}, {"gid", Gid(props::Oak)}, {"x", 128}, {"y", 304}, {"width", 16},
                      {"height", 32}});
    w.Open("object", {{"id", 7}, {"name", "Lamp"}, {"gid", Gid(props::LampPost) | Mirrored}, {"x", 216}, {"y", 152},
                      {"width", 16}, {"height", 32}});
    w.Properties({{"lit", "bool", "true"}});
    w.Close();
    w.Open("object", {{"id", 8}, {"name", "Welcome"}, {"x", 16}, {"y", 264}, {"width", 112}, {"height", 16}});
    w.TextElement("text", {{"pixelsize", 10}, {"wrap", 1}, {"color", "#ff3a2a1a"}}, "Welcome to Millbrook");
    w.Close();
    w.Leaf("object", {{"id", 9}, {"name", "Hidden stash"}, {"type", "secret"}, {"x", 456}, {"y", 296}, {"width", 16},
                      {"height", 16}, {"rotation", 45}, {"visible", 0}});
    w.Leaf("object", {{"id", 10}, {"name", "Pine"}, {"gid", Gid(props::Pine)}, {"x", 432}, {"y", 64}, {"width", 16},
                      {"height", 32}});
    w.Close();
}

} // namespace

void WriteTown(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "realistic";
    TileSheet buildingSheet(16, 16, buildings::Columns, buildings::Rows, 0, 0);
    DrawBuildingTiles(buildingSheet);
    buildingSheet.Save((folder / "town_buildings.png").string());
    TileSheet propSheet(16, 32, props::Columns, props::Rows, 0, 0);
    DrawPropTiles(propSheet);
    propSheet.Save((folder / "town_props.png").string());

    XmlWriter w;
    // The next ids must exceed those in use: layers 1 to 3 and objects 1 to 10.
    w.Open("map", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"orientation", "orthogonal"},
                   {"renderorder", "right-down"}, {"width", Width}, {"height", Height}, {"tilewidth", 16},
                   {"tileheight", 16}, {"infinite", 0}, {"backgroundcolor", "#5a8c3c"}, {"nextlayerid", 4},
                   {"nextobjectid", 11}});
    w.Properties({{"name", "", "Millbrook"}, {"population", "int", "120"}, {"has_market", "bool", "true"},
                  {"music", "file", "../music/town.ogg"}, {"tint", "color", "#ff80c0ff"},
                  {"gravity", "float", "9.81"}});
    WriteTilesets(w, buildingSheet, propSheet);
    w.Open("layer", {{"id", 1}, {"name", "Ground"}, {"width", Width}, {"height", Height}});
    w.Properties({{"walkable", "bool", "true"}});
    w.Data(Ground(), Encoding::Csv);
    w.Close();
    w.Open("layer", {{"id", 2}, {"name", "Buildings"}, {"width", Width}, {"height", Height}});
    w.Properties({{"z", "int", "1"}});
    w.Data(Buildings(), Encoding::Base64);
    w.Close();
    WriteObjects(w);
    w.Close();
    WriteFile(folder / "town.tmx", w.Text());
    // The JSON twin names the terrain tileset's JSON twin.
    WriteFile(folder / "town.tmj", TmxToJson(w.Text(), [](const std::string& source) {
                  // Swaps what follows the last dot: "tilesets/terrain.tsx" becomes
                  // "tilesets/terrain.tsj".
                  return source.substr(0, source.rfind('.')) + ".tsj";
              }));
}

} // namespace mktestdata
