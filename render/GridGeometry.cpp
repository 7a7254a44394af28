#include "render/GridGeometry.hpp"

#include "gfx/View.hpp"

#include <array>
#include <limits>

namespace tiled {

namespace {

using gfx::FloorDiv;

// Twice the signed area of the triangle (a, b, p): its sign tells which side of a-b p lies on.
int64_t Side(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

} // namespace

// Staggered and hexagonal maps are laid out on tile sizes rounded down to even numbers, as the
// editor's hexagonal renderer (which draws staggered maps too, with no side length) does.
TGridGeometry::TGridGeometry(const TTiledMap& map)
    : FOrientation(map.Orientation()), FTileWidth(map.TileWidth()), FTileHeight(map.TileHeight())
{
    if (FOrientation == TMapOrientation::moIsometric) {
        FOriginX = int64_t{map.Height()} * FTileWidth / 2;
        return;
    }
    if (FOrientation != TMapOrientation::moStaggered && FOrientation != TMapOrientation::moHexagonal)
        return;
    FTileWidth &= ~1;
    FTileHeight &= ~1;
    FStaggerX = map.StaggerAxis() == TStaggerAxis::saX;
    FStaggerEven = map.StaggerIndex() == TStaggerIndex::siEven;
    if (FOrientation == TMapOrientation::moHexagonal)
        (FStaggerX ? FSideLengthX : FSideLengthY) = map.HexSideLength();
    FSideOffsetX = (FTileWidth - FSideLengthX) / 2;
    FSideOffsetY = (FTileHeight - FSideLengthY) / 2;
    FColumnWidth = FSideOffsetX + FSideLengthX;
    FRowHeight = FSideOffsetY + FSideLengthY;
}

TPixelRect TGridGeometry::BoundsOfCells(int64_t column, int64_t row, int64_t width, int64_t height) const
{
    switch (FOrientation) {
    case TMapOrientation::moOrthogonal:
        return {column * FTileWidth, row * FTileHeight, width * FTileWidth, height * FTileHeight};
    case TMapOrientation::moIsometric: {
        // The diamond of the cells: its top corner is column, row's; its width and height grow by
        // half a tile for every column and row.
        const int64_t side = width + height;
        const TPixelPoint top = Anchor(column, row);
        const int64_t left = top.X + FTileWidth / 2 - height * FTileWidth / 2;
        return {left, top.Y - FTileHeight, side * FTileWidth / 2, side * FTileHeight / 2};
    }
    default:
        break;
    }
    // Shifted cells of the first column or row reach past the first cell's corner: the rectangle
    // starts at the unshifted position.
    const int64_t left = FStaggerX ? column * FColumnWidth : column * (FTileWidth + FSideLengthX);
    const int64_t top = FStaggerX ? row * (FTileHeight + FSideLengthY) : row * FRowHeight;
    if (FStaggerX) {
        int64_t h = height * (FTileHeight + FSideLengthY);
        if (width > 1)
            h += FRowHeight;
        return {left, top, width * FColumnWidth + FSideOffsetX, h};
    }
    int64_t w = width * (FTileWidth + FSideLengthX);
    if (height > 1)
        w += FColumnWidth;
    return {left, top, w, height * FRowHeight + FSideOffsetY};
}

TPixelPoint TGridGeometry::Anchor(int64_t column, int64_t row) const
{
    switch (FOrientation) {
    case TMapOrientation::moOrthogonal:
        return {column * FTileWidth, (row + 1) * FTileHeight};
    case TMapOrientation::moIsometric:
        // The cell's top corner is at ((column - row) x half a tile + FOriginX, (column + row) x
        // half a tile); its tile is drawn from half a tile left of it, a tile below it.
        return {FloorDiv((column - row) * FTileWidth, 2) + FOriginX - FTileWidth / 2,
                FloorDiv((column + row) * FTileHeight, 2) + FTileHeight};
    default:
        break;
    }
    if (FStaggerX)
        return {column * FColumnWidth, row * (FTileHeight + FSideLengthY) + (Shifted(column) ? FRowHeight : 0) + FTileHeight};
    return {column * (FTileWidth + FSideLengthX) + (Shifted(row) ? FColumnWidth : 0), row * FRowHeight + FTileHeight};
}

// The cell under the pixel's centre.
TCellPosition TGridGeometry::CellAt(int64_t x, int64_t y) const
{
    switch (FOrientation) {
    case TMapOrientation::moOrthogonal:
        if (FTileWidth <= 0 || FTileHeight <= 0)
            return {};
        return {FloorDiv(x, FTileWidth), FloorDiv(y, FTileHeight)};
    case TMapOrientation::moIsometric: {
        if (FTileWidth <= 0 || FTileHeight <= 0)
            return {};
        // In units of a quarter pixel times both tile sizes, so that everything stays integer:
        // column = y / th + (x - FOriginX) / tw, row = y / th - (x - FOriginX) / tw, at the centre.
        const int64_t cy = (2 * y + 1) * FTileWidth;
        const int64_t cx = (2 * (x - FOriginX) + 1) * FTileHeight;
        const int64_t unit = 2 * int64_t{FTileWidth} * FTileHeight;
        return {FloorDiv(cy + cx, unit), FloorDiv(cy - cx, unit)};
    }
    default:
        return HexagonalCellAt(x, y);
    }
}

// The cell whose diamond or hexagon holds the pixel's centre: of the cells around the estimate,
// the one whose shape holds it, or on a shared edge the first such in reading order.
TCellPosition TGridGeometry::HexagonalCellAt(int64_t x, int64_t y) const
{
    if (FTileWidth <= 0 || FTileHeight <= 0)
        return {};
    // Twice the coordinates: the centre of pixel (x, y) is (2x + 1, 2y + 1).
    const int64_t px = 2 * x + 1;
    const int64_t py = 2 * y + 1;
    const int64_t columnStep = FStaggerX ? FColumnWidth : FTileWidth + FSideLengthX;
    const int64_t rowStep = FStaggerX ? FTileHeight + FSideLengthY : FRowHeight;
    if (columnStep <= 0 || rowStep <= 0)
        return {};
    const int64_t column = FloorDiv(x, columnStep);
    const int64_t row = FloorDiv(y, rowStep);
    TCellPosition best{column, row};
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int64_t r = row - 2; r <= row + 1; ++r) {
        for (int64_t c = column - 2; c <= column + 1; ++c) {
            const TPixelPoint anchor = Anchor(c, r);
            const int64_t left = 2 * anchor.X;
            const int64_t top = 2 * (anchor.Y - FTileHeight);
            const int64_t w = 2 * int64_t{FTileWidth};
            const int64_t h = 2 * int64_t{FTileHeight};
            const int64_t sx = 2 * int64_t{FSideOffsetX};
            const int64_t sy = 2 * int64_t{FSideOffsetY};
            // The shape's corners clockwise from the top: a hexagon, or a diamond where both side
            // offsets are half the tile.
            const std::array<std::array<int64_t, 2>, 6> corners =
                FStaggerX ? std::array<std::array<int64_t, 2>, 6>{{{left + sx, top},
                                                                    {left + w - sx, top},
                                                                    {left + w, top + h / 2},
                                                                    {left + w - sx, top + h},
                                                                    {left + sx, top + h},
                                                                    {left, top + h / 2}}}
                          : std::array<std::array<int64_t, 2>, 6>{{{left + w / 2, top},
                                                                    {left + w, top + sy},
                                                                    {left + w, top + h - sy},
                                                                    {left + w / 2, top + h},
                                                                    {left, top + h - sy},
                                                                    {left, top + sy}}};
            bool inside = true;
            for (std::size_t i = 0; i < corners.size() && inside; ++i) {
                const auto& a = corners[i];
                const auto& b = corners[(i + 1) % corners.size()];
                if (a == b)
                    continue;
                inside = Side(a[0], a[1], b[0], b[1], px, py) >= 0;
            }
            const int64_t dx = px - (left + w / 2);
            const int64_t dy = py - (top + h / 2);
            const int64_t distance = inside ? -1 : dx * dx + dy * dy;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = {c, r};
            }
        }
    }
    return best;
}

} // namespace tiled
