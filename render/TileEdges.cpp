/*
 * Turns a tile's place in its tileset image into float edges, for one gid or as a table of the
 * first tiles in all four turnings; the table is filled through the single-tile calculation, so
 * both give the same edges.
 */
#include "render/TileEdges.hpp"

#include <algorithm>

namespace tiled {

namespace {

// A table of 4 MiB at most, whatever sizes a file states.
constexpr int64_t MaxTableTiles = int64_t{1} << 16;

} // namespace

bool CheckedEdges(const TTileGeometry& g, uint32_t gid, TEdges& edges)
{
    const TTileGeometry::TCorner corner = g.TileCorner(static_cast<int32_t>(gid - static_cast<uint32_t>(g.FirstGID)));
    const int64_t left = corner.Left;
    const int64_t top = corner.Top;
    const int64_t right = left + g.TileWidth;
    const int64_t bottom = top + g.TileHeight;
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (!fits(left) || !fits(top) || !fits(right) || !fits(bottom))
        return false;
    // Written only once all four edges fit, so a failed call leaves the caller's value untouched.
    edges = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
             static_cast<float>(bottom)};
    return true;
}

std::vector<TEdges> TileEdgeTable(const TTileGeometry& g, int32_t imageHeight)
{
    std::vector<TEdges> table;
    if (g.Columns <= 0 || g.TileWidth <= 0 || g.TileHeight <= 0)
        return table;
    const int64_t rows = std::max(TilesThatFit(imageHeight, g.TileHeight, g.Margin, g.Spacing), 0);
    // The cap can cut a row: 1,000 columns by 100 rows end within the 66th row.
    const int64_t count = std::min(rows * g.Columns, MaxTableTiles);
    table.reserve(static_cast<std::size_t>(count) * TurningsPerTile);
    for (int64_t local = 0; local < count; ++local) {
        TEdges edges;
        // Ending here, not skipping the tile, keeps every entry at its index: local 5 with flags 2
        // is entry 22.
        if (!CheckedEdges(g, static_cast<uint32_t>(g.FirstGID) + static_cast<uint32_t>(local), edges))
            break;
        for (uint32_t flags = 0; flags < TurningsPerTile; ++flags)
            table.push_back(Turned(edges, flags << FlagShift));
    }
    return table;
}

} // namespace tiled
