#pragma once
// Deterministic TMX maps for the load benchmark, written the way the Tiled editor lays them out.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace benchmaps {

enum class CellEncoding { Csv, Base64, ZLib, GZip, Elements };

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

inline std::string EncodeBase64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = uint32_t{static_cast<unsigned char>(bytes[i])} << 16 |
                               uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8 |
                               uint32_t{static_cast<unsigned char>(bytes[i + 2])};
        for (int shift = 18; shift >= 0; shift -= 6)
            text += alphabet[(group >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (rest == 2)
            group |= uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

inline std::string CellBytes(const std::vector<uint32_t>& cells)
{
    std::string bytes;
    bytes.reserve(cells.size() * 4);
    for (uint32_t v : cells) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((v >> shift) & 0xFF);
    }
    return bytes;
}

// zlib (RFC 1950) or, with `gzip`, gzip (RFC 1952) at zlib's default level, as Tiled writes them.
inline std::string Compress(std::string_view bytes, bool gzip)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

inline void AppendCsv(std::string& out, const std::vector<uint32_t>& cells, int width)
{
    out += '\n';
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out += std::to_string(cells[i]);
        if (i + 1 < cells.size())
            out += ',';
        if ((i + 1) % static_cast<std::size_t>(width) == 0)
            out += '\n';
    }
}

inline void AppendTileElements(std::string& out, const std::vector<uint32_t>& cells)
{
    out += '\n';
    for (uint32_t v : cells)
        out += v == 0 ? std::string("   <tile/>\n") : "   <tile gid=\"" + std::to_string(v) + "\"/>\n";
    out += "  ";
}

inline std::string_view DataAttributes(CellEncoding encoding)
{
    switch (encoding) {
    case CellEncoding::Csv:
        return " encoding=\"csv\"";
    case CellEncoding::Base64:
        return " encoding=\"base64\"";
    case CellEncoding::ZLib:
        return " encoding=\"base64\" compression=\"zlib\"";
    case CellEncoding::GZip:
        return " encoding=\"base64\" compression=\"gzip\"";
    case CellEncoding::Elements:
        break;
    }
    return "";
}

inline void AppendLayerData(std::string& out, const std::vector<uint32_t>& cells, int width, CellEncoding encoding)
{
    out += "  <data";
    out += DataAttributes(encoding);
    out += '>';
    switch (encoding) {
    case CellEncoding::Csv:
        AppendCsv(out, cells, width);
        break;
    case CellEncoding::Base64:
        out += "\n   " + EncodeBase64(CellBytes(cells)) + "\n  ";
        break;
    case CellEncoding::ZLib:
    case CellEncoding::GZip:
        out += "\n   " + EncodeBase64(Compress(CellBytes(cells), encoding == CellEncoding::GZip)) + "\n  ";
        break;
    case CellEncoding::Elements:
        AppendTileElements(out, cells);
        break;
    }
    out += "</data>\n";
}

inline std::string MapHeader(int width, int height)
{
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.2\" tiledversion=\"1.2.4\" orientation=\"orthogonal\" renderorder=\"right-down\""
           " width=\"" + w + "\" height=\"" + h + "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\""
           " nextlayerid=\"5\" nextobjectid=\"1\">\n";
}

// One embedded tileset and four tile layers of `size` x `size` cells in one encoding.
inline std::string MakeTileLayerMap(int size, CellEncoding encoding)
{
    std::string out = MapHeader(size, size);
    out += " <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"1024\""
           " columns=\"32\">\n"
           "  <image source=\"terrain.png\" width=\"1024\" height=\"1024\"/>\n"
           " </tileset>\n";
    for (int layer = 0; layer < 4; ++layer) {
        const std::string s = std::to_string(size);
        out += " <layer id=\"" + std::to_string(layer + 1) + "\" name=\"Layer " + std::to_string(layer + 1) +
               "\" width=\"" + s + "\" height=\"" + s + "\"" + (layer == 3 ? " opacity=\"0.75\"" : "") + ">\n";
        AppendLayerData(out, MakeLayerCells(layer, size, size), size, encoding);
        out += " </layer>\n";
    }
    out += "</map>\n";
    return out;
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

inline void AppendTilesetWithTiles(std::string& out, int tileCount, Random& random)
{
    out += " <tileset firstgid=\"1\" name=\"creatures\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"" +
           std::to_string(tileCount) + "\" columns=\"40\">\n"
           "  <image source=\"creatures.png\" width=\"1280\" height=\"832\"/>\n";
    for (int id = 0; id < tileCount; ++id) {
        out += "  <tile id=\"" + std::to_string(id) + "\"" + (id % 5 == 0 ? " probability=\"0.5\"" : "") +
               ">\n   <properties>\n"
               "    <property name=\"kind\" value=\"creature" + std::to_string(id % 17) + "\"/>\n"
               "    <property name=\"speed\" type=\"float\" value=\"" + Coordinate(random, 10) + "\"/>\n"
               "    <property name=\"solid\" type=\"bool\" value=\"" + (id % 3 == 0 ? "true" : "false") + "\"/>\n"
               "   </properties>\n   <animation>\n";
        for (int frame = 0; frame < 4; ++frame) {
            out += "    <frame tileid=\"" + std::to_string((id + frame) % tileCount) + "\" duration=\"" +
                   std::to_string(100 + 25 * static_cast<int>(random.Below(8))) + "\"/>\n";
        }
        out += "   </animation>\n  </tile>\n";
    }
    out += " </tileset>\n";
}

inline void AppendPolygonObjects(std::string& out, int objectCount, int groups, Random& random)
{
    int id = 1;
    for (int group = 0; group < groups; ++group) {
        out += " <objectgroup id=\"" + std::to_string(group + 1) + "\" name=\"Zones " + std::to_string(group + 1) +
               "\">\n";
        for (int i = 0; i < objectCount / groups; ++i, ++id) {
            out += "  <object id=\"" + std::to_string(id) + "\" name=\"zone" + std::to_string(id) +
                   "\" type=\"area\" x=\"" + Coordinate(random, 3200) + "\" y=\"" + Coordinate(random, 3200) + "\"" +
                   (id % 7 == 0 ? " rotation=\"" + Coordinate(random, 360) + "\"" : std::string()) + ">\n";
            if (id % 4 == 0) {
                out += "   <properties>\n    <property name=\"damage\" type=\"int\" value=\"" +
                       std::to_string(random.Below(50)) + "\"/>\n   </properties>\n";
            }
            out += "   <polygon points=\"0,0";
            for (int point = 1; point < 8; ++point) {
                out += ' ';
                out += Coordinate(random, 200);
                out += ',';
                out += Coordinate(random, 200);
            }
            out += "\"/>\n  </object>\n";
        }
        out += " </objectgroup>\n";
    }
}

// A map of objects rather than cells: a tileset of `tileCount` tiles with properties and
// animations, and `objectCount` polygon objects of 8 points spread over four object groups.
inline std::string MakeObjectMap(int objectCount, int tileCount)
{
    Random random(20240601);
    std::string out = MapHeader(100, 100);
    AppendTilesetWithTiles(out, tileCount, random);
    AppendPolygonObjects(out, objectCount, 4, random);
    out += "</map>\n";
    return out;
}

} // namespace benchmaps
