#pragma once
// Cells written as decimal numbers between commas, as a CSV `data` element and a JSON array hold
// them: the few steps that touch every byte of a large layer, with SSE2 where the processor has
// it and plain code beside it.

#include <cstddef>
#include <cstdint>

namespace tiled {

// The commas in [p, p + length).
std::size_t CountCommas(const char* p, std::size_t length);

// How the blanks around a number may be written, and the number itself.
enum class TDecimalForm : uint8_t {
    Csv,  // line breaks (CR, LF) before and after the digits; leading zeros allowed
    Json, // JSON's four blank characters around a number written as JSON writes it: no leading zero
};

// Where DecodeDecimalUnits stopped: before the first unit it did not take, and how many it took.
struct TDecimalRun {
    const char* Next;
    std::size_t Units;
};

// Decodes up to `maxUnits` units of the form  blanks digits blanks ','  from `p` into `out`,
// each a whole number 0..4294967295 of at most ten digits, and stops before the first unit of
// any other form. At least `maxUnits` commas must lie in [p, end): every unit read stops at one,
// and nothing at or past `end` is read. A run of units identical byte for byte, as the runs of one
// tile in a painted map are, is taken as a whole.
TDecimalRun DecodeDecimalUnits(TDecimalForm form, const char* p, const char* end, uint32_t* out, std::size_t maxUnits);

// The last number of a list, not followed by a comma: blanks, digits, blanks, ending where the
// first byte that is none of those lies, which the caller checks. False when the text there is no
// such number.
bool DecodeLastDecimal(TDecimalForm form, const char*& p, uint32_t& value);

} // namespace tiled
