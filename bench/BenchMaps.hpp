#pragma once
// Deterministic TMX maps for the load benchmark, written the way the Tiled editor lays them out.

#include "testsupport/XmlWriter.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace benchmaps {

using testsupport::Encoding;

// xorshift64*: the same cells on every machine and every run.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t Next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }

private:
    uint64_t state_;
};

// One layer's cells as a painted map has them: runs of the same tile, mostly from the first few
// dozen tiles, now and then a rarer tile, a few mirrored or flipped cells, and upper layers that
// are mostly empty.
inline std::vector<uint32_t> MakeLayerCells(int layerIndex, int width, int height)
{
    static constexpr uint32_t fillPercent[] = {100, 40, 15, 5};
    Random random(0x9E3779B97F4A7C15ull + static_cast<uint64_t>(layerIndex));
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<uint32_t> cells;
    cells.reserve(count);
    while (cells.size() < count) {
        const uint32_t run = 1 + random.Below(24);
        uint32_t value = 0;
        if (random.Below(100) < fillPercent[layerIndex % 4]) {
            value = random.Below(16) == 0 ? 49 + random.Below(976) : 1 + random.Below(48);
            const uint32_t flags = random.Below(64);
            if (flags < 2)
                value |= 0x80000000u;
            else if (flags < 3)
                value |= 0x40000000u;
            else if (flags < 4)
                value |= 0xC0000000u;
        }
        for (uint32_t i = 0; i < run && cells.size() < count; ++i)
            cells.push_back(value);
    }
    return cells;
}

// The map element as the editor writes it, with a tile size of 32.
inline testsupport::Attrs MapAttributes(int width, int height)
{
    return {{"version", "1.2"}, {"tiledversion", "1.2.4"}, {"orientation", "orthogonal"}, {"renderorder", "right-down"},
            {"width", width}, {"height", height}, {"tilewidth", 32}, {"tileheight", 32}, {"infinite", 0},
            {"nextlayerid", 5}, {"nextobjectid", 1}};
}

// One embedded tileset and four tile layers of `size` x `size` cells in one encoding. Compressed
// layers are made at zlib's default level, as the editor makes them.
inline std::string MakeTileLayerMap(int size, Encoding encoding)
{
    testsupport::XmlWriter xml;
    xml.Open("map", MapAttributes(size, size));
    xml.Open("tileset", {{"firstgid", 1}, {"name", "terrain"}, {"tilewidth", 32}, {"tileheight", 32}, {"tilecount", 1024},
                         {"columns", 32}});
    xml.Leaf("image", {{"source", "terrain.png"}, {"width", 1024}, {"height", 1024}});
    xml.Close();
    for (int layer = 0; layer < 4; ++layer) {
        testsupport::Attrs attributes{
            {"id", layer + 1}, {"name", "Layer " + std::to_string(layer + 1)}, {"width", size}, {"height", size}};
        if (layer == 3)
            attributes.emplace_back("opacity", "0.75");
        xml.Open("layer", attributes);
        xml.Data(testsupport::Grid(size, size, MakeLayerCells(layer, size, size)), encoding,
                 testsupport::DefaultCompression);
        xml.Close();
    }
    xml.Close();
    return xml.Text();
}

