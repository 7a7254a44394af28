#include "tiled/Json.hpp"

#include "tiled/Errors.hpp"
#include "tiled/FileText.hpp"
#include "tiled/JsonCells.hpp"
#include "tiled/Numbers.hpp"
#include "tiled/Utf8.hpp"

#include <simdjson.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

namespace tiled {

namespace od = simdjson::ondemand;

struct JsonDocument::Parsed {
    FileText text;
    std::size_t skipped = 0; // a byte order mark before the JSON text
    std::string sourceName;
    TJsonCells cells;            // of the layers, taken out of the text
    std::string_view parsedText; // what simdjson reads: the text after the mark, without the cells
    od::parser parser;
    od::document document;
    JsonValue root; // once taken
    bool loaded = false;
    bool rootTaken = false;
    mutable bool broken = false; // a JsonError was raised: the text is not JSON
    const char* Start() const { return parsedText.data(); }
    // Where a byte of the parsed text lies in the file.
    std::size_t FileOffset(std::size_t at) const { return cells.DocumentOffset(at) + skipped; }
};

// The DOM parser takes 1024 levels of nesting; so does this layer, which recurses over them when
// it checks or prints a value.
constexpr int32_t MaxDepth = 1024;

// simdjson's On-Demand handles are a few words of plain data: the header keeps them opaque, and
// these turn them back. Everything that touches simdjson's iteration lives here.
struct JsonAccess {
    template <typename T> static T To(const JsonValue::Handle& handle)
    {
        static_assert(sizeof(T) == sizeof(JsonValue::Handle) && std::is_trivially_copyable_v<T>);
        return std::bit_cast<T>(handle);
    }
    template <typename T> static JsonValue::Handle From(const T& value)
    {
        static_assert(sizeof(T) == sizeof(JsonValue::Handle) && std::is_trivially_copyable_v<T>);
        return std::bit_cast<JsonValue::Handle>(value);
    }
    static od::value Value(const JsonValue& v) { return To<od::value>(v.handle_); }
    // An element of an array of cells that is no plain integer 0..4294967295: a whole number
    // written otherwise, or an error.
    [[gnu::noinline, gnu::cold]] static uint32_t OtherCell(JsonValue& array, simdjson::simdjson_result<od::value>& item,
                                                          int64_t index);
    static const JsonDocument::Parsed& Parsed(const JsonValue& v) { return *v.owner_->parsed_; }
    // What was taken out of the text at the value's first character, before simdjson saw it:
    // the text of a string, the cells of an array; null when nothing was.
    static const std::string_view* TakenString(const JsonValue& v, std::string_view token)
    {
        const JsonDocument::Parsed& p = Parsed(v);
        return p.cells.HasStrings() ? p.cells.StringAt(static_cast<std::size_t>(token.data() - p.Start())) : nullptr;
    }
    static std::vector<int32_t>* TakenCells(const JsonValue& v, const char* at)
    {
        JsonDocument::Parsed& p = *v.owner_->parsed_;
        return p.cells.CellsAt(static_cast<std::size_t>(at - p.Start()));
    }

    [[noreturn]] static void RaiseParse(const JsonDocument::Parsed& p, simdjson::error_code error,
                                        std::optional<std::size_t> offset)
    {
        p.broken = true;
        std::string message = p.sourceName + ": JSON parse error: " + simdjson::error_message(error);
        // simdjson finds brackets left open before it reads anything; they are open at the end.
        if (error == simdjson::INCOMPLETE_ARRAY_OR_OBJECT)
            offset = p.parsedText.size();
        if (offset)
            message += " at offset " + std::to_string(p.FileOffset(*offset));
        throw JsonError(message);
    }
    // A fault at the value's own first character (a bad scalar, a container that cannot open).
    [[noreturn]] static void RaiseAt(const JsonValue& v, simdjson::error_code error)
    {
        const char* at = Value(v).raw_json_token().data();
        RaiseParse(Parsed(v), error, static_cast<std::size_t>(at - Parsed(v).Start()));
    }
    // A fault where the walk stands (a missing comma, a text that ends early).
    [[noreturn]] static void RaiseHere(const JsonDocument::Parsed& p, od::value value, simdjson::error_code error)
    {
        const char* at = nullptr;
        if (value.current_location().get(at))
            RaiseParse(p, error, p.parsedText.size());
        RaiseParse(p, error, static_cast<std::size_t>(at - p.Start()));
    }

