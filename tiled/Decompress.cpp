// The compressed forms of layer data: zlib and gzip (libdeflate, with zlib for every stream that
// libdeflate does not take whole or that zlib would read otherwise) and zstd, each decompressed
// straight into the cell list.

#include "tiled/Decode.hpp"

#include "tiled/DeflateCheck.hpp"
#include "tiled/Decompressors.hpp"
#include "tiled/Errors.hpp"

#include <libdeflate.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace tiled {
namespace {

// The most a deflate stream can make of one byte: a 258-byte match costs at least two bits.
constexpr std::size_t MaxDeflateRatio = 1032;
// The most a zstd frame can make of one byte: a 128 KiB block repeating one byte takes four.
constexpr std::size_t MaxZstdRatio = 32768;
// The least room given to a decompressor, so that it never gets a list without storage.
constexpr std::size_t MinimumRoomBytes = 64;

std::size_t EntriesFor(std::size_t bytes) { return bytes / 4 + (bytes % 4 != 0); }

unsigned char* Bytes(int32_t* entries) { return reinterpret_cast<unsigned char*>(entries); }

struct LibdeflateDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

struct ZstdDeleter {
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// A gzip member ends with the length of its data (modulo 4 GiB); zero when there is no trailer.
std::size_t GzipStatedSize(std::string_view stream)
{
    if (stream.size() < 18)
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(stream.data() + stream.size() - 4);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// zlib checks the checksum of a gzip header that carries one; libdeflate skips it.
bool HasGzipHeaderChecksum(std::string_view stream) { return stream.size() > 3 && (stream[3] & 0x02) != 0; }

// What the frames of a zstd stream say they hold, added up and at most `limit`; zero when a
// frame does not say.
std::size_t ZstdStatedSize(std::string_view stream, std::size_t limit)
{
    std::size_t total = 0;
    while (!stream.empty() && total < limit) {
        const unsigned long long size = ZSTD_getFrameContentSize(stream.data(), stream.size());
        if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR)
            return 0;
        total += static_cast<std::size_t>(std::min<unsigned long long>(size, limit));
        const std::size_t frame = ZSTD_findFrameCompressedSize(stream.data(), stream.size());
        if (ZSTD_isError(frame))
            break; // a broken frame: decoding will say what is wrong with it
        stream.remove_prefix(frame);
    }
    return std::min(total, limit);
}

} // namespace

void TDataDecoder::AppendInflated(std::string_view compressed, bool gzip, std::size_t expectedBytes,
                                  std::vector<int32_t>& cells)
{
    const std::size_t first = cells.size();
    const std::size_t stated = gzip ? GzipStatedSize(compressed) : 0;
    const std::size_t expected = std::min(stated != 0 ? stated : expectedBytes, compressed.size() * MaxDeflateRatio);
    // libdeflate inflates a stream in one call, about twice as fast as zlib, but only into room
    // for all of it, and it does not tell how far a broken stream got. It takes the streams that
    // fit the expected size and are sound by zlib's rules too; zlib inflates the others again.
    if (expected > 0 && !(gzip && HasGzipHeaderChecksum(compressed))) {
        std::unique_ptr<libdeflate_decompressor, LibdeflateDeleter> own;
        libdeflate_decompressor* const decompressor =
            FDecompressors ? FDecompressors->Deflate() : (own.reset(libdeflate_alloc_decompressor()), own.get());
        if (!decompressor)
            throw DecompressionError(zError(Z_MEM_ERROR));
        const std::size_t room = std::min(EntriesFor(expected), Room());
        unsigned char* const out = Bytes(Resize(cells, first, first + room) + first);
        std::size_t produced = 0;
        const libdeflate_result result =
            gzip ? libdeflate_gzip_decompress(decompressor, compressed.data(), compressed.size(), out, room * 4, &produced)
                 : libdeflate_zlib_decompress(decompressor, compressed.data(), compressed.size(), out, room * 4, &produced);
        if (result == LIBDEFLATE_SUCCESS && ZlibReadsAlike(compressed, gzip)) {
            Resize(cells, first, first + produced / 4);
            EntriesFromLittleEndian(cells, first);
            Count(cells, first);
            return;
        }
        // All the room the limit leaves was not enough. Inflating it again with zlib would only
        // find the same, or a fault further on that ends the load just as well.
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE && room == Room()) {
            Resize(cells, first, first);
            ThrowTooLarge();
        }
        // A stream longer than the room, or one zlib would read otherwise.
        Resize(cells, first, first);
    }
    AppendInflatedWithZlib(compressed, gzip, expected, cells);
}

