#pragma once
// Base64 text of layer data (RFC 4648's standard alphabet), decoded into bytes. Every character
// outside the alphabet, "=" included, is skipped wherever it stands; four characters of the
// alphabet give three bytes, and a final two or three give one or two.

#include <cstddef>
#include <string_view>

namespace tiled {

// The bytes DecodeBase64 may write for `text`: what it can make, and the few past them that its
// wide stores touch.
std::size_t Base64Room(std::string_view text);
// The bytes DecodeBase64 makes of `text`, counted exactly.
std::size_t Base64Bytes(std::string_view text);
// The same room for text of which `bytes` are known to be made: Base64Bytes(text), or less room
// than Base64Room when counting first is cheaper than the memory.
std::size_t Base64RoomFor(std::size_t bytes);

// Decodes `text` into `out`, which has Base64Room(text) bytes (or Base64RoomFor(Base64Bytes(text)));
// returns the byte count.
std::size_t DecodeBase64(std::string_view text, unsigned char* out);

} // namespace tiled
