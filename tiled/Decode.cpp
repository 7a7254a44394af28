#include "tiled/Decode.hpp"

#include "tiled/Base64.hpp"
#include "tiled/DecimalCells.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Numbers.hpp"

#include <algorithm>
#include <bit>
#include <memory>
#include <string>

namespace tiled {
namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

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

// The bytes land where their entries live: room is made for the most the text can hold (near the
// limit, for what it holds, counted), and the list is made long a part of the text at a time inside
// it, so that each part's zeros are still in the cache when its bytes replace them. Then it is cut
// to what the text held.
void TDataDecoder::AppendBase64(std::string_view text, std::vector<int32_t>& cells)
{
    constexpr std::size_t Part = 64 * 1024; // characters
    const std::size_t first = cells.size();
    std::size_t room = Base64Room(text);
    if ((room + 3) / 4 > Room())
        room = Base64RoomFor(Base64Bytes(text));
    const std::size_t entries = first + (room + 3) / 4;
    Reserve(cells, first, entries);
    std::size_t bytes = 0;
    TBase64Carry carry;
    for (std::size_t at = 0; at < text.size(); at += Part) {
        const std::string_view part = text.substr(at, Part);
        cells.resize(std::min(entries, first + (bytes + Base64PartRoom(part, carry) + 3) / 4));
        bytes += DecodeBase64Part(part, reinterpret_cast<unsigned char*>(cells.data() + first) + bytes, carry);
    }
    cells.resize(std::min(entries, first + (bytes + 2 + 3) / 4));
    bytes += FinishBase64(carry, reinterpret_cast<unsigned char*>(cells.data() + first) + bytes);
    Resize(cells, first, first + bytes / 4);
    EntriesFromLittleEndian(cells, first);
    Count(cells, first);
}

// Nearly every piece of a map's CSV is plain digits, perhaps after the line break of a row end;
// runs of those are decoded at once, and any other piece goes through the general rule. The list
// is made long a block at a time inside the room made for all of it, so that each block's zeros
// are still in the cache when its cells replace them: a large layer goes to memory once, not twice.
void TDataDecoder::ReadCsv(std::string_view text, std::vector<int32_t>& cells)
{
    constexpr std::size_t Block = 16 * 1024;
    const std::size_t pieces = CountCommas(text.data(), text.size()) + 1;
    cells.clear();
    Reserve(cells, 0, pieces);
    std::string cleaned;
    const char* p = text.data();
    const char* const end = p + text.size();
    try {
        for (std::size_t i = 0; i + 1 < pieces;) {
            if (i == cells.size())
                cells.resize(std::min(pieces, i + Block));
            const std::size_t units = std::min(cells.size(), pieces - 1) - i;
            const TDecimalRun run =
                DecodeDecimalUnits(TDecimalForm::Csv, p, end, reinterpret_cast<uint32_t*>(cells.data() + i), units);
            i += run.Units;
            p = run.Next;
            if (run.Units == units)
                continue;
            const char* const comma = std::find(p, end, ',');
            cells[i++] = ConvertCsvPiece(std::string_view(p, static_cast<std::size_t>(comma - p)), cleaned);
            p = comma + 1;
        }
        cells.resize(pieces);
        cells[pieces - 1] = ConvertCsvPiece(std::string_view(p, static_cast<std::size_t>(end - p)), cleaned);
    } catch (...) {
        cells.resize(pieces); // as long as the text has pieces, those not read zero (in its room)
        throw;
    }
    Count(cells, 0);
}

} // namespace tiled
