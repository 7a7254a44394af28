#pragma once
// The line that tells what the shown map is.

#include "app/ViewNavigation.hpp"
#include "tiled/Map.hpp"

#include <string>

namespace app {

// The map's picture in map pixels, its size as the Tiled editor lays out its orientation (layer
// offsets aside). An infinite map's spans the cells of its chunks; on an orthogonal one it starts
// at the top-left one, elsewhere at 0.
TPictureRect MapPicture(const tiled::TTiledMap& map);

// "desert.tmx: orthogonal, 40 × 40 cells, 1280 × 1280 pixels, tiles 32 × 32, 1 tileset".
std::string DescribeMap(const tiled::TTiledMap& map, const std::string& fileName);

} // namespace app