    static JsonKind KindOf(const JsonDocument::Parsed& p, od::value value)
    {
        od::json_type type;
        if (auto error = value.type().get(type))
            RaiseHere(p, value, error);
        return KindOfType(type);
    }

    static JsonKind KindOfType(od::json_type type)
    {
        switch (type) {
        case od::json_type::array:
            return JsonKind::Array;
        case od::json_type::object:
            return JsonKind::Object;
        case od::json_type::number:
            return JsonKind::Number;
        case od::json_type::string:
            return JsonKind::String;
        case od::json_type::boolean:
            return JsonKind::Bool;
        case od::json_type::null:
            break;
        }
        return JsonKind::Null;
    }

    static JsonValue Make(JsonDocument* owner, od::value value, std::string_view key, int64_t index)
    {
        JsonValue v;
        v.owner_ = owner;
        v.handle_ = From(value);
        v.key_ = key;
        v.index_ = index;
        v.kind_ = KindOf(*owner->parsed_, value);
        return v;
    }

    // True while the walk still stands at the value's first character: nothing of it was read.
    static bool Unread(const JsonValue& v)
    {
        od::value value = Value(v);
        const char* at = nullptr;
        return v.kind_ != JsonKind::Missing && !value.current_location().get(at) &&
               at == value.raw_json_token().data();
    }

    static void CheckDepth(const JsonValue& v)
    {
        if (Value(v).current_depth() > MaxDepth)
            RaiseAt(v, simdjson::DEPTH_ERROR);
    }

    static void Walk(JsonValue& v, std::string* out);
};

namespace {

// The value's text as written, without the blanks that may follow it up to the next token.
std::string_view TokenText(od::value value)
{
    std::string_view token = value.raw_json_token();
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' ||
                              token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The JSON number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view t)
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t first = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        return i > first;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.' && (++i, !digits()))
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

template <typename T> void AppendNumber(std::string& out, T value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void AppendQuoted(std::string& out, std::string_view s)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u >= 0x20) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\b') {
            out += "\\b";
        } else if (c == '\f') {
            out += "\\f";
        } else {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    out += '"';
}

// Where a fault found before any value is read lies: the first byte that is no UTF-8, the first
// control character inside a string, or the quote opening a string never closed, as `error` says.
std::optional<std::size_t> LocateTextError(std::string_view text, simdjson::error_code error)
{
    if (error == simdjson::EMPTY)
        return text.size();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    bool inString = false;
    std::size_t opened = 0;
    for (std::size_t i = 0; i < text.size();) {
        const TUtf8Character character = NextUtf8Character(p + i, text.size() - i);
        std::size_t length = character.Length;
        if (!character.Valid) {
            if (error == simdjson::UTF8_ERROR)
                return i;
        } else if (inString && p[i] < 0x20) {
            if (error == simdjson::UNESCAPED_CHARS)
                return i;
        } else if (p[i] == '"') {
            inString = !inString;
            opened = i;
        } else if (p[i] == '\\' && inString) {
            ++length; // the escaped character never opens or closes a string
        }
        i += length;
    }
    if (error == simdjson::UNCLOSED_STRING && inString)
        return opened;
    return std::nullopt;
}

} // namespace

