#include "tiled/Decode.hpp"

#include "tiled/Errors.hpp"
#include "tiled/Numbers.hpp"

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

// Nearly every piece of a map's CSV is plain digits that fit 32 bits, perhaps after the line break
// of a row end. Reads such a piece up to the comma that ends it; returns false for any other
// piece, which the general rule then takes. A comma must follow `p`: it stops every scan here.
bool TryPlainDecimal(const char*& p, int32_t& value)
{
    const char* q = p;
    while (IsLineBreak(*q))
        ++q;
    const char* const digits = q;
    uint64_t v = 0;
    for (; *q >= '0' && *q <= '9'; ++q) {
        v = v * 10 + static_cast<uint64_t>(*q - '0');
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (q == digits)
        return false;
    while (IsLineBreak(*q))
        ++q;
    if (*q != ',')
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    p = q;
    return true;
}

// std::count widens every byte to a 64-bit lane; byte-wide tallies over short blocks are far
// cheaper on the megabytes of a large layer.
std::size_t CountCommas(std::string_view text)
{
    std::size_t total = 0;
    const char* p = text.data();
    std::size_t left = text.size();
    while (left >= 16) {
        const std::size_t blockSize = std::min<std::size_t>(left / 16, 255) * 16;
        unsigned char tally[16] = {};
        for (std::size_t i = 0; i < blockSize; i += 16) {
            for (std::size_t k = 0; k < 16; ++k)
                tally[k] = static_cast<unsigned char>(tally[k] + (p[i + k] == ','));
        }
        for (unsigned char t : tally)
            total += t;
        p += blockSize;
        left -= blockSize;
    }
    return total + static_cast<std::size_t>(std::count(p, p + left, ','));
}

int32_t ConvertCsvPiece(std::string_view piece, std::string& cleaned)
{
    if (std::any_of(piece.begin(), piece.end(), IsLineBreak)) {
        cleaned.assign(piece);
        std::erase_if(cleaned, IsLineBreak);
        piece = cleaned;
    }
    return StrToTileId(piece);
}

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
    // Layout characters make the text a little longer than its data: the size is an upper bound,
    // trimmed once the bytes are known. The bytes land where their entries live.
    const std::size_t first = cells.size();
    cells.resize(first + (text.size() / 4 * 3 + 5) / 4);
    unsigned char* const start = reinterpret_cast<unsigned char*>(cells.data() + first);
    unsigned char* out = start;
    DecodeBase64To(text, [&](unsigned char b) { *out++ = b; });
    const std::size_t entries = static_cast<std::size_t>(out - start) / 4;
    cells.resize(first + entries);
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = first; i < cells.size(); ++i)
            cells[i] = LittleEndianEntry(reinterpret_cast<const unsigned char*>(&cells[i]));
    }
}

void AppendByteEntries(std::string_view bytes, std::vector<int32_t>& cells)
{
    const std::size_t entries = bytes.size() / 4;
    if (entries == 0)
        return; // an empty list has no storage to copy into, not even zero bytes
    const std::size_t first = cells.size();
    cells.resize(first + entries);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(cells.data() + first, bytes.data(), entries * 4);
    } else {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t i = 0; i < entries; ++i)
            cells[first + i] = LittleEndianEntry(b + 4 * i);
    }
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
        if (cells.capacity() - cells.size() < available / 4)
            cells.reserve(std::max(cells.capacity() * 2, cells.size() + available / 4));
        AppendByteEntries(std::string_view(reinterpret_cast<const char*>(chunk.data()), available), cells);
        carried = available % 4;
        std::memmove(chunk.data(), chunk.data() + available - carried, carried);

        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            // What a reader taking 64-byte blocks keeps: the whole blocks before the failing one.
            // zlib finds an error before it needs room for another byte, so a block that the
            // failure ends exactly never reaches the reader either.
            const std::size_t wholeBlocks = totalBytes == 0 ? 0 : (totalBytes - 1) / 64;
            cells.resize(firstEntry + wholeBlocks * 16);
            throw DecompressionError(zError(status));
        }
        // Z_BUF_ERROR, or Z_OK with room left over: the input ended before the stream did.
        if (status == Z_STREAM_END || status == Z_BUF_ERROR || (stream.avail_out > 0 && stream.avail_in == 0))
            break;
    }
    // Doubling may leave up to half the room unused, and the list lives as long as the map.
    if (cells.capacity() - cells.size() > cells.size() / 4)
        cells.shrink_to_fit();
}

void ReadCsvEntries(std::string_view text, std::vector<int32_t>& cells)
{
    const std::size_t pieces = CountCommas(text) + 1;
    cells.assign(pieces, 0);
    std::string cleaned;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t i = 0; i + 1 < pieces; ++i) {
        const char* comma = p;
        if (!TryPlainDecimal(comma, cells[i])) {
            comma = std::find(p, end, ',');
            cells[i] = ConvertCsvPiece(std::string_view(p, static_cast<std::size_t>(comma - p)), cleaned);
        }
        p = comma + 1;
    }
    cells[pieces - 1] = ConvertCsvPiece(std::string_view(p, static_cast<std::size_t>(end - p)), cleaned);
}

} // namespace tiled