// A decimal with at most two fraction digits, as the editor writes snapped coordinates.
inline std::string Coordinate(Random& random, uint32_t range)
{
    const uint32_t hundredths = random.Below(range * 100);
    std::string text = std::to_string(hundredths / 100);
    if (hundredths % 100 != 0) {
        const uint32_t fraction = hundredths % 100;
        text += fraction % 10 == 0 ? "." + std::to_string(fraction / 10)
                                   : (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
    }
    return text;
}

inline void WriteTilesetWithTiles(testsupport::XmlWriter& xml, int tileCount, Random& random)
{
    xml.Open("tileset", {{"firstgid", 1}, {"name", "creatures"}, {"tilewidth", 32}, {"tileheight", 32},
                         {"tilecount", tileCount}, {"columns", 40}});
    xml.Leaf("image", {{"source", "creatures.png"}, {"width", 1280}, {"height", 832}});
    for (int id = 0; id < tileCount; ++id) {
        testsupport::Attrs attributes{{"id", id}};
        if (id % 5 == 0)
            attributes.emplace_back("probability", "0.5");
        xml.Open("tile", attributes);
        xml.Properties({{"kind", "", "creature" + std::to_string(id % 17)},
                        {"speed", "float", Coordinate(random, 10)},
                        {"solid", "bool", id % 3 == 0 ? "true" : "false"}});
        xml.Open("animation");
        for (int frame = 0; frame < 4; ++frame)
            xml.Leaf("frame", {{"tileid", (id + frame) % tileCount},
                               {"duration", 100 + 25 * static_cast<int>(random.Below(8))}});
        xml.Close();
        xml.Close();
    }
    xml.Close();
}

inline void WritePolygonObjects(testsupport::XmlWriter& xml, int objectCount, int groups, Random& random)
{
    int id = 1;
    for (int group = 0; group < groups; ++group) {
        xml.Open("objectgroup", {{"id", group + 1}, {"name", "Zones " + std::to_string(group + 1)}});
        for (int i = 0; i < objectCount / groups; ++i, ++id) {
            // Drawn in this order, so that the map stays the one the README's figures were measured on.
            const std::string rotation = id % 7 == 0 ? Coordinate(random, 360) : std::string();
            const std::string y = Coordinate(random, 3200);
            const std::string x = Coordinate(random, 3200);
            testsupport::Attrs attributes{{"id", id}, {"name", "zone" + std::to_string(id)}, {"type", "area"}, {"x", x}, {"y", y}};
            if (!rotation.empty())
                attributes.emplace_back("rotation", rotation);
            xml.Open("object", attributes);
            if (id % 4 == 0)
                xml.Properties({{"damage", "int", std::to_string(random.Below(50))}});
            std::string points = "0,0";
            for (int point = 1; point < 8; ++point) {
                points += ' ';
                points += Coordinate(random, 200);
                points += ',';
                points += Coordinate(random, 200);
            }
            xml.Leaf("polygon", {{"points", points}});
            xml.Close();
        }
        xml.Close();
    }
}

// A map of objects rather than cells: a tileset of `tileCount` tiles with properties and
// animations, and `objectCount` polygon objects of 8 points spread over four object groups.
inline std::string MakeObjectMap(int objectCount, int tileCount)
{
    Random random(20240601);
    testsupport::XmlWriter xml;
    xml.Open("map", MapAttributes(100, 100));
    WriteTilesetWithTiles(xml, tileCount, random);
    WritePolygonObjects(xml, objectCount, 4, random);
    xml.Close();
    return xml.Text();
}

// `depth` groups, each inside the one before, each holding a small tile layer before the next
// group: the layer list the editor makes of a deep hierarchy.
inline std::string MakeNestedGroupsMap(int depth)
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="16" tileheight="16" infinite="0">
)";
    for (int i = 0; i < depth; ++i) {
        text += "<group id=\"" + std::to_string(2 * i + 1) + "\" name=\"g" + std::to_string(i) + "\" opacity=\"0.9\">\n";
        text += "<layer id=\"" + std::to_string(2 * i + 2) +
                "\" name=\"l\" width=\"4\" height=\"4\"><data encoding=\"csv\">1,2,3,4,0,0,0,0,0,0,0,0,1,1,1,1</data></layer>\n";
    }
    for (int i = 0; i < depth; ++i)
        text += "</group>\n";
    return text + "</map>\n";
}

// The template files of MakeTemplateMap, by name relative to the map: `count` of them, every other
// a tile template of tiles.tsx (beside them), the rest shapes, each with two properties.
inline std::vector<std::pair<std::string, std::string>> MakeTemplateFiles(int count)
{
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("tpl/tiles.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="tiles" tilewidth="16" tileheight="16" tilecount="64" columns="8">
 <image source="tiles.png" width="128" height="128"/>
</tileset>
)");
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        std::string object = i % 2 == 0 ? "<object name=\"tile" + n + "\" type=\"prop\" gid=\"" + std::to_string(i + 1) +
                                              "\" width=\"16\" height=\"16\">"
                                        : "<object name=\"shape" + n + "\" type=\"zone\" width=\"32\" height=\"24\">";
        object += "\n  <properties>\n   <property name=\"kind\" value=\"" + n +
                  "\"/>\n   <property name=\"weight\" type=\"int\" value=\"" + n + "\"/>\n  </properties>\n";
        if (i % 2 == 1)
            object += "  <polygon points=\"0,0 32,0 16,24\"/>\n";
        object += " </object>\n";
        files.emplace_back("tpl/t" + n + ".tx", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
)") + (i % 2 == 0 ? " <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n" : "") +
                                                     " " + object + "</template>\n");
    }
    return files;
}

// `instances` objects placed from `templates` template files in turn, as the editor writes them:
// each with its id and place, every third with a name of its own, every fifth with a size and a
// property of its own. The map names the tile templates' tileset itself.
inline std::string MakeTemplateMap(int instances, int templates)
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="100" height="100" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" source="tpl/tiles.tsx"/>
 <objectgroup id="1" name="placed">
)";
    for (int i = 0; i < instances; ++i) {
        const std::string id = std::to_string(i + 1);
        text += "  <object id=\"" + id + "\" template=\"tpl/t" + std::to_string(i % templates) + ".tx\"";
        if (i % 3 == 0)
            text += " name=\"own" + id + "\"";
        text += " x=\"" + std::to_string(i % 1600) + "\" y=\"" + std::to_string(i / 1600) + "\"";
        if (i % 5 == 0)
            text += " width=\"8\" height=\"8\">\n   <properties>\n    <property name=\"kind\" value=\"mine\"/>\n   </properties>\n  </object>\n";
        else
            text += "/>\n";
    }
    return text + " </objectgroup>\n</map>\n";
}

} // namespace benchmaps
