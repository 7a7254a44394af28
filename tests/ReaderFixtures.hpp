#pragma once
// Builders for reader fixtures: maps written from text, and layer data encoded the way the
// Tiled editor writes it (little-endian cells, Base64, zlib or gzip streams).

#include "testsupport/Folders.hpp"
#include "tiled/Map.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace testsupport {

inline std::string Base64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t g = uint32_t{static_cast<unsigned char>(bytes[i])} << 16 |
                           uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8 |
                           uint32_t{static_cast<unsigned char>(bytes[i + 2])};
        for (int shift = 18; shift >= 0; shift -= 6)
            out += alphabet[(g >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t g = uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (rest == 2)
            g |= uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        out += alphabet[(g >> 18) & 63];
        out += alphabet[(g >> 12) & 63];
        out += rest == 2 ? alphabet[(g >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The cells as the editor stores them: four bytes each, little-endian.
inline std::string CellBytes(const std::vector<uint32_t>& cells)
{
    std::string bytes;
    for (uint32_t c : cells)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((c >> shift) & 0xFF);
    return bytes;
}

enum class Wrapper { ZLib = 15, GZip = 15 + 16 };

// A deflate stream in the given wrapper; a zlib stream may be made to need a preset dictionary.
inline std::string Compress(std::string_view bytes, Wrapper wrapper = Wrapper::ZLib, std::string_view dictionary = {})
{
    z_stream s{};
    if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, static_cast<int>(wrapper), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    if (!dictionary.empty())
        deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(dictionary.data()), static_cast<uInt>(dictionary.size()));
    std::string out(deflateBound(&s, static_cast<uLong>(bytes.size())) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

// Writes `xml` as a map file in `dir` and loads it into `map`.
inline void LoadMapText(const ScratchDir& dir, tiled::TTiledMap& map, std::string_view xml,
                        const std::string& name = "m.tmx")
{
    map.LoadFromTMX(dir.Write(name, xml));
}

} // namespace testsupport
