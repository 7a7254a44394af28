#pragma once
// The floor the map reader is measured against: the same job done with the best building blocks
// (one read of the file, pugixml parsing in place, libdeflate for zlib and gzip, zstd) and nothing
// else, written plainly and fast: CSV sized once by its commas, Base64 eight characters at a step
// through tables, decompressing in one call into a list of the size the layer (zlib, gzip) or the
// frame (zstd) gives, with decompressors kept from one load to the next.

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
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

// Byte-wide tallies over blocks of at most 255 x 16 bytes, which the compiler keeps in vector
// registers; std::count widens every byte to 64 bits.
inline std::size_t CountCommas(const char* p, std::size_t length)
{
    std::size_t total = 0;
    while (length >= 16) {
        const std::size_t block = std::min<std::size_t>(length / 16, 255) * 16;
        unsigned char tally[16] = {};
        for (std::size_t i = 0; i < block; i += 16) {
            for (std::size_t k = 0; k < 16; ++k)
                tally[k] = static_cast<unsigned char>(tally[k] + (p[i + k] == ','));
        }
        for (const unsigned char t : tally)
            total += t;
        p += block;
        length -= block;
    }
    for (std::size_t i = 0; i < length; ++i)
        total += p[i] == ',';
    return total;
}

inline bool IsBlank(char c) { return c == '\n' || c == ' ' || c == '\r'; }

inline const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

inline unsigned DigitAt(const char* p) { return static_cast<unsigned char>(*p) - unsigned{'0'}; }

