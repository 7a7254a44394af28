// realistic/islands.tmx: three islands in a sea of 32 x 24 cells of 16 pixels. The shared
// terrain TSX and an embedded harbour tileset, every tile layer in Base64 with zlib (one with
// an offset and opacity), a compass image layer, and map properties of every type, among them
// a class property with nested members and one whose value is element text.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Tilesets.hpp"

namespace mktestdata {
namespace {

// Map size in cells. The grids, the map element and the tile layers all take it from here; at 16
// pixels a cell the map measures 512 x 384 pixels, which the object and compass coordinates below
// assume.
constexpr int Width = 32, Height = 24;
// Global tile ids are shared by the tilesets of a map, and 0 means an empty cell. Terrain starts
// at 1, so its tiles must fit in 1 to 32 or they would run into the harbour range.
constexpr uint32_t HarbourFirstGid = 33;

// The 1 must equal the terrain firstgid written in WriteTilesets; local tile 0 becomes gid 1,
// which keeps it apart from an empty cell.
uint32_t Gid(terrain::Tile tile) { return static_cast<uint32_t>(tile) + 1; }
// The enum type picks the overload, so harbour tile 2 gives 35 where terrain tile 2 gives 3.
uint32_t Gid(harbour::Tile tile) { return static_cast<uint32_t>(tile) + HarbourFirstGid; }

struct Island {
    int left, top, right, bottom; // inclusive
};
// Greenholm is 8 x 7 cells, Saltrock 9 x 8 and GullRock 3 x 3, because both ends count.
constexpr Island Greenholm{4, 4, 11, 10}, Saltrock{19, 12, 27, 19}, GullRock{23, 3, 25, 5};

Grid Sea()
{
    Grid g(Width, Height);
    g.Fill(0, 0, Width, Height, Gid(terrain::DeepWater));
    // Shallow water reaches one cell beyond the shore. Inclusive bounds need +1 and the two extra
    // sides +2: Greenholm gives a 10 x 9 block from cell (3, 3). It must come after the deep
    // water, which it overwrites.
    for (const Island& i : {Greenholm, Saltrock, GullRock})
        g.Fill(i.left - 1, i.top - 1, i.right - i.left + 3, i.bottom - i.top + 3, Gid(terrain::WaterA));
    return g;
}

// Sand all round, grass inside.
void LayIsland(Grid& g, const Island& i)
{
    // Sand covers the whole rectangle first, then grass replaces the interior and leaves a rim one
    // cell wide. Greenholm gets 6 x 5 cells of grass from (5, 5). An island needs at least three
    // cells each way to have any grass.
    g.Fill(i.left, i.top, i.right - i.left + 1, i.bottom - i.top + 1, Gid(terrain::Sand));
    g.Fill(i.left + 1, i.top + 1, i.right - i.left - 1, i.bottom - i.top - 1, Gid(terrain::Grass));
}

Grid Land()
{
    using namespace terrain;
    Grid g(Width, Height);
    LayIsland(g, Greenholm);
    LayIsland(g, Saltrock);
    // GullRock stays all sand; the literal 3 x 3 has to follow its rectangle if that changes.
    g.Fill(GullRock.left, GullRock.top, 3, 3, Gid(Sand));
    g.Set(9, 6, Gid(Rock));
    g.Set(6, 8, Gid(Bush));
    g.Set(7, 5, Gid(Stump));
    g.Set(8, 8, Gid(RedFlowers));
    g.Set(5, 7, Gid(GrassFlowers));
    g.Set(23, 13, Gid(PathEndS));
    g.Set(23, 14, Gid(PathV));
    // The crossing at (23, 15) joins arms laid cell by cell: west to column 20, east to column 25,
    // south to row 18, and north to the dead end at row 13, whose only arm points south.
    g.Set(23, 15, Gid(PathCross));
    g.Fill(20, 15, 3, 1, Gid(PathH));
    g.Fill(24, 15, 2, 1, Gid(PathH));
    g.Fill(23, 16, 1, 3, Gid(PathV));
    // A cliff needs two rows, the face directly below the top. Row 18 is the last grass row of
    // Saltrock and row 19 its southern sand.
    g.Fill(20, 18, 3, 1, Gid(CliffTop));
    g.Fill(20, 19, 3, 1, Gid(CliffFace));
    g.Fill(25, 16, 2, 2, Gid(TallGrass));
    g.Set(26, 13, Gid(Bush));
    g.Set(25, 5, Gid(Rock));
    return g;
}

Grid Harbour()
{
    using namespace harbour;
    Grid g(Width, Height);
    // This pier starts at column 12, the first cell east of Greenholm, and ends at column 15. The
    // other one runs west from Saltrock, so its end tile is mirrored.
    g.Fill(12, 7, 3, 1, Gid(DockH));
    g.Set(15, 7, Gid(DockEnd));
    g.Fill(17, 16, 2, 1, Gid(DockH));
    // Flip flags are OR-ed in after the first gid has been added, since they are bits of the
    // finished gid and not part of the tile number.
    g.Set(16, 16, Gid(DockEnd) | Mirrored);
    g.Set(14, 8, Gid(Rowboat));
    g.Set(16, 6, Gid(Sailboat) | Mirrored);
    g.Set(15, 17, Gid(Sailboat));
    g.Set(28, 21, Gid(Rowboat) | Flipped);
    g.Set(17, 9, Gid(Buoy));
    g.Set(29, 11, Gid(Buoy));
    g.Set(24, 4, Gid(Lighthouse));
    g.Set(21, 14, Gid(Hut));
    g.Set(7, 6, Gid(Hut) | Mirrored);
    // The first element names std::tuple and so fixes the element type for the bare braces after
    // it; 0u matches the unsigned flags and leaves the palm unturned.
    for (const auto& [x, y, flags] : {std::tuple{5, 5, 0u}, {10, 9, Mirrored}, {26, 18, 0u}, {19, 12, 0u}})
        g.Set(x, y, Gid(Palm) | flags);
    return g;
}

void WriteMapProperties(XmlWriter& w)
{
    w.Open("properties");
    // The flagship value is an object id and must stay equal to the id of the Flagship object in
    // WriteNavigation. The colour has its alpha first, so ff is opaque.
    const Prop plain[] = {{"title", "", "The Emerald Isles"}, {"islands", "int", "3"}, {"sea_level", "float", "-0.25"},
                          {"explored", "bool", "false"}, {"sea_colour", "color", "#ff2860a8"},
                          {"chart", "file", "compass.png"}, {"flagship", "object", "7"}};
    for (const Prop& p : plain)
        w.Property(p);
    w.Open("property", {{"name", "weather"}, {"type", "class"}, {"propertytype", "Weather"}});
    w.Properties({{"wind", "int", "12"}, {"fog", "bool", "true"}});
    w.Close();
    // The line break is why this value is element text: an XML parser turns a literal newline
    // inside an attribute into a space.
    w.TextElement("property", {{"name", "legend"}}, "Dotted lines are trade routes.\nCrosses mark wrecks.");
    w.Close();
}

void WriteTilesets(XmlWriter& w, const TileSheet& sheet)
{
    // An external tileset carries just its first gid and its path relative to the map; the rest is
    // read from the TSX.
    w.Leaf("tileset", {{"firstgid", 1}, {"source", "tilesets/terrain.tsx"}});
    w.Open("tileset", {{"firstgid", HarbourFirstGid}, {"name", "Harbour"}, {"tilewidth", 16}, {"tileheight", 16},
                       {"tilecount", sheet.TileCount()}, {"columns", harbour::Columns}});
    w.Leaf("image", {{"source", "islands_harbour.png"}, {"width", sheet.ImageWidth()},
                     {"height", sheet.ImageHeight()}});
    // Tile ids inside a tileset are local, so no first gid is added here.
    w.Open("tile", {{"id", harbour::Rowboat}});
    w.Properties({{"seats", "int", "2"}});
    w.Close();
    w.Open("tile", {{"id", harbour::Lighthouse}});
    w.Properties({{"range", "float", "12.5"}});
    w.Close();
    w.Close();
}

void WriteTileLayer(XmlWriter& w, int id, const char* name, const Grid& grid, const Attrs& extra = {})
{
    Attrs attrs{{"id", id}, {"name", name}, {"width", Width}, {"height", Height}};
    // Extra attributes are appended without a check for duplicates, so they must not repeat the
    // four above; XML forbids an attribute twice in one element.
    attrs.insert(attrs.end(), extra.begin(), extra.end());
    w.Open("layer", attrs);
    w.Data(grid, Encoding::Base64Zlib);
    w.Close();
}

void WriteCompass(XmlWriter& w, int size)
{
    // With a size of 48 the image ends at 504, 376, which leaves 8 pixels to the right and bottom
    // edges of the map.
    w.Open("imagelayer", {{"id", 4}, {"name", "Compass"}, {"opacity", "0.8"}, {"offsetx", 456}, {"offsety", 328}});
    w.Leaf("image", {{"source", "compass.png"}, {"width", size}, {"height", size}});
    w.Properties({{"decor", "bool", "true"}});
    w.Close();
}

void WriteNavigation(XmlWriter& w)
{
    w.Open("objectgroup", {{"id", 5}, {"name", "Navigation"}, {"offsetx", 4}, {"offsety", -2}});
    // Points are relative to the object's position. 64, 64 is the corner of cell (4, 4), and the
    // outline is 112 high, the seven rows of Greenholm.
    w.Open("object", {{"id", 1}, {"name", "Greenholm"}, {"type", "island"}, {"x", 64}, {"y", 64}});
    w.Leaf("polygon", {{"points", "0,0 128,0 144,48 112,112 16,112 -16,48"}});
    w.Close();
    w.Open("object", {{"id", 2}, {"name", "Trade route"}, {"type", "route"}, {"x", 208}, {"y", 120}});
    w.Leaf("polyline", {{"points", "0,0 64,-32 160,16 224,96"}});
    w.Close();
    w.Open("object", {{"id", 3}, {"name", "Port Emerald"}, {"type", "port"}, {"x", 200}, {"y", 150}});
    w.Properties({{"berths", "int", "3"}});
    w.Leaf("point");
    w.Close();
    w.Open("object", {{"id", 4}, {"name", "Whirlpool"}, {"type", "hazard"}, {"x", 400}, {"y", 40}, {"width", 48},
                      {"height", 48}});
    w.Properties({{"strength", "float", "0.75"}});
    w.Leaf("ellipse");
    w.Close();
    w.Leaf("object", {{"id", 5}, {"name", "Reef"}, {"type", "hazard"}, {"x", 240}, {"y", 320}, {"width", 96},
                      {"height", 24},
                      {"rotation", -15}});
    // A tile object on an orthogonal map is placed by its bottom-left corner, so the wreck covers
    // y 336 to 352. Its gid carries flip flags just as a layer cell does.
    w.Leaf("object", {{"id", 6}, {"name", "Wreck"}, {"gid", Gid(harbour::Sailboat) | Flipped}, {"x", 112}, {"y", 352},
                      {"width", 16}, {"height", 16}});
    w.Leaf("object", {{"id", 7}, {"name", "Flagship"}, {"gid", Gid(harbour::Sailboat)}, {"x", 320}, {"y", 176},
                      {"width", 16}, {"height", 16}});
    w.Open("object", {{"id", 8}, {"name", "Here be dragons"}, {"x", 400}, {"y", 300}, {"width", 96}, {"height", 20}});
    w.TextElement("text", {{"fontfamily", "serif"}, {"italic", 1}, {"wrap", 1}}, "Here be dragons");
    w.Close();
    w.Close();
}

} // namespace

void WriteIslands(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "realistic";
    TileSheet sheet(16, 16, harbour::Columns, harbour::Rows, 0, 0);
    DrawHarbourTiles(sheet);
    sheet.Save((folder / "islands_harbour.png").string());
    constexpr int CompassSize = 48;
    SavePng(DrawCompass(CompassSize).get(), (folder / "compass.png").string());

    XmlWriter w;
    // The next ids must exceed those in use: layers take 1 to 5 and objects 1 to 8. Raise them
    // when adding either.
    w.Open("map", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"orientation", "orthogonal"},
                   {"renderorder", "right-down"}, {"width", Width}, {"height", Height}, {"tilewidth", 16},
                   {"tileheight", 16}, {"infinite", 0}, {"nextlayerid", 6}, {"nextobjectid", 9}});
    WriteMapProperties(w);
    WriteTilesets(w, sheet);
    // Layers are drawn in document order, so the sea has to come first and the harbour after the
    // land.
    WriteTileLayer(w, 1, "Sea", Sea());
    WriteTileLayer(w, 2, "Land", Land());
    WriteTileLayer(w, 3, "Harbour", Harbour(), {{"opacity", "0.9"}, {"offsety", -4}});
    WriteCompass(w, CompassSize);
    WriteNavigation(w);
    w.Close();
    WriteFile(folder / "islands.tmx", w.Text());
    // The JSON twin names the TSX tileset, as the TMX map does.
    WriteFile(folder / "islands.tmj", TmxToJson(w.Text()));
}

} // namespace mktestdata
