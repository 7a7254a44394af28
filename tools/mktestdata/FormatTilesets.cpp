// format/tilesets/: blocks.tsx, the plain tileset of the orthogonal maps; garden.tsx (and its
// JSON twin), the same image with every tileset field of Tiled 1.10 (class, object alignment,
// render size, fill mode, grid, transformations, tile classes and wang sets of the three kinds);
// and the hexagon and diamond tilesets of the hexagonal and staggered maps.

#include "tools/mktestdata/FormatTilesets.hpp"

namespace mktestdata {
namespace {

// Put in front of the other attributes of each tileset written here.
const Attrs Version{{"version", "1.10"}, {"tiledversion", "1.10.2"}};

// Takes attrs by value and extends the copy, so the shared Version list stays as it is. Order is
// kept and repeated names are not merged.
Attrs With(Attrs attrs, const Attrs& more)
{
    attrs.insert(attrs.end(), more.begin(), more.end());
    return attrs;
}

// Expects the sheet to be drawn already: tile count and image size are read from it, so the
// tileset agrees with the picture. The image is named without a folder because both files lie side
// by side.
void WriteBlocks(const std::filesystem::path& folder, const TileSheet& sheet)
{
    XmlWriter w;
    w.Open("tileset", With(Version, {{"name", "Blocks"}, {"tilewidth", blocks::Size}, {"tileheight", blocks::Size},
                                     {"tilecount", sheet.TileCount()}, {"columns", blocks::Columns}}));
    w.Leaf("image", {{"source", "blocks.png"}, {"width", sheet.ImageWidth()}, {"height", sheet.ImageHeight()}});
    w.Close();
    WriteFile(folder / "blocks.tsx", w.Text());
}

// The editor writes a set's tiles in the order of their ids.
void WriteWangSets(XmlWriter& w)
{
    using namespace blocks;
    // The eight numbers of a wangid run clockwise from the top edge, edges and corners in turn.
    // Each is a colour's place in its set counted from 1, with 0 for none, so reordering the
    // wangcolor lines changes what the tiles mean.
    w.Open("wangsets");
    w.Open("wangset", {{"name", "Ground"}, {"type", "corner"}, {"tile", Grass}});
    w.Leaf("wangcolor", {{"name", "Grass"}, {"color", "#60a048"}, {"tile", Grass}, {"probability", 1}});
    w.Leaf("wangcolor", {{"name", "Water"}, {"class", "Liquid"}, {"color", "#4080c8"}, {"tile", Water},
                         {"probability", "0.5"}});
    w.Leaf("wangtile", {{"tileid", Grass}, {"wangid", "0,1,0,1,0,1,0,1"}});
    w.Leaf("wangtile", {{"tileid", Water}, {"wangid", "0,2,0,2,0,2,0,2"}});
    // Corners are the second, fourth, sixth and eighth numbers. Here top right and top left are 1,
    // Grass, and the two bottom ones 2, Water: sand is the tile between grass above and water
    // below.
    w.Leaf("wangtile", {{"tileid", Sand}, {"wangid", "0,1,0,2,0,2,0,1"}});
    w.Close();
    // A tile of -1 means that no tile stands for the set. An edge set uses the other four places:
    // stone below joins at top and bottom, brick on all four sides.
    w.Open("wangset", {{"name", "Walls"}, {"class", "Barrier"}, {"type", "edge"}, {"tile", -1}});
    w.Properties({{"solid", "bool", "true"}});
    w.Leaf("wangcolor", {{"name", "Brick"}, {"color", "#aa4632"}, {"tile", Brick}, {"probability", 1}});
    w.Leaf("wangtile", {{"tileid", Stone}, {"wangid", "1,0,0,0,1,0,0,0"}});
    w.Leaf("wangtile", {{"tileid", Brick}, {"wangid", "1,0,1,0,1,0,1,0"}});
    w.Close();
    w.Open("wangset", {{"name", "Paths"}, {"type", "mixed"}, {"tile", Wood}});
    w.Leaf("wangcolor", {{"name", "Planks"}, {"color", "#96683c"}, {"tile", Wood}, {"probability", 1}});
    // A mixed set may use both kinds of place: this tile has the top edge and the two corners
    // beside it.
    w.Leaf("wangtile", {{"tileid", Wood}, {"wangid", "1,1,0,0,0,0,0,1"}});
    w.Close();
    w.Close();
}

void WriteGarden(const std::filesystem::path& folder, const TileSheet& sheet)
{
    using namespace blocks;
    XmlWriter w;
    w.Open("tileset", With(Version, {{"name", "Garden"}, {"class", "Nature"}, {"tilewidth", Size}, {"tileheight", Size},
                                     {"tilecount", sheet.TileCount()}, {"columns", Columns},
                                     {"objectalignment", "bottom"}, {"tilerendersize", "grid"},
                                     {"fillmode", "preserve-aspect-fit"}}));
    w.Leaf("tileoffset", {{"x", 2}, {"y", -4}});
    w.Leaf("grid", {{"orientation", "isometric"}, {"width", 32}, {"height", 16}});
    w.Leaf("transformations", {{"hflip", 1}, {"vflip", 0}, {"rotate", 1}, {"preferuntransformed", 1}});
    w.Properties({{"season", "", "spring"}});
    // Points at the image of blocks.tsx; no picture is written for this tileset.
    w.Leaf("image", {{"source", "blocks.png"}, {"width", sheet.ImageWidth()}, {"height", sheet.ImageHeight()}});
    w.Leaf("tile", {{"id", Grass}, {"type", "Ground"}, {"probability", "0.5"}});
    w.Open("tile", {{"id", Crate}, {"type", "Box"}});
    w.Properties({{"loot", "int", "3"}});
    w.Close();
    WriteWangSets(w);
    w.Close();
    WriteFile(folder / "garden.tsx", w.Text());
    // Converted from the finished XML, after the root element is closed, so a change to the
    // tileset above reaches both files.
    WriteFile(folder / "garden.tsj", TsxToJson(w.Text()));
}

// Writes one picture and its tileset. The name is what the tileset is called, while file is the
// stem shared by the .png and the .tsx.
void WriteHexes(const std::filesystem::path& folder, const char* name, const char* file, HexShape shape, int width,
                int height)
{
    // One row with a column for each kind of land. DrawHexTiles puts corners at fixed places, x 8
    // and 24 for Flat and y 8 and 24 for Pointed, so those shapes are symmetric only if that side
    // is 32 pixels long.
    TileSheet sheet(width, height, hexes::Columns, 1, 0, 0);
    DrawHexTiles(sheet, shape);
    sheet.Save((folder / (std::string(file) + ".png")).string());
    XmlWriter w;
    w.Open("tileset", With(Version, {{"name", name}, {"tilewidth", width}, {"tileheight", height},
                                     {"tilecount", sheet.TileCount()}, {"columns", hexes::Columns}}));
    w.Leaf("image", {{"source", std::string(file) + ".png"}, {"width", sheet.ImageWidth()},
                     {"height", sheet.ImageHeight()}});
    w.Close();
    WriteFile(folder / (std::string(file) + ".tsx"), w.Text());
}

} // namespace

// The block sheet is drawn and saved once, then lent to both tilesets that use it. Drawing must
// come before Save, or the picture would lack the blocks.
void WriteFormatTilesets(const std::filesystem::path& folder)
{
    TileSheet sheet(blocks::Size, blocks::Size, blocks::Columns, blocks::Rows, 0, 0);
    DrawBlockTiles(sheet);
    sheet.Save((folder / "blocks.png").string());
    WriteBlocks(folder, sheet);
    WriteGarden(folder, sheet);
    WriteHexes(folder, "Flat hexes", "hex_flat", HexShape::Flat, hexes::FlatWidth, hexes::FlatHeight);
    WriteHexes(folder, "Pointed hexes", "hex_pointed", HexShape::Pointed, hexes::PointedWidth, hexes::PointedHeight);
    WriteHexes(folder, "Diamonds", "diamonds", HexShape::Diamond, hexes::DiamondWidth, hexes::DiamondHeight);
}

} // namespace mktestdata
