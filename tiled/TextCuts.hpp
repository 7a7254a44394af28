#pragma once
// Parts taken out of a document's text before a parser reads it, and the way back from a place
// in what is left to the same place in the document, so that messages name offsets in the file.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tiled {

// The item of `items` (in order of their field `Place`) that stands at `at`, or null. Readers ask
// for them in file order: `next` is where to look first, and moves past the one found.
template <auto Place, typename Items> auto ItemAt(Items& items, std::size_t at, std::size_t& next) -> decltype(&items[0])
{
    if (next < items.size() && items[next].*Place == at)
        return &items[next++];
    const auto it = std::lower_bound(items.begin(), items.end(), at,
                                     [](const auto& item, std::size_t offset) { return item.*Place < offset; });
    if (it == items.end() || (*it).*Place != at)
        return nullptr;
    next = static_cast<std::size_t>(it - items.begin()) + 1;
    return &*it;
}

class TTextCuts {
public:
    struct TRange {
        std::size_t From;
        std::size_t Length;
    };

    // Writes `text` without the `cuts` (in file order, apart) to `out`, which may be `text` itself,
    // and `padding` zero bytes after it; returns the size left. `at` gets, for each cut, where it
    // was in what is left.
    std::size_t Compact(const char* text, std::size_t size, const std::vector<TRange>& cuts, char* out,
                        std::size_t padding, std::vector<std::size_t>& at);
    // Nothing taken out.
    void Clear() { FShifts.clear(); }

    // The offset in the document of a byte at `at` in what is left.
    std::size_t DocumentOffset(std::size_t at) const;

private:
    // Where each cut was in what is left, and how many bytes were taken out up to and with it.
    struct TShift {
        std::size_t At;
        std::size_t Removed;
    };
    std::vector<TShift> FShifts;
};

} // namespace tiled
