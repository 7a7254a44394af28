#include "tiled/Base64.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tiled {
namespace {

constexpr std::array<int8_t, 256> MakeBase64Table()
{
    std::array<int8_t, 256> table{};
    table.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> Base64Table = MakeBase64Table();

// Each character's six bits already in their place in a group of four; a character outside the
// alphabet sets the top bit, so one test tells a clean group.
constexpr uint32_t NotInAlphabet = 0x80000000u;
template <int Shift> constexpr std::array<uint32_t, 256> MakeShiftedBase64Table()
{
    std::array<uint32_t, 256> table{};
    for (std::size_t c = 0; c < 256; ++c)
        table[c] = Base64Table[c] < 0 ? NotInAlphabet : static_cast<uint32_t>(Base64Table[c]) << Shift;
    return table;
}
constexpr std::array<uint32_t, 256> Base64First = MakeShiftedBase64Table<18>();
constexpr std::array<uint32_t, 256> Base64Second = MakeShiftedBase64Table<12>();
constexpr std::array<uint32_t, 256> Base64Third = MakeShiftedBase64Table<6>();
constexpr std::array<uint32_t, 256> Base64Fourth = MakeShiftedBase64Table<0>();

// The 24 bits of four characters, or a value with NotInAlphabet set.
uint32_t Group(const unsigned char* p)
{
    return Base64First[p[0]] | Base64Second[p[1]] | Base64Third[p[2]] | Base64Fourth[p[3]];
}

// The group's three bytes at `out`, in one store of four; the fourth is overwritten next or lies in
// the spare room.
void StoreGroup(uint32_t group, unsigned char* out)
{
    const uint32_t bigEndian = std::endian::native == std::endian::little ? __builtin_bswap32(group << 8) : group << 8;
    std::memcpy(out, &bigEndian, 4);
}

// Blocks of 16 characters make 12 bytes. Tile maps repeat their cells in runs, and the Base64 of a
// run repeats every 16 characters (three cells), so a block equal to the one before it takes the
// bytes that one made without decoding it again.
constexpr std::ptrdiff_t BlockCharacters = 16;
constexpr std::ptrdiff_t BlockBytes = 12;

#if defined(__SSE2__)

// The 16 characters' bytes in the low 12 bytes of `bytes`; false when any is outside the alphabet.
[[gnu::always_inline]] inline bool DecodeBlock(__m128i text, __m128i& bytes)
{
    // Classes by unsigned ranges: (c - low) at most (size - 1). Letters of either case are found
    // together, with bit 5 set.
    const auto below = [](__m128i v, int limit) {
        return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(static_cast<char>(limit))), v);
    };
    const __m128i letterIndex = _mm_sub_epi8(_mm_or_si128(text, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i letter = below(letterIndex, 25);
    const __m128i digitIndex = _mm_sub_epi8(text, _mm_set1_epi8('0'));
    const __m128i digit = below(digitIndex, 9);
    const __m128i plus = _mm_cmpeq_epi8(text, _mm_set1_epi8('+'));
    const __m128i slash = _mm_cmpeq_epi8(text, _mm_set1_epi8('/'));
    const __m128i valid = _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(plus, slash));
    if (_mm_movemask_epi8(valid) != 0xFFFF)
        return false;
    // The six bits: c - 65 for capitals; every other class has bit 5 set, which takes 6 more off,
    // and adds back what makes it right: 'a' -> 26, '0' -> 52, '+' -> 62, '/' -> 63.
    const __m128i bit5 = _mm_cmpeq_epi8(_mm_and_si128(text, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x20));
    __m128i offset = _mm_add_epi8(_mm_set1_epi8(-65), _mm_and_si128(bit5, _mm_set1_epi8(-6)));
    offset = _mm_add_epi8(offset, _mm_and_si128(digit, _mm_set1_epi8(75)));
    offset = _mm_add_epi8(offset, _mm_and_si128(plus, _mm_set1_epi8(90)));
    offset = _mm_add_epi8(offset, _mm_and_si128(slash, _mm_set1_epi8(87)));
    const __m128i sixBits = _mm_add_epi8(text, offset);
    // Pairs of characters into 12 bits (a << 6 | b) in 16-bit lanes, pairs of those into 24 in
    // 32-bit lanes (pmaddwd: first x 4096 + second).
    const __m128i pairs = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(sixBits, 6), _mm_set1_epi16(0x0FC0)),
                                       _mm_srli_epi16(sixBits, 8));
    const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    // Each group's three bytes, first one lowest: the 24 bits in reverse byte order, the outer two
    // swapped by swapping the 16-bit halves of each lane.
    const __m128i swapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(groups, 0xB1), 0xB1);
    const __m128i reversed = _mm_or_si128(_mm_and_si128(swapped, _mm_set1_epi32(0x00FF00FF)),
                                          _mm_and_si128(groups, _mm_set1_epi32(0x0000FF00)));
    // Three bytes of each 32-bit lane, side by side: six in each 64-bit half, then the high half
    // moved down two bytes onto the low one.
    const __m128i halves = _mm_or_si128(_mm_and_si128(reversed, _mm_set1_epi64x(0x0000000000FFFFFF)),
                                        _mm_and_si128(_mm_srli_epi64(reversed, 8), _mm_set1_epi64x(0x0000FFFFFF000000)));
    bytes = _mm_or_si128(_mm_and_si128(halves, _mm_set_epi64x(0, 0x0000FFFFFFFFFFFF)),
                         _mm_srli_si128(_mm_and_si128(halves, _mm_set_epi64x(0x0000FFFFFFFFFFFF, 0)), 2));
    return true;
}

