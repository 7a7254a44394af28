#pragma once
// The few JSON operations the map reader needs, over simdjson's On-Demand API. A JsonDocument
// holds one file; its values are read in file order, each once, as the reader walks them:
//
//     JsonDocument document;
//     document.LoadFromFile(fileName);
//     JsonValue root = document.Root();
//     for (JsonMember member : root.Fields())
//         if (member.Key == "width") width = member.Value.GetInt32();
//     document.Finish();
//
// A value the reader leaves unread is still checked when its walk moves on, so the whole file
// must be well-formed JSON. A value must not be used once the walk has passed it. Strings read
// stay valid while the document lives and is not loaded again.
//
// Errors: JsonError ("<file>: JSON parse error: <reason> at offset <n>") when the text is not
// JSON; FormatError naming the key when a value is of another kind than asked for; ConvertError
// ("'<number as written>' is not a valid integer value") when a number does not fit the type
// asked for. A number written with a fraction or an exponent counts as an integer when its value
// is whole. simdjson's types stay inside Json.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiled {

class JsonDocument;

enum class JsonKind : uint8_t { Missing, Null, Bool, Number, String, Array, Object };

// Whether a map's cells stay in the text simdjson indexes, or are taken out before it does
// (tiled/JsonCells.hpp): the "data" arrays of plain numbers of layers and chunks, and their "data"
// strings where those are most of the file. A value taken out reads as it was written through
// AppendUInt32Patterns, GetString, ToJsonText and Skip; its Items are none.
enum class JsonCellText : uint8_t { Kept, TakenOut };

// The kind by name, for messages: "a string", "an object", ...
std::string_view DescribeKind(JsonKind kind);

class JsonValue {
public:
    // A missing value, for a key that the file leaves out.
    JsonValue() = default;
    explicit operator bool() const { return kind_ != JsonKind::Missing; }

    // The kind, told by the value's first character; reading nothing.
    JsonKind Kind() const { return kind_; }
    bool IsNull() const { return kind_ == JsonKind::Null; }
    bool IsBool() const { return kind_ == JsonKind::Bool; }
    bool IsNumber() const { return kind_ == JsonKind::Number; }
    bool IsString() const { return kind_ == JsonKind::String; }
    bool IsArray() const { return kind_ == JsonKind::Array; }
    bool IsObject() const { return kind_ == JsonKind::Object; }

    // How messages name this value: "width", or "data"[3] for an element of an array.
    std::string Where() const;
    // FormatError "<file>: <Where()> <problem>", and the same for a value of another kind than
    // `wanted` ("an array"): "<file>: <Where()> must be an array, not a string".
    [[noreturn]] void Raise(std::string_view problem) const;
    [[noreturn]] void RaiseKind(std::string_view wanted) const;

    // A string's text. Without escapes it is a view of the file's own bytes, not copied.
    std::string_view GetString();
    bool GetBool();
    // Integers: a number whose value is whole and fits, however it is written ("2", "2.0", "2e0").
    // The Get forms raise ConvertError ("'<number as written>' is not a valid integer value") for
    // any other number; the TryGet forms return false and leave `value` alone.
    int32_t GetInt32();
    bool TryGetInt32(int32_t& value);
    bool TryGetUInt32(uint32_t& value);
    // The nearest float by the reader's number rule, with "." as the decimal separator. GetFloat
    // raises ConvertError ("'<number>' is not a valid floating point value") for a number outside
    // the float range; TryGetFloat returns false.
    float GetFloat();
    bool TryGetFloat(float& value);
    // A number as text: integers in decimal, others in the shortest form that reads back to the
    // same double; a number too large for either is kept as written.
    std::string NumberText();

    // Appends every element of this array of integers 0..4294967295 as its 32-bit pattern (cells
    // with their flag bits). Raises ConvertError on the first element that is not one (FormatError
    // naming it when it is no number); the elements before it stay appended. Stops and returns
    // false when the list would pass `limit` entries.
    bool AppendUInt32Patterns(std::vector<int32_t>& out, std::size_t limit);

    // Compact JSON text of the whole value: no blanks, integers in decimal, other numbers in the
    // shortest form that reads back to the same double, strings escaped only where JSON must.
    std::string ToJsonText();

    // Reads past the value, checking that it is well-formed.
    void Skip();

