/*
 * Measures a map in cells and in pixels and words the result as one line. CellSize supplies the
 * span in cells, MapPicture turns that into a pixel rectangle according to the orientation, and
 * DescribeMap calls both and joins the numbers. The measuring is done in 64 bits, and negative
 * sizes count as zero in it.
 */
#include "app/MapInfo.hpp"

#include <algorithm>
#include <limits>

namespace app {

namespace {

const char* OrientationName(tiled::TMapOrientation orientation)
{
    switch (orientation) {
    case tiled::TMapOrientation::moOrthogonal:
        return "orthogonal";
    case tiled::TMapOrientation::moIsometric:
        return "isometric";
    case tiled::TMapOrientation::moStaggered:
        return "staggered";
    case tiled::TMapOrientation::moHexagonal:
        return "hexagonal";
    }
    // Reached only by a value outside the enumeration, as every case above returns.
    return "";
}

struct TCellSize {
    int64_t Columns = 0;
    int64_t Rows = 0;
    int64_t Left = 0; // the first column and row
    int64_t Top = 0;
};

// A fixed map's own size; for an infinite one the span of its chunks, over every layer.
TCellSize CellSize(const tiled::TTiledMap& map)
{
    if (!map.Infinite())
        return {std::max(map.Width(), 0), std::max(map.Height(), 0)};
    // The limits start reversed, so that the first chunk replaces all four of them.
    int64_t left = std::numeric_limits<int64_t>::max();
    int64_t top = left;
    int64_t right = std::numeric_limits<int64_t>::min();
    int64_t bottom = right;
    for (const tiled::TLayer& layer : map.Layers())
        for (const tiled::TChunk& chunk : layer.Data.Chunks) {
            left = std::min<int64_t>(left, chunk.X);
            top = std::min<int64_t>(top, chunk.Y);
            // The right and bottom edges are exclusive: chunks 16 wide at X -16 and X 0 give left
            // -16, right 16 and so 32 columns.
            right = std::max<int64_t>(right, int64_t{chunk.X} + std::max(chunk.Width, 0));
            bottom = std::max<int64_t>(bottom, int64_t{chunk.Y} + std::max(chunk.Height, 0));
        }
    // Still reversed means that no layer had a chunk; subtracting the limits would overflow, so
    // the size is all zeros.
    if (right < left)
        return {};
    return {right - left, bottom - top, left, top};
}

std::string Times(int64_t a, int64_t b)
{
    return std::to_string(a) + " \u00d7 " + std::to_string(b);
}

} // namespace

// The editor's rules: an isometric map is a diamond as wide as both sides together; staggered and
// hexagonal maps interlock their rows (axis y) or columns (axis x), the staggered one being a
// hexagonal one whose sides have no length.
TPictureRect MapPicture(const tiled::TTiledMap& map)
{
    const TCellSize cells = CellSize(map);
    const int64_t tileWidth = std::max(map.TileWidth(), 0);
    const int64_t tileHeight = std::max(map.TileHeight(), 0);
    switch (map.Orientation()) {
    case tiled::TMapOrientation::moOrthogonal:
        // Chunks may start at negative cells, so the picture may too: a Left of -16 with tiles 32
        // wide starts at -512.
        return {cells.Left * tileWidth, cells.Top * tileHeight, cells.Columns * tileWidth, cells.Rows * tileHeight};
    case tiled::TMapOrientation::moIsometric:
        // 10 by 10 cells of 64 by 32 pixels give 20 * 64 / 2 = 640 by 20 * 32 / 2 = 320.
        // Multiplying before halving keeps odd tile sizes from losing a pixel per cell.
        return {0, 0, (cells.Columns + cells.Rows) * tileWidth / 2, (cells.Columns + cells.Rows) * tileHeight / 2};
    case tiled::TMapOrientation::moStaggered:
    case tiled::TMapOrientation::moHexagonal:
        break;
    }
    const bool staggerX = map.StaggerAxis() == tiled::TStaggerAxis::saX;
    // With a side of 0 the formulas below serve the staggered map as well.
    const int64_t side = map.Orientation() == tiled::TMapOrientation::moHexagonal ? std::max(map.HexSideLength(), 0) : 0;
    const int64_t sideX = staggerX ? side : 0;
    const int64_t sideY = staggerX ? 0 : side;
    // What the straight side leaves of the tile is split between its two slanted ends; the offset
    // is one of them.
    const int64_t offsetX = (tileWidth - sideX) / 2;
    const int64_t offsetY = (tileHeight - sideY) / 2;
    if (staggerX) {
        // Neighbouring columns overlap by one slanted end, so each adds only this much, and the
        // last one's end is added once after them.
        const int64_t columnWidth = offsetX + sideX;
        // Every other column is shifted down by half a tile, which makes the picture taller only
        // if there is a second column.
        return {0, 0, cells.Columns * columnWidth + offsetX,
                cells.Rows * (tileHeight + sideY) + (cells.Columns > 1 ? offsetY + sideY : 0)};
    }
    // The same with the axes swapped. Ten by ten hexagonal cells of 32 by 32 with side 16 have
    // offsetX 16, offsetY 8 and rowHeight 24, giving 10 * 32 + 16 = 336 by 10 * 24 + 8 = 248.
    const int64_t rowHeight = offsetY + sideY;
    return {0, 0, cells.Columns * (tileWidth + sideX) + (cells.Rows > 1 ? offsetX + sideX : 0),
            cells.Rows * rowHeight + offsetY};
}

std::string DescribeMap(const tiled::TTiledMap& map, const std::string& fileName)
{
    const TCellSize cells = CellSize(map);
    // Only the picture's size is told, not where it starts.
    const TPictureRect pixels = MapPicture(map);
    const std::size_t tilesets = map.Tilesets().size();
    return fileName + ": " + OrientationName(map.Orientation()) + (map.Infinite() ? ", infinite" : "") + ", " +
           Times(cells.Columns, cells.Rows) + " cells, " + Times(pixels.Width, pixels.Height) + " pixels, tiles " +
           Times(map.TileWidth(), map.TileHeight()) + ", " + std::to_string(tilesets) +
           (tilesets == 1 ? " tileset" : " tilesets");
}

} // namespace app
