#include "tiled/JsonCells.hpp"

#include "tiled/DecimalCells.hpp"
#include "tiled/Decode.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tiled {
namespace {

// As deep as the JSON layer reads; deeper text is left as it is.
constexpr int MaxDepth = 1024;

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Where a string's text stops being plain: escapes, the quote that ends it, and bytes outside
// printable ASCII (control characters, which simdjson refuses, and UTF-8, which it checks).
bool IsPlain(char c) { return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80 && c != '"' && c != '\\'; }

#if defined(__SSE2__)
unsigned Matches(const char* p, __m128i a, __m128i b)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b))));
}
#endif

// The first quote or backslash in [p, end), or end.
const char* FindQuoteOrEscape(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i escape = _mm_set1_epi8('\\');
    for (; end - p >= 16; p += 16) {
        if (const unsigned found = Matches(p, quote, escape))
            return p + __builtin_ctz(found);
    }
#endif
    while (p < end && *p != '"' && *p != '\\')
        ++p;
    return p;
}

#if defined(__SSE2__)
// The bytes of the 16 at `p` that are not plain string text. Signed, bytes from 0x80 on are below
// the space too.
unsigned NotPlain(const char* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i other =
        _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    return static_cast<unsigned>(_mm_movemask_epi8(other));
}
#endif

// The first byte of [p, end) that is not plain string text, or end: 32 bytes a step through the
// megabytes of a Base64 layer.
const char* FindNotPlain(const char* p, const char* end)
{
#if defined(__SSE2__)
    for (; end - p >= 32; p += 32) {
        if (const unsigned found = NotPlain(p) | NotPlain(p + 16) << 16)
            return p + __builtin_ctz(found);
    }
    for (; end - p >= 16; p += 16) {
        if (const unsigned found = NotPlain(p))
            return p + __builtin_ctz(found);
    }
#endif
    while (p < end && IsPlain(*p))
        ++p;
    return p;
}

// The first quote or bracket in [p, end), or end; now and then a byte that only looks alike to
// the test ('Y', 'y', '_', DEL), which the caller steps over. The four brackets differ in bits 1,
// 2 and 5 alone: with those set, each is 0x7F.
const char* FindStructure(const char* p, const char* end)
{
    constexpr char Fold = 0x26;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i fold = _mm_set1_epi8(Fold);
    const __m128i bracket = _mm_set1_epi8(0x7F);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(_mm_or_si128(bytes, fold), bracket));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found)))
            return p + __builtin_ctz(mask);
    }
#endif
    while (p < end && *p != '"' && (*p | Fold) != 0x7F)
        ++p;
    return p;
}

enum class TRole : uint8_t { Root, LayerList, Layer, ChunkList, Chunk, Cells, Other };

TRole MemberRole(TRole object, std::string_view key)
{
    switch (object) {
    case TRole::Root:
        return key == "layers" ? TRole::LayerList : TRole::Other;
    case TRole::Layer:
        if (key == "data")
            return TRole::Cells;
        if (key == "layers")
            return TRole::LayerList;
        return key == "chunks" ? TRole::ChunkList : TRole::Other;
    case TRole::Chunk:
        return key == "data" ? TRole::Cells : TRole::Other;
    default:
        return TRole::Other;
    }
}

TRole ElementRole(TRole array)
{
    return array == TRole::LayerList ? TRole::Layer : array == TRole::ChunkList ? TRole::Chunk : TRole::Other;
}

} // namespace

// A found array or string, in file order.
struct TJsonCells::TFound {
    std::size_t From; // the first byte of its inside
    std::size_t Length;
    bool IsString;
    std::vector<int32_t> Cells;
};

// Reads the document's structure as far as it is JSON: strictly along the way to the cells,
// and elsewhere only as far as finding where each value ends. Every function returns false once
// the structure breaks.
class TJsonCells::TScanner {
public:
    TScanner(const char* text, std::size_t size, std::vector<TFound>& found)
        : FBegin(text), FAt(text), FEnd(text + size), FFound(found)
    {
    }

    void Run()
    {
        Blanks();
        if (At('{'))
            Object(TRole::Root, 1);
    }

private:
    bool At(char c) const { return FAt != FEnd && *FAt == c; }
    void Blanks()
    {
        while (FAt != FEnd && IsBlank(*FAt))
            ++FAt;
    }

