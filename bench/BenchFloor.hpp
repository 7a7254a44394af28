#pragma once
// The floor the map reader is measured against: the same job done with the same building blocks
// (one read of the file, pugixml parsing in place, zlib, zstd) and nothing else, written plainly
// and fast: Base64 four characters at a time, decompressing in one call into a list of the size
// the layer (zlib, gzip) or the frame (zstd) gives.

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>
#include <zstd.h>

namespace benchfloor {

struct FileText {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// The whole file, followed by `spare` zero bytes (a terminator, or a parser's padding).
inline FileText ReadFile(const std::string& path, std::size_t spare = 1)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(path + ": " + std::strerror(errno));
    struct stat info {};
    ::fstat(fd, &info);
    FileText file;
    file.data.reset(new char[static_cast<std::size_t>(info.st_size) + spare]);
    while (file.size < static_cast<std::size_t>(info.st_size)) {
        const ssize_t n = ::read(fd, file.data.get() + file.size, static_cast<std::size_t>(info.st_size) - file.size);
        if (n <= 0)
            break;
        file.size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::memset(file.data.get() + file.size, 0, spare);
    return file;
}

inline void Parse(pugi::xml_document& doc, FileText& file)
{
    if (!doc.load_buffer_inplace(file.data.get(), file.size, pugi::parse_default, pugi::encoding_auto))
        throw std::runtime_error("parse error");
}

inline uint32_t ParseUnsigned(const char*& p)
{
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > 0xFFFFFFFFull)
            throw std::runtime_error("cell value out of range");
    }
    return static_cast<uint32_t>(value);
}

inline void DecodeCsv(const char* text, std::vector<uint32_t>& cells)
{
    const std::size_t length = std::strlen(text);
    cells.reserve(static_cast<std::size_t>(std::count(text, text + length, ',')) + 1);
    for (const char* p = text;;) {
        while (*p == ' ' || *p == '\n' || *p == '\r')
            ++p;
        cells.push_back(ParseUnsigned(p));
        while (*p == ' ' || *p == '\n' || *p == '\r')
            ++p;
        if (*p == 0)
            return;
        if (*p++ != ',')
            throw std::runtime_error("bad CSV");
    }
}

