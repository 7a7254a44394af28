/*
 * Closes the gaps that cuts leave in a text, keeping running totals from which a binary search
 * later recovers document offsets.
 */
#include "tiled/TextCuts.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tiled {

std::size_t TTextCuts::Compact(const char* text, std::size_t size, const std::vector<TRange>& cuts, char* out,
                               std::size_t padding, std::vector<std::size_t>& at)
{
    FShifts.clear();
    at.clear();
    std::size_t kept = 0;
    std::size_t read = 0;
    std::size_t removed = 0;
    for (const TRange& cut : cuts) {
        // With `out` equal to `text` the ranges may overlap, hence memmove; `kept` never passes
        // `read`, so unread bytes survive.
        std::memmove(out + kept, text + read, cut.From - read);
        kept += cut.From - read;
        removed += cut.Length;
        // Cutting 3 bytes at 2 and 4 at 10 records {2, 3} and {7, 7}.
        FShifts.push_back({kept, removed});
        at.push_back(kept);
        read = cut.From + cut.Length;
    }
    std::memmove(out + kept, text + read, size - read);
    kept += size - read;
    std::memset(out + kept, 0, padding);
    return kept;
}

std::size_t TTextCuts::DocumentOffset(std::size_t at) const
{
    // A byte exactly at a cut's place followed that cut, so it counts: 7 there gives 14.
    const auto after = std::upper_bound(FShifts.begin(), FShifts.end(), at,
                                        [](std::size_t offset, const TShift& shift) { return offset < shift.At; });
    return after == FShifts.begin() ? at : at + std::prev(after)->Removed;
}

} // namespace tiled