    class Elements;
    class Members;
    // The elements of this array, in file order; raises FormatError when this is not an array,
    // and JsonError when it lies deeper than 1024 levels.
    Elements Items();
    // The members of this object, in file order, a key written twice coming twice; raises
    // FormatError when this is not an object, and JsonError when it lies deeper than 1024 levels.
    Members Fields();

private:
    friend class JsonDocument;
    friend struct JsonAccess;
    // simdjson's value, kept opaque here: a position in the parsed text and its depth.
    using Handle = std::array<std::uintptr_t, 3>;

    [[noreturn]] void RaiseConvert(std::string_view what);
    // The value when it is a whole number within [low, high]; none for any other number.
    std::optional<int64_t> WholeWithin(int64_t low, int64_t high);

    JsonDocument* owner_ = nullptr;
    Handle handle_{};
    std::string_view key_; // the key this value was found by, or its array's key
    int64_t index_ = -1;   // the element's place in its array; -1 for a member
    JsonKind kind_ = JsonKind::Missing;
};

struct JsonMember {
    std::string_view Key;
    JsonValue Value;
};

class JsonValue::Elements {
public:
    class Iterator {
    public:
        JsonValue operator*();
        Iterator& operator++();
        bool operator!=(const Iterator&) const; // false once the array is done

    private:
        friend class Elements;
        JsonValue* array_ = nullptr;
        Handle iterator_{};
        JsonValue current_; // the element last handed out, checked if left unread
        int64_t index_ = 0;
    };
    Iterator begin();
    Iterator end() { return {}; }

private:
    friend class JsonValue;
    JsonValue array_;
};

class JsonValue::Members {
public:
    class Iterator {
    public:
        JsonMember operator*();
        Iterator& operator++();
        bool operator!=(const Iterator&) const; // false once the object is done

    private:
        friend class Members;
        JsonValue* object_ = nullptr;
        Handle iterator_{};
        JsonValue current_; // the member's value last handed out, checked if left unread
    };
    Iterator begin();
    Iterator end() { return {}; }

private:
    friend class JsonValue;
    JsonValue object_;
};

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Reads the whole file and finds its structure. Raises FileError when it cannot be read and
    // JsonError for an empty file, text that is not UTF-8, or a string never closed; everything
    // else is checked as it is read. A UTF-8 byte order mark at the start is skipped.
    void LoadFromFile(const std::string& fileName, JsonCellText cells = JsonCellText::Kept);
    // The same for text held in memory; `sourceName` names it in messages.
    void LoadFromString(std::string_view text, const std::string& sourceName, JsonCellText cells = JsonCellText::Kept);

    // A look at the root: its kind and, when it is an object, the kind of each member named in
    // `keys` and the text of a string one. The members' values are stepped over unread and
    // unchecked, which costs a fair part of reading them (a quarter of the instructions of an
    // editor's map of array layers). The walk starts again, before and after: values handed out
    // before are no longer valid, and Root hands out the root once more.
    struct Glance {
        JsonKind Root = JsonKind::Missing;
        std::vector<JsonKind> Kinds;   // one per key: Missing when absent; the last of a key written twice
        std::vector<std::string> Texts; // one per key: the text of a string value, empty otherwise
    };
    Glance GlanceAtRoot(const std::vector<std::string_view>& keys);

    // The root value, once per load. A root that is no array or object can only tell its kind.
    JsonValue Root();
    // Reads what is left of the root value and raises JsonError when anything but blanks follows
    // it. Call it when the reader is done.
    void Finish();

    // Lets go of the file's text and all read from it, keeping the parser's buffers for the next
    // load; values handed out are no longer valid.
    void Unload();

    // True once this document has raised a JsonError: its text is not JSON.
    bool Broken() const;
    // The file name given to the last load, for messages.
    const std::string& SourceName() const;

private:
    friend struct JsonAccess;
    struct Parsed;
    void Parse(std::string sourceName, JsonCellText cells);
    std::unique_ptr<Parsed> parsed_;
};

// Compact JSON text as ToJsonText writes it, for values that come from elsewhere: a string
// quoted and escaped; a number written as `text` (by JSON's grammar) in the form the walk gives
// it, false for text that is no JSON number.
void AppendJsonString(std::string& out, std::string_view text);
bool AppendJsonNumber(std::string& out, std::string_view text);

} // namespace tiled
