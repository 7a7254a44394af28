#pragma once
// One character of UTF-8 text, as the JSON reader checks text and layer names are compared.

#include <cstddef>
#include <cstdint>

namespace tiled {

struct TUtf8Character {
    // Whether the bytes are a well-formed character: no overlong form, no surrogate, nothing past
    // U+10FFFF.
    bool Valid = false;
    uint32_t Code = 0; // where Valid
    // The bytes it takes: the sequence its first byte announces where the bytes after it continue
    // it (valid or not), otherwise 1.
    std::size_t Length = 1;
};

// The character the `left` bytes at `p` (at least one) begin with.
inline TUtf8Character NextUtf8Character(const unsigned char* p, std::size_t left)
{
    const unsigned char c = p[0];
    std::size_t n = 0;
    uint32_t lowest = 0;
    uint32_t code = 0;
    if (c < 0x80)
        return {true, c, 1};
    if ((c & 0xE0) == 0xC0)
        n = 2, lowest = 0x80, code = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        n = 3, lowest = 0x800, code = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        n = 4, lowest = 0x10000, code = c & 0x07;
    else
        return {};
    if (left < n)
        return {};
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return {};
        code = code << 6 | (p[i] & 0x3F);
    }
    return {code >= lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF), code, n};
}

} // namespace tiled
