#pragma once
// The walk over a run of cells that both drawings share, the map control's and the renderer that
// draws as the Tiled editor does: each cell resolved to its tileset and its tile's table entry (the
// tileset last drawn from is asked first, by one addition, mask and compare), and handed to the
// canvas. What differs between the two is the `Choices` type: what a table entry holds, how many
// flag bits turn a tile, and where the quad of an entry lies from the cell's position.
//
// Choices provides
//   TFast: the table of the tileset last drawn from, ToLocal (0 - its first gid, wrapped), Count
//     and Table, kept in a local by the walk so that the canvas's calls cannot change it;
//   TRow: what every cell of the run is drawn with, also kept in a local;
//   Turnings, FlagShift, IndexMask: a tile's entries are at Turnings x its local index (the cell
//     less the first gid, under IndexMask), plus the cell's bits from FlagShift up;
//   Fast(), Row(): the current values;
//   Other(cell): the entry of a cell outside the fast table, looking up its tileset (which becomes
//     the fast one); none when the cell is empty or not drawn;
//   Draw(canvas, row, fast, entry, x, next, y): draws an entry for the cell at position (x, y);
//     `next` is x plus the step, in floats (the next cell's x where the run adds in floats).

#include <cstddef>
#include <cstdint>

namespace tiled {

// `count` cells from `cells`, `stride` cells apart in the list, at positions `step` apart on the
// x axis from `firstX`, all at `y`. The x positions are 32-bit integers that wrap as the products
// of a map that large would; where every position of the run is exact in a float, adding the step
// in floats gives the same numbers for less (AddInFloats).
template <typename Choices, bool AddInFloats, typename Canvas>
void WalkCells(Canvas& canvas, Choices& choices, const int32_t* cells, std::ptrdiff_t stride, std::size_t count,
               uint32_t firstX, int32_t step, float y)
{
    typename Choices::TFast fast = choices.Fast();
    const typename Choices::TRow row = choices.Row();
    uint32_t left = firstX;
    float x = static_cast<float>(static_cast<int32_t>(firstX));
    const auto dx = static_cast<float>(step);
    float next = 0;
    for (std::size_t i = 0; i < count; ++i, cells += stride, x = next) {
        if constexpr (!AddInFloats) {
            x = static_cast<float>(static_cast<int32_t>(left));
            left += static_cast<uint32_t>(step);
        }
        next = x + dx;
        const auto cell = static_cast<uint32_t>(*cells);
        // The local index wrapped in the mask's bits: the flags above the gid fall away with it.
        const uint32_t index = (cell + fast.ToLocal) & Choices::IndexMask;
        if (index < fast.Count) [[likely]] {
            Choices::Draw(canvas, row, fast, fast.Table[index * Choices::Turnings + (cell >> Choices::FlagShift)], x,
                          next, y);
            continue;
        }
        const auto entry = choices.Other(cell);
        fast = choices.Fast();
        if (entry)
            Choices::Draw(canvas, row, fast, *entry, x, next, y);
    }
}

} // namespace tiled
