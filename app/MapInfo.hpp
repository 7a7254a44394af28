#pragma once
// The line that tells what the shown map is.

#include "tiled/Map.hpp"

#include <string>

namespace app {

// The size of the map's picture in pixels as the Tiled editor lays out its orientation (layer
// offsets aside); an infinite map's counts the cells its chunks span.
struct TPixelSize {
    int64_t Width = 0;
    int64_t Height = 0;
};
TPixelSize MapPixelSize(const tiled::TTiledMap& map);

// "desert.tmx: orthogonal, 40 × 40 cells, 1280 × 1280 pixels, tiles 32 × 32, 1 tileset".
std::string DescribeMap(const tiled::TTiledMap& map, const std::string& fileName);

} // namespace app
