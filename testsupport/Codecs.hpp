#pragma once
// Layer data encoded the way the Tiled editor writes it: little-endian cells, Base64, and zlib,
// gzip or zstd streams.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// RFC 4648 Base64 with "=" padding.
std::string Base64(std::string_view bytes);

// The cells as the editor stores them: four bytes each, little-endian.
std::string CellBytes(const std::vector<uint32_t>& cells);

// The wrapper around a deflate stream, as zlib's window bits: 15 for zlib, 15 + 16 for gzip.
enum class Wrapper { ZLib = 15, GZip = 15 + 16 };
// zlib's compression levels.
constexpr int BestCompression = 9;
constexpr int DefaultCompression = -1;

// A deflate stream in the given wrapper. A gzip header carries no name and a zero time stamp, so
// the bytes depend on the input only; a zlib stream may be made to need a preset dictionary.
std::string Compress(std::string_view bytes, Wrapper wrapper = Wrapper::ZLib, int level = BestCompression,
                     std::string_view dictionary = {});

// A zstd frame at zstd's default level, which the editor uses unless the map names another.
// `checksum` adds zstd's checksum of the content; without `statedSize` the frame does not say
// how many bytes it holds.
std::string ZstdCompress(std::string_view bytes, bool checksum = false, bool statedSize = true);

} // namespace testsupport
