/*
 * Lends out decompressors created on first request; the object keeps ownership, so callers must
 * not free them.
 */
#include "tiled/Decompressors.hpp"

#include <libdeflate.h>
#include <zstd.h>

namespace tiled {

TDecompressors::~TDecompressors()
{
    // Both calls accept null, left by a decompressor never requested.
    libdeflate_free_decompressor(FDeflate);
    ZSTD_freeDCtx(FZstd);
}

libdeflate_decompressor* TDecompressors::Deflate()
{
    if (!FDeflate)
        FDeflate = libdeflate_alloc_decompressor();
    return FDeflate;
}

ZSTD_DCtx* TDecompressors::Zstd()
{
    // A failed load can leave the context mid-frame; the session reset drops that state.
    if (!FZstd)
        FZstd = ZSTD_createDCtx();
    else
        ZSTD_DCtx_reset(FZstd, ZSTD_reset_session_only);
    return FZstd;
}

} // namespace tiled
