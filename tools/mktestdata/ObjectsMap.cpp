// format/objects.tmx: one object of every kind as Tiled 1.9 saves it (its class in "class"): a
// plain rectangle, an ellipse, a point, a polygon, a polyline, texts with every font attribute,
// with none and with a colour of three channels, a tile object turned both ways, and an object
// with neither size nor shape. The rectangle carries properties of every type, a class with a
// nested class and an enum among them.

#include "tools/mktestdata/FormatTilesets.hpp"

namespace mktestdata {
namespace {

constexpr int Width = 10, Height = 8;

void WriteClassProperties(XmlWriter& w)
{
    w.Open("properties");
    w.Open("property", {{"name", "door"}, {"type", "class"}, {"propertytype", "Door"}});
    w.Open("properties");
    w.Property({"locked", "bool", "true"});
    w.Open("property", {{"name", "size"}, {"type", "class"}, {"propertytype", "Size"}});
    w.Properties({{"height", "int", "2"}, {"width", "int", "1"}});
    w.Close();
    w.Close();
    w.Close();
    w.Leaf("property", {{"name", "empty"}, {"type", "class"}, {"propertytype", "Nothing"}});
    w.Leaf("property", {{"name", "facing"}, {"propertytype", "Direction"}, {"value", "north"}});
    w.Property({"script", "file", "scripts/door.lua"});
    w.Property({"target", "object", "3"});
    w.Property({"tint", "color", "#ff00ff00"});
    w.Property({"weight", "float", "2.5"});
    w.Close();
}

void WriteShapes(XmlWriter& w)
{
    w.Open("object", {{"id", 1}, {"name", "Plain box"}, {"class", "Trigger"}, {"x", 8}, {"y", 8}, {"width", 32},
                      {"height", 16}});
    WriteClassProperties(w);
    w.Close();
    w.Open("object", {{"id", 2}, {"name", "Round"}, {"x", 48}, {"y", 8}, {"width", 24}, {"height", 24}});
    w.Leaf("ellipse");
    w.Close();
    w.Open("object", {{"id", 3}, {"name", "Marker"}, {"class", "Spawn"}, {"x", 88}, {"y", 16}});
    w.Leaf("point");
    w.Close();
    w.Open("object", {{"id", 4}, {"name", "Fence"}, {"x", 8}, {"y", 40}, {"rotation", 30}});
    w.Leaf("polygon", {{"points", "0,0 24,0 24,16 0,16"}});
    w.Close();
    w.Open("object", {{"id", 5}, {"name", "Trail"}, {"x", 48}, {"y", 40}});
    w.Leaf("polyline", {{"points", "0,0 16,8 32,0"}});
    w.Close();
}

void WriteTexts(XmlWriter& w)
{
    w.Open("object", {{"id", 6}, {"name", "Title"}, {"x", 8}, {"y", 64}, {"width", 112}, {"height", 24}});
    w.TextElement("text", {{"fontfamily", "DejaVu Serif"}, {"pixelsize", 14}, {"wrap", 1}, {"color", "#c0ff8000"},
                           {"bold", 1}, {"italic", 1}, {"underline", 1}, {"strikeout", 1}, {"kerning", 0},
                           {"halign", "justify"}, {"valign", "bottom"}},
                  "Welcome to the format maps");
    w.Close();
    w.Open("object", {{"id", 7}, {"name", "Default text"}, {"x", 8}, {"y", 96}, {"width", 80}, {"height", 16}});
    w.TextElement("text", {}, "Plain");
    w.Close();
    w.Open("object", {{"id", 8}, {"name", "Right"}, {"x", 96}, {"y", 96}, {"width", 48}, {"height", 32}});
    w.TextElement("text", {{"color", "#3366ff"}, {"halign", "right"}, {"valign", "center"}}, "East");
    w.Close();
}

} // namespace

void WriteObjects(const std::filesystem::path& folder)
{
    XmlWriter w;
    w.Open("map", {{"version", "1.9"}, {"tiledversion", "1.9.2"}, {"orientation", "orthogonal"},
                   {"renderorder", "right-down"}, {"width", Width}, {"height", Height}, {"tilewidth", 16},
                   {"tileheight", 16}, {"infinite", 0}, {"nextlayerid", 2}, {"nextobjectid", 11}});
    w.Leaf("tileset", {{"firstgid", 1}, {"source", "tilesets/blocks.tsx"}});
    w.Open("objectgroup", {{"id", 1}, {"name", "Shapes"}});
    WriteShapes(w);
    WriteTexts(w);
    w.Leaf("object", {{"id", 9}, {"name", "Crate"}, {"gid", (blocks::Crate + 1u) | Mirrored | Flipped}, {"x", 128},
                      {"y", 48}, {"width", 16}, {"height", 16}});
    w.Leaf("object", {{"id", 10}, {"name", "Nothing"}, {"x", 120}, {"y", 8}});
    w.Close();
    w.Close();
    WriteFile(folder / "objects.tmx", w.Text());
    WriteFile(folder / "objects.tmj", TmxToJson(w.Text()));
}

} // namespace mktestdata