// Reads the whole value: checks it when `out` is null, or appends its compact text to `out`.
void JsonAccess::Walk(JsonValue& v, std::string* out)
{
    switch (v.kind_) {
    case JsonKind::Array: {
        if (out)
            *out += '[';
        if (const std::vector<int32_t>* cells = out ? TakenCells(v, Value(v).raw_json_token().data()) : nullptr) {
            for (std::size_t i = 0; i < cells->size(); ++i) {
                if (i > 0)
                    *out += ',';
                AppendNumber(*out, static_cast<uint32_t>((*cells)[i]));
            }
        }
        bool first = true;
        for (JsonValue item : v.Items()) {
            if (out && !first)
                *out += ',';
            first = false;
            Walk(item, out);
        }
        if (out)
            *out += ']';
        return;
    }
    case JsonKind::Object: {
        if (out)
            *out += '{';
        bool first = true;
        for (JsonMember member : v.Fields()) {
            if (out) {
                if (!first)
                    *out += ',';
                AppendQuoted(*out, member.Key);
                *out += ':';
            }
            first = false;
            Walk(member.Value, out);
        }
        if (out)
            *out += '}';
        return;
    }
    case JsonKind::Number: {
        od::value value = Value(v);
        od::number number;
        if (!value.get_number().get(number)) {
            if (!out)
                return;
            if (number.is_int64())
                AppendNumber(*out, number.get_int64());
            else if (number.is_uint64())
                AppendNumber(*out, number.get_uint64());
            else
                AppendNumber(*out, number.get_double());
            return;
        }
        // simdjson reads no integer past 64 bits and no double past its range; such a number is
        // still JSON, and is kept as written. It stays unread: the walk of its array or object
        // steps over it.
        const std::string_view text = TokenText(value);
        if (!IsJsonNumber(text))
            RaiseAt(v, simdjson::NUMBER_ERROR);
        if (out)
            *out += text;
        return;
    }
    case JsonKind::String:
        if (out)
            AppendQuoted(*out, v.GetString());
        else
            v.GetString();
        return;
    case JsonKind::Bool:
        if (out)
            *out += v.GetBool() ? "true" : "false";
        else
            v.GetBool();
        return;
    case JsonKind::Null: {
        bool isNull = false;
        if (Value(v).is_null().get(isNull) || !isNull)
            RaiseAt(v, simdjson::N_ATOM_ERROR);
        if (out)
            *out += "null";
        return;
    }
    case JsonKind::Missing:
        return;
    }
}

// ---------------------------------------------------------------------------------------------

std::string_view DescribeKind(JsonKind kind)
{
    switch (kind) {
    case JsonKind::Missing:
        return "missing";
    case JsonKind::Null:
        return "null";
    case JsonKind::Bool:
        return "a boolean";
    case JsonKind::Number:
        return "a number";
    case JsonKind::String:
        return "a string";
    case JsonKind::Array:
        return "an array";
    case JsonKind::Object:
        return "an object";
    }
    return "unknown";
}

std::string JsonValue::Where() const
{
    std::string where = key_.data() ? '"' + std::string(key_) + '"' : std::string(index_ < 0 ? "the root" : "");
    if (index_ >= 0)
        where += '[' + std::to_string(index_) + ']';
    return where;
}

void JsonValue::Raise(std::string_view problem) const
{
    throw FormatError(owner_->SourceName() + ": " + Where() + " " + std::string(problem));
}

void JsonValue::RaiseKind(std::string_view wanted) const
{
    // The reader asks for a value only once it knows the key is there.
    if (kind_ == JsonKind::Missing)
        throw FormatError("a JSON value is missing where " + std::string(wanted) + " belongs");
    Raise("must be " + std::string(wanted) + ", not " + std::string(DescribeKind(kind_)));
}

std::string_view JsonValue::GetString()
{
    if (kind_ != JsonKind::String)
        RaiseKind("a string");
    od::value value = JsonAccess::Value(*this);
    // The token runs from the opening quote to the closing one (blanks may follow it). Most
    // strings, and the megabytes of a Base64 layer above all, hold no escape: they are handed out
    // where they lie instead of being copied into simdjson's string buffer.
    const std::string_view token = TokenText(value);
    if (token.size() == 2) {
        // Perhaps the text of a layer's cells, taken out of what simdjson reads.
        if (const std::string_view* text = JsonAccess::TakenString(*this, token)) {
            simdjson::ondemand::raw_json_string raw;
            if (auto error = value.get_raw_json_string().get(raw))
                JsonAccess::RaiseAt(*this, error);
            return *text;
        }
    }
    if (token.size() >= 2 && token.back() == '"' && token.find('\\') == std::string_view::npos) {
        simdjson::ondemand::raw_json_string raw;
        if (auto error = value.get_raw_json_string().get(raw))
            JsonAccess::RaiseAt(*this, error);
        return token.substr(1, token.size() - 2);
    }
    std::string_view text;
    if (auto error = value.get_string().get(text))
        JsonAccess::RaiseAt(*this, error);
    return text;
}

