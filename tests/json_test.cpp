// The JSON layer: parse errors with their place (read or left unread), kinds, members in file
// order, numbers that fit or do not, cells, and compact text. Expected offsets are counted by hand
// in the texts below.

#include "tiled/Errors.hpp"
#include "tiled/Json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace tiled;

namespace {

// Hands back the document it was given, so calls chain as Parse(doc, text).Root(). The document
// belongs to the caller and must outlive the loop over its values. The text may be a temporary:
// WithValue builds one in its loop header, and its Finish call runs after that string is gone, so
// the tests count on the document keeping its own copy. The name "t.json" is the prefix expected
// in the messages below.
JsonDocument& Parse(JsonDocument& doc, std::string_view text)
{
    doc.LoadFromString(text, "t.json");
    return doc;
}

// Turns a thrown Error into its text, so a test can compare messages with EXPECT_EQ. An exception
// of another type passes through and fails the test, and a call that throws nothing gives "no
// error", which the tests of good input compare against.
template <typename F> std::string MessageOf(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

// Where "2a" stands in `text`.
std::string AtTheBadNumber(std::string_view text)
{
    // The parser reports where a broken number starts, not the letter that breaks it, so the digit
    // is what is searched for. In [5,[1,2a]] that is offset 6. The text must contain "2a" just
    // once, since the first match is taken.
    return " at offset " + std::to_string(text.find("2a"));
}

// Loads `text` and walks all of it without reading any value.
std::string WalkErrorOf(std::string_view text)
{
    JsonDocument doc;
    // Both calls stand inside the lambda, so an error counts whether loading or walking raises it.
    // The root is never asked for, which leaves the whole text to Finish.
    return MessageOf([&] {
        Parse(doc, text);
        doc.Finish();
    });
}

// Calls `use` on the one element of "[json]", then walks the rest.
void WithValue(const std::string& json, const std::function<void(JsonValue&)>& use)
{
    JsonDocument doc;
    // The brackets make the value an array element, so the loop body runs once. A text with a
    // comma at its top level would run it once per part.
    for (JsonValue v : Parse(doc, "[" + json + "]").Root().Items())
        use(v);
    // Stands outside any MessageOf, so an error in the walk fails the test. It also shows that a
    // getter which refused the value inside `use` has left the document fit to be walked to its
    // end.
    doc.Finish();
}

// One row of the table: `what` becomes the test's name, and `message` is the part after the common
// prefix, offset included. The strings are std::string because some rows are put together at run
// time, such as the 1025 brackets.
struct BadText {
    const char* what;
    std::string text;
    std::string message;
};

class ParseErrors : public testing::TestWithParam<BadText> {};

TEST_P(ParseErrors, NameTheFileTheReasonAndTheOffset)
{
    EXPECT_EQ(WalkErrorOf(GetParam().text), "t.json: JSON parse error: " + GetParam().message);
}

// One message covers many structural mistakes, so in the rows that use it the offset is what tells
// one case from another. These three texts are compared in full and are shared with tests further
// down.
const std::string Tape = "The JSON document has an improper structure: missing or superfluous commas, braces, "
                         "missing keys, etc.";
const std::string BadNumber = "Problem while parsing a number";
const std::string Trailing = "Unexpected trailing content in the JSON input.";

// Offsets count bytes from 0. Text that breaks off is reported at its end: {"a":[1,2 has 9 bytes,
// hence offset 9. A bad number, atom or escape is reported at the start of its token, so [1,012]
// gives 3, while an unescaped tab or a bad UTF-8 byte is reported at that byte. With 1025 brackets
// the one too many is at 1024. A byte order mark counts as three bytes, which moves the bracket in
// [1,] from 3 to 6.
INSTANTIATE_TEST_SUITE_P(
    Json, ParseErrors,
    testing::Values(
        BadText{"empty", "", "Empty: no JSON found at offset 0"},
        BadText{"blanks only", " \n ", "Empty: no JSON found at offset 3"},
        BadText{"truncated in an array", "{\"a\":[1,2", Tape + " at offset 9"},
        BadText{"truncated after a key", "{\"a\":", Tape + " at offset 5"},
        BadText{"trailing comma", "[1,2,]", Tape + " at offset 5"},
        BadText{"missing comma", "[1 2]", Tape + " at offset 3"},
        BadText{"missing colon", "{\"a\" 1}", Tape + " at offset 5"},
        BadText{"a second value", "{\"a\":1} x", Trailing + " at offset 8"},
        BadText{"a comment", "{} // c", Trailing + " at offset 3"},
        BadText{"NaN", "[NaN]", Tape + " at offset 1"},
        BadText{"bad true", "{\"a\":tru}", "Problem while parsing an atom starting with the letter 't' at offset 5"},
        BadText{"bad false", "[falsy]", "Problem while parsing an atom starting with the letter 'f' at offset 1"},
        BadText{"bad null", "[nul]", "Problem while parsing an atom starting with the letter 'n' at offset 1"},
        BadText{"letters after digits", "[12a]", BadNumber + " at offset 1"},
        BadText{"leading zero", "[1,012]", BadNumber + " at offset 3"},
        BadText{"bad escape", "[\"a\\x\"]", "Problem while parsing a string at offset 1"},
        BadText{"unclosed string", "{\"a\":\"abc", "A string is opened, but never closed. at offset 5"},
        BadText{"tab in a string", "[\"a\tb\"]",
                "Within strings, some characters must be escaped, we found unescaped characters at offset 3"},
        BadText{"not UTF-8", "[\"\xC3\x28\"]", "The input is not valid UTF-8 at offset 2"},
        BadText{"1025 levels", std::string(1025, '[') + std::string(1025, ']'),
                "The JSON document was too deep (too many nested objects and arrays) at offset 1024"},
        BadText{"offset counts the BOM", "\xEF\xBB\xBF[1,]", Tape + " at offset 6"}),
    [](const testing::TestParamInfo<BadText>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "not
        // UTF-8" becomes not_UTF_8. Names must also be unique within the suite, so two rows may
        // not differ in punctuation alone.
        std::string name = info.param.what;
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(JsonDocument, AValueLeftUnreadIsCheckedAllTheSame)
{
    JsonDocument doc;
    const std::string text = R"({"skipped":{"deep":[1,2,3a]},"read":5})";
    std::vector<std::string> read;
    const std::string message = MessageOf([&] {
        // No Finish follows, so the error has to come from the loop itself. Stepping from
        // "skipped" to the next member walks over the unread object and meets 3a, whose digit
        // stands at offset 24. That happens before "read" is handed out, which is why the list
        // stays empty.
        for (JsonMember member : Parse(doc, text).Root().Fields()) {
            if (member.Key == "read")
                read.push_back(std::to_string(member.Value.GetInt32()));
        }
    });
    EXPECT_EQ(message, "t.json: JSON parse error: " + BadNumber + " at offset 24");
    EXPECT_TRUE(read.empty());

    // The last member too, and an element of an array.
    for (const char* last : {R"({"read":5,"skipped":[1,2a]})", R"([5,[1,2a]])"}) {
        JsonDocument doc2;
        EXPECT_EQ(MessageOf([&] {
                      JsonValue root = Parse(doc2, last).Root();
                      // In both texts the broken value comes last, so no later member or element
                      // forces the check: the loop's own end must do it. The array branch asks
                      // only IsNumber of the inner list and leaves its contents unread.
                      if (root.IsObject()) {
                          for (JsonMember member : root.Fields())
                              if (member.Key == "read")
                                  member.Value.GetInt32();
                      } else {
                          for (JsonValue item : root.Items())
                              if (item.IsNumber())
                                  item.GetInt32();
                      }
                  }),
                  "t.json: JSON parse error: " + BadNumber + (AtTheBadNumber(last)))
            << last;
    }
}

TEST(JsonDocument, SkipsAByteOrderMarkTakes1024LevelsAndALoneScalar)
{
    EXPECT_EQ(WalkErrorOf("\xEF\xBB\xBF{\"a\":[1]}"), "no error");
    // The deepest nesting accepted. One more level is the "1025 levels" row of the table above, so
    // the two together pin the limit from both sides.
    EXPECT_EQ(WalkErrorOf(std::string(1024, '[') + std::string(1024, ']')), "no error");
    EXPECT_EQ(WalkErrorOf(" 42 "), "no error");
    EXPECT_EQ(WalkErrorOf("42 x"), "t.json: JSON parse error: " + Trailing + " at offset 3");
    JsonDocument doc;
    EXPECT_EQ(Parse(doc, "\"s\"").Root().Kind(), JsonKind::String);
    // Asking for the kind is enough to use up the hand-out: a second Root() gives an empty
    // JsonValue, which converts to false.
    EXPECT_FALSE(doc.Root()) << "the root is handed out once";
}

TEST(JsonDocument, MissingFileRaisesTheFileErrorAndAFileLoads)
{
    JsonDocument doc;
    EXPECT_EQ(MessageOf([&] { doc.LoadFromFile("/nonexistent/m.tmj"); }),
              "Cannot open file \"/nonexistent/m.tmj\". No such file or directory");
    // After a failed load there is no root to hand out, and the same document object is then used
    // again for a load that works.
    EXPECT_FALSE(doc.Root());

    const auto path = std::filesystem::temp_directory_path() / "json_test_file.tmj";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before LoadFromFile opens it.
    std::ofstream(path, std::ios::binary) << "{\"type\":\"map\",\"width\":3}";
    doc.LoadFromFile(path.string());
    std::vector<std::string> seen;
    for (JsonMember member : doc.Root().Fields())
        seen.push_back(std::string(member.Key) + "=" + member.Value.ToJsonText());
    doc.Finish();
    EXPECT_EQ(seen, (std::vector<std::string>{"type=\"map\"", "width=3"}));
    EXPECT_EQ(doc.SourceName(), path.string());
    std::filesystem::remove(path);
}

TEST(JsonValue, KindsOfEveryValue)
{
    JsonDocument doc;
    std::vector<std::pair<std::string, JsonKind>> seen;
    // Kind has one value for all numbers, so -3 and 0.5 come out alike; whether a number is whole
    // only matters to the getters. No value is read here beyond its kind, and Finish still accepts
    // the document.
    for (JsonMember m : Parse(doc, R"({"n":null,"b":false,"i":-3,"f":0.5,"s":"x","a":[],"o":{}})").Root().Fields())
        seen.emplace_back(m.Key, m.Value.Kind());
    doc.Finish();
    const std::vector<std::pair<std::string, JsonKind>> expected{
        {"n", JsonKind::Null},   {"b", JsonKind::Bool},  {"i", JsonKind::Number}, {"f", JsonKind::Number},
        {"s", JsonKind::String}, {"a", JsonKind::Array}, {"o", JsonKind::Object},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(JsonValue());
}

TEST(JsonValue, MembersComeInFileOrderWithEscapedKeysReadAndRepeatsKept)
{
    JsonDocument doc;
    std::vector<std::string> seen;
    for (JsonMember m : Parse(doc, R"({"a":1,"A":2,"a":3,"a\u0062":4})").Root().Fields())
        seen.push_back(std::string(m.Key) + "=" + std::to_string(m.Value.GetInt32()));
    doc.Finish();
    EXPECT_EQ(seen, (std::vector<std::string>{"a=1", "A=2", "a=3", "ab=4"}));
}

TEST(JsonValue, GettersReadTheirKinds)
{
    WithValue(R"("a\"\u00e9\n")", [](JsonValue& v) { EXPECT_EQ(v.GetString(), "a\"\xC3\xA9\n"); });
    WithValue("true", [](JsonValue& v) { EXPECT_TRUE(v.GetBool()); });
    WithValue("false", [](JsonValue& v) { EXPECT_FALSE(v.GetBool()); });
    WithValue("-2.5", [](JsonValue& v) { EXPECT_EQ(v.GetFloat(), -2.5f); });
    WithValue("7", [](JsonValue& v) { EXPECT_EQ(v.GetFloat(), 7.0f); });
    // Just above the midpoint 1 + 2^-24 between two floats: the float nearest to the text is the
    // upper one, while the double nearest to it is the midpoint itself, which rounds to 1.
    WithValue("1.000000059604644775390626", [](JsonValue& v) { EXPECT_EQ(v.GetFloat(), std::nextafter(1.0f, 2.0f)); });
}

TEST(JsonValue, StringsStayValidWhileTheDocumentLives)
{
    JsonDocument doc;
    std::vector<std::string_view> names;
    for (JsonValue v : Parse(doc, R"(["first", "se\u0063ond", "third"])").Root().Items())
        names.push_back(v.GetString());
    doc.Finish();
    EXPECT_EQ(names, (std::vector<std::string_view>{"first", "second", "third"}));
}

// `get` throws its result away, since only the error counts. `message` is the full text, source
// name included.
struct WrongKind {
    const char* json;
    std::function<void(JsonValue&)> get;
    const char* message;
};

TEST(JsonValue, AValueOfTheWrongKindNamesItsKey)
{
    // The message states what the getter wanted, so GetInt32 asks for "an integer" and GetFloat
    // for "a number". TryGetUInt32 throws here as well: its false result is kept for numbers that
    // do not fit, not for values of another kind.
    const WrongKind cases[] = {
        {R"({"width":"10"})", [](JsonValue& v) { v.GetInt32(); }, "t.json: \"width\" must be an integer, not a string"},
        {R"({"data":{}})", [](JsonValue& v) { v.Items(); }, "t.json: \"data\" must be an array, not an object"},
        {R"({"name":5})", [](JsonValue& v) { v.GetString(); }, "t.json: \"name\" must be a string, not a number"},
        {R"({"visible":1})", [](JsonValue& v) { v.GetBool(); }, "t.json: \"visible\" must be a boolean, not a number"},
        {R"({"x":null})", [](JsonValue& v) { v.GetFloat(); }, "t.json: \"x\" must be a number, not null"},
        {R"({"gid":true})", [](JsonValue& v) { uint32_t gid; v.TryGetUInt32(gid); }, "t.json: \"gid\" must be an integer, not a boolean"},
        {R"({"layers":[{}, 3]})",
         [](JsonValue& v) {
             // The first element is an object and passes; the second is 3 and fails, so the
             // message carries the index 1 after the key.
             for (JsonValue layer : v.Items())
                 layer.Fields();
         },
         "t.json: \"layers\"[1] must be an object, not a number"},
    };
    for (const WrongKind& c : cases) {
        JsonDocument doc;
        EXPECT_EQ(MessageOf([&] {
                      for (JsonMember m : Parse(doc, c.json).Root().Fields())
                          c.get(m.Value);
                  }),
                  c.message)
            << c.json;
    }
    JsonDocument doc;
    // The root has neither key nor index, so it is called "the root". An empty JsonValue, in the
    // next check, belongs to no document and its message has no source name.
    EXPECT_EQ(MessageOf([&] { Parse(doc, "[1]").Root().Fields(); }), "t.json: the root must be an object, not an array");
    EXPECT_EQ(MessageOf([] { JsonValue().GetString(); }), "a JSON value is missing where a string belongs");
}

// `get` widens its result to int64_t, so integer and float getters fit in one table. A row with a
// non-empty `error` expects a throw, and its `expected` is not looked at.
struct Conversion {
    std::string number;
    std::function<int64_t(JsonValue&)> get;
    int64_t expected; // when `error` is empty
    std::string error;
};

TEST(JsonValue, NumbersConvertWhenTheyFitTheTypeAskedFor)
{
    auto i32 = [](JsonValue& v) { return int64_t{v.GetInt32()}; };
    auto f32 = [](JsonValue& v) { return static_cast<int64_t>(v.GetFloat()); };
    const std::string digits400(400, '7');
    // The value counts, not the spelling: 1.0 and 1e3 are integers, 1.50 is not. The int32_t
    // limits pass and their neighbours one step beyond fail. Errors quote the number as written,
    // so 1.50 keeps its zero. For floats, 16777217 is 2^24 + 1 and rounds to 16777216, and 1e-50
    // becomes 0 without an error, but 3.5e38 lies above the largest float and is refused.
    const Conversion cases[] = {
        {"-1", i32, -1, ""},
        {"1.0", i32, 1, ""},
        {"-0.0", i32, 0, ""},
        {"1e3", i32, 1000, ""},
        {"2147483647", i32, 2147483647, ""},
        {"-2147483648", i32, -2147483648, ""},
        {"2147483648", i32, 0, "'2147483648' is not a valid integer value"},
        {"-2147483649", i32, 0, "'-2147483649' is not a valid integer value"},
        {"1.50", i32, 0, "'1.50' is not a valid integer value"},
        {"1e19", i32, 0, "'1e19' is not a valid integer value"},
        {"18446744073709551616", i32, 0, "'18446744073709551616' is not a valid integer value"},
        {digits400, i32, 0, "'" + digits400 + "' is not a valid integer value"},
        {"16777217", f32, 16777216, ""},
        {"-3.4e38", f32, static_cast<int64_t>(-3.4e38f), ""},
        {"1e-50", f32, 0, ""},
        {"3.5e38", f32, 0, "'3.5e38' is not a valid floating point value"},
        {"1e400", f32, 0, "'1e400' is not a valid floating point value"},
        {digits400, f32, 0, "'" + digits400 + "' is not a valid floating point value"},
    };
    for (const Conversion& c : cases) {
        WithValue(c.number, [&](JsonValue& v) {
            if (c.error.empty()) {
                EXPECT_EQ(c.get(v), c.expected) << c.number;
                return;
            }
            EXPECT_EQ(MessageOf([&] { c.get(v); }), c.error) << c.number;
            // Reads the same value a second time: a failed conversion does not use it up, and it
            // fails again in the same way.
            EXPECT_THROW(c.get(v), ConvertError) << c.number;
        });
    }
}

TEST(JsonValue, TryFormsTellWhetherTheNumberFitsAndKeepTheTargetWhenNot)
{
    // nullopt marks a number that does not fit. 4294967295 is the largest uint32_t and 4294967296
    // the first one refused; 2147483649.0 passes because its fraction is zero.
    const std::pair<std::string, std::optional<uint32_t>> unsignedCases[] = {
        {"0", 0u}, {"4294967295", 4294967295u}, {"2147483649.0", 2147483649u}, {"4294967296", std::nullopt},
        {"-1", std::nullopt}, {"0.5", std::nullopt}, {std::string(400, '9'), std::nullopt},
    };
    for (const auto& [number, expected] : unsignedCases) {
        WithValue(number, [&](JsonValue& v) {
            // 77 occurs in none of the cases, so finding it afterwards proves that a refused
            // number left the target untouched.
            uint32_t value = 77;
            EXPECT_EQ(v.TryGetUInt32(value), expected.has_value()) << number;
            EXPECT_EQ(value, expected.value_or(77)) << number;
        });
    }
    WithValue("-7", [](JsonValue& v) {
        int32_t value = 1;
        EXPECT_TRUE(v.TryGetInt32(value));
        EXPECT_EQ(value, -7);
    });
    WithValue("10.5", [](JsonValue& v) {
        int32_t value = 1;
        EXPECT_FALSE(v.TryGetInt32(value));
        EXPECT_EQ(value, 1);
    });
    WithValue("1e39", [](JsonValue& v) {
        float value = 2.0f;
        EXPECT_FALSE(v.TryGetFloat(value));
        EXPECT_EQ(value, 2.0f);
    });
}

TEST(JsonValue, NumberTextIsDecimalOrTheShortestFormThatReadsBack)
{
    // 2.50 loses its zero and 1.0 its fraction. 18446744073709551615 is 2^64 - 1, beyond int64_t,
    // and still keeps every digit. 1e400 is too large for a double and comes out as it was
    // written.
    const std::pair<std::string, std::string> cases[] = {
        {"42", "42"}, {"-7", "-7"}, {"18446744073709551615", "18446744073709551615"}, {"2.50", "2.5"},
        {"1.0", "1"}, {"9.81", "9.81"}, {"-0.25", "-0.25"}, {"1e400", "1e400"},
    };
    for (const auto& [number, text] : cases)
        WithValue(number, [&](JsonValue& v) { EXPECT_EQ(v.NumberText(), text) << number; });
    WithValue("\"1\"", [](JsonValue& v) { EXPECT_THROW(v.NumberText(), FormatError); });
}

TEST(JsonValue, ATextThatIsNoNumberIsAParseErrorWhenRead)
{
    JsonDocument doc;
    EXPECT_EQ(MessageOf([&] {
                  // A getter meets the broken number here, not a walk past it, yet the error is
                  // the same parse error and not a conversion error. The offset is that of the
                  // digit 1.
                  for (JsonMember m : Parse(doc, R"({"width":12a})").Root().Fields())
                      m.Value.GetInt32();
              }),
              "t.json: JSON parse error: " + BadNumber + " at offset 9");
}

TEST(JsonValue, CellsKeepTheirBitPatterns)
{
    JsonDocument doc;
    // Starts with one cell to show that reading appends and does not clear the list. Values above
    // INT32_MAX keep their 32 bits and turn negative: 4294967295 becomes -1. SIZE_MAX stands for
    // no limit.
    std::vector<int32_t> cells{42};
    for (JsonMember m : Parse(doc, R"({"data":[0, 1, 2147483649, 3221225473, 4294967295, 7.0]})").Root().Fields())
        m.Value.AppendUInt32Patterns(cells, SIZE_MAX);
    doc.Finish();
    // 2147483649 = 0x80000001, 3221225473 = 0xC0000001, 4294967295 = 0xFFFFFFFF.
    const std::vector<int32_t> expected{42, 0, 1, INT32_MIN + 1, INT32_MIN + 0x40000001, -1, 7};
    EXPECT_EQ(cells, expected);
}

TEST(JsonValue, CellsStopAtTheLimitTheListIsGiven)
{
    // The flag tells whether the whole list was read. A limit equal to the list's length, 4, still
    // counts as whole; with 3 the first three cells are kept and the result is false, without an
    // exception.
    const std::pair<std::size_t, bool> cases[] = {{3, false}, {4, true}, {5, true}, {0, false}};
    for (const auto& [limit, whole] : cases) {
        JsonDocument doc;
        std::vector<int32_t> cells;
        bool read = false;
        for (JsonMember m : Parse(doc, R"({"data":[1,2,3,4]})").Root().Fields())
            read = m.Value.AppendUInt32Patterns(cells, limit);
        EXPECT_EQ(read, whole) << limit;
        EXPECT_EQ(cells.size(), std::min<std::size_t>(limit, 4)) << limit;
    }
}

TEST(JsonValue, ABadCellNamesItsPlaceAndKeepsTheCellsBeforeIt)
{
    // Three sorts of failure: a wrong kind names key and index, a number that does not fit is
    // quoted without its place, and broken text gives a parse error with its offset. In the last
    // three rows that offset is 13, just after the second comma or the blank that stands in for
    // it.
    const std::pair<const char*, std::string> cases[] = {
        {R"({"data":[1,2,"3"]})", "t.json: \"data\"[2] must be an integer, not a string"},
        {R"({"data":[1,2,4294967296]})", "'4294967296' is not a valid integer value"},
        {R"({"data":[1,2,-1]})", "'-1' is not a valid integer value"},
        {R"({"data":[1,2,0.5]})", "'0.5' is not a valid integer value"},
        {R"({"data":[1,2,3a]})", "t.json: JSON parse error: " + BadNumber + " at offset 13"},
        {R"({"data":[1,2 3]})", "t.json: JSON parse error: " + Tape + " at offset 13"},
        {R"({"data":[1,2,)", "t.json: JSON parse error: " + Tape + " at offset 13"},
    };
    for (const auto& [bad, message] : cases) {
        const std::string json = bad; // lambdas do not capture structured bindings before clang 16
        JsonDocument doc;
        std::vector<int32_t> cells;
        EXPECT_EQ(MessageOf([&] {
                      for (JsonMember m : Parse(doc, json).Root().Fields())
                          m.Value.AppendUInt32Patterns(cells, SIZE_MAX);
                  }),
                  message)
            << json;
        // Cells go into the caller's list as they are read, so those before the bad one remain. A
        // caller that wants all or nothing must drop them itself.
        EXPECT_EQ(cells, (std::vector<int32_t>{1, 2})) << json;
    }
    JsonDocument doc;
    std::vector<int32_t> cells;
    EXPECT_EQ(MessageOf([&] {
                  for (JsonMember m : Parse(doc, R"({"data":"AAAA"})").Root().Fields())
                      m.Value.AppendUInt32Patterns(cells, SIZE_MAX);
              }),
              "t.json: \"data\" must be an array, not a string");
}

TEST(JsonValue, ItemsGoInFileOrderAndNameTheirPlace)
{
    JsonDocument doc;
    std::vector<std::string> seen;
    for (JsonMember m : Parse(doc, R"({"z":[3,"x",[1],{}], "e":[]})").Root().Fields()) {
        for (JsonValue item : m.Value.Items())
            seen.push_back(item.Where() + "=" + item.ToJsonText());
    }
    doc.Finish();
    // Where() gives the key and the index counted from 0. The empty list "e" adds nothing, and
    // nested values such as [1] come out whole as compact text.
    EXPECT_EQ(seen, (std::vector<std::string>{"\"z\"[0]=3", "\"z\"[1]=\"x\"", "\"z\"[2]=[1]", "\"z\"[3]={}"}));
}

TEST(JsonValue, CompactTextOfAnyValue)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"( { "a" : [ 1 , 2.50 , -0.1e1 , true , null ] , "b" : { } } )", R"({"a":[1,2.5,-1,true,null],"b":{}})"},
        {R"(["q\"\\\/\u00e9\n\t\u0001"])", "[\"q\\\"\\\\/\xC3\xA9\\n\\t\\u0001\"]"},
        {"[0.1, 1e300, 5e-324, 18446744073709551615, -9223372036854775808]",
         "[0.1,1e+300,5e-324,18446744073709551615,-9223372036854775808]"},
        {"[3.0, 0.30000000000000004, 100000000000000000000 , 1e400]",
         "[3,0.30000000000000004,100000000000000000000,1e400]"},
    };
    for (const auto& [json, compact] : cases) {
        JsonDocument doc;
        EXPECT_EQ(Parse(doc, json).Root().ToJsonText(), compact) << json;
        EXPECT_EQ(MessageOf([&] { doc.Finish(); }), "no error") << json;
    }
    WithValue(R"("plain")", [](JsonValue& v) { EXPECT_EQ(v.ToJsonText(), R"("plain")"); });
    // An empty value gives empty text here, whereas GetString on one throws.
    EXPECT_EQ(JsonValue().ToJsonText(), "");
}

} // namespace

