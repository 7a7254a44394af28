// The tileset that owns a gid, as the map document looks it up.

#include "tiled/Map.hpp"

#include <algorithm>

namespace tiled {

const TTileset* TTiledMap::GIDToTileset(uint32_t gid) const
{
    for (std::size_t i = 0; i < FTilesets.size(); ++i) {
        // FirstGID is signed: a negative one is below every gid, so compare in 64 bits.
        if (int64_t{gid} < int64_t{FTilesets[i].FirstGID})
            return i == 0 ? nullptr : &FTilesets[i - 1];
    }
    return FTilesets.empty() ? nullptr : &FTilesets.back();
}

// The walk ends at tileset i when gid < FirstGID(i) and gid passed every earlier FirstGID, so
// the gids that end it there run from the highest earlier FirstGID up to FirstGID(i).
TGIDRange TTiledMap::GIDToTilesetRange(uint32_t gid) const
{
    int64_t low = 0;
    for (std::size_t i = 0; i < FTilesets.size(); ++i) {
        const int64_t first = FTilesets[i].FirstGID;
        if (int64_t{gid} < first)
            return {i == 0 ? nullptr : &FTilesets[i - 1], low, first};
        low = std::max(low, first);
    }
    return {FTilesets.empty() ? nullptr : &FTilesets.back(), low, int64_t{1} << 32};
}

} // namespace tiled