    // FAt at the opening quote; moves past the closing one. `escaped`: whether the inside has an
    // escape; `plain`, when asked for: whether it is plain text throughout.
    bool String(bool& escaped, bool* plain = nullptr)
    {
        const char* p = FAt + 1;
        escaped = false;
        if (plain) {
            // One pass over a plain string, which Base64 is: its end is its first byte that is not.
            p = FindNotPlain(p, FEnd);
            *plain = p != FEnd && *p == '"';
            if (*plain) {
                FAt = p + 1;
                return true;
            }
        }
        for (;;) {
            p = FindQuoteOrEscape(p, FEnd);
            if (p == FEnd)
                return false;
            if (*p == '"')
                break;
            escaped = true;
            if (FEnd - p < 2)
                return false;
            p += 2; // the escaped character never ends the string
        }
        FAt = p + 1;
        return true;
    }

    bool Object(TRole role, int depth)
    {
        ++FAt;
        Blanks();
        if (At('}')) {
            ++FAt;
            return true;
        }
        for (;;) {
            if (!At('"'))
                return false;
            const char* const key = FAt + 1;
            bool escaped = false;
            if (!String(escaped))
                return false;
            // A key with escapes is taken for none of those looked for: its value stays in the text.
            const std::string_view name = escaped ? std::string_view() : std::string_view(key, static_cast<std::size_t>(FAt - 1 - key));
            Blanks();
            if (!At(':'))
                return false;
            ++FAt;
            Blanks();
            bool last = false;
            if (!Value(MemberRole(role, name), depth) || !Next('}', last))
                return false;
            if (last)
                return true;
        }
    }

    // Past a value: a comma and the blanks after it, or the `closer` that ends its container
    // (`last`); false for anything else.
    bool Next(char closer, bool& last)
    {
        Blanks();
        last = At(closer);
        if (!last && !At(','))
            return false;
        ++FAt;
        if (!last)
            Blanks();
        return true;
    }

    bool Array(TRole role, int depth)
    {
        ++FAt;
        Blanks();
        if (At(']')) {
            ++FAt;
            return true;
        }
        for (;;) {
            bool last = false;
            if (!Value(ElementRole(role), depth) || !Next(']', last))
                return false;
            if (last)
                return true;
        }
    }

    bool Value(TRole role, int depth)
    {
        if (FAt == FEnd)
            return false;
        switch (*FAt) {
        case '{':
            if (role == TRole::Layer || role == TRole::Chunk)
                return depth < MaxDepth && Object(role, depth + 1);
            return Skip(depth);
        case '[':
            if (role == TRole::LayerList || role == TRole::ChunkList)
                return depth < MaxDepth && Array(role, depth + 1);
            if (role == TRole::Cells && TakeNumbers())
                return true;
            return Skip(depth);
        case '"': {
            const std::size_t inside = static_cast<std::size_t>(FAt + 1 - FBegin);
            bool escaped = false;
            bool plain = false;
            if (!String(escaped, role == TRole::Cells ? &plain : nullptr))
                return false;
            if (role == TRole::Cells && plain)
                FFound.push_back({inside, static_cast<std::size_t>(FAt - 1 - FBegin) - inside, true, {}});
            return true;
        }
        default:
            return Scalar();
        }
    }

    // A number, true, false or null: up to the first byte that may follow a value.
    bool Scalar()
    {
        const char* p = FAt;
        while (p != FEnd && !IsBlank(*p) && *p != ',' && *p != ']' && *p != '}') {
            if (*p == '"' || *p == '[' || *p == '{' || *p == ':')
                return false;
            ++p;
        }
        if (p == FAt)
            return false;
        FAt = p;
        return true;
    }