constexpr std::array<int8_t, 256> MakeBase64Table()
{
    std::array<int8_t, 256> table{};
    table.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> Base64Table = MakeBase64Table();

// The six bits of each character already in their place in a group of four; a character outside
// the alphabet sets the top bit.
template <int Shift> constexpr std::array<uint32_t, 256> MakeShiftedTable()
{
    std::array<uint32_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = Base64Table[c] < 0 ? 0x80000000u : static_cast<uint32_t>(Base64Table[c]) << Shift;
    return table;
}
constexpr std::array<uint32_t, 256> Base64First = MakeShiftedTable<18>();
constexpr std::array<uint32_t, 256> Base64Second = MakeShiftedTable<12>();
constexpr std::array<uint32_t, 256> Base64Third = MakeShiftedTable<6>();
constexpr std::array<uint32_t, 256> Base64Fourth = MakeShiftedTable<0>();

// Decodes into `out`, which has room for length / 4 * 3 + 3 bytes; returns the byte count.
// Groups of four alphabet characters go in one step, three bytes written as one 32-bit store
// (the fourth byte is overwritten by the next group or lies in the room to spare); a group with
// any other character is taken one character at a time, skipping what is not in the alphabet.
inline std::size_t DecodeBase64(const char* text, std::size_t length, unsigned char* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + length;
    unsigned char* const start = out;
    for (;;) {
        while (end - p >= 4) {
            const uint32_t group = Base64First[p[0]] | Base64Second[p[1]] | Base64Third[p[2]] | Base64Fourth[p[3]];
            if (group & 0x80000000u)
                break;
            const uint32_t bytes = __builtin_bswap32(group << 8);
            std::memcpy(out, &bytes, 4);
            out += 3;
            p += 4;
        }
        uint32_t group = 0;
        int count = 0;
        while (p < end && count < 4) {
            const int v = Base64Table[*p++];
            if (v >= 0) {
                group = group << 6 | static_cast<uint32_t>(v);
                ++count;
            }
        }
        if (count == 4) {
            *out++ = static_cast<unsigned char>(group >> 16);
            *out++ = static_cast<unsigned char>(group >> 8);
            *out++ = static_cast<unsigned char>(group);
            continue;
        }
        if (count >= 2)
            *out++ = static_cast<unsigned char>(group >> (count == 2 ? 4 : 10));
        if (count == 3)
            *out++ = static_cast<unsigned char>(group >> 2);
        return static_cast<std::size_t>(out - start);
    }
}

// The cells are little-endian on disk and in memory here, so bytes go straight into the list.
inline void DecodeBase64Cells(std::string_view text, std::vector<uint32_t>& cells)
{
    const std::size_t length = text.size();
    cells.resize((length / 4 * 3 + 3) / 4 + 1);
    const std::size_t bytes = DecodeBase64(text.data(), length, reinterpret_cast<unsigned char*>(cells.data()));
    cells.resize(bytes / 4);
}

// The layer's own size says how many cells to expect: the list is made that long at once and
// the stream inflated straight into it in one call, growing it only if the size was wrong.
inline void InflateCells(std::string_view text, bool gzip, std::size_t expectedCells, std::vector<uint32_t>& cells)
{
    const std::size_t length = text.size();
    const auto compressed = std::make_unique_for_overwrite<unsigned char[]>(length / 4 * 3 + 3);
    const std::size_t compressedSize = DecodeBase64(text.data(), length, compressed.get());

    z_stream stream{};
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK)
        throw std::runtime_error("inflateInit2 failed");
    stream.next_in = compressed.get();
    stream.avail_in = static_cast<uInt>(compressedSize);
    cells.resize(std::max<std::size_t>(expectedCells, 1024));
    int status = Z_OK;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(cells.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(cells.size() * 4 - stream.total_out);
        status = inflate(&stream, Z_FINISH);
        if (status != Z_BUF_ERROR || stream.avail_out > 0)
            break; // the end, an error, or input that stops short
        cells.resize(cells.size() * 2);
    }
    const std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("inflate failed");
    cells.resize(produced / 4);
}

// The frame says how much it holds: the list is made that long and filled in one call.
inline void DecompressZstdCells(std::string_view text, std::vector<uint32_t>& cells)
{
    const std::size_t length = text.size();
    const auto compressed = std::make_unique_for_overwrite<unsigned char[]>(length / 4 * 3 + 3);
    const std::size_t compressedSize = DecodeBase64(text.data(), length, compressed.get());
    const unsigned long long size = ZSTD_getFrameContentSize(compressed.get(), compressedSize);
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR)
        throw std::runtime_error("zstd frame without its size");
    cells.resize(static_cast<std::size_t>(size) / 4);
    const std::size_t produced = ZSTD_decompress(cells.data(), cells.size() * 4, compressed.get(), compressedSize);
    if (ZSTD_isError(produced) || produced != cells.size() * 4)
        throw std::runtime_error("zstd failed");
}

inline void DecodeTileElements(pugi::xml_node data, std::vector<uint32_t>& cells)
{
    for (pugi::xml_node tile : data.children("tile")) {
        const char* gid = tile.attribute("gid").value();
        cells.push_back(ParseUnsigned(gid));
    }
}

inline void DecodeData(pugi::xml_node layer, pugi::xml_node data, std::vector<uint32_t>& cells)
{
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view compression = data.attribute("compression").value();
    if (encoding.empty())
        DecodeTileElements(data, cells);
    else if (encoding == "csv")
        DecodeCsv(data.child_value(), cells);
    else if (compression.empty())
        DecodeBase64Cells(data.child_value(), cells);
    else if (compression == "zstd")
        DecompressZstdCells(data.child_value(), cells);
    else
        InflateCells(data.child_value(), compression == "gzip",
                     static_cast<std::size_t>(layer.attribute("width").as_uint()) * layer.attribute("height").as_uint(),
                     cells);
}

