#pragma once
// Decoding the cells of a `data` element: its text (CSV, or Base64 with or without compression)
// or its `tile` children, and the same for each of its chunks. Entries are 32-bit patterns made
// from bytes little-endian; one to three bytes left at the end belong to no entry.

#include "tiled/Model.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tiled {

class TDecompressors;

// The text without the characters up to U+0020 at either end.
std::string_view TrimControl(std::string_view text);

// The most cells one `data` element decodes to, its chunks included: 256 MiB, an 8192 x 8192
// layer. A few bytes of compressed data can claim gigabytes; past this the load fails instead.
constexpr std::size_t MaxDecodedCells = std::size_t{64} << 20;

// Cells of a grid of the given size, as a hint to the decoder; 0 when the size says nothing.
inline std::size_t CellsOf(int32_t width, int32_t height)
{
    return width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
}

// The decoder of one `data` element, for its own cells and those of its chunks. Every list it
// fills gets its storage from Reserve, which bounds what the element decodes by MaxDecodedCells.
class TDataDecoder {
public:
    // `decodedBefore`: cells that earlier `data` children of the same layer made, which count
    // against the limit too.
    TDataDecoder(TEncodingType encoding, TCompressionType compression, std::size_t decodedBefore = 0)
        : FEncoding(encoding), FCompression(compression), FDecoded(decodedBefore)
    {
    }
    // The same with decompressors kept from one element (and load) to the next; without them,
    // each stream gets its own.
    TDataDecoder(TDecompressors& decompressors, TEncodingType encoding, TCompressionType compression,
                 std::size_t decodedBefore = 0)
        : FEncoding(encoding), FCompression(compression), FDecoded(decodedBefore), FDecompressors(&decompressors)
    {
    }

    // The error of layer data past MaxDecodedCells.
    [[noreturn]] static void ThrowTooLarge();

    // Cells decoded so far, those of `decodedBefore` included.
    std::size_t Decoded() const { return FDecoded; }

    // Neither an encoding nor a compression: the cells are `tile` children, not text.
    bool TileElements() const { return FEncoding == TEncodingType::etNone && FCompression == TCompressionType::ctNone; }
    void AppendTile(std::vector<int32_t>& cells, int32_t gid)
    {
        if (cells.size() == cells.capacity())
            Reserve(cells, cells.size(), cells.size() + 1);
        if (FDecoded == MaxDecodedCells)
            ThrowTooLarge();
        cells.push_back(gid);
        ++FDecoded;
    }

    // Decodes trimmed text by the encoding and compression: CSV replaces the list, Base64 appends.
    // `expectedCells` (0: not known) is how many cells the element's size says the text holds. It
    // only sizes buffers, and never beyond what the input could make, so a wrong size costs time
    // and never a cell.
    void DecodeText(std::string_view text, std::size_t expectedCells, std::vector<int32_t>& cells);
    // The same for bytes already out of Base64, by the compression (none: nothing is appended).
    void DecodeCompressed(std::string_view compressed, std::size_t expectedCells, std::vector<int32_t>& cells);

private:
    // Entries one step may size a list to beyond what it had: what the limit leaves, and two
    // more for the spare room that the decoders write into before they know the end.
    std::size_t Room() const { return MaxDecodedCells - FDecoded + 2; }
    // Makes room for `size` entries of a list that held `first` before this step: storage that
    // must grow takes at least twice what it had, never more than Room allows.
    void Reserve(std::vector<int32_t>& cells, std::size_t first, std::size_t size);
    // Reserve, then the list is made `size` entries long, new ones zero; returns the storage.
    int32_t* Resize(std::vector<int32_t>& cells, std::size_t first, std::size_t size);
    // The room of a streaming decoder that has filled `room` entries from `first` on: twice as
    // much, or all that Room allows once that reaches the limit; a stream that has filled all of
    // that is too large.
    std::size_t Grown(std::vector<int32_t>& cells, std::size_t first, std::size_t room);
    // A step that appended to a list from `first` on is done: its cells count against the limit.
    void Count(const std::vector<int32_t>& cells, std::size_t first);
    // The entries from `first` on hold their bytes in file order; big-endian machines turn them.
    static void EntriesFromLittleEndian(std::vector<int32_t>& cells, std::size_t first);

    void AppendBase64(std::string_view text, std::vector<int32_t>& cells);
    void ReadCsv(std::string_view text, std::vector<int32_t>& cells);
    // Compressed bytes (Decompress.cpp). Errors raise DecompressionError with the library's text.
    void AppendInflated(std::string_view compressed, bool gzip, std::size_t expectedBytes, std::vector<int32_t>& cells);
    void AppendInflatedWithZlib(std::string_view compressed, bool gzip, std::size_t expectedBytes,
                                std::vector<int32_t>& cells);
    void AppendZstd(std::string_view compressed, std::size_t expectedBytes, std::vector<int32_t>& cells);

    TEncodingType FEncoding;
    TCompressionType FCompression;
    std::size_t FDecoded;
    TDecompressors* FDecompressors = nullptr;
};

} // namespace tiled