void TDataDecoder::AppendInflatedWithZlib(std::string_view compressed, bool gzip, std::size_t expectedBytes,
                                          std::vector<int32_t>& cells)
{
    z_stream stream{};
    // Window bits 15 accept only zlib streams; adding 16 accepts only gzip streams.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK)
        throw DecompressionError(zError(Z_MEM_ERROR));
    struct StreamGuard {
        z_stream* s;
        ~StreamGuard() { inflateEnd(s); }
    } guard{&stream};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(compressed.size(), UINT_MAX));

    const std::size_t first = cells.size();
    // Without an expected size, a guess well below what tile maps usually compress to; the room
    // doubles as the stream outgrows it.
    std::size_t room = std::min(
        EntriesFor(std::max(expectedBytes > 0 ? expectedBytes : compressed.size() * 4, MinimumRoomBytes)), Room());
    std::size_t produced = 0;
    for (;;) {
        unsigned char* const out = Bytes(Resize(cells, first, first + room) + first);
        stream.next_out = out + produced;
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(room * 4 - produced, UINT_MAX));
        // Z_FINISH: the whole input is here, so zlib keeps no window when the stream ends.
        const int status = inflate(&stream, Z_FINISH);
        produced = stream.total_out;
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK && status != Z_BUF_ERROR) {
            // What a reader taking 64-byte blocks keeps: the whole blocks before the failing one.
            // zlib finds an error before it needs room for another byte, so a block that the
            // failure ends exactly never reaches the reader either.
            const std::size_t wholeBlocks = produced == 0 ? 0 : (produced - 1) / 64;
            Resize(cells, first, first + wholeBlocks * 16);
            EntriesFromLittleEndian(cells, first);
            throw DecompressionError(zError(status));
        }
        if (stream.avail_out > 0)
            break; // the input ended before the stream did: what was inflated stays
        if (produced == room * 4)
            room = Grown(cells, first, room);
    }
    Resize(cells, first, first + produced / 4);
    EntriesFromLittleEndian(cells, first);
    Count(cells, first);
}

// A stream that fails adds nothing: zstd reports errors by frame, and the load ends anyway.
void TDataDecoder::AppendZstd(std::string_view compressed, std::size_t expectedBytes, std::vector<int32_t>& cells)
{
    if (compressed.empty())
        return; // no frame at all, which zstd's own one-call decoder reads as nothing
    std::unique_ptr<ZSTD_DCtx, ZstdDeleter> own;
    ZSTD_DCtx* const context = FDecompressors ? FDecompressors->Zstd() : (own.reset(ZSTD_createDCtx()), own.get());
    if (!context)
        throw DecompressionError(ZSTD_getErrorString(ZSTD_error_memory_allocation));
    const std::size_t first = cells.size();
    const std::size_t limit = compressed.size() * MaxZstdRatio;
    const std::size_t stated = ZstdStatedSize(compressed, limit);
    std::size_t room = std::min(EntriesFor(std::max(
        stated > 0 ? stated : std::min(expectedBytes > 0 ? expectedBytes : compressed.size() * 4, limit),
        MinimumRoomBytes)), Room());
    const auto fail = [&](const char* text) {
        Resize(cells, first, first);
        throw DecompressionError(text);
    };
    ZSTD_inBuffer in{compressed.data(), compressed.size(), 0};
    std::size_t produced = 0;
    for (;;) {
        ZSTD_outBuffer out{Bytes(Resize(cells, first, first + room) + first), room * 4, produced};
        const std::size_t result = ZSTD_decompressStream(context, &out, &in);
        produced = out.pos;
        // zstd decodes a frame in one pass when the room holds what the frame says it holds; a
        // frame that makes more than it says is corrupt, which is what zstd says of it otherwise.
        if (ZSTD_isError(result) && ZSTD_getErrorCode(result) == ZSTD_error_dstSize_tooSmall)
            fail(ZSTD_getErrorString(ZSTD_error_corruption_detected));
        if (ZSTD_isError(result))
            fail(ZSTD_getErrorName(result));
        if (in.pos == in.size && result == 0)
            break; // every frame read whole
        if (in.pos == in.size && out.pos < out.size)
            fail(ZSTD_getErrorString(ZSTD_error_srcSize_wrong)); // the last frame is cut short
        if (out.pos == out.size)
            room = Grown(cells, first, room);
    }
    Resize(cells, first, first + produced / 4);
    EntriesFromLittleEndian(cells, first);
    Count(cells, first);
}

} // namespace tiled
