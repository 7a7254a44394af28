#pragma once
// Base64 text of layer data (RFC 4648's standard alphabet), decoded into bytes. Every character
// outside the alphabet, "=" included, is skipped wherever it stands; four characters of the
// alphabet give three bytes, and a final two or three give one or two.

#include <cstddef>
#include <cstdint>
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

// The same in parts, one after another: the characters of a group that a part leaves unfinished
// wait for the next, and a final group of two or three gives its bytes at the finish.
struct TBase64Carry {
    uint32_t Group = 0;
    int Count = 0; // characters in Group, 0 to 3
};
// The room DecodeBase64Part may write for `text` after `carry`; within the whole text's room.
std::size_t Base64PartRoom(std::string_view text, const TBase64Carry& carry);
// Decodes the whole groups of `carry` and `text`; returns their byte count.
std::size_t DecodeBase64Part(std::string_view text, unsigned char* out, TBase64Carry& carry);
// The one or two bytes of an unfinished final group (none for one character); returns their count.
std::size_t FinishBase64(const TBase64Carry& carry, unsigned char* out);

} // namespace tiled