namespace {

// A small map as the editor writes it, with every kind of value.
const std::string SmallMap = R"({ "compressionlevel":-1,
 "height":2,
 "layers":[
        {
         "data":[1, 2147483650, 0, 3],
         "name":"Ground \u00e9",
         "opacity":0.5,
         "properties":[{"name":"c", "type":"class", "propertytype":"P", "value":{"a":[1.5, true, null]}}],
         "type":"tilelayer",
         "visible":true
        }],
 "tilesets":[{"firstgid":1, "source":"t.tsj"}],
 "type":"map",
 "width":2
})";

TEST(JsonDocument, EveryTruncationOfAMapIsAParseError)
{
    JsonDocument whole;
    EXPECT_EQ(Parse(whole, SmallMap).Root().ToJsonText(),
              R"({"compressionlevel":-1,"height":2,"layers":[{"data":[1,2147483650,0,3],"name":"Ground )"
              "\xC3\xA9"
              R"(","opacity":0.5,"properties":[{"name":"c","type":"class","propertytype":"P","value":{"a":[1.5,true,null]}}],"type":"tilelayer","visible":true}],"tilesets":[{"firstgid":1,"source":"t.tsj"}],"type":"map","width":2})");
    for (std::size_t size = 0; size + 1 < SmallMap.size(); ++size) {
        JsonDocument doc;
        bool parseError = false;
        try {
            // The prefix is a temporary that is gone after this statement, so Finish works on what
            // the document holds. Every stage stands inside the try block, because a cut may show
            // at loading, at reading or only at the end. Only JsonError counts as a pass; any
            // other exception escapes and fails the test.
            Parse(doc, SmallMap.substr(0, size)).Root().ToJsonText();
            doc.Finish();
        } catch (const JsonError&) {
            parseError = true;
        }
        EXPECT_TRUE(parseError) << "prefix of " << size << " bytes";
    }
}

} // namespace

