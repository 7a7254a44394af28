#include "tiled/Decode.hpp"

#include "tiled/Errors.hpp"
#include "tiled/Numbers.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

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

// Each character's six bits already in their place in a group of four; a character outside the
// alphabet sets the top bit, so one test tells a clean group.
constexpr uint32_t NotInAlphabet = 0x80000000u;
template <int Shift> constexpr std::array<uint32_t, 256> MakeShiftedBase64Table()
{
    std::array<uint32_t, 256> table{};
    for (std::size_t c = 0; c < 256; ++c)
        table[c] = Base64Table[c] < 0 ? NotInAlphabet : static_cast<uint32_t>(Base64Table[c]) << Shift;
    return table;
}
constexpr std::array<uint32_t, 256> Base64First = MakeShiftedBase64Table<18>();
constexpr std::array<uint32_t, 256> Base64Second = MakeShiftedBase64Table<12>();
constexpr std::array<uint32_t, 256> Base64Third = MakeShiftedBase64Table<6>();
constexpr std::array<uint32_t, 256> Base64Fourth = MakeShiftedBase64Table<0>();

// Room that DecodeBase64 needs for `text`: its bytes and one more for the last whole group's store.
std::size_t Base64Room(std::string_view text) { return text.size() / 4 * 3 + 4; }

// The bytes DecodeBase64 makes of `text`: three for every four characters of the alphabet, and
// one or two for a final two or three.
std::size_t Base64Bytes(std::string_view text)
{
    const auto characters = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return Base64Table[static_cast<unsigned char>(c)] >= 0; }));
    return characters / 4 * 3 + (characters % 4 == 0 ? 0 : characters % 4 - 1);
}

// Decodes Base64 into `out`, which has Base64Room(text) bytes; returns the byte count. Editors
// write long unbroken runs of the alphabet: four characters go in one step and their three
// bytes in one store (its fourth byte is overwritten next or lies in the spare room). A group
// with any other character in it is taken one character at a time, skipping those.
std::size_t DecodeBase64(std::string_view text, unsigned char* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    unsigned char* const start = out;
    for (;;) {
        while (end - p >= 4) {
            const uint32_t group = Base64First[p[0]] | Base64Second[p[1]] | Base64Third[p[2]] | Base64Fourth[p[3]];
            if (group & NotInAlphabet)
                break;
            const uint32_t bigEndian = std::endian::native == std::endian::little ? __builtin_bswap32(group << 8) : group << 8;
            std::memcpy(out, &bigEndian, 4);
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
            out[0] = static_cast<unsigned char>(group >> 16);
            out[1] = static_cast<unsigned char>(group >> 8);
            out[2] = static_cast<unsigned char>(group);
            out += 3;
            continue;
        }
        // The text has ended: a final group of two or three characters gives one or two bytes.
        if (count == 2) {
            *out++ = static_cast<unsigned char>(group >> 4);
        } else if (count == 3) {
            *out++ = static_cast<unsigned char>(group >> 10);
            *out++ = static_cast<unsigned char>(group >> 2);
        }
        return static_cast<std::size_t>(out - start);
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

void TDataDecoder::Reserve(std::vector<int32_t>& cells, std::size_t first, std::size_t size)
{
    if (size - first > Room())
        ThrowTooLarge();
    if (size > cells.capacity())
        cells.reserve(std::min(std::max(size, cells.capacity() * 2), first + Room()));
}

int32_t* TDataDecoder::Resize(std::vector<int32_t>& cells, std::size_t first, std::size_t size)
{
    Reserve(cells, first, size);
    cells.resize(size);
    return cells.data();
}

std::size_t TDataDecoder::Grown(std::vector<int32_t>& cells, std::size_t first, std::size_t room)
{
    if (room >= Room()) {
        Resize(cells, first, first);
        ThrowTooLarge();
    }
    // Doubling that reaches the limit takes the spare room too, so that the list is not moved
    // once more for those two entries.
    return room * 2 >= MaxDecodedCells - FDecoded ? Room() : room * 2;
}

void TDataDecoder::Count(const std::vector<int32_t>& cells, std::size_t first)
{
    const std::size_t added = cells.size() - first;
    if (added > MaxDecodedCells - FDecoded)
        ThrowTooLarge();
    FDecoded += added;
}

void TDataDecoder::ThrowTooLarge()
{
    throw DecompressionError("Layer data decodes to more than 256 MiB (" + std::to_string(MaxDecodedCells) +
                             " cells)");
}

void TDataDecoder::EntriesFromLittleEndian([[maybe_unused]] std::vector<int32_t>& cells,
                                           [[maybe_unused]] std::size_t first)
{
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = first; i < cells.size(); ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(&cells[i]);
            cells[i] = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                            uint32_t{b[3]} << 24);
        }
    }
}

