#pragma once
// Parts taken out of a document's text before a parser reads it, and the way back from a place
// in what is left to the same place in the document, so that messages name offsets in the file.

#include <cstddef>
#include <vector>

namespace tiled {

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
