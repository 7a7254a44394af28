/*
 * Encodes bytes in memory for test input: cells to bytes, bytes to a compressed stream, bytes to
 * Base64 text. The functions share no state and each returns a new string, so layer data comes
 * from chaining them: CellBytes, then Compress or ZstdCompress if wanted, then Base64. Both
 * compressors size the output for the worst case, finish in one call and cut the string to the
 * length used.
 */
#include "testsupport/Codecs.hpp"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

std::string Base64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        // The last group may hold only n = 1 or 2 bytes. Zeros fill it to 24 bits, and n + 1
        // characters carry data: "Ma" gives 0x4D6100 and so "TWE=".
        uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? alphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string CellBytes(const std::vector<uint32_t>& cells)
{
    // Shifting fixes the byte order whatever the host's: 0x80000001 becomes 01 00 00 80.
    std::string bytes;
    bytes.reserve(cells.size() * 4);
    for (uint32_t cell : cells)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((cell >> shift) & 0xFF);
    return bytes;
}

std::string Compress(std::string_view bytes, Wrapper wrapper, int level, std::string_view dictionary)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, static_cast<int>(wrapper), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // zlib takes a preset dictionary only before the first deflate call of a zlib stream.
    if (!dictionary.empty())
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size()));
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Released before the result is checked, so the throw below does not leak the stream.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

std::string ZstdCompress(std::string_view bytes, bool checksum, bool statedSize)
{
    ZSTD_CCtx* const context = ZSTD_createCCtx();
    if (!context)
        throw std::runtime_error("ZSTD_createCCtx failed");
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, ZSTD_CLEVEL_DEFAULT);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, checksum ? 1 : 0);
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, statedSize ? 1 : 0);
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const std::size_t size = ZSTD_compress2(context, out.data(), out.size(), bytes.data(), bytes.size());
    ZSTD_freeCCtx(context);
    // The returned size doubles as an error code, so it is tested before it serves as a length.
    if (ZSTD_isError(size))
        throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(size));
    out.resize(size);
    return out;
}

} // namespace testsupport
