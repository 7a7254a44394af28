/*
 * Turns a pointer position into a line of text about the map. DescribeHover goes down through the
 * drawn tile layers, asks the caller's callback for the cell in each, reads it with CellValue and
 * stops at the first that holds a tile. CellText and TileText then word the result. Raw cell
 * values carry flag bits beside the gid, so they are masked with GIDMask before they are judged or
 * shown.
 */
#include "app/MapHover.hpp"

#include "tiled/Addressing.hpp"

namespace app {

uint32_t CellValue(const tiled::TTiledMap& map, const tiled::TLayer& layer, int64_t column, int64_t row)
{
    // An empty optional means the cell lies outside this rectangle, while 0 means it lies inside
    // but holds nothing.
    const auto at = [&](const std::vector<int32_t>& cells, int64_t left, int64_t top, int64_t width, int64_t height) {
        if (column < left || row < top || column >= left + width || row >= top + height)
            return std::optional<uint32_t>();
        // Cells are stored row by row: in a chunk 16 wide at (16, 0), the cell (18, 2) is at 2 *
        // 16 + 2 = 34.
        const auto index = static_cast<std::size_t>((row - top) * width + (column - left));
        // Data shorter than the rectangle reads as empty cells instead of past the end.
        return std::optional<uint32_t>(index < cells.size() ? static_cast<uint32_t>(cells[index]) : 0u);
    };
    if (layer.Data.Chunks.empty())
        return at(layer.Data.Data, 0, 0, map.Width(), map.Height()).value_or(0u);
    // The first chunk that contains the cell decides, even when its value is 0.
    for (const tiled::TChunk& chunk : layer.Data.Chunks)
        if (const std::optional<uint32_t> value = at(chunk.Data, chunk.X, chunk.Y, chunk.Width, chunk.Height))
            return *value;
    return 0;
}

namespace {

std::string CellText(const tiled::TCellPosition& cell)
{
    return "cell (" + std::to_string(cell.Column) + ", " + std::to_string(cell.Row) + ")";
}

std::string TileText(const tiled::TTiledMap& map, const tiled::TLayer& layer, uint32_t value)
{
    const uint32_t gid = value & tiled::GIDMask;
    const tiled::TTileset* tileset = map.GIDToTileset(gid);
    std::string text = layer.Name + ", ";
    if (!tileset)
        return text + "gid " + std::to_string(gid) + " of no tileset";
    // Widened to signed 64 bits before subtracting; gid 6 in a tileset that starts at 1 is tile 5.
    const int64_t id = int64_t{gid} - tileset->FirstGID;
    text += "tile " + std::to_string(id) + " of " + tileset->Name;
    // A tile with no entry in the list still gets its id and tileset name, just no properties.
    for (const tiled::TTile& tile : tileset->Tiles) {
        if (tile.Id != id)
            continue;
        const char* separator = ": ";
        for (const tiled::TProperty& property : tile.Properties) {
            text += separator + property.Name + " = " + property.Value;
            separator = ", ";
        }
        break;
    }
    return text;
}

} // namespace

// Outside a finite map's cells the pointer is over no cell.
std::string DescribeHover(const tiled::TTiledMap& map, const std::vector<bool>& drawn, const TCellUnder& cellUnder)
{
    std::optional<tiled::TCellPosition> topmost;
    // The last layer is drawn on top, so the walk goes backwards; testing before decrementing
    // keeps the unsigned index from wrapping at 0.
    for (std::size_t i = map.Layers().size(); i-- > 0;) {
        const tiled::TLayer& layer = map.Layers()[i];
        if (layer.LayerType != tiled::TLayerType::ltLayer || i >= drawn.size() || !drawn[i])
            continue;
        const std::optional<tiled::TCellPosition> cell = cellUnder(i);
        if (!cell || (!map.Infinite() && (cell->Column < 0 || cell->Row < 0 || cell->Column >= map.Width() ||
                                           cell->Row >= map.Height())))
            continue;
        // Kept as the answer in case no layer below has a tile either.
        if (!topmost)
            topmost = cell;
        if (const uint32_t value = CellValue(map, layer, cell->Column, cell->Row); (value & tiled::GIDMask) != 0)
            return CellText(*cell) + ": " + TileText(map, layer, value);
    }
    return topmost ? CellText(*topmost) : std::string();
}

} // namespace app