// Read, parse, and decode every layer's cells.
inline std::vector<std::vector<uint32_t>> LoadLayerCells(const std::string& path)
{
    FileText file = ReadFile(path);
    pugi::xml_document doc;
    Parse(doc, file);
    std::vector<std::vector<uint32_t>> layers;
    for (pugi::xml_node layer : doc.document_element().children("layer"))
        DecodeData(layer, layer.child("data"), layers.emplace_back());
    return layers;
}

// ------------------------------------------------------------------------------------------------
// The object map: the numbers of every tile, frame and object, and the points of every polygon.

struct Frame {
    int32_t tileId = 0;
    int32_t duration = 0;
};

struct Tile {
    int32_t id = 0;
    float probability = 0.0f;
    std::vector<Frame> frames;
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

struct Object {
    int32_t id = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f, rotation = 0.0f;
    std::vector<Point> points;
};

struct ObjectMap {
    std::vector<Tile> tiles;
    std::vector<Object> objects;
};

inline int32_t IntAttribute(pugi::xml_node node, const char* name)
{
    const char* p = node.attribute(name).value();
    return static_cast<int32_t>(ParseUnsigned(p));
}

inline float ToFloat(const char* first, const char* last)
{
    float value = 0.0f;
    if (std::from_chars(first, last, value).ec != std::errc())
        throw std::runtime_error("bad number");
    return value;
}

inline float FloatAttribute(pugi::xml_node node, const char* name)
{
    const char* text = node.attribute(name).value();
    return *text ? ToFloat(text, text + std::strlen(text)) : 0.0f;
}

inline void ReadPoints(const char* text, std::vector<Point>& points)
{
    const char* const end = text + std::strlen(text);
    for (const char* p = text; p < end;) {
        Point& point = points.emplace_back();
        const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
        const char* space = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
        if (!space)
            space = end;
        if (!comma || comma > space)
            throw std::runtime_error("bad point");
        point.x = ToFloat(p, comma);
        point.y = ToFloat(comma + 1, space);
        p = space + 1;
    }
}

inline void ReadTiles(pugi::xml_node tileset, std::vector<Tile>& tiles)
{
    for (pugi::xml_node element : tileset.children("tile")) {
        Tile& tile = tiles.emplace_back();
        tile.id = IntAttribute(element, "id");
        tile.probability = FloatAttribute(element, "probability");
        for (pugi::xml_node frame : element.child("animation").children("frame"))
            tile.frames.push_back({IntAttribute(frame, "tileid"), IntAttribute(frame, "duration")});
    }
}

inline void ReadObjects(pugi::xml_node group, std::vector<Object>& objects)
{
    for (pugi::xml_node element : group.children("object")) {
        Object& object = objects.emplace_back();
        object.id = IntAttribute(element, "id");
        object.x = FloatAttribute(element, "x");
        object.y = FloatAttribute(element, "y");
        object.width = FloatAttribute(element, "width");
        object.height = FloatAttribute(element, "height");
        object.rotation = FloatAttribute(element, "rotation");
        ReadPoints(element.child("polygon").attribute("points").value(), object.points);
    }
}

inline ObjectMap LoadObjectMap(const std::string& path)
{
    FileText file = ReadFile(path);
    pugi::xml_document doc;
    Parse(doc, file);
    ObjectMap map;
    for (pugi::xml_node child : doc.document_element().children()) {
        if (std::strcmp(child.name(), "tileset") == 0)
            ReadTiles(child, map.tiles);
        else if (std::strcmp(child.name(), "objectgroup") == 0)
            ReadObjects(child, map.objects);
    }
    return map;
}

} // namespace benchfloor
