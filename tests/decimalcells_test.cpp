// The decimal cell steps against plain readings of the same text: commas counted one by one, and
// each unit checked piece by piece by the rule as written.
#include "tiled/DecimalCells.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tiled {
namespace {

// The text placed at every offset of a buffer, so that it starts at every alignment; the bytes
// after it are a terminator and filler the decoder must not take.
struct Placed {
    std::string buffer;
    std::size_t offset;
    const char* Begin() const { return buffer.data() + offset; }
    const char* End(std::size_t length) const { return Begin() + length; }
};

Placed Place(const std::string& text, std::size_t offset)
{
    return {std::string(offset, '#') + text + std::string(40, '#'), offset};
}

TEST(DecimalCells, CountCommasCountsEveryCommaAtEveryLengthAndAlignment)
{
    for (std::size_t length = 0; length <= 70; ++length) {
        for (std::size_t offset = 0; offset < 16; ++offset) {
            std::string text(length, '7');
            for (std::size_t i = 0; i < length; i += 1 + (i + offset) % 3)
                text[i] = ',';
            const Placed placed = Place(text, offset);
            EXPECT_EQ(CountCommas(placed.Begin(), length), static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')))
                << "length " << length << " offset " << offset;
        }
    }
    // More than 255 blocks of 16 commas: the byte tallies must not wrap.
    const std::string many(16 * 300 + 5, ',');
    EXPECT_EQ(CountCommas(many.data(), many.size()), many.size());
}

bool IsBlank(TDecimalForm form, char c)
{
    return c == '\n' || c == '\r' || (form == TDecimalForm::Json && (c == ' ' || c == '\t'));
}

// The value of one piece (the text between two commas) by the rule as written, or none.
std::optional<uint32_t> PieceValue(TDecimalForm form, const std::string& piece)
{
    std::size_t first = 0, last = piece.size();
    while (first < last && IsBlank(form, piece[first]))
        ++first;
    while (last > first && IsBlank(form, piece[last - 1]))
        --last;
    const std::string digits = piece.substr(first, last - first);
    if (digits.empty() || digits.size() > 10 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (form == TDecimalForm::Json && digits.size() > 1 && digits[0] == '0')
        return std::nullopt;
    const unsigned long long value = std::stoull(digits);
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// What DecodeDecimalUnits must make of `text`, which ends with a comma-less last piece: the pieces
// before the first that breaks the rule, at most `maxUnits` of them.
std::vector<uint32_t> ExpectedUnits(TDecimalForm form, const std::string& text, std::size_t maxUnits,
                                    std::size_t& consumed)
{
    std::vector<uint32_t> units;
    consumed = 0;
    for (std::size_t at = 0; units.size() < maxUnits;) {
        const std::size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            break;
        const std::optional<uint32_t> value = PieceValue(form, text.substr(at, comma - at));
        if (!value)
            break;
        units.push_back(*value);
        at = comma + 1;
        consumed = at;
    }
    return units;
}

void ExpectDecodes(TDecimalForm form, const std::string& text, std::size_t maxUnits, const std::string& what)
{
    std::size_t consumed = 0;
    const std::vector<uint32_t> expected = ExpectedUnits(form, text, maxUnits, consumed);
    for (std::size_t offset = 0; offset < 16; offset += 5) {
        const Placed placed = Place(text, offset);
        std::vector<uint32_t> out(maxUnits + 1, 0xDEADBEEFu);
        const TDecimalRun run = DecodeDecimalUnits(form, placed.Begin(), placed.End(text.size()), out.data(), maxUnits);
        ASSERT_EQ(run.Units, expected.size()) << what << " at offset " << offset;
        ASSERT_EQ(run.Next - placed.Begin(), static_cast<std::ptrdiff_t>(consumed)) << what << " at offset " << offset;
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << what << " at offset " << offset;
        ASSERT_EQ(out[expected.size()], 0xDEADBEEFu) << what << ": nothing is written past the units taken";
    }
}

std::string Join(const std::vector<std::string>& pieces, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        text += (i ? separator : "") + pieces[i];
    return text;
}

TEST(DecimalCells, UnitsOfEveryFormAreTakenUpToTheFirstThatIsNone)
{
    const struct {
        TDecimalForm form;
        std::string text;
    } cases[] = {
        {TDecimalForm::Csv, "1,2,3"},
        {TDecimalForm::Csv, "\n40,40,40,\n7,7,7\n"},
        {TDecimalForm::Csv, "0,4294967295,4294967296,1"},
        {TDecimalForm::Csv, "0000000001,00000000001,5"},
        {TDecimalForm::Csv, "1 ,2"},
        {TDecimalForm::Csv, "1,,2"},
        {TDecimalForm::Csv, "1,\t2,3"},
        {TDecimalForm::Csv, "12\n3,4"},
        {TDecimalForm::Csv, "-1,2"},
        {TDecimalForm::Json, "1, 2, 3"},
        {TDecimalForm::Json, " 1 ,\t2 ,\r\n3"},
        {TDecimalForm::Json, "0, 01, 2"},
        {TDecimalForm::Json, "2147483649, 4294967295, 4294967296, 1"},
        {TDecimalForm::Json, "1.0, 2"},
        {TDecimalForm::Json, "1e3, 2"},
        {TDecimalForm::Json, "\"1\", 2"},
        {TDecimalForm::Json, "[1], 2"},
    };
    for (const auto& c : cases) {
        for (std::size_t maxUnits : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
            const std::size_t commas = static_cast<std::size_t>(std::count(c.text.begin(), c.text.end(), ','));
            ExpectDecodes(c.form, c.text, std::min(maxUnits, commas), c.text);
        }
    }
}

// Runs of one number, of every unit size, broken by a different byte at every place: the copies
// taken at once must end exactly where the run does, whichever 16-byte comparison finds it.
TEST(DecimalCells, RunsEndExactlyWhereTheirTextChanges)
{
    const struct {
        TDecimalForm form;
        std::string unit;
        std::string separator;
    } units[] = {
        {TDecimalForm::Csv, "0", ","},
        {TDecimalForm::Csv, "40", ","},
        {TDecimalForm::Csv, "2147483697", ","},
        {TDecimalForm::Csv, "5", ",\n"},
        {TDecimalForm::Json, "40", ", "},
        {TDecimalForm::Json, "1", " , "},
        {TDecimalForm::Json, "4294967295", ",\n  "},
    };
    for (const auto& u : units) {
        for (const std::size_t count : {1u, 2u, 7u, 9u, 33u}) {
            const std::vector<std::string> pieces(count, u.unit);
            const std::string run = Join(pieces, u.separator);
            for (const std::string& tail : {std::string(","), u.separator + "41,9", u.separator + "4x,9", std::string(",\t"),
                                           u.separator + u.unit + "0" + u.separator + "3"}) {
                const std::string text = run + tail + ",8";
                const std::size_t commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
                ExpectDecodes(u.form, text, commas, text);
                ExpectDecodes(u.form, text, count / 2, text + " (limited)");
            }
            // A byte changed at every place of the run.
            for (std::size_t at = 0; at < run.size(); ++at) {
                for (const char other : {'9', '#', ',', ' '}) {
                    if (run[at] == other)
                        continue;
                    std::string text = run + u.separator + "1";
                    text[at] = other;
                    const std::size_t commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
                    ExpectDecodes(u.form, text, commas, text);
                }
            }
        }
    }
}

TEST(DecimalCells, TheLastNumberEndsAtTheFirstByteThatIsNoneOfIt)
{
    const struct {
        TDecimalForm form;
        std::string text;
        std::optional<uint32_t> value;
        std::size_t stop;
    } cases[] = {
        {TDecimalForm::Json, "7]", 7u, 1},
        {TDecimalForm::Json, " 4294967295 \n]", 4294967295u, 13},
        {TDecimalForm::Json, "4294967296]", std::nullopt, 0},
        {TDecimalForm::Json, "01]", std::nullopt, 0},
        {TDecimalForm::Json, "0]", 0u, 1},
        {TDecimalForm::Json, "]", std::nullopt, 0},
        {TDecimalForm::Csv, "\n12\n#", 12u, 4},
        {TDecimalForm::Csv, "012#", 12u, 3},
    };
    for (const auto& c : cases) {
        const char* p = c.text.data();
        uint32_t value = 0;
        ASSERT_EQ(DecodeLastDecimal(c.form, p, value), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.text;
            EXPECT_EQ(p - c.text.data(), static_cast<std::ptrdiff_t>(c.stop)) << c.text;
        }
    }
}

} // namespace
} // namespace tiled