bool JsonValue::GetBool()
{
    if (kind_ != JsonKind::Bool)
        RaiseKind("a boolean");
    bool value = false;
    // A word that only starts like true or false: simdjson calls it of the wrong type.
    if (JsonAccess::Value(*this).get_bool().get(value))
        JsonAccess::RaiseAt(*this, JsonAccess::Value(*this).raw_json_token()[0] == 't' ? simdjson::T_ATOM_ERROR
                                                                                      : simdjson::F_ATOM_ERROR);
    return value;
}

std::optional<int64_t> JsonValue::WholeWithin(int64_t low, int64_t high)
{
    if (kind_ != JsonKind::Number)
        RaiseKind("an integer");
    od::value value = JsonAccess::Value(*this);
    int64_t integer = 0;
    if (!value.get_int64().get(integer))
        return integer >= low && integer <= high ? std::optional(integer) : std::nullopt;
    // Not a 64-bit integer as written: a whole number written otherwise ("1.0", "1e3"), or none.
    // The bounds lie within 2^63, so the double compares and converts exactly.
    double d = 0.0;
    if (!value.get_double().get(d)) {
        if (d >= static_cast<double>(low) && d <= static_cast<double>(high) && std::trunc(d) == d)
            return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (!IsJsonNumber(TokenText(value)))
        JsonAccess::RaiseAt(*this, simdjson::NUMBER_ERROR);
    return std::nullopt; // a number past the range of a double
}

void JsonValue::RaiseConvert(std::string_view what)
{
    throw ConvertError("'" + std::string(TokenText(JsonAccess::Value(*this))) + "' is not a valid " +
                       std::string(what) + " value");
}

int32_t JsonValue::GetInt32()
{
    const auto whole = WholeWithin(INT32_MIN, INT32_MAX);
    if (!whole)
        RaiseConvert("integer");
    return static_cast<int32_t>(*whole);
}

bool JsonValue::TryGetInt32(int32_t& value)
{
    const auto whole = WholeWithin(INT32_MIN, INT32_MAX);
    if (whole)
        value = static_cast<int32_t>(*whole);
    return whole.has_value();
}

bool JsonValue::TryGetUInt32(uint32_t& value)
{
    const auto whole = WholeWithin(0, UINT32_MAX);
    if (whole)
        value = static_cast<uint32_t>(*whole);
    return whole.has_value();
}

bool JsonValue::TryGetFloat(float& value)
{
    if (kind_ != JsonKind::Number)
        RaiseKind("a number");
    // The text itself goes to the reader's number rule, so that a JSON map gives the very float
    // its TMX twin gives (a double rounded again to a float could differ in the last bit).
    const std::string_view text = TokenText(JsonAccess::Value(*this));
    if (!IsJsonNumber(text))
        JsonAccess::RaiseAt(*this, simdjson::NUMBER_ERROR);
    return TryStrToFloat(text, value, '.');
}

float JsonValue::GetFloat()
{
    float value = 0.0f;
    if (!TryGetFloat(value))
        RaiseConvert("floating point");
    return value;
}

std::string JsonValue::NumberText()
{
    if (kind_ != JsonKind::Number)
        RaiseKind("a number");
    std::string text;
    JsonAccess::Walk(*this, &text);
    return text;
}

uint32_t JsonAccess::OtherCell(JsonValue& array, simdjson::simdjson_result<od::value>& item, int64_t index)
{
    od::value value;
    if (auto error = std::move(item).get(value))
        RaiseHere(Parsed(array), Value(array), error);
    JsonValue cell = Make(array.owner_, value, array.key_, index);
    uint32_t pattern = 0;
    if (!cell.TryGetUInt32(pattern))
        cell.RaiseConvert("integer");
    return pattern;
}

bool JsonValue::AppendUInt32Patterns(std::vector<int32_t>& out, std::size_t limit)
{
    if (kind_ != JsonKind::Array)
        RaiseKind("an array");
    od::value value = JsonAccess::Value(*this);
    std::vector<int32_t>* const taken = JsonAccess::TakenCells(*this, value.raw_json_token().data());
    od::array array;
    if (auto error = value.get_array().get(array))
        JsonAccess::RaiseAt(*this, error);
    if (taken) {
        // Cells decoded before simdjson saw the text: what the loop below would have appended.
        for ([[maybe_unused]] auto item : array) {
        }
        const std::size_t room = out.size() < limit ? limit - out.size() : 0;
        const bool fits = taken->size() <= room;
        if (out.empty() && fits)
            out.swap(*taken);
        else
            out.insert(out.end(), taken->begin(), taken->begin() + static_cast<std::ptrdiff_t>(std::min(room, taken->size())));
        std::vector<int32_t>().swap(*taken);
        return fits;
    }
    // The array's length is not known before its end: the list grows as it goes, as counting
    // first would cost another pass over the text.
    int64_t index = 0;
    for (auto item : array) {
        if (out.size() >= limit) [[unlikely]]
            return false;
        // Nearly every cell is a plain integer: that case is taken here, the rest out of line, so
        // that the loop keeps its state in registers.
        uint64_t integer = 0;
        if (!item.get_uint64().get(integer) && integer <= UINT32_MAX) [[likely]]
            out.push_back(static_cast<int32_t>(static_cast<uint32_t>(integer)));
        else
            out.push_back(static_cast<int32_t>(JsonAccess::OtherCell(*this, item, index)));
        ++index;
    }
    return true;
}

std::string JsonValue::ToJsonText()
{
    std::string out;
    JsonAccess::Walk(*this, &out);
    return out;
}

void JsonValue::Skip()
{
    JsonAccess::Walk(*this, nullptr);
}

JsonValue::Elements JsonValue::Items()
{
    if (kind_ != JsonKind::Array)
        RaiseKind("an array");
    JsonAccess::CheckDepth(*this);
    Elements elements;
    elements.array_ = *this;
    return elements;
}

JsonValue::Members JsonValue::Fields()
{
    if (kind_ != JsonKind::Object)
        RaiseKind("an object");
    JsonAccess::CheckDepth(*this);
    Members members;
    members.object_ = *this;
    return members;
}

JsonValue::Elements::Iterator JsonValue::Elements::begin()
{
    od::array array;
    if (auto error = JsonAccess::Value(array_).get_array().get(array))
        JsonAccess::RaiseAt(array_, error);
    od::array_iterator it;
    if (auto error = array.begin().get(it))
        JsonAccess::RaiseAt(array_, error);
    Iterator i;
    i.array_ = &array_;
    i.iterator_ = JsonAccess::From(it);
    return i;
}

bool JsonValue::Elements::Iterator::operator!=(const Iterator&) const
{
    // simdjson's iterators know their end themselves.
    return array_ && JsonAccess::To<od::array_iterator>(iterator_) != JsonAccess::To<od::array_iterator>(iterator_);
}

JsonValue JsonValue::Elements::Iterator::operator*()
{
    auto it = JsonAccess::To<od::array_iterator>(iterator_);
    od::value value;
    if (auto error = (*it).get(value))
        JsonAccess::RaiseHere(JsonAccess::Parsed(*array_), JsonAccess::Value(*array_), error);
    iterator_ = JsonAccess::From(it);
    current_ = JsonAccess::Make(array_->owner_, value, array_->key_, index_);
    return current_;
}

JsonValue::Elements::Iterator& JsonValue::Elements::Iterator::operator++()
{
    if (JsonAccess::Unread(current_))
        current_.Skip();
    current_ = JsonValue();
    auto it = JsonAccess::To<od::array_iterator>(iterator_);
    ++it;
    iterator_ = JsonAccess::From(it);
    ++index_;
    return *this;
}

JsonValue::Members::Iterator JsonValue::Members::begin()
{
    od::object object;
    if (auto error = JsonAccess::Value(object_).get_object().get(object))
        JsonAccess::RaiseAt(object_, error);
    od::object_iterator it;
    if (auto error = object.begin().get(it))
        JsonAccess::RaiseAt(object_, error);
    Iterator i;
    i.object_ = &object_;
    i.iterator_ = JsonAccess::From(it);
    return i;
}

bool JsonValue::Members::Iterator::operator!=(const Iterator&) const
{
    return object_ && JsonAccess::To<od::object_iterator>(iterator_) != JsonAccess::To<od::object_iterator>(iterator_);
}

JsonMember JsonValue::Members::Iterator::operator*()
{
    const auto& p = JsonAccess::Parsed(*object_);
    auto it = JsonAccess::To<od::object_iterator>(iterator_);
    od::field field;
    if (auto error = (*it).get(field))
        JsonAccess::RaiseHere(p, JsonAccess::Value(*object_), error);
    std::string_view key;
    if (auto error = field.unescaped_key().get(key))
        JsonAccess::RaiseHere(p, JsonAccess::Value(*object_), error);
    iterator_ = JsonAccess::From(it);
    current_ = JsonAccess::Make(object_->owner_, field.value(), key, -1);
    return {key, current_};
}

JsonValue::Members::Iterator& JsonValue::Members::Iterator::operator++()
{
    if (JsonAccess::Unread(current_))
        current_.Skip();
    current_ = JsonValue();
    auto it = JsonAccess::To<od::object_iterator>(iterator_);
    ++it;
    iterator_ = JsonAccess::From(it);
    return *this;
}

// ---------------------------------------------------------------------------------------------

JsonDocument::JsonDocument() : parsed_(std::make_unique<Parsed>()) {}
JsonDocument::~JsonDocument() = default;

void JsonDocument::LoadFromFile(const std::string& fileName, JsonCellText cells)
{
    parsed_->loaded = false;
    parsed_->text = ReadFileText(fileName, simdjson::SIMDJSON_PADDING);
    Parse(fileName, cells);
}

void JsonDocument::LoadFromString(std::string_view text, const std::string& sourceName, JsonCellText cells)
{
    FileText copy;
    copy.data.reset(new char[text.size() + simdjson::SIMDJSON_PADDING]);
    std::memcpy(copy.data.get(), text.data(), text.size());
    std::memset(copy.data.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    copy.size = text.size();
    parsed_->loaded = false;
    parsed_->text = std::move(copy);
    Parse(sourceName, cells);
}

void JsonDocument::Parse(std::string sourceName, JsonCellText cells)
{
    Parsed& p = *parsed_;
    p.broken = false;
    p.sourceName = std::move(sourceName);
    p.rootTaken = false;
    p.root = JsonValue();
    // Editors on some systems start a UTF-8 file with a byte order mark, which JSON allows a
    // reader to ignore and simdjson does not.
    p.skipped = p.text.size >= 3 && std::memcmp(p.text.data.get(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    char* const text = p.text.data.get() + p.skipped;
    const std::size_t length = p.text.size - p.skipped;
    p.parsedText = cells == JsonCellText::TakenOut ? p.cells.Take(text, length, simdjson::SIMDJSON_PADDING)
                                                  : p.cells.Keep(text, length);
    const std::size_t size = p.parsedText.size();
    // Every array and object the reader opens, read or stepped over, stops past MaxDepth itself;
    // simdjson's own checks (in builds without NDEBUG) must not stop it first. The parser's
    // buffers are kept for every later load they are large enough for.
    if (size > p.parser.capacity() || p.parser.capacity() == 0 || p.parser.max_depth() != MaxDepth + 2) {
        if (auto error = p.parser.allocate(size, MaxDepth + 2))
            JsonAccess::RaiseParse(p, error, std::nullopt);
    }
    // The text keeps its padding, so the parser reads it where it lies instead of copying it.
    if (auto error = p.parser.iterate(p.Start(), size, size + simdjson::SIMDJSON_PADDING).get(p.document))
        JsonAccess::RaiseParse(p, error, LocateTextError(p.parsedText, error));
    p.loaded = true;
}

JsonDocument::Glance JsonDocument::GlanceAtRoot(const std::vector<std::string_view>& keys)
{
    Parsed& p = *parsed_;
    Glance glance;
    glance.Kinds.assign(keys.size(), JsonKind::Missing);
    glance.Texts.assign(keys.size(), std::string());
    if (!p.loaded)
        return glance;
    p.document.rewind();
    p.rootTaken = false;
    p.root = JsonValue();
    // simdjson steps over a value left unread by its brackets alone, without looking into it.
    const auto fail = [&](simdjson::error_code error) {
        const char* at = nullptr;
        const std::size_t offset =
            p.document.current_location().get(at) ? p.parsedText.size() : static_cast<std::size_t>(at - p.Start());
        JsonAccess::RaiseParse(p, error, offset);
    };
    od::json_type type;
    if (auto error = p.document.type().get(type))
        fail(error);
    if (type != od::json_type::object) {
        glance.Root = JsonAccess::KindOfType(type);
        p.document.rewind();
        return glance;
    }
    glance.Root = JsonKind::Object;
    od::object object;
    if (auto error = p.document.get_object().get(object))
        fail(error);
    for (auto member : object) {
        od::field field;
        if (auto error = std::move(member).get(field))
            fail(error);
        std::string_view key;
        if (auto error = field.unescaped_key().get(key))
            fail(error);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (key != keys[i])
                continue;
            od::value value = field.value();
            glance.Kinds[i] = JsonAccess::KindOf(p, value);
            glance.Texts[i].clear();
            std::string_view text;
            if (glance.Kinds[i] == JsonKind::String && !value.get_string().get(text))
                glance.Texts[i] = text; // copied: the string buffer starts again with the walk
        }
    }
    p.document.rewind();
    return glance;
}

JsonValue JsonDocument::Root()
{
    Parsed& p = *parsed_;
    if (!p.loaded || p.rootTaken)
        return JsonValue();
    p.rootTaken = true;
    od::json_type type;
    if (auto error = p.document.type().get(type))
        JsonAccess::RaiseParse(p, error, 0);
    if (type != od::json_type::array && type != od::json_type::object) {
        // simdjson reads a lone scalar only through the document; the reader wants none.
        JsonValue scalar;
        scalar.owner_ = this;
        scalar.kind_ = JsonAccess::KindOfType(type);
        return scalar;
    }
    od::value root;
    if (auto error = p.document.get_value().get(root))
        JsonAccess::RaiseParse(p, error, 0);
    p.root = JsonAccess::Make(this, root, std::string_view(), -1);
    return p.root;
}

void JsonDocument::Finish()
{
    Parsed& p = *parsed_;
    if (!p.loaded)
        return;
    if (!p.rootTaken)
        Root();
    if (JsonAccess::Unread(p.root))
        p.root.Skip();
    const char* at = nullptr;
    if (p.document.current_location().get(at))
        return; // the walk went to the end of the text
    // A lone scalar root has not been stepped over; past it, only the end may follow.
    std::string_view token;
    if (!p.document.raw_json_token().get(token) && token.data() == at) {
        const char* after = at + token.size();
        if (after == p.Start() + p.parsedText.size())
            return;
        at = after;
    }
    JsonAccess::RaiseParse(p, simdjson::TRAILING_CONTENT, static_cast<std::size_t>(at - p.Start()));
}

void JsonDocument::Unload()
{
    Parsed& p = *parsed_;
    p.loaded = false;
    p.rootTaken = false;
    p.root = JsonValue();
    p.document = od::document();
    p.parsedText = p.cells.Keep(nullptr, 0);
    p.text = FileText();
}

bool JsonDocument::Broken() const
{
    return parsed_->broken;
}

const std::string& JsonDocument::SourceName() const
{
    return parsed_->sourceName;
}

void AppendJsonString(std::string& out, std::string_view text)
{
    AppendQuoted(out, text);
}

bool AppendJsonNumber(std::string& out, std::string_view text)
{
    if (!IsJsonNumber(text))
        return false;
    const char* const end = text.data() + text.size();
    int64_t integer = 0;
    if (const auto r = std::from_chars(text.data(), end, integer); r.ec == std::errc() && r.ptr == end) {
        AppendNumber(out, integer);
        return true;
    }
    uint64_t unsignedInteger = 0;
    if (const auto r = std::from_chars(text.data(), end, unsignedInteger); r.ec == std::errc() && r.ptr == end) {
        AppendNumber(out, unsignedInteger);
        return true;
    }
    // An integer past 64 bits is no double to the walk either.
    const bool integerForm = text.find_first_of(".eE") == std::string_view::npos;
    double number = 0.0;
    if (const auto r = std::from_chars(text.data(), end, number); !integerForm && r.ec == std::errc() && r.ptr == end) {
        AppendNumber(out, number);
        return true;
    }
    out += text; // past the range of a double: kept as written, as the walk keeps it
    return true;
}

} // namespace tiled