// Whole blocks while their characters are all in the alphabet; each writes 16 bytes, of which the
// last four are overwritten next or lie in the spare room.
void DecodeBlocks(const unsigned char*& p, const unsigned char* end, unsigned char*& out)
{
    if (end - p < BlockCharacters)
        return;
    const unsigned char* const last = end - BlockCharacters;
    for (;;) {
        const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i bytes;
        if (!DecodeBlock(text, bytes))
            return;
        do {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            p += BlockCharacters;
            out += BlockBytes;
        } while (p <= last &&
                 _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), text)) == 0xFFFF);
        if (p > last)
            return;
    }
}

#else

bool SameBlock(const unsigned char* a, const unsigned char* b)
{
    uint64_t x[2], y[2];
    std::memcpy(x, a, 16);
    std::memcpy(y, b, 16);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// The plain form of the same: four groups through the tables, the bytes of a repeated block copied.
void DecodeBlocks(const unsigned char*& p, const unsigned char* end, unsigned char*& out)
{
    const unsigned char* previous = nullptr;
    while (end - p >= BlockCharacters) {
        if (previous && SameBlock(p, previous)) {
            std::memcpy(out, out - BlockBytes, BlockBytes);
        } else {
            const uint32_t a = Group(p), b = Group(p + 4), c = Group(p + 8), d = Group(p + 12);
            if ((a | b | c | d) & NotInAlphabet)
                return;
            StoreGroup(a, out);
            StoreGroup(b, out + 3);
            StoreGroup(c, out + 6);
            StoreGroup(d, out + 9);
            previous = p;
        }
        p += BlockCharacters;
        out += BlockBytes;
    }
}

#endif

} // namespace

std::size_t Base64Room(std::string_view text) { return text.size() / 4 * 3 + 4; }

std::size_t Base64PartRoom(std::string_view text, const TBase64Carry& carry)
{
    return (text.size() + static_cast<std::size_t>(carry.Count)) / 4 * 3 + 4;
}

std::size_t Base64Bytes(std::string_view text)
{
    const auto characters = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return Base64Table[static_cast<unsigned char>(c)] >= 0; }));
    return characters / 4 * 3 + (characters % 4 == 0 ? 0 : characters % 4 - 1);
}

std::size_t Base64RoomFor(std::size_t bytes) { return bytes + 4; }

// Editors write long unbroken runs of the alphabet: those go a block or a group at a time. A group
// with any other character in it is taken one character at a time, skipping those.
std::size_t DecodeBase64Part(std::string_view text, unsigned char* out, TBase64Carry& carry)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    unsigned char* const start = out;
    uint32_t group = carry.Group;
    int count = carry.Count;
    for (;;) {
        if (count == 0) {
            DecodeBlocks(p, end, out);
            while (end - p >= 4) {
                const uint32_t whole = Group(p);
                if (whole & NotInAlphabet)
                    break;
                StoreGroup(whole, out);
                out += 3;
                p += 4;
            }
        }
        while (p < end && count < 4) {
            const int v = Base64Table[*p++];
            if (v >= 0) {
                group = group << 6 | static_cast<uint32_t>(v);
                ++count;
            }
        }
        if (count < 4) {
            carry = {group, count};
            return static_cast<std::size_t>(out - start);
        }
        out[0] = static_cast<unsigned char>(group >> 16);
        out[1] = static_cast<unsigned char>(group >> 8);
        out[2] = static_cast<unsigned char>(group);
        out += 3;
        group = 0;
        count = 0;
    }
}

// A final group of two or three characters gives one or two bytes; one alone, none.
std::size_t FinishBase64(const TBase64Carry& carry, unsigned char* out)
{
    if (carry.Count == 2) {
        out[0] = static_cast<unsigned char>(carry.Group >> 4);
        return 1;
    }
    if (carry.Count == 3) {
        out[0] = static_cast<unsigned char>(carry.Group >> 10);
        out[1] = static_cast<unsigned char>(carry.Group >> 2);
        return 2;
    }
    return 0;
}

std::size_t DecodeBase64(std::string_view text, unsigned char* out)
{
    TBase64Carry carry;
    const std::size_t bytes = DecodeBase64Part(text, out, carry);
    return bytes + FinishBase64(carry, out + bytes);
}

} // namespace tiled
