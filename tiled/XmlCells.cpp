#include "tiled/XmlCells.hpp"

#include "tiled/TextCuts.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tiled {
namespace {

// Shorter texts, and the texts of small files, cost pugixml little: they stay.
constexpr std::size_t MinimumText = 256;
constexpr std::size_t MinimumFile = 16 * 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where text stops being what pugixml keeps as it is: the first '<', '&', CR or NUL in [p, end),
// or end.
const char* FindTextEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found)))
            return p + __builtin_ctz(mask);
    }
#endif
    while (p < end && *p != '<' && *p != '&' && *p != '\r' && *p != 0)
        ++p;
    return p;
}

bool StartsWith(const char* p, const char* end, std::string_view what)
{
    return static_cast<std::size_t>(end - p) >= what.size() && std::memcmp(p, what.data(), what.size()) == 0;
}

// The next "<" followed by `letter` in [p, end), or end: where a `data` (or, inside one, a
// `chunk`) start tag may be. Most blocks of a map hold no tag at all, and those are passed over
// 32 bytes a step.
const char* FindTag(const char* p, const char* end, char letter)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<');
    const __m128i wanted = _mm_set1_epi8(letter);
    const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    for (; end - p >= 33; p += 32) {
        const __m128i first = _mm_cmpeq_epi8(load(p), open);
        const __m128i second = _mm_cmpeq_epi8(load(p + 16), open);
        if (_mm_movemask_epi8(_mm_or_si128(first, second)) == 0)
            continue;
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, _mm_cmpeq_epi8(load(p + 1), wanted)))) |
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(second, _mm_cmpeq_epi8(load(p + 17), wanted)))) << 16;
        if (mask)
            return p + __builtin_ctz(mask);
    }
#endif
    for (; end - p >= 2; ++p) {
        if (p[0] == '<' && p[1] == letter)
            return p;
    }
    return end;
}

} // namespace

struct TXmlCells::TFound {
    std::size_t Name; // in the file
    TTextCuts::TRange Text;
};

// Finds each start tag of a `data` or `chunk` element followed by a text that runs plain to an
// end tag, as pugixml would keep it (it drops text that is all blanks). Such a find may lie in a
// comment, a CDATA section or an attribute's value: the XML layer takes the texts out only when
// pugixml has found elements where they were.
class TXmlCells::TScanner {
public:
    TScanner(const char* text, std::size_t size, std::vector<TFound>& found)
        : FBegin(text), FAt(text), FEnd(text + size), FFound(found)
    {
    }

    void Run()
    {
        while ((FAt = FindTag(FAt, FEnd, 'd')) != FEnd) {
            const char* const name = FAt + 1;
            if (!StartTag(name, "data"))
                continue;
            if (TakeText(name))
                continue;
            // Cells as `tile` elements have no text, nor have their chunks.
            const char* const first = std::find_if_not(FAt, FEnd, IsSpace);
            if (StartsWith(first, FEnd, "<tile"))
                continue;
            // Chunks, up to where the element seems to end.
            const char* end = FAt;
            while ((end = FindTag(end, FEnd, '/')) != FEnd && !(FEnd - end > 2 && end[2] == 'd'))
                end += 2;
            // A chunk is read only up to there: a quote left open in one must not carry the scan
            // into a later element, whose text could then be found twice.
            FLimit = end;
            while ((FAt = FindTag(FAt, end, 'c')) != end) {
                const char* const chunk = FAt + 1;
                if (StartTag(chunk, "chunk"))
                    TakeText(chunk);
            }
            FLimit = FEnd;
            FAt = end;
        }
    }

private:
    // Moves past the start tag of the element named `tag` at `name`, to just after its '>'; false
    // when it is no such tag, or one that closes itself.
    bool StartTag(const char* name, std::string_view tag)
    {
        FAt = name;
        if (!StartsWith(name, FLimit, tag))
            return false;
        FAt += tag.size();
        if (FAt == FLimit || !(IsSpace(*FAt) || *FAt == '>'))
            return false;
        // Past the attributes: values in either quotes, which may hold a '>'.
        while (FAt < FLimit && *FAt != '>') {
            if (*FAt == '"' || *FAt == '\'') {
                const auto* close = static_cast<const char*>(std::memchr(FAt + 1, *FAt, static_cast<std::size_t>(FLimit - FAt - 1)));
                if (!close) {
                    FAt = FLimit;
                    return false;
                }
                FAt = close;
            } else if (*FAt == '<') {
                return false;
            }
            ++FAt;
        }
        if (FAt == FLimit || FAt[-1] == '/')
            return false;
        ++FAt;
        return true;
    }

    // The element's text from FAt, when it runs plain to an end tag and pugixml would keep it (it
    // drops text that is all blanks); FAt moves past it.
    bool TakeText(const char* name)
    {
        const char* const end = FindTextEnd(FAt, FLimit);
        const auto length = static_cast<std::size_t>(end - FAt);
        if (length < MinimumText || FLimit - end < 2 || end[0] != '<' || end[1] != '/' ||
            std::find_if_not(FAt, end, IsSpace) == end)
            return false;
        FFound.push_back({static_cast<std::size_t>(name - FBegin), {static_cast<std::size_t>(FAt - FBegin), length}});
        FAt = end;
        return true;
    }

    const char* const FBegin;
    const char* FAt;
    const char* const FEnd;
    const char* FLimit = FEnd; // where the element being read must end
    std::vector<TFound>& FFound;
};

void TXmlCells::Keep()
{
    FTexts.clear();
    FCuts.Clear();
    FParsed = nullptr;
    FNext = 0;
}

char* TXmlCells::Take(char* text, std::size_t size, std::size_t& parsedSize)
{
    Keep();
    parsedSize = size;
    if (size < MinimumFile)
        return text;
    std::vector<TFound> found;
    TScanner(text, size, found).Run();
    if (found.empty())
        return text;
    std::vector<TTextCuts::TRange> ranges;
    std::size_t removed = 0;
    for (const TFound& f : found) {
        // Cuts must come in order and apart; should a find ever break that, the file is read whole.
        if (!ranges.empty() && f.Text.From < ranges.back().From + ranges.back().Length)
            return text;
        ranges.push_back(f.Text);
        removed += f.Text.Length;
    }
    const std::size_t needed = size - removed + 1;
    if (FCopySize < needed) {
        FCopy.reset();
        FCopy.reset(new char[needed]);
        FCopySize = needed;
    }
    std::vector<std::size_t> at;
    parsedSize = FCuts.Compact(text, size, ranges, FCopy.get(), 1, at);
    // What lies before a text keeps its place, the element's name among it.
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::size_t name = at[i] - (found[i].Text.From - found[i].Name);
        FTexts.push_back({name, std::string_view(text + found[i].Text.From, found[i].Text.Length)});
    }
    FParsed = FCopy.get();
    return FCopy.get();
}

std::size_t TXmlCells::DocumentOffset(std::size_t at) const
{
    return FCuts.DocumentOffset(at);
}

const char* TXmlCells::NameOf(std::size_t index) const
{
    return FParsed + FTexts[index].Name;
}

const std::string_view* TXmlCells::TextOf(const char* name) const
{
    if (FTexts.empty() || name < FParsed || name >= FParsed + FCopySize)
        return nullptr;
    const TText* const text = ItemAt<&TText::Name>(FTexts, static_cast<std::size_t>(name - FParsed), FNext);
    return text ? &text->Text : nullptr;
}

} // namespace tiled