namespace {

TEST(JsonDocument, AGlanceAtTheRootTellsKindsAndStringsThenTheWalkStartsOver)
{
    JsonDocument doc;
    // The glance steps over the unread values without checking them: "2a" is found by the walk.
    Parse(doc, R"({"layers":[1,[2a]],"type":"tileset","n":5,"type":"map","name":"x\u0079"})");
    // Kinds and Texts run parallel to the names asked for, in that order and not in the file's.
    // Texts is filled for strings only, decoded, so "n" and "absent" leave empty entries. "type"
    // stands twice in the document and the last one, "map", wins.
    const JsonDocument::Glance glance = doc.GlanceAtRoot({"type", "layers", "absent", "name", "n"});
    EXPECT_EQ(glance.Root, JsonKind::Object);
    EXPECT_EQ(glance.Kinds, (std::vector<JsonKind>{JsonKind::String, JsonKind::Array, JsonKind::Missing,
                                                   JsonKind::String, JsonKind::Number}));
    EXPECT_EQ(glance.Texts, (std::vector<std::string>{"map", "", "", "xy", ""}));

    std::vector<std::string> keys;
    EXPECT_EQ(MessageOf([&] {
                  // The glance has not used up the root, so it can still be asked for. "layers" is
                  // handed out first, and the error comes when the loop moves past its unread
                  // value.
                  for (JsonMember member : doc.Root().Fields())
                      keys.emplace_back(member.Key);
              }),
              "t.json: JSON parse error: " + BadNumber + " at offset 14");
    EXPECT_EQ(keys, (std::vector<std::string>{"layers"}));
}

TEST(JsonDocument, AGlanceAtARootThatIsNoObjectOrIsBrokenAtTopLevel)
{
    JsonDocument doc;
    EXPECT_EQ(Parse(doc, "[1,2]").GlanceAtRoot({"type"}).Root, JsonKind::Array);
    EXPECT_EQ(doc.Root().ToJsonText(), "[1,2]");
    EXPECT_EQ(Parse(doc, " \"map\" ").GlanceAtRoot({"type"}).Root, JsonKind::String);
    // The comma is missing between two members of the root itself, which the glance has to step
    // across, so it raises the error at once. Damage inside a member's value is left to the walk,
    // as in the test above.
    EXPECT_EQ(MessageOf([&] { Parse(doc, R"({"type":"map" "layers":[]})").GlanceAtRoot({"type"}); }),
              "t.json: JSON parse error: " + Tape + " at offset 14");
}

} // namespace
