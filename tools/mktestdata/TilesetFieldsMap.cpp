// format/tilesets.tmx: the tileset fields of Tiled 1.9 and 1.10 in use: garden.tsx (class, object
// alignment, render size, fill mode, tile offset, grid, transformations, tile classes, wang sets)
// and an embedded collection of tiles cut from one image by sub-rectangles, one with a class; a
// map class and background colour, image layers repeated along x and along y, and tile objects
// of both tilesets. The JSON twin names garden.tsj.

#include "tools/mktestdata/FormatTilesets.hpp"

namespace mktestdata {
namespace {

constexpr int Width = 8, Height = 6;
constexpr uint32_t CutoutsFirstGid = 13;

enum Cutout : uint32_t { Wide, Tall, Whole };

uint32_t Gid(blocks::Tile tile) { return static_cast<uint32_t>(tile) + 1; }
uint32_t Gid(Cutout tile) { return tile + CutoutsFirstGid; }

void WriteCutouts(XmlWriter& w)
{
    w.Open("tileset", {{"firstgid", CutoutsFirstGid}, {"name", "Cutouts"}, {"class", "Pieces"}, {"tilewidth", 32},
                       {"tileheight", 32}, {"tilecount", 3}, {"columns", 0}});
    w.Leaf("grid", {{"orientation", "orthogonal"}, {"width", 1}, {"height", 1}});
    const Attrs image{{"source", "tilesets/blocks.png"}, {"width", 64}, {"height", 48}};
    w.Open("tile", {{"id", Wide}, {"x", 0}, {"y", 0}, {"width", 32}, {"height", 16}});
    w.Leaf("image", image);
    w.Close();
    w.Open("tile", {{"id", Tall}, {"type", "Pillar"}, {"x", 16}, {"y", 16}, {"width", 16}, {"height", 32}});
    w.Leaf("image", image);
    w.Close();
    w.Open("tile", {{"id", Whole}});
    w.Leaf("image", image);
    w.Close();
    w.Close();
}

Grid Garden()
{
    using namespace blocks;
    Grid g(Width, Height);
    g.Fill(0, 0, Width, Height, Gid(Grass));
    g.Fill(2, 2, 3, 2, Gid(Water));
    g.Set(6, 1, Gid(Brick));
    g.Set(6, 2, Gid(Stone) | Mirrored);
    g.Set(1, 5, Gid(Tall));
    return g;
}

void WriteImageLayer(XmlWriter& w, int id, const char* name, const char* repeat, int offsetY)
{
    // The editor writes both offsets where one is not 0 (and Tiled 1.8 reads an image layer's
    // offsets only so).
    w.Open("imagelayer", {{"id", id}, {"name", name}, {"offsetx", 0}, {"offsety", offsetY}, {repeat, 1}});
    w.Leaf("image", {{"source", "tilesets/blocks.png"}, {"width", 64}, {"height", 48}});
    w.Close();
}

} // namespace

void WriteTilesetFields(const std::filesystem::path& folder)
{
    XmlWriter w;
    w.Open("map", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"class", "Overworld"},
                   {"orientation", "orthogonal"}, {"renderorder", "right-down"}, {"width", Width},
                   {"height", Height}, {"tilewidth", 16}, {"tileheight", 16}, {"infinite", 0},
                   {"backgroundcolor", "#203040"}, {"nextlayerid", 5}, {"nextobjectid", 3}});
    w.Leaf("tileset", {{"firstgid", 1}, {"source", "tilesets/garden.tsx"}});
    WriteCutouts(w);
    w.Open("layer", {{"id", 1}, {"name", "Garden"}, {"width", Width}, {"height", Height}});
    w.Data(Garden(), Encoding::Csv);
    w.Close();
    WriteImageLayer(w, 2, "Sky", "repeatx", -48);
    WriteImageLayer(w, 3, "Wall", "repeaty", 0);
    w.Open("objectgroup", {{"id", 4}, {"name", "Things"}});
    w.Leaf("object", {{"id", 1}, {"name", "Box"}, {"gid", Gid(blocks::Crate)}, {"x", 32}, {"y", 80}, {"width", 16},
                      {"height", 16}});
    w.Leaf("object", {{"id", 2}, {"name", "Banner"}, {"gid", Gid(Wide)}, {"x", 64}, {"y", 32}, {"width", 32},
                      {"height", 16}});
    w.Close();
    w.Close();
    WriteFile(folder / "tilesets.tmx", w.Text());
    WriteFile(folder / "tilesets.tmj", TmxToJson(w.Text(), [](const std::string& source) {
                  return source.ends_with(".tsx") ? source.substr(0, source.size() - 4) + ".tsj" : source;
              }));
}

} // namespace mktestdata
