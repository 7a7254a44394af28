#pragma once
// Where a tile lies in its tileset image. Every cell of every layer is drawn every frame, so the
// rectangles of the tiles an image can hold are worked out once, when the image is loaded; a table
// look-up costs a cell less than the division and conversions.

#include "tiled/Addressing.hpp"
#include "tiled/Model.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace tiled {

// A tile's source rectangle as its four edges, converted to floats.
struct TEdges {
    float Left, Top, Right, Bottom;
};

// The edges of the tile with the gid's local index (the gid less the first gid, wrapped in
// 32 bits), summed in 64 bits; false when one of them does not fit 32 bits: such a tile is not
// drawn.
bool CheckedEdges(const TTileGeometry& g, uint32_t gid, TEdges& edges);

// The corners that Flip gives when the cell says so, then Mirror.
inline TEdges Turned(TEdges edges, uint32_t cell)
{
    if (cell & GIDFlagFlip)
        std::swap(edges.Top, edges.Bottom);
    if (cell & GIDFlagMirror)
        std::swap(edges.Left, edges.Right);
    return edges;
}

// Where a tile's four turnings lie in a table: at 4 x its local index, plus the cell's two flag bits.
constexpr uint32_t TurningsPerTile = 4;
constexpr int FlagShift = 30;

// The edges of local indices 0, 1, ... as CheckedEdges gives them, each turned as each value of the
// two flags says, for the rows of tiles that fit an image `imageHeight` texels high, and never more
// than 65,536 tiles: the other tiles are worked out when drawn. Empty for a tileset that has no
// columns or tile size.
std::vector<TEdges> TileEdgeTable(const TTileGeometry& g, int32_t imageHeight);

} // namespace tiled
