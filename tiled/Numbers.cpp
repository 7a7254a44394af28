#include "tiled/Numbers.hpp"

#include "tiled/Errors.hpp"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <locale>
#include <string>

namespace tiled {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The integer rule; `maxPositiveDecimal` widens it to the tile id rule.
bool ParseInteger(std::string_view s, int32_t& value, uint64_t maxPositiveDecimal)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == s.size())
        return false;

    uint64_t magnitude = 0;
    if (hex) {
        for (; i < s.size(); ++i) {
            const int d = HexDigit(s[i]);
            if (d < 0)
                return false;
            magnitude = magnitude * 16 + static_cast<uint64_t>(d);
            if (magnitude > 0xFFFFFFFFull)
                return false;
        }
        uint32_t bits = static_cast<uint32_t>(magnitude);
        if (negative)
            bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }

    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i]))
            return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(s[i] - '0');
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    if (negative) {
        if (magnitude > 2147483648ull)
            return false;
        value = static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude));
    } else {
        if (magnitude > maxPositiveDecimal)
            return false;
        value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    }
    return true;
}

} // namespace

bool TryStrToInt(std::string_view text, int32_t& value) { return ParseInteger(text, value, 2147483647ull); }

bool TryStrToTileId(std::string_view text, int32_t& value) { return ParseInteger(text, value, 4294967295ull); }

namespace {

// Short decimals such as "3199.75", as editors write coordinates: when the digits make an integer
// that a float holds exactly and the fraction divides by a power of ten that a float holds
// exactly, one float division is correctly rounded, which is what from_chars would give.
constexpr float PowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f};

// "digits[.digits]" at p, a character at a time. Returns where it stops, or null when the text
// there is no such decimal or has too many digits to be exact.
const char* ScanDigits(const char* p, const char* end, float& magnitude)
{
    constexpr std::ptrdiff_t MaxDigits = 8; // wrapped digits of longer numbers are never used
    constexpr uint32_t ExactLimit = 1u << 24;
    const char* const integerStart = p;
    uint32_t digits = 0;
    for (; p != end && IsDigit(*p); ++p)
        digits = digits * 10 + static_cast<uint32_t>(*p - '0');
    const std::ptrdiff_t integerDigits = p - integerStart;
    if (integerDigits == 0)
        return nullptr;
    std::ptrdiff_t fractionDigits = 0;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        for (; p != end && IsDigit(*p); ++p)
            digits = digits * 10 + static_cast<uint32_t>(*p - '0');
        fractionDigits = p - fractionStart;
    }
    if (integerDigits + fractionDigits > MaxDigits || digits > ExactLimit)
        return nullptr;
    magnitude = static_cast<float>(digits) / PowersOfTen[fractionDigits];
    return p;
}

// ScanDigits for a decimal that ends within the eight characters at p, all of them readable. The
// loop above stops at a character it cannot foresee, which the processor mispredicts once or twice
// a number; here bit masks find the ends and three multiplications add the digits up. Returns
// null for anything else, which then takes the loop.
const char* ScanDigitsInWord(const char* p, float& magnitude)
{
    if constexpr (std::endian::native != std::endian::little)
        return nullptr; // the masks below want the first character in the lowest byte
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    const uint64_t values = word ^ 0x3030303030303030u; // a digit's byte becomes its value
    // A byte above 9 gets its top bit from the addition, or has it already. A byte from 0x8A up
    // carries into the next one, but such a byte is itself a non-digit and comes first.
    const uint64_t nonDigits = ((values + 0x7676767676767676u) | values) & 0x8080808080808080u;
    if (nonDigits == 0)
        return nullptr;
    const int integerDigits = std::countr_zero(nonDigits) / 8;
    if (integerDigits == 0)
        return nullptr;
    int length = integerDigits;
    int count = integerDigits;
    int fractionDigits = 0;
    uint64_t digits = values;
    if (p[integerDigits] == '.') {
        const uint64_t afterSeparator = nonDigits & (nonDigits - 1);
        if (afterSeparator == 0)
            return nullptr;
        length = std::countr_zero(afterSeparator) / 8;
        count = length - 1;
        fractionDigits = count - integerDigits;
        const uint64_t integerPart = values & ((uint64_t{1} << (8 * integerDigits)) - 1);
        digits = integerPart | (values >> (8 * (integerDigits + 1)) << (8 * integerDigits));
    }
    // At most seven digits, moved to the top bytes so that the bytes below are leading zeros; then
    // pairs, quads and the whole are summed as in an eight-digit decimal.
    uint64_t v = digits << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = ((v & 0x000000FF000000FFu) * (100 + (uint64_t{1000000} << 32)) +
         ((v >> 16) & 0x000000FF000000FFu) * (1 + (uint64_t{10000} << 32))) >>
        32;
    magnitude = static_cast<float>(static_cast<uint32_t>(v)) / PowersOfTen[fractionDigits];
    return p + length;
}

