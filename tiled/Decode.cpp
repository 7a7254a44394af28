#include "tiled/Decode.hpp"

#include "tiled/Errors.hpp"
#include "tiled/Types.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace tiled {
namespace {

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

int32_t LittleEndianEntry(const unsigned char* b)
{
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

// Feeds decoded Base64 bytes to `sink` three at a time (fewer for the final group).
template <typename Sink> void DecodeBase64To(std::string_view text, Sink&& sink)
{
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const int v = Base64Table[static_cast<unsigned char>(c)];
        if (v < 0)
            continue;
        group = group << 6 | static_cast<uint32_t>(v);
        if (++count == 4) {
            sink(static_cast<unsigned char>(group >> 16));
            sink(static_cast<unsigned char>(group >> 8));
            sink(static_cast<unsigned char>(group));
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        sink(static_cast<unsigned char>(group >> 4));
    } else if (count == 3) {
        sink(static_cast<unsigned char>(group >> 10));
        sink(static_cast<unsigned char>(group >> 2));
    }
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

} // namespace

std::string_view TrimControl(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

std::string DecodeBase64(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    DecodeBase64To(text, [&](unsigned char b) { bytes.push_back(static_cast<char>(b)); });
    return bytes;
}

void AppendBase64Entries(std::string_view text, std::vector<int32_t>& cells)
{
    // Layout characters make the text a little longer than its data: the reserve is an upper bound.
    cells.reserve(cells.size() + text.size() / 4 * 3 / 4 + 1);
    unsigned char word[4];
    int filled = 0;
    DecodeBase64To(text, [&](unsigned char b) {
        word[filled++] = b;
        if (filled == 4) {
            cells.push_back(LittleEndianEntry(word));
            filled = 0;
        }
    });
}

void AppendByteEntries(std::string_view bytes, std::vector<int32_t>& cells)
{
    const std::size_t entries = bytes.size() / 4;
    cells.reserve(cells.size() + entries);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < entries; ++i)
        cells.push_back(LittleEndianEntry(b + 4 * i));
}

void AppendInflatedEntries(std::string_view compressed, InflateFormat format, std::vector<int32_t>& cells)
{
    z_stream stream{};
    // Window bits 15 accept only zlib streams; adding 16 accepts only gzip streams.
    if (inflateInit2(&stream, format == InflateFormat::GZip ? 15 + 16 : 15) != Z_OK)
        throw DecompressionError(zError(Z_MEM_ERROR));
    struct StreamGuard {
        z_stream* s;
        ~StreamGuard() { inflateEnd(s); }
    } guard{&stream};

    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(compressed.size(), UINT32_MAX));

    const std::size_t firstEntry = cells.size();
    std::size_t totalBytes = 0;
    std::array<unsigned char, 16384> chunk;
    std::size_t carried = 0; // bytes of an entry that the previous round left incomplete
    for (;;) {
        stream.next_out = chunk.data() + carried;
        stream.avail_out = static_cast<uInt>(chunk.size() - carried);
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - carried - stream.avail_out;
        totalBytes += produced;
        const std::size_t available = carried + produced;
        AppendByteEntries(std::string_view(reinterpret_cast<const char*>(chunk.data()), available), cells);
        carried = available % 4;
        std::memmove(chunk.data(), chunk.data() + available - carried, carried);

        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            // What a reader taking 64-byte blocks keeps: the whole blocks before the failing one.
            cells.resize(firstEntry + totalBytes / 64 * 16);
            throw DecompressionError(zError(status));
        }
        // Z_BUF_ERROR, or Z_OK with room left over: the input ended before the stream did.
        if (status == Z_STREAM_END || status == Z_BUF_ERROR || (stream.avail_out > 0 && stream.avail_in == 0))
            break;
    }
}

void ReadCsvEntries(std::string_view text, std::vector<int32_t>& cells)
{
    const std::size_t pieces = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
    cells.assign(pieces, 0);
    std::string cleaned;
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (std::any_of(piece.begin(), piece.end(), IsLineBreak)) {
            cleaned.assign(piece);
            std::erase_if(cleaned, IsLineBreak);
            piece = cleaned;
        }
        cells[i] = StrToTileId(piece);
        start = end + 1;
    }
}

} // namespace tiled
