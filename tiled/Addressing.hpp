#pragma once
// Tile addressing: how a cell value splits into a global tile id and flags, and the run of gids
// that one tileset owns.

#include "tiled/Model.hpp"

#include <cstdint>

namespace tiled {

// The cell value's low 29 bits are the global tile id; bit 30 flips the tile top to bottom and
// bit 31 mirrors it left to right. Bit 29 is cleared with them and has no effect.
constexpr uint32_t GIDMask = 0x1FFFFFFFu;
constexpr uint32_t GIDFlagFlip = 0x40000000u;
constexpr uint32_t GIDFlagMirror = 0x80000000u;

// The gids in [Low, High) all resolve to Tileset (null: no owner) under GIDToTileset.
struct TGIDRange {
    const TTileset* Tileset = nullptr;
    int64_t Low = 0;
    int64_t High = 0;
    bool Contains(uint32_t gid) const { return gid >= Low && gid < High; }
};

} // namespace tiled
