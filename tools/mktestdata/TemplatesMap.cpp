// format/templates.tmx: objects placed from templates, as the editor saves them: each instance
// names its template and writes only what it changes. Every template exists as XML (.tx) and as
// JSON (.tj); the TMX map names some in each format and its JSON twin the others. Among them a
// tile template whose tileset (a firstgid of its own) the map has, one whose tileset the map
// lacks, an ellipse whose instances override its size and properties, a text, a point and a
// polyline.

#include "tools/mktestdata/FormatTilesets.hpp"

namespace mktestdata {
namespace {

constexpr int Width = 10, Height = 8;
// The sign template numbers its tileset from 21: its gid moves to the map's numbering.
constexpr uint32_t SignFirstGid = 21;

struct Template {
    const char* name; // file name without extension
    const char* mapFormat; // the extension the TMX map names it with; its twin names the other
    void (*write)(XmlWriter&);
};

void Sign(XmlWriter& w)
{
    w.Leaf("tileset", {{"firstgid", SignFirstGid}, {"source", "../tilesets/blocks.tsx"}});
    w.Open("object", {{"name", "Sign"}, {"type", "sign"}, {"gid", (SignFirstGid + blocks::Flag) | Mirrored},
                      {"width", 16}, {"height", 16}});
    w.Properties({{"size", "int", "2"}, {"text", "", "Welcome"}});
    w.Close();
}

// Its tileset is none of the map's.
void Coins(XmlWriter& w)
{
    w.Leaf("tileset", {{"firstgid", 1}, {"source", "../../realistic/tilesets/items.tsx"}});
    w.Open("object", {{"name", "Coins"}, {"type", "loot"}, {"gid", 4}, {"width", 16}, {"height", 16}});
    w.Properties({{"amount", "int", "25"}});
    w.Close();
}

void Zone(XmlWriter& w)
{
    w.Open("object", {{"name", "Zone"}, {"type", "area"}, {"width", 32}, {"height", 24}});
    w.Properties({{"kind", "", "meadow"}, {"level", "int", "1"}});
    w.Leaf("ellipse");
    w.Close();
}

void Note(XmlWriter& w)
{
    w.Open("object", {{"name", "Note"}, {"width", 64}, {"height", 20}});
    w.TextElement("text", {{"fontfamily", "serif"}, {"pixelsize", 12}, {"wrap", 1}, {"color", "#ff2040a0"},
                           {"halign", "center"}},
                  "Hello");
    w.Close();
}

void Spawn(XmlWriter& w)
{
    w.Open("object", {{"name", "Spawn"}, {"type", "spawn"}});
    w.Leaf("point");
    w.Close();
}

void Route(XmlWriter& w)
{
    w.Open("object", {{"name", "Route"}, {"rotation", 15}});
    w.Leaf("polyline", {{"points", "0,0 32,8 48,-8"}});
    w.Close();
}

const Template Templates[] = {
    {"sign", ".tx", Sign}, {"coins", ".tj", Coins}, {"zone", ".tx", Zone},
    {"note", ".tj", Note}, {"spawn", ".tx", Spawn}, {"route", ".tj", Route},
};

std::string File(const char* name, const char* extension) { return std::string("templates/") + name + extension; }

void WriteTemplateFiles(const std::filesystem::path& folder)
{
    for (const Template& t : Templates) {
        XmlWriter w;
        w.Open("template");
        t.write(w);
        w.Close();
        WriteFile(folder / File(t.name, ".tx"), w.Text());
        WriteFile(folder / File(t.name, ".tj"), testsupport::TemplateToJson(w.Text()));
    }
}

std::string Named(const char* name)
{
    for (const Template& t : Templates)
        if (std::string_view(t.name) == name)
            return File(name, t.mapFormat);
    throw std::logic_error(std::string("no template ") + name);
}

void WritePlaced(XmlWriter& w)
{
    w.Open("objectgroup", {{"id", 2}, {"name", "Placed"}});
    w.Leaf("object", {{"id", 1}, {"template", Named("sign")}, {"x", 16}, {"y", 32}});
    w.Open("object", {{"id", 2}, {"template", Named("sign")}, {"name", "Exit"}, {"x", 144}, {"y", 32}});
    w.Properties({{"text", "", "Goodbye"}});
    w.Close();
    w.Leaf("object", {{"id", 3}, {"template", Named("coins")}, {"x", 64}, {"y", 48}});
    w.Open("object", {{"id", 4}, {"template", Named("zone")}, {"x", 8}, {"y", 8}, {"width", 48}, {"height", 40}});
    w.Properties({{"extra", "", "yes"}, {"level", "int", "3"}});
    w.Close();
    // Only one of the two sizes: the template's size stays.
    w.Leaf("object", {{"id", 5}, {"template", Named("zone")}, {"x", 80}, {"y", 8}, {"width", 20}});
    w.Leaf("object", {{"id", 6}, {"template", Named("note")}, {"name", "Greeting"}, {"x", 8}, {"y", 96}});
    w.Leaf("object", {{"id", 7}, {"template", Named("spawn")}, {"x", 100}, {"y", 80}});
    w.Leaf("object", {{"id", 8}, {"template", Named("route")}, {"x", 20}, {"y", 110}, {"visible", 0}});
    w.Close();
}

Grid Ground()
{
    Grid g(Width, Height);
    g.Fill(0, 0, Width, Height, static_cast<uint32_t>(blocks::Grass) + 1);
    g.Fill(3, 5, 4, 2, static_cast<uint32_t>(blocks::Sand) + 1);
    return g;
}

} // namespace

void WriteTemplates(const std::filesystem::path& folder)
{
    WriteTemplateFiles(folder);
    XmlWriter w;
    w.Open("map", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"orientation", "orthogonal"},
                   {"renderorder", "right-down"}, {"width", Width}, {"height", Height}, {"tilewidth", 16},
                   {"tileheight", 16}, {"infinite", 0}, {"nextlayerid", 3}, {"nextobjectid", 9}});
    w.Leaf("tileset", {{"firstgid", 1}, {"source", "tilesets/blocks.tsx"}});
    w.Open("layer", {{"id", 1}, {"name", "Ground"}, {"width", Width}, {"height", Height}});
    w.Data(Ground(), Encoding::Csv);
    w.Close();
    WritePlaced(w);
    w.Close();
    WriteFile(folder / "templates.tmx", w.Text());
    // The twin names each template in the other format.
    WriteFile(folder / "templates.tmj", TmxToJson(w.Text(), [](const std::string& file) {
                  if (file.ends_with(".tx"))
                      return file.substr(0, file.size() - 3) + ".tj";
                  if (file.ends_with(".tj"))
                      return file.substr(0, file.size() - 3) + ".tx";
                  return file;
              }));
}

} // namespace mktestdata
