#include "tiled/DecimalCells.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tiled {
namespace {

unsigned DigitAt(const char* p) { return static_cast<unsigned char>(*p) - unsigned{'0'}; }

template <TDecimalForm Form> bool IsBlank(char c)
{
    if constexpr (Form == TDecimalForm::Csv)
        return c == '\n' || c == '\r';
    else
        return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The bytes at `a` and `b` that differ among the first 16, one bit each, lowest first.
unsigned DifferingBytes(const char* a, const char* b)
{
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
#else
    unsigned mask = 0;
    for (int half = 0; half < 2; ++half) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a + 8 * half, 8);
        std::memcpy(&y, b + 8 * half, 8);
        uint64_t diff = x ^ y;
        // One bit per byte that differs: its top bit after folding every bit of the byte into it.
        diff |= diff >> 4;
        diff |= diff >> 2;
        diff |= diff >> 1;
        diff &= 0x0101010101010101ull;
        if constexpr (std::endian::native == std::endian::big)
            diff = __builtin_bswap64(diff);
        // Gather the eight low bits of the bytes into one byte.
        mask |= static_cast<unsigned>((diff * 0x0102040810204080ull) >> 56) << (8 * half);
    }
    return mask;
#endif
}

// `a / b` for the short units of a run: a division takes tens of cycles, once a run, which for
// the runs of a map's tiles costs more than finding them. A multiplication by 2^32 / b, rounded
// up, is off by at most one, which the last step mends.
std::size_t Quotient(std::size_t a, std::size_t b)
{
    if (b >= 64 || a >= (std::size_t{1} << 32))
        return a / b;
    static constexpr auto Reciprocals = [] {
        std::array<uint64_t, 64> r{};
        for (uint64_t d = 1; d < 64; ++d)
            r[d] = ((uint64_t{1} << 32) + d - 1) / d;
        return r;
    }();
    std::size_t q = static_cast<std::size_t>((a * Reciprocals[b]) >> 32);
    if (q * b > a)
        --q;
    return q;
}

// How many copies of the `size` bytes at `unit` follow them, byte for byte, before `end`: the
// text from `unit` on repeats with that period as far as it equals itself `size` bytes later.
std::size_t CopiesOf(const char* unit, std::size_t size, const char* end)
{
    const char* same = unit;
    while (static_cast<std::size_t>(end - same) >= size + 16) {
        const unsigned differing = DifferingBytes(same, same + size);
        if (differing != 0) {
            same += std::countr_zero(differing);
            break;
        }
        same += 16;
    }
    const auto equal = static_cast<std::size_t>(same - unit);
    return equal < size ? 0 : Quotient(equal, size);
}

template <TDecimalForm Form> [[gnu::always_inline]] inline const char* SkipBlanks(const char* p)
{
    while (IsBlank<Form>(*p))
        ++p;
    return p;
}

// A number from `p`, which must start with a digit (blanks before it are the caller's); returns
// where its digits end, or null when it is no number of the form.
template <TDecimalForm Form> [[gnu::always_inline]] inline const char* ReadDigits(const char* p, uint32_t& value)
{
    const char* q = p;
    uint64_t v = static_cast<unsigned char>(*q) - unsigned{'0'};
    for (unsigned digit; (digit = DigitAt(++q)) <= 9;)
        v = v * 10 + digit;
    const std::ptrdiff_t digits = q - p;
    // Longer runs (of leading zeros in CSV) are left to the caller's general rule.
    if (digits >= 10 && (digits > 10 || v > 0xFFFFFFFFull))
        return nullptr;
    if (Form == TDecimalForm::Json && *p == '0' && digits > 1)
        return nullptr;
    value = static_cast<uint32_t>(v);
    return q;
}

// Blanks, a number and blanks from `p`; moves `p` past them.
template <TDecimalForm Form> bool ReadNumber(const char*& p, uint32_t& value)
{
    const char* q = SkipBlanks<Form>(p);
    if (DigitAt(q) > 9 || !(q = ReadDigits<Form>(q, value)))
        return false;
    p = SkipBlanks<Form>(q);
    return true;
}

// A unit, blanks are rare in: each is looked for only where a digit or the comma is not.
template <TDecimalForm Form> [[gnu::always_inline]] inline bool ReadUnit(const char*& p, uint32_t& value)
{
    const char* q = p;
    if (DigitAt(q) > 9) {
        q = SkipBlanks<Form>(q);
        if (DigitAt(q) > 9)
            return false;
    }
    if (!(q = ReadDigits<Form>(q, value)))
        return false;
    if (*q != ',') {
        q = SkipBlanks<Form>(q);
        if (*q != ',')
            return false;
    }
    p = q + 1;
    return true;
}

template <TDecimalForm Form>
TDecimalRun DecodeUnits(const char* p, const char* const end, uint32_t* const out, const std::size_t maxUnits)
{
    std::size_t units = 0;
    while (units < maxUnits) {
        const char* const unit = p;
        uint32_t value = 0;
        if (!ReadUnit<Form>(p, value))
            break;
        out[units++] = value;
        // A run of one tile starts the next unit as this one started (a comma lies past p, so p[1]
        // is there to read); anything else is not looked at twice.
        if (units == maxUnits || p[0] != unit[0] || p[1] != unit[1])
            continue;
        const auto size = static_cast<std::size_t>(p - unit);
        const std::size_t copies = std::min(CopiesOf(unit, size, end), maxUnits - units);
        std::fill_n(out + units, copies, value);
        units += copies;
        p += copies * size;
    }
    return {p, units};
}

} // namespace

std::size_t CountCommas(const char* p, std::size_t length)
{
    std::size_t total = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    while (length >= 16) {
        // Byte-wide tallies, summed before any of them can pass 255.
        const std::size_t blocks = std::min<std::size_t>(length / 16, 255);
        __m128i tally = _mm_setzero_si128();
        for (std::size_t i = 0; i < blocks; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            tally = _mm_sub_epi8(tally, _mm_cmpeq_epi8(bytes, comma));
        }
        const __m128i sums = _mm_sad_epu8(tally, _mm_setzero_si128());
        total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        p += 16 * blocks;
        length -= 16 * blocks;
    }
#endif
    for (std::size_t i = 0; i < length; ++i)
        total += p[i] == ',';
    return total;
}

TDecimalRun DecodeDecimalUnits(TDecimalForm form, const char* p, const char* end, uint32_t* out, std::size_t maxUnits)
{
    return form == TDecimalForm::Csv ? DecodeUnits<TDecimalForm::Csv>(p, end, out, maxUnits)
                                     : DecodeUnits<TDecimalForm::Json>(p, end, out, maxUnits);
}

bool DecodeLastDecimal(TDecimalForm form, const char*& p, uint32_t& value)
{
    return form == TDecimalForm::Csv ? ReadNumber<TDecimalForm::Csv>(p, value) : ReadNumber<TDecimalForm::Json>(p, value);
}

} // namespace tiled
