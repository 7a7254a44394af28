#pragma once
// The decompressors of layer data, made the first time a load needs one and kept by the map
// document for every load after it: making libdeflate's zeroes several kilobytes and builds its
// tables for fixed codes again, and zstd's allocates its context, each more than inflating a
// small layer costs.

struct libdeflate_decompressor;
struct ZSTD_DCtx_s;

namespace tiled {

class TDecompressors {
public:
    TDecompressors() = default;
    ~TDecompressors();
    TDecompressors(const TDecompressors&) = delete;
    TDecompressors& operator=(const TDecompressors&) = delete;

    // Null when it cannot be made (no memory).
    libdeflate_decompressor* Deflate();
    // Ready for a new stream, whatever the last one left; null when it cannot be made.
    ZSTD_DCtx_s* Zstd();

private:
    libdeflate_decompressor* FDeflate = nullptr;
    ZSTD_DCtx_s* FZstd = nullptr;
};

} // namespace tiled