// The list is sized once by the commas. Each piece is up to ten digits, blanks around them taken
// only where the character is no digit or comma; one piece is stored per comma and one more, so
// the stores stay inside the list.
inline void DecodeCsv(const char* text, std::vector<uint32_t>& cells)
{
    const std::size_t length = std::strlen(text);
    cells.resize(CountCommas(text, length) + 1);
    uint32_t* out = cells.data();
    const char* p = text;
    for (;;) {
        unsigned digit = DigitAt(p);
        if (digit > 9) {
            p = SkipBlanks(p);
            digit = DigitAt(p);
            if (digit > 9)
                throw std::runtime_error("bad CSV cell");
        }
        const char* const first = p;
        uint64_t value = digit;
        while ((digit = DigitAt(++p)) <= 9)
            value = value * 10 + digit;
        if (p - first >= 10 && (p - first > 10 || value > 0xFFFFFFFFull))
            throw std::runtime_error("cell value out of range");
        *out++ = static_cast<uint32_t>(value);
        if (*p != ',') {
            p = SkipBlanks(p);
            if (*p != ',')
                break;
        }
        ++p;
    }
    if (*p != 0 || out != cells.data() + cells.size())
        throw std::runtime_error("bad CSV");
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

inline uint32_t Base64Group(const unsigned char* p)
{
    return Base64First[p[0]] | Base64Second[p[1]] | Base64Third[p[2]] | Base64Fourth[p[3]];
}

// Decodes into `out`, which has room for length / 4 * 3 + 3 bytes; returns the byte count.
// Eight characters go in one step, their six bytes written as one 64-bit store (the last two are
// overwritten by the next step or lie in the room to spare); a group with any other character is
// taken one character at a time, skipping what is not in the alphabet.
inline std::size_t DecodeBase64(const char* text, std::size_t length, unsigned char* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + length;
    unsigned char* const start = out;
    for (;;) {
        while (p + 8 <= end) {
            const uint32_t first = Base64Group(p);
            const uint32_t second = Base64Group(p + 4);
            if ((first | second) & 0x80000000u)
                break;
            const uint64_t bytes = __builtin_bswap64(uint64_t{first} << 40 | uint64_t{second} << 16);
            std::memcpy(out, &bytes, 8);
            out += 6;
            p += 8;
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

// Room DecodeBase64 needs: its bytes, and the two more its last 64-bit store writes.
inline std::size_t Base64Room(std::size_t length) { return length / 4 * 3 + 8; }

// The cells are little-endian on disk and in memory here, so bytes go straight into the list.
inline void DecodeBase64Cells(std::string_view text, std::vector<uint32_t>& cells)
{
    cells.resize((Base64Room(text.size()) + 3) / 4);
    const std::size_t bytes = DecodeBase64(text.data(), text.size(), reinterpret_cast<unsigned char*>(cells.data()));
    cells.resize(bytes / 4);
}

struct CompressedBytes {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
};

inline CompressedBytes DecodeBase64Bytes(std::string_view text)
{
    CompressedBytes bytes{std::make_unique_for_overwrite<unsigned char[]>(Base64Room(text.size())), 0};
    bytes.size = DecodeBase64(text.data(), text.size(), bytes.data.get());
    return bytes;
}

// The decompressors of a load, made once and kept for every load after it, as a program that
// loads maps again and again would keep them.
class Decompressors {
public:
    Decompressors() : deflate_(libdeflate_alloc_decompressor()), zstd_(ZSTD_createDCtx())
    {
        if (!deflate_ || !zstd_)
            throw std::bad_alloc();
    }
    ~Decompressors()
    {
        libdeflate_free_decompressor(deflate_);
        ZSTD_freeDCtx(zstd_);
    }
    Decompressors(const Decompressors&) = delete;
    Decompressors& operator=(const Decompressors&) = delete;

    // The layer's own size says how many cells to expect: the list is made that long and the
    // stream inflated straight into it in one call.
    void InflateCells(std::string_view text, bool gzip, std::size_t expectedCells, std::vector<uint32_t>& cells)
    {
        const CompressedBytes compressed = DecodeBase64Bytes(text);
        cells.resize(expectedCells);
        std::size_t produced = 0;
        const libdeflate_result result =
            gzip ? libdeflate_gzip_decompress(deflate_, compressed.data.get(), compressed.size, cells.data(),
                                              cells.size() * 4, &produced)
                 : libdeflate_zlib_decompress(deflate_, compressed.data.get(), compressed.size, cells.data(),
                                              cells.size() * 4, &produced);
        if (result != LIBDEFLATE_SUCCESS)
            throw std::runtime_error("inflate failed");
        cells.resize(produced / 4);
    }

    // The frame says how much it holds: the list is made that long and filled in one call.
    void DecompressZstdCells(std::string_view text, std::vector<uint32_t>& cells)
    {
        const CompressedBytes compressed = DecodeBase64Bytes(text);
        const unsigned long long size = ZSTD_getFrameContentSize(compressed.data.get(), compressed.size);
        if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR)
            throw std::runtime_error("zstd frame without its size");
        cells.resize(static_cast<std::size_t>(size) / 4);
        const std::size_t produced =
            ZSTD_decompressDCtx(zstd_, cells.data(), cells.size() * 4, compressed.data.get(), compressed.size);
        if (ZSTD_isError(produced) || produced != cells.size() * 4)
            throw std::runtime_error("zstd failed");
    }

private:
    libdeflate_decompressor* deflate_;
    ZSTD_DCtx* zstd_;
};

inline void DecodeTileElements(pugi::xml_node data, std::vector<uint32_t>& cells)
{
    for (pugi::xml_node tile : data.children("tile")) {
        const char* gid = tile.attribute("gid").value();
        cells.push_back(ParseUnsigned(gid));
    }
}

using Layers = std::vector<std::vector<uint32_t>>;

// Read, parse, and decode every layer's cells.
class TmxFloor {
public:
    Layers LoadLayerCells(const std::string& path)
    {
        FileText file = ReadFile(path);
        pugi::xml_document doc;
        Parse(doc, file);
        Layers layers;
        for (pugi::xml_node layer : doc.document_element().children("layer"))
            DecodeData(layer, layer.child("data"), layers.emplace_back());
        return layers;
    }

private:
    void DecodeData(pugi::xml_node layer, pugi::xml_node data, std::vector<uint32_t>& cells)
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
            decompressors_.DecompressZstdCells(data.child_value(), cells);
        else
            decompressors_.InflateCells(
                data.child_value(), compression == "gzip",
                static_cast<std::size_t>(layer.attribute("width").as_uint()) * layer.attribute("height").as_uint(),
                cells);
    }

    Decompressors decompressors_;
};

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
