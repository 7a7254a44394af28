#include "tiled/FormatRules.hpp"

#include <algorithm>

namespace tiled {

std::string GroupDepthError()
{
    return "Group layers are nested deeper than " + std::to_string(MaxGroupDepth) + " levels";
}

std::string ClassDepthError()
{
    return "Class property values are nested deeper than " + std::to_string(MaxClassDepth) + " levels";
}

int64_t TileCountOf(const TTileset& tileset)
{
    if (tileset.TileCount > 0)
        return tileset.TileCount;
    const int64_t columns = TilesThatFit(tileset.Image.Width, tileset.TileWidth, tileset.Margin, tileset.Spacing);
    const int64_t rows = TilesThatFit(tileset.Image.Height, tileset.TileHeight, tileset.Margin, tileset.Spacing);
    if (columns > 0 && rows > 0)
        return columns * rows;
    int64_t count = 0;
    for (const TTile& tile : tileset.Tiles)
        count = std::max(count, int64_t{tile.Id} + 1);
    return count;
}

} // namespace tiled
