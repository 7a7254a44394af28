#pragma once
// Decoders for the text of a layer's `data` element. Each appends cell entries (32-bit patterns
// made from bytes little-endian); one to three bytes left at the end belong to no entry.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tiled {

// The text without the characters up to U+0020 at either end.
std::string_view TrimControl(std::string_view text);

// Base64 (RFC 4648 alphabet); every character outside the alphabet, "=" included, is skipped.
std::string DecodeBase64(std::string_view text);
// Base64 straight into entries, without holding the decoded bytes twice.
void AppendBase64Entries(std::string_view text, std::vector<int32_t>& cells);

void AppendByteEntries(std::string_view bytes, std::vector<int32_t>& cells);

enum class InflateFormat { ZLib, GZip };
// Inflates a zlib (RFC 1950) or gzip (RFC 1952) stream; the other format is corrupt data.
// Data that ends early keeps what was inflated so far. A stream that cannot be inflated raises
// DecompressionError with zlib's text; the entries of every whole 64-byte block inflated before
// the failure stay appended.
void AppendInflatedEntries(std::string_view compressed, InflateFormat format, std::vector<int32_t>& cells);

// Comma-separated tile ids. CR and LF are dropped; the list is replaced by one entry per piece,
// each converted strictly by the tile id rule (ConvertError names the piece).
void ReadCsvEntries(std::string_view text, std::vector<int32_t>& cells);

} // namespace tiled