// Returns where the number stops, or null when the text there is no such decimal.
const char* ScanShortDecimal(const char* p, const char* end, float& value)
{
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    float magnitude = 0.0f;
    const char* stop = end - p >= 8 ? ScanDigitsInWord(p, magnitude) : nullptr;
    if (!stop)
        stop = ScanDigits(p, end, magnitude);
    if (!stop)
        return nullptr;
    value = negative ? -magnitude : magnitude;
    return stop;
}

// Plain TMX numbers ("12", "-3.5", "1e-3") with a "." separator are read by from_chars alone:
// where it stops is exactly where the number rule ends such a text, so only its end is checked.
// A false result leaves `value` alone.
bool PlainFloat(std::string_view s, char decimalSeparator, float& value)
{
    if (decimalSeparator != '.' || s.empty())
        return false;
    const std::size_t digitAt = s[0] == '-' ? 1 : 0;
    if (digitAt >= s.size() || !IsDigit(s[digitAt]))
        return false;
    float f = 0.0f;
    if (ScanShortDecimal(s.data(), s.data() + s.size(), f) == s.data() + s.size()) {
        value = f;
        return true;
    }
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
    if (ec != std::errc() || end != s.data() + s.size())
        return false; // out of range, trailing blanks and the like take the general path
    value = f;
    return true;
}

} // namespace

bool TryReadShortDecimal(const char*& p, const char* end, float& value)
{
    const char* const stop = ScanShortDecimal(p, end, value);
    if (!stop)
        return false;
    p = stop;
    return true;
}

bool TryStrToFloat(std::string_view s, float& value, char decimalSeparator)
{
    if (PlainFloat(s, decimalSeparator, value))
        return true;
    // The text is checked here against the rule; from_chars, which knows no locale, then reads
    // the number part, with the separator turned into "." when the locale uses another one.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    std::size_t numberStart = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        numberStart = s[i] == '+' ? i + 1 : i; // from_chars takes no "+"
        ++i;
    }
    int digits = 0;
    std::size_t separatorAt = std::string_view::npos;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i]))
            ++digits;
        else if (s[i] == decimalSeparator && separatorAt == std::string_view::npos)
            separatorAt = i;
        else
            break;
    }
    if (digits == 0)
        return false;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        int exponentDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++exponentDigits) {
        }
        if (exponentDigits == 0)
            return false;
    }
    const std::size_t numberEnd = i;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i != s.size())
        return false;

    std::string_view number = s.substr(numberStart, numberEnd - numberStart);
    std::string normal;
    if (separatorAt != std::string_view::npos && decimalSeparator != '.') {
        normal.assign(number);
        normal[separatorAt - numberStart] = '.';
        number = normal;
    }
    double d = 0.0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [end, ec] = std::from_chars(first, last, d);
    if (end != last)
        return false;
    if (ec == std::errc::result_out_of_range) {
        // Below the smallest double is zero; above the largest is no number a float can hold.
        if (!negativeExponent)
            return false;
        d = 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    if (std::fabs(d) > static_cast<double>(FLT_MAX))
        return false;
    value = static_cast<float>(d);
    return true;
}

int32_t StrToInt(std::string_view text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

int32_t StrToTileId(std::string_view text)
{
    int32_t value = 0;
    if (!TryStrToTileId(text, value))
        throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

float StrToFloatStrict(std::string_view text)
{
    float value = 0.0f;
    if (!TryStrToFloat(text, value, DecimalSeparator()))
        throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

char DecimalSeparator()
{
    static const char separator = [] {
        try {
            return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
        } catch (const std::exception&) {
            return '.'; // the user's locale is unknown to this system
        }
    }();
    return separator;
}

std::optional<uint32_t> ColorFromText(std::string_view text)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    uint32_t color = 0;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        color = color * 16 + static_cast<uint32_t>(d);
    }
    return text.size() == 6 ? (color | 0xFF000000u) : color;
}

} // namespace tiled
