/*
 * Pins down how the text of an XML attribute becomes a value: numbers, tile ids, booleans,
 * colours, keywords and lists of four terrain corners. A case's text becomes the attribute of a
 * one-element document, a reader runs on a preloaded target, and the target is compared
 * afterwards. The starting value helps to show whether the reader stored something, kept the old
 * value or fell back to the default. Where a reader's result is checked, it tells whether the
 * attribute is present, not whether its text converted. Number converters are also called
 * directly, without XML.
 */
#include "tiled/Attributes.hpp"
#include "tiled/EnumNames.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Numbers.hpp"
#include "tiled/Xml.hpp"
#include "testsupport/ExpectError.hpp"

#include <bit>
#include <charconv>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace tiled {
namespace {

using testsupport::ExpectError;

// One element parsed from text: `<e ATTRIBUTES/>`.
class Element {
public:
    // The attributes are pasted into the markup unescaped, so a case can hold character
    // references: &#9; reaches the reader as a tab. A double quote inside a value would end the
    // attribute early.
    explicit Element(std::string_view attributes)
    {
        document_.LoadFromString("<e " + std::string(attributes) + "/>", "fixture");
    }
    // The tests hold the Element in a local variable while a reader uses this node, so the
    // document outlives the node taken from it.
    XmlNode Node() const { return document_.Root(); }

private:
    XmlDocument document_;
};

// The element with attribute "v" set to `text`, or with no attributes at all.
std::string AttributeV(const std::optional<std::string>& text) { return text ? "v=\"" + *text + "\"" : ""; }

// Stands for an element without the attribute. An empty text is a different case: it gives v="",
// which is present but may not convert.
constexpr std::nullopt_t Missing = std::nullopt;

// Blanks may lead but not trail, and a tab does not count as a blank. Hexadecimal text fills the
// 32 bits, so $FFFFFFFF is -1, while the decimal 4294967295 is out of range and gives the default.
// Leading zeros do not use up the width: $00000000FF is 255, but $100000000 needs 33 bits and
// fails.
TEST(Attributes, IntegerRule)
{
    const struct {
        std::optional<std::string> text;
        int32_t expected;
    } cases[] = {
        {"12", 12}, {" 12", 12}, {"   -12", -12}, {"+12", 12}, {"0", 0}, {"007", 7},
        {"$1F", 31}, {"0x1F", 31}, {"0X1f", 31}, {"x1f", 31}, {"X1F", 31}, {"-$1F", -31}, {"+0x10", 16},
        {"$FFFFFFFF", -1}, {"0x80000000", INT32_MIN}, {"$00000000FF", 255},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        // Not an integer: the default 7.
        {"2147483648", 7}, {"-2147483649", 7}, {"4294967295", 7}, {"$100000000", 7},
        {"12 ", 7}, {"1.5", 7}, {"", 7}, {"-", 7}, {"+", 7}, {"$", 7}, {"0x", 7}, {"x", 7}, {"+-1", 7},
        {"&#9;12", 7}, {"1e3", 7}, {"$1G", 7}, {"12abc", 7}, {"0b1", 7}, {"&#160;12", 7},
        {Missing, 7},
    };
    for (const auto& c : cases) {
        const Element e(AttributeV(c.text));
        // 99 is neither the default nor an expected value, so a reader that leaves the target
        // alone fails the case.
        int32_t target = 99;
        // The text "1.5" returns true and still stores the default 7; a missing attribute returns
        // false and stores 7 as well.
        EXPECT_EQ(ReadAttrInt(e.Node(), "v", target, 7), c.text.has_value());
        EXPECT_EQ(target, c.expected) << "text '" << c.text.value_or("<missing>") << "'";
    }
}

// Decimals from 2147483648 to 4294967295 are taken as unsigned and keep their bits: 3221225473 is
// 0xC0000001 and is stored as -1073741823. From 4294967296 on nothing fits in 32 bits and the
// conversion fails.
TEST(Attributes, TileIdRuleKeepsTheBitPatternOfLargeDecimals)
{
    const struct {
        std::string text;
        std::optional<int32_t> expected; // nullopt: does not convert
    } cases[] = {
        {"2147483649", static_cast<int32_t>(0x80000001u)}, {"4294967295", -1}, {"2147483648", INT32_MIN},
        {"3221225473", static_cast<int32_t>(0xC0000001u)}, {"5", 5}, {"-1", -1}, {"$80000001", static_cast<int32_t>(0x80000001u)},
        {"4294967296", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt}, {"1 ", std::nullopt},
    };
    for (const auto& c : cases) {
        const Element e(AttributeV(c.text));
        // 42 differs from the default 7 and from the expected ids, so both a stored id and a
        // stored default are told apart from an untouched target.
        int32_t target = 42;
        ReadAttrTileId(e.Node(), "v", target, 7);
        EXPECT_EQ(target, c.expected.value_or(7)) << c.text;
        int32_t parsed = 0;
        // The converter must refuse exactly the texts for which the reader fell back to its
        // default.
        EXPECT_EQ(TryStrToTileId(c.text, parsed), c.expected.has_value()) << c.text;
    }
    // The plain integer rule does not widen.
    int32_t value = 0;
    // 2147483649 is 2^31 + 1, which the table above accepts as a tile id.
    EXPECT_FALSE(TryStrToInt("2147483649", value));
}

// The strict forms have no default to fall back on, so they raise, and the message quotes the text
// unchanged, with the blanks of " 1 " kept.
TEST(Attributes, StrictConversionsRaiseWithTheOffendingText)
{
    const struct {
        std::string text;
        // Picks the converter, because the limits differ: 2147483648 is an error for an integer
        // but a valid tile id, whose first failing decimal is 4294967296.
        bool tileId;
        const char* message;
    } cases[] = {
        {"x", false, "'x' is not a valid integer value"},
        {"", false, "'' is not a valid integer value"},
        {"2147483648", false, "'2147483648' is not a valid integer value"},
        {"4294967296", true, "'4294967296' is not a valid integer value"},
        {" 1 ", true, "' 1 ' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectError<ConvertError>([&] { c.tileId ? StrToTileId(c.text) : StrToInt(c.text); }, c.message);
    }
    EXPECT_EQ(StrToInt("$10"), 16);
    EXPECT_EQ(StrToTileId("2147483649"), static_cast<int32_t>(0x80000001u));
}

// Unlike integers, floats may have blanks on both sides. A number too small for a float becomes 0
// (1e-50), whereas one too large (1e39, above about 3.4e38) gives the default. The words inf and
// nan are refused, although from_chars would read them.
TEST(Attributes, FloatRuleWithTheProcessSeparator)
{
    // ReadAttrFloat is given no separator here, so under a locale with a decimal comma "0.5" would
    // not convert and the table would not apply.
    ASSERT_EQ(DecimalSeparator(), '.') << "these tests expect a locale whose decimal separator is '.'";
    const struct {
        std::optional<std::string> text;
        float expected;
    } cases[] = {
        {"0.5", 0.5f}, {" 2.25 ", 2.25f}, {"-3", -3.0f}, {"+3", 3.0f}, {".5", 0.5f}, {"5.", 5.0f},
        {"1e2", 100.0f}, {"-1.5E-1", -0.15f}, {"2e+1", 20.0f}, {"0.1", 0.1f}, {"1e-50", 0.0f},
        {"abc", 1.0f}, {"", 1.0f}, {" ", 1.0f}, {"1.2.3", 1.0f}, {"1,5", 1.0f}, {"1e", 1.0f}, {"e5", 1.0f},
        {".", 1.0f}, {"-", 1.0f}, {"inf", 1.0f}, {"nan", 1.0f}, {"0x10", 1.0f}, {"1 2", 1.0f}, {"&#9;1", 1.0f},
        // Beyond what a Single holds: the default.
        {"1e39", 1.0f}, {"-1e400", 1.0f},
        {Missing, 1.0f},
    };
    for (const auto& c : cases) {
        const Element e(AttributeV(c.text));
        float target = 99.0f;
        EXPECT_EQ(ReadAttrFloat(e.Node(), "v", target, 1.0f), c.text.has_value());
        // This comparison allows a few units in the last place; exact bits are the business of the
        // short-decimal test further down.
        EXPECT_FLOAT_EQ(target, c.expected) << "text '" << c.text.value_or("<missing>") << "'";
    }
}

// Just the given separator is accepted, and at most once: with ',' the text "1.5" fails and so
// does "1,5,0". A number without a separator, such as "7", converts regardless.
TEST(Attributes, FloatRuleFollowsTheSeparatorItIsGiven)
{
    const struct {
        std::string text;
        char separator;
        std::optional<float> expected;
    } cases[] = {
        {"1,5", ',', 1.5f}, {"-2,25e1", ',', -22.5f}, {" 0,125 ", ',', 0.125f}, {"7", ',', 7.0f},
        {"1.5", ',', std::nullopt}, {"1,5,0", ',', std::nullopt}, {"1.5", '.', 1.5f},
    };
    for (const auto& c : cases) {
        float value = -1.0f;
        const bool converted = TryStrToFloat(c.text, value, c.separator);
        // Stops the test on a mismatch, since the comparisons below depend on whether the
        // conversion succeeded.
        ASSERT_EQ(converted, c.expected.has_value()) << c.text << " with '" << c.separator << "'";
        if (c.expected)
            EXPECT_FLOAT_EQ(value, *c.expected) << c.text;
        else
            EXPECT_EQ(value, -1.0f) << "a failed conversion leaves the value alone";
    }
    // The strict form takes no separator argument, so the comma in "2,3" is refused under the
    // process separator.
    ExpectError<ConvertError>([] { StrToFloatStrict("2,3"); }, "'2,3' is not a valid floating point value");
}

// The bits of the float that from_chars, correctly rounded, reads from the whole of `text`.
uint32_t ReferenceBits(std::string_view text)
{
    // Comparing bits rather than values tells -0 from 0 and shows an error of a single unit in the
    // last place.
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed. from_chars does not accept a leading plus, so callers strip
    // it first.
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    return std::bit_cast<uint32_t>(value);
}

TEST(Attributes, ShortDecimalsAreReadToTheSameBitsAsTheNumberRule)
{
    // Short texts are read a character at a time, longer ones eight at a time: every number is
    // tried alone and with followers of both lengths.
    const char* const followers[] = {"", ",", " 1,2", ",1.5 2.25,3 4,5"};
    // Read without the point, the digits of these numbers form an integer of at most 16777216,
    // which is 2^24, the limit up to which a float holds every integer. There are at most seven
    // digits after the point. So 16777.215 stands for 16777215 / 1000, with both operands exact.
    const char* const shortDecimals[] = {"0", "-0", "7", "12.", "0.1", "0.3", "-3199.99", "3199.75", "1234567",
                                         "9999999", "999999.9", "1.000001", "16777216", "12345678", "0.0000001",
                                         "-0.000001", "4.35", "16777.215"};
    for (const char* number : shortDecimals) {
        for (const char* follower : followers) {
            const std::string text = std::string(number) + follower;
            const char* p = text.data();
            float value = 0.0f;
            ASSERT_TRUE(TryReadShortDecimal(p, text.data() + text.size(), value)) << text;
            // The reader moves p to just behind the number, where the follower starts. For "12."
            // the trailing point belongs to the number, so p advances by 3.
            EXPECT_EQ(p - text.data(), static_cast<std::ptrdiff_t>(std::strlen(number))) << text;
            EXPECT_EQ(std::bit_cast<uint32_t>(value), ReferenceBits(number)) << text;
        }
        // The general converter must agree to the bit, so a number's value does not depend on
        // which of the two functions read it.
        float whole = 0.0f;
        ASSERT_TRUE(TryStrToFloat(number, whole, '.')) << number;
        EXPECT_EQ(std::bit_cast<uint32_t>(whole), ReferenceBits(number)) << number;
    }
    // Too long to be exact, or not plain: left to the general rule, which still reads the numbers.
    const char* const others[] = {"", "-", ".5", "-.5", "+1", "16777217", "123456789", "0.00000001", "a1", " 1"};
    // 16777217 is one past 2^24 and 0.00000001 has eight digits after the point, one more than the
    // longest accepted case.
    for (const char* number : others) {
        for (const char* follower : followers) {
            const std::string text = std::string(number) + follower;
            const char* p = text.data();
            float value = -1.0f;
            EXPECT_FALSE(TryReadShortDecimal(p, text.data() + text.size(), value)) << text;
            // A refusal leaves both the position and the value untouched, so another reader can
            // start again at the same character.
            EXPECT_EQ(p, text.data()) << text;
            EXPECT_EQ(value, -1.0f) << text;
        }
    }
    // These are the refused texts that are still numbers.
    for (const char* number : {"16777217", "123456789", "0.00000001", "+1", ".5"}) {
        float whole = 0.0f;
        ASSERT_TRUE(TryStrToFloat(number, whole, '.')) << number;
        // The plus sign is skipped for the reference alone; TryStrToFloat gets it and must accept
        // it.
        EXPECT_EQ(std::bit_cast<uint32_t>(whole), ReferenceBits(number[0] == '+' ? number + 1 : number)) << number;
    }
}

// The text is compared as it stands, not converted: "false", "00", " 0" and the empty text all
// give true. The default matters just when the attribute is missing.
TEST(Attributes, BoolIsFalseOnlyForExactlyZero)
{
    const struct {
        std::optional<std::string> text;
        bool def;
        bool expected;
    } cases[] = {
        {"0", true, false}, {"1", false, true}, {"false", false, true}, {"true", false, true}, {"", false, true},
        {" 0", false, true}, {"0 ", false, true}, {"00", false, true}, {Missing, false, false}, {Missing, true, true},
    };
    for (const auto& c : cases) {
        const Element e(AttributeV(c.text));
        // Starting from the opposite of the expected value means that the reader has to store a
        // result, even when that result is the default.
        bool target = !c.expected;
        ReadAttrBool(e.Node(), "v", target, c.def);
        EXPECT_EQ(target, c.expected) << "text '" << c.text.value_or("<missing>") << "'";
    }
}

// Eight digits carry their own alpha and six get alpha FF, so 336699 becomes 0xFF336699. The # is
// optional and digits may be in either case, but other lengths, a second # or a leading blank make
// it no colour.
TEST(Attributes, ColoursAreArgbAndTextThatIsNoColourKeepsTheDefault)
{
    const struct {
        std::optional<std::string> text;
        uint32_t expected;
    } cases[] = {
        {"#80112233", 0x80112233u}, {"#FF336699", 0xFF336699u}, {"#336699", 0xFF336699u}, {"336699", 0xFF336699u},
        {"aabbcc", 0xFFAABBCCu}, {"#00000000", 0x00000000u}, {"#000000", 0xFF000000u},
        // No colour: the default.
        {"", 0x12345678u}, {"#", 0x12345678u}, {"#12345", 0x12345678u}, {"#1234567", 0x12345678u},
        {"#GG0000", 0x12345678u}, {"##112233", 0x12345678u}, {" #112233", 0x12345678u}, {"red", 0x12345678u},
        {"#1122334455", 0x12345678u}, {Missing, 0x12345678u},
    };
    for (const auto& c : cases) {
        const Element e(AttributeV(c.text));
        uint32_t target = 0xDEADBEEFu;
        ReadAttrColor(e.Node(), "v", target, 0x12345678u);
        EXPECT_EQ(target, c.expected) << "text '" << c.text.value_or("<missing>") << "'";
    }
}

// For keyword readers: the text, and the value expected from a target that held `start`.
template <typename Enum> struct KeywordCase {
    std::optional<std::string> text;
    Enum expected;
};

// Read wraps one reader with its attribute name and default, so readers of different signatures
// share this loop. The start value must differ from the default for a stored default to be
// visible.
template <typename Enum, typename Read>
void ExpectKeywords(std::initializer_list<KeywordCase<Enum>> cases, Enum start, Read read)
{
    for (const auto& c : cases) {
        const Element e(AttributeV(c.text));
        Enum target = start;
        EXPECT_EQ(read(e.Node(), target), c.text.has_value());
        // Compared by keyword name, so a failure prints names instead of numbers.
        EXPECT_EQ(ToString(target), ToString(c.expected)) << "text '" << c.text.value_or("<missing>") << "'";
    }
}

TEST(Attributes, KeywordsMatchExactly)
{
    using O = TMapOrientation;
    // This reader takes no default: unknown or missing text leaves the target at its start value,
    // here moStaggered. The render order below behaves the same way.
    ExpectKeywords<O>({{"isometric", O::moIsometric}, {"orthogonal", O::moOrthogonal}, {"staggered", O::moStaggered},
                       {"hexagonal", O::moHexagonal}, {"Isometric", O::moStaggered}, {"Hexagonal", O::moStaggered},
                       {" isometric", O::moStaggered},
                       {"", O::moStaggered}, {Missing, O::moStaggered}},
                      O::moStaggered, [](const XmlNode& n, O& t) { return ReadAttrOrientation(n, "v", t); });

    using R = TMapRenderOrder;
    ExpectKeywords<R>({{"right-down", R::mroRightDown}, {"right-up", R::mroRightUp}, {"left-down", R::mroLeftDown},
                       {"left-up", R::mroLeftUp}, {"Left-Up", R::mroLeftDown}, {"left-up ", R::mroLeftDown},
                       {Missing, R::mroLeftDown}},
                      R::mroLeftDown, [](const XmlNode& n, R& t) { return ReadAttrRenderOrder(n, "v", t); });

    // Readers with a default store it first, whatever the target held.
    using D = TObjectsDrawOrder;
    ExpectKeywords<D>({{"index", D::odoIndex}, {"topdown", D::odoTopDown}, {"Index", D::odoTopDown},
                       {"", D::odoTopDown}, {Missing, D::odoTopDown}},
                      D::odoIndex, [](const XmlNode& n, D& t) { return ReadAttrDrawOrder(n, "v", t, D::odoTopDown); });

    using E = TEncodingType;
    // "xml" is no keyword for the encoding, so it ends at etNone like other unknown text.
    ExpectKeywords<E>({{"csv", E::etCSV}, {"base64", E::etBase64}, {"CSV", E::etNone}, {"csv ", E::etNone},
                       {"xml", E::etNone}, {"", E::etNone}, {Missing, E::etNone}},
                      E::etCSV, [](const XmlNode& n, E& t) { return ReadAttrEncoding(n, "v", t, E::etNone); });

    using C = TCompressionType;
    ExpectKeywords<C>({{"gzip", C::ctGZip}, {"zlib", C::ctZLib}, {"zstd", C::ctZstd}, {"ZLIB", C::ctNone},
                       {"ZSTD", C::ctNone}, {"lz4", C::ctNone}, {Missing, C::ctNone}},
                      C::ctZLib, [](const XmlNode& n, C& t) { return ReadAttrCompression(n, "v", t, C::ctNone); });

    using A = TStaggerAxis;
    ExpectKeywords<A>({{"x", A::saX}, {"y", A::saY}, {"X", A::saY}, {"z", A::saY}, {"", A::saY}, {Missing, A::saY}},
                      A::saX, [](const XmlNode& n, A& t) { return ReadAttrStaggerAxis(n, "v", t, A::saY); });

    using I = TStaggerIndex;
    ExpectKeywords<I>({{"odd", I::siOdd}, {"even", I::siEven}, {"Even", I::siOdd}, {"even ", I::siOdd},
                       {Missing, I::siOdd}},
                      I::siEven, [](const XmlNode& n, I& t) { return ReadAttrStaggerIndex(n, "v", t, I::siOdd); });
}

// An empty piece means no terrain, so "0,0,,1" gives -1 for the third corner. Pieces after the
// fourth are ignored, and non-empty ones follow the integer rule, so $A is 10. A missing attribute
// leaves the corners as they were, while an empty one sets the four of them to -1.
TEST(Attributes, TerrainListFillsFourCornersWithMinusOneForNoTerrain)
{
    const struct {
        std::optional<std::string> text;
        const char* expected;
    } cases[] = {
        {"0,1,2,3", "0 1 2 3"}, {"4,5,6,7,8", "4 5 6 7"}, {" 1,2,3,4", "1 2 3 4"}, {"1, 2,$A,0x1", "1 2 10 1"},
        {"0,0,,1", "0 0 -1 1"}, {",,,", "-1 -1 -1 -1"}, {",1", "-1 1 -1 -1"},
        // Fewer than four pieces: the missing corners have no terrain. A trailing comma makes no piece.
        {"1,2,3", "1 2 3 -1"}, {"1,2,3,", "1 2 3 -1"}, {"7", "7 -1 -1 -1"}, {"", "-1 -1 -1 -1"},
        {Missing, "9 9 9 9"},
    };
    for (const auto& c : cases) {
        const Element e(AttributeV(c.text));
        TVector4Integer target{{9, 9, 9, 9}};
        EXPECT_EQ(ReadAttrVector4(e.Node(), "v", target), c.text.has_value());
        EXPECT_EQ(target.ToString(), c.expected) << "text '" << c.text.value_or("<missing>") << "'";
    }
}

// Corners are stored one by one as their pieces convert, with no rollback: "1,x,3,4" stores 1 and
// then raises, leaving 1 9 9 9. A piece that is a single blank is not empty, so it raises instead
// of meaning no terrain.
TEST(Attributes, TerrainListRaisesForABadPieceKeepingTheCornersStoredBeforeIt)
{
    const struct {
        std::string text;
        const char* message;
        const char* after;
    } cases[] = {
        {"1,x,3,4", "'x' is not a valid integer value", "1 9 9 9"},
        {"a", "'a' is not a valid integer value", "9 9 9 9"},
        {"1,2 ,3,4", "'2 ' is not a valid integer value", "1 9 9 9"},
        {"1,2,3,2147483648", "'2147483648' is not a valid integer value", "1 2 3 9"},
        {"0,0, ,1", "' ' is not a valid integer value", "0 0 9 9"},
    };
    for (const auto& c : cases) {
        const Element e(AttributeV(c.text));
        TVector4Integer target{{9, 9, 9, 9}};
        SCOPED_TRACE(c.text);
        ExpectError<ConvertError>([&] { ReadAttrVector4(e.Node(), "v", target); }, c.message);
        EXPECT_EQ(target.ToString(), c.after);
    }
}

// Attribute names that differ in case are distinct in XML, so both can stand in one element and
// document order decides. Parts of a name do not match, and character references in the value
// arrive decoded.
TEST(Attributes, LookupIgnoresCaseAndTakesTheFirstMatch)
{
    const struct {
        const char* attributes;
        std::optional<std::string> expected;
    } cases[] = {
        {R"(name="a" Name="b")", "a"},
        {R"(Name="b" name="a")", "b"},
        {R"(NAME="x")", "x"},
        {R"(other="1" nAmE="y")", "y"},
        {R"(names="x" nam="y")", std::nullopt},
        {R"(name="a&amp;b &lt;&#65;&gt;")", "a&b <A>"},
        {R"(name="")", ""},
    };
    for (const auto& c : cases) {
        const Element e(c.attributes);
        std::string target = "previous";
        // The result is what separates name="" from a missing attribute, since both leave the
        // target empty.
        EXPECT_EQ(ReadAttr(e.Node(), "name", target), c.expected.has_value()) << c.attributes;
        EXPECT_EQ(target, c.expected.value_or("")) << c.attributes << ": a missing attribute gives the empty text";
    }
}

} // namespace
} // namespace tiled
