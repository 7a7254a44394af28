#pragma once
// The floor LoadFromJSON is measured against: read the file, parse it with simdjson, and decode
// every tile layer's "data" (an array of numbers, or a Base64 string, zlib-compressed or not) into
// a vector of uint32, as fast as it plainly can be. simdjson's On-Demand API, in one forward
// pass: members are taken as they come, and a Base64 string waits for its layer's end, where its
// compression and size are known. Base64 goes four characters at a time into the cell list
// itself, and zlib inflates in one call into a list of the layer's size.

#include "BenchFloor.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace jsonfloor {

namespace od = simdjson::ondemand;
using Layers = std::vector<std::vector<uint32_t>>;

// Each table places one character's six bits where they land in the three little-endian output
// bytes, and marks characters outside the alphabet with bit 24.
constexpr uint32_t Invalid = 0x01000000;
struct Base64Tables {
    std::array<uint32_t, 256> d0, d1, d2, d3;
};
constexpr Base64Tables MakeTables()
{
    Base64Tables t{};
    for (int c = 0; c < 256; ++c)
        t.d0[c] = t.d1[c] = t.d2[c] = t.d3[c] = Invalid;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (uint32_t s = 0; s < 64; ++s) {
        const auto c = static_cast<unsigned char>(alphabet[s]);
        t.d0[c] = s << 2;
        t.d1[c] = (s >> 4) | (s & 0xF) << 12;
        t.d2[c] = (s >> 2) << 8 | (s & 3) << 22;
        t.d3[c] = s << 16;
    }
    return t;
}
inline constexpr Base64Tables Tables = MakeTables();

// Decodes into `out`, which has room for text.size() / 4 * 3 + 4 bytes; returns the byte count.
// Characters outside the alphabet are skipped, one at a time.
inline std::size_t DecodeBase64(std::string_view text, unsigned char* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    unsigned char* const start = out;
    while (end - p >= 4) {
        const uint32_t x = Tables.d0[p[0]] | Tables.d1[p[1]] | Tables.d2[p[2]] | Tables.d3[p[3]];
        if (x & Invalid)
            break;
        std::memcpy(out, &x, 4);
        out += 3;
        p += 4;
    }
    uint32_t group = 0;
    int count = 0;
    for (; p < end; ++p) {
        const uint32_t v = Tables.d3[*p];
        if (v & Invalid)
            continue;
        group = group << 6 | v >> 16;
        if (++count == 4) {
            *out++ = static_cast<unsigned char>(group >> 16);
            *out++ = static_cast<unsigned char>(group >> 8);
            *out++ = static_cast<unsigned char>(group);
            group = 0;
            count = 0;
        }
    }
    if (count >= 2)
        *out++ = static_cast<unsigned char>(group >> (count == 2 ? 4 : 10));
    if (count == 3)
        *out++ = static_cast<unsigned char>(group >> 2);
    return static_cast<std::size_t>(out - start);
}

inline void Base64Cells(std::string_view text, std::vector<uint32_t>& cells)
{
    cells.resize(text.size() / 4 * 3 / 4 + 2);
    cells.resize(DecodeBase64(text, reinterpret_cast<unsigned char*>(cells.data())) / 4);
}

inline void InflateCells(std::string_view text, std::size_t expectedCells, std::vector<uint32_t>& cells)
{
    std::vector<unsigned char> compressed(text.size() / 4 * 3 + 4);
    const std::size_t compressedSize = DecodeBase64(text, compressed.data());
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw std::runtime_error("inflateInit failed");
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressedSize);
    cells.resize(std::max<std::size_t>(expectedCells, 1024));
    int status = Z_OK;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(cells.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(cells.size() * 4 - stream.total_out);
        status = inflate(&stream, Z_FINISH);
        if (status != Z_BUF_ERROR || stream.avail_out > 0)
            break;
        cells.resize(cells.size() * 2);
    }
    const std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("inflate failed");
    cells.resize(produced / 4);
}

[[noreturn]] inline void Fail(simdjson::error_code error)
{
    throw std::runtime_error(simdjson::error_message(error));
}

inline void ArrayCells(od::array array, std::vector<uint32_t>& cells)
{
    for (auto item : array) {
        uint64_t value = 0;
        if (auto error = item.get_uint64().get(value))
            Fail(error);
        if (value > 0xFFFFFFFFull)
            throw std::runtime_error("cell value out of range");
        cells.push_back(static_cast<uint32_t>(value));
    }
}

// A string as it lies in the file: Base64 needs no unescaping.
inline std::string_view RawString(od::value value)
{
    std::string_view token = value.raw_json_token();
    od::raw_json_string raw;
    if (auto error = value.get_raw_json_string().get(raw))
        Fail(error);
    token.remove_suffix(token.size() - token.find_last_of('"'));
    return token.substr(1);
}

inline void ReadLayer(od::object layer, Layers& layers)
{
    std::vector<uint32_t> cells;
    std::string_view text, compression, type;
    uint64_t width = 0, height = 0;
    for (auto member : layer) {
        od::field field;
        if (auto error = std::move(member).get(field))
            Fail(error);
        std::string_view key;
        if (auto error = field.unescaped_key().get(key))
            Fail(error);
        od::value value = field.value();
        if (key == "data") {
            od::json_type kind;
            if (auto error = value.type().get(kind))
                Fail(error);
            if (kind == od::json_type::array)
                ArrayCells(value.get_array().value_unsafe(), cells);
            else
                text = RawString(value);
        } else if (key == "compression" || key == "type") {
            if (auto error = value.get_string().get(key == "type" ? type : compression))
                Fail(error);
        } else if (key == "width" || key == "height") {
            if (auto error = value.get_uint64().get(key == "width" ? width : height))
                Fail(error);
        }
    }
    if (type != "tilelayer")
        return;
    if (!text.empty()) {
        if (compression.empty())
            Base64Cells(text, cells);
        else if (compression == "zlib")
            InflateCells(text, width * height, cells);
        else
            throw std::runtime_error("unexpected compression");
    }
    layers.push_back(std::move(cells));
}

// Read, parse, and decode every tile layer's cells. Nothing before "layers" matters here, and
// nothing after it is read.
inline Layers LoadLayerCells(const std::string& path)
{
    const benchfloor::FileText file = benchfloor::ReadFile(path, simdjson::SIMDJSON_PADDING);
    od::parser parser;
    od::document document;
    if (auto error = parser.iterate(file.data.get(), file.size, file.size + simdjson::SIMDJSON_PADDING).get(document))
        Fail(error);
    od::array array;
    if (auto error = document.find_field("layers").get_array().get(array))
        Fail(error);
    Layers layers;
    for (auto layer : array) {
        od::object object;
        if (auto error = layer.get_object().get(object))
            Fail(error);
        ReadLayer(object, layers);
    }
    return layers;
}

} // namespace jsonfloor
