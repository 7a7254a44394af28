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

// The text without the characters up to U+0020 at either end.
std::string_view TrimControl(std::string_view text);

// The decoder of one `data` element, for its own cells and those of its chunks. Every list it
// fills gets its storage from Reserve, the one place where what an element decodes can be
// bounded.
class TDataDecoder {
public:
    TDataDecoder(TEncodingType encoding, TCompressionType compression)
        : FEncoding(encoding), FCompression(compression)
    {
    }

    // Neither an encoding nor a compression: the cells are `tile` children, not text.
    bool TileElements() const { return FEncoding == TEncodingType::etNone && FCompression == TCompressionType::ctNone; }
    void AppendTile(std::vector<int32_t>& cells, int32_t gid)
    {
        if (cells.size() == cells.capacity())
            Reserve(cells, cells.size() + 1);
        cells.push_back(gid);
    }

    // Decodes trimmed text by the encoding and compression: CSV replaces the list, Base64 appends.
    // `expectedCells` (0: not known) is how many cells the element's size says the text holds. It
    // only sizes buffers, and never beyond what the input could make, so a wrong size costs time
    // and never a cell.
    void DecodeText(std::string_view text, std::size_t expectedCells, std::vector<int32_t>& cells);

private:
    // Makes room for `size` entries: storage that must grow takes at least twice what it had.
    void Reserve(std::vector<int32_t>& cells, std::size_t size);
    // Reserve, then the list is made `size` entries long, new ones zero; returns the storage.
    int32_t* Resize(std::vector<int32_t>& cells, std::size_t size);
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
};

} // namespace tiled