    // A value read no further than where it ends: brackets matched by kind, strings stepped over.
    bool Skip(int depth)
    {
        bool escaped = false;
        if (*FAt != '[' && *FAt != '{')
            return *FAt == '"' ? String(escaped) : Scalar();
        FClosers.clear();
        for (;;) {
            const char c = *FAt;
            if (c == '"') {
                if (!String(escaped))
                    return false;
            } else if (c == '[' || c == '{') {
                if (depth + static_cast<int>(FClosers.size()) >= MaxDepth)
                    return false;
                FClosers.push_back(c == '[' ? ']' : '}');
                ++FAt;
            } else if (c == ']' || c == '}') {
                if (FClosers.back() != c)
                    return false;
                FClosers.pop_back();
                ++FAt;
                if (FClosers.empty())
                    return true;
            } else {
                ++FAt;
            }
            FAt = FindStructure(FAt, FEnd);
            if (FAt == FEnd)
                return false;
        }
    }

    // An array of plain numbers, decoded; false, having moved nowhere, for any other array.
    bool TakeNumbers()
    {
        const char* const inside = FAt + 1;
        const auto* close = static_cast<const char*>(std::memchr(inside, ']', static_cast<std::size_t>(FEnd - inside)));
        if (!close)
            return false;
        const std::size_t commas = CountCommas(inside, static_cast<std::size_t>(close - inside));
        if (commas >= MaxDecodedCells)
            return false; // the JSON layer reads it and stops at the limit
        std::vector<int32_t> cells(commas + 1);
        auto* const out = reinterpret_cast<uint32_t*>(cells.data());
        const TDecimalRun run = DecodeDecimalUnits(TDecimalForm::Json, inside, close, out, commas);
        const char* last = run.Next;
        if (run.Units != commas || !DecodeLastDecimal(TDecimalForm::Json, last, out[commas]) || last != close)
            return false;
        const auto from = static_cast<std::size_t>(inside - FBegin);
        FFound.push_back({from, static_cast<std::size_t>(close - inside), false, std::move(cells)});
        FAt = close + 1;
        return true;
    }

    const char* const FBegin;
    const char* FAt;
    const char* const FEnd;
    std::vector<TFound>& FFound;
    std::vector<char> FClosers; // of the containers Skip is inside
};

std::string_view TJsonCells::Keep(const char* text, std::size_t size)
{
    FCuts.Clear();
    FArrays.clear();
    FStrings.clear();
    FNextArray = 0;
    FNextString = 0;
    return {text, size};
}

std::string_view TJsonCells::Take(char* text, std::size_t size, std::size_t padding)
{
    Keep(text, size);
    std::vector<TFound> found;
    TScanner(text, size, found).Run();
    // Strings are taken out only where they are most of the file: the text left then goes to a
    // copy, which costs less than the parser's index of them would.
    std::size_t stringBytes = 0;
    for (const TFound& f : found)
        stringBytes += f.IsString ? f.Length : 0;
    const bool strings = stringBytes >= size / 2;
    if (!strings)
        std::erase_if(found, [](const TFound& f) { return f.IsString; });
    if (found.empty())
        return {text, size};
    char* out = text;
    if (strings) {
        const std::size_t needed = size - stringBytes + padding;
        if (FCopySize < needed) {
            FCopy.reset();
            FCopy.reset(new char[needed]);
            FCopySize = needed;
        }
        out = FCopy.get();
    }
    std::vector<TTextCuts::TRange> ranges;
    for (const TFound& f : found)
        ranges.push_back({f.From, f.Length});
    std::vector<std::size_t> at;
    const std::size_t kept = FCuts.Compact(text, size, ranges, out, padding, at);
    // The `[` or the opening quote lies just before each inside.
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i].IsString)
            FStrings.push_back({at[i] - 1, std::string_view(text + found[i].From, found[i].Length)});
        else
            FArrays.push_back({at[i] - 1, std::move(found[i].Cells)});
    }
    return {out, kept};
}

std::size_t TJsonCells::DocumentOffset(std::size_t at) const
{
    return FCuts.DocumentOffset(at);
}

std::vector<int32_t>* TJsonCells::CellsAt(std::size_t at)
{
    TArray* const array = ItemAt<&TArray::At>(FArrays, at, FNextArray);
    return array ? &array->Cells : nullptr;
}

const std::string_view* TJsonCells::StringAt(std::size_t at) const
{
    const TString* const string = ItemAt<&TString::At>(FStrings, at, FNextString);
    return string ? &string->Text : nullptr;
}

} // namespace tiled
