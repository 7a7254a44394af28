#pragma once
// The number rules of the reader: how attribute and cell texts become integers, tile ids,
// floating point values and colours.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tiled {

// "Try" forms report failure; the others raise ConvertError.

// Integer rule: leading blanks, one sign, decimal digits or a hex prefix ("$", "x", "X", "0x",
// "0X") with hex digits, nothing after. Decimal must fit a signed 32-bit value; hex may use all
// 32 bits and is taken as the bit pattern.
bool TryStrToInt(std::string_view text, int32_t& value);
// Tile id rule: the integer rule, also taking decimal 2147483648..4294967295 as the bit pattern.
bool TryStrToTileId(std::string_view text, int32_t& value);
// Number rule: blanks, sign, digits with at most one `decimalSeparator`, an exponent, blanks.
bool TryStrToFloat(std::string_view text, float& value, char decimalSeparator);

// A short decimal at the start of [p, end): a "-" at most, digits with one "." at most, and few
// enough digits that the number rule with a "." separator reads it exactly. On success stores it,
// moves `p` past it and returns true; otherwise returns false and leaves `value` alone.
bool TryReadShortDecimal(const char*& p, const char* end, float& value);

int32_t StrToInt(std::string_view text);
int32_t StrToTileId(std::string_view text);
float StrToFloatStrict(std::string_view text);

// The decimal separator of the process's number format: taken once from the user's locale at
// start-up, "." when the locale gives none. The reader never changes it.
char DecimalSeparator();

// "#AARRGGBB" or "#RRGGBB" (the "#" optional) as 0xAARRGGBB; RRGGBB is opaque.
std::optional<uint32_t> ColorFromText(std::string_view text);

} // namespace tiled
