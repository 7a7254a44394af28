#pragma once
// Where the cells of a map lie in its picture, in each of the four orientations, as the Tiled
// editor lays them out (its 1.8 renderers, observed with tmxrasterizer): the map's bounding
// rectangle, each cell's anchor (the point a tile's bottom-left corner is drawn at) and the cell
// under a pixel. Coordinates are map pixels, the bounding rectangle's origin at (0, 0) for a
// finite map; cells are (column, row), negative ones left of and above an infinite map's origin.

#include "tiled/Map.hpp"

#include <cstdint>

namespace tiled {

struct TCellPosition {
    int64_t Column = 0;
    int64_t Row = 0;
    friend bool operator==(const TCellPosition&, const TCellPosition&) = default;
};

struct TPixelPoint {
    int64_t X = 0;
    int64_t Y = 0;
    friend bool operator==(const TPixelPoint&, const TPixelPoint&) = default;
};

struct TPixelRect {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Width = 0;
    int64_t Height = 0;
    friend bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

class TGridGeometry {
public:
    explicit TGridGeometry(const TTiledMap& map);

    TMapOrientation Orientation() const { return FOrientation; }
    // The rectangle the cells [column, column + width) x [row, row + height) cover: for a finite
    // map the whole grid gives the picture's size before layer offsets.
    TPixelRect BoundsOfCells(int64_t column, int64_t row, int64_t width, int64_t height) const;
    // Where a tile of the cell has its bottom-left corner, before tile and layer offsets.
    TPixelPoint Anchor(int64_t column, int64_t row) const;
    // The cell whose shape (rectangle, diamond or hexagon) holds the pixel (x, y); on a shared edge
    // the cell Tiled's renderer finds for the point.
    TCellPosition CellAt(int64_t x, int64_t y) const;

    // Staggered and hexagonal maps: whether the column (stagger axis x) or row (y) is shifted.
    bool Shifted(int64_t index) const { return ((index & 1) != 0) != FStaggerEven; }
    bool StaggerX() const { return FStaggerX; }
    int32_t TileWidth() const { return FTileWidth; }
    int32_t TileHeight() const { return FTileHeight; }
    // Staggered and hexagonal maps: the distance between the columns of one half-row (stagger x)
    // or the cells of a row (stagger y), and between rows (stagger y) or the rows of one column's
    // cells (stagger x).
    int32_t ColumnWidth() const { return FColumnWidth; }
    int32_t RowHeight() const { return FRowHeight; }
    int32_t SideLengthX() const { return FSideLengthX; }
    int32_t SideLengthY() const { return FSideLengthY; }

private:
    TCellPosition HexagonalCellAt(int64_t x, int64_t y) const;

    TMapOrientation FOrientation;
    int32_t FTileWidth;
    int32_t FTileHeight;
    // Isometric: the x of column 0, row 0's top corner, which is the map's height in half tiles.
    int64_t FOriginX = 0;
    bool FStaggerX = false;
    bool FStaggerEven = false;
    int32_t FSideLengthX = 0;
    int32_t FSideLengthY = 0;
    int32_t FSideOffsetX = 0;
    int32_t FSideOffsetY = 0;
    int32_t FColumnWidth = 0;
    int32_t FRowHeight = 0;
};

} // namespace tiled