void TDataDecoder::DecodeText(std::string_view text, std::size_t expectedCells, std::vector<int32_t>& cells)
{
    if (FEncoding == TEncodingType::etCSV) {
        ReadCsv(text, cells);
        return;
    }
    if (FEncoding != TEncodingType::etBase64)
        return; // a compression without an encoding has nothing to decode
    if (FCompression == TCompressionType::ctNone) {
        AppendBase64(text, cells);
        return;
    }
    const auto bytes = std::make_unique_for_overwrite<unsigned char[]>(Base64Room(text));
    const std::string_view compressed(reinterpret_cast<const char*>(bytes.get()), DecodeBase64(text, bytes.get()));
    DecodeCompressed(compressed, expectedCells, cells);
}

void TDataDecoder::DecodeCompressed(std::string_view compressed, std::size_t expectedCells, std::vector<int32_t>& cells)
{
    const std::size_t expectedBytes = expectedCells > SIZE_MAX / 4 ? SIZE_MAX : expectedCells * 4;
    switch (FCompression) {
    case TCompressionType::ctNone:
        break;
    case TCompressionType::ctGZip:
        AppendInflated(compressed, true, expectedBytes, cells);
        break;
    case TCompressionType::ctZLib:
        AppendInflated(compressed, false, expectedBytes, cells);
        break;
    case TCompressionType::ctZstd:
        AppendZstd(compressed, expectedBytes, cells);
        break;
    }
}

// The bytes land where their entries live: the list is made long enough for the most the text can
// hold, then cut to what it held. Near the limit that most is counted exactly instead.
void TDataDecoder::AppendBase64(std::string_view text, std::vector<int32_t>& cells)
{
    const std::size_t first = cells.size();
    std::size_t room = Base64Room(text);
    if ((room + 3) / 4 > Room())
        room = Base64Bytes(text) + 1; // the last four-character store writes one byte past its three
    int32_t* const storage = Resize(cells, first, first + (room + 3) / 4);
    const std::size_t bytes = DecodeBase64(text, reinterpret_cast<unsigned char*>(storage + first));
    Resize(cells, first, first + bytes / 4);
    EntriesFromLittleEndian(cells, first);
    Count(cells, first);
}

void TDataDecoder::ReadCsv(std::string_view text, std::vector<int32_t>& cells)
{
    const std::size_t pieces = CountCommas(text) + 1;
    cells.clear();
    int32_t* const entries = Resize(cells, 0, pieces);
    std::string cleaned;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t i = 0; i + 1 < pieces; ++i) {
        const char* comma = p;
        if (!TryPlainDecimal(comma, entries[i])) {
            comma = std::find(p, end, ',');
            entries[i] = ConvertCsvPiece(std::string_view(p, static_cast<std::size_t>(comma - p)), cleaned);
        }
        p = comma + 1;
    }
    entries[pieces - 1] = ConvertCsvPiece(std::string_view(p, static_cast<std::size_t>(end - p)), cleaned);
    Count(cells, 0);
}

} // namespace tiled
