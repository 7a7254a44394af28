// format/groups.tmx: layers inside groups, as the editor nests them: a group with an offset,
// opacity, tint, parallax, class and properties holding a locked, tinted tile layer with
// fractional offsets, a hidden group three deep with an object group and a group holding a
// repeated image layer, and an object group; a top layer with parallax after it, and an empty
// group last.

#include "tools/mktestdata/FormatTilesets.hpp"

namespace mktestdata {
namespace {

constexpr int Width = 8, Height = 6;

uint32_t Gid(blocks::Tile tile) { return static_cast<uint32_t>(tile) + 1; }

Grid Ground()
{
    Grid g(Width, Height);
    g.Fill(0, 0, Width, Height, Gid(blocks::Grass));
    g.Fill(0, 4, Width, 2, Gid(blocks::Water));
    return g;
}

Grid Path()
{
    Grid g(Width, Height);
    g.Fill(1, 2, 6, 1, Gid(blocks::Sand));
    g.Set(6, 1, Gid(blocks::Sand) | Mirrored);
    return g;
}

Grid Top()
{
    Grid g(Width, Height);
    g.Set(7, 5, Gid(blocks::Crate));
    g.Set(0, 0, Gid(blocks::Leaves) | Flipped);
    return g;
}

void WriteHidden(XmlWriter& w)
{
    w.Open("group", {{"id", 4}, {"name", "Hidden"}, {"visible", 0}});
    w.Open("objectgroup", {{"id", 5}, {"name", "Secrets"}});
    w.Leaf("object", {{"id", 1}, {"name", "Vault"}, {"x", 16}, {"y", 16}, {"width", 32}, {"height", 16}});
    w.Open("object", {{"id", 2}, {"name", "Key"}, {"x", 100}, {"y", 20}});
    w.Leaf("point");
    w.Close();
    w.Close();
    w.Open("group", {{"id", 6}, {"name", "Deeper"}, {"opacity", "0.5"}});
    w.Open("imagelayer", {{"id", 7}, {"name", "Fog"}, {"repeatx", 1}, {"repeaty", 1}});
    w.Leaf("image", {{"source", "tilesets/blocks.png"}, {"width", 64}, {"height", 48}});
    w.Close();
    w.Close();
    w.Close();
}

void WriteWorld(XmlWriter& w)
{
    w.Open("group", {{"id", 2}, {"name", "World"}, {"class", "Zone"}, {"offsetx", 4}, {"offsety", -2},
                     {"opacity", "0.75"}, {"tintcolor", "#ff80c0ff"}, {"parallaxx", "0.5"}, {"parallaxy", "0.8"}});
    w.Properties({{"zone", "", "meadow"}});
    w.Open("layer", {{"id", 3}, {"name", "Path"}, {"class", "Road"}, {"width", Width}, {"height", Height},
                     {"locked", 1}, {"tintcolor", "#80ffffff"}, {"offsetx", "1.5"}, {"offsety", "-2.25"}});
    w.Data(Path(), Encoding::Base64Zlib);
    w.Close();
    WriteHidden(w);
    w.Open("objectgroup", {{"id", 8}, {"name", "Signs"}});
    w.Leaf("object", {{"id", 3}, {"name", "Goal"}, {"gid", Gid(blocks::Flag)}, {"x", 96}, {"y", 32}, {"width", 16},
                      {"height", 16}});
    w.Close();
    w.Close();
}

} // namespace

void WriteGroups(const std::filesystem::path& folder)
{
    XmlWriter w;
    w.Open("map", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"class", "Level"}, {"orientation", "orthogonal"},
                   {"renderorder", "right-down"}, {"width", Width}, {"height", Height}, {"tilewidth", 16},
                   {"tileheight", 16}, {"infinite", 0}, {"parallaxoriginx", 8}, {"parallaxoriginy", -4},
                   {"nextlayerid", 11}, {"nextobjectid", 4}});
    w.Leaf("tileset", {{"firstgid", 1}, {"source", "tilesets/blocks.tsx"}});
    w.Open("layer", {{"id", 1}, {"name", "Ground"}, {"width", Width}, {"height", Height}});
    w.Data(Ground(), Encoding::Csv);
    w.Close();
    WriteWorld(w);
    w.Open("layer", {{"id", 9}, {"name", "Top"}, {"width", Width}, {"height", Height}, {"parallaxx", "1.25"},
                     {"parallaxy", "1.25"}});
    w.Data(Top(), Encoding::Csv);
    w.Close();
    w.Leaf("group", {{"id", 10}, {"name", "Empty"}});
    w.Close();
    WriteFile(folder / "groups.tmx", w.Text());
    WriteFile(folder / "groups.tmj", TmxToJson(w.Text()));
}

} // namespace mktestdata
