#pragma once
// What the pointer is over: the cell under it and the tile there, with the tile's properties, for
// the line at the bottom of the window.

#include "render/GridGeometry.hpp"
#include "tiled/Map.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The cell of a tile layer (an index of the map's Layers) under the pointer; none for a layer
// that is no tile layer. Layers may lie apart by their offsets, so each has its own.
using TCellUnder = std::function<std::optional<tiled::TCellPosition>(std::size_t layer)>;

// The cell value of tile layer `layer` of `map` at (column, row), flags included; 0 outside its
// cells (a finite map's layers are the map's size).
uint32_t CellValue(const tiled::TTiledMap& map, const tiled::TLayer& layer, int64_t column, int64_t row);

// "cell (12, 7): Ground, tile 5 of desert: cost = 3, passable = true", for the topmost drawn tile
// layer that has a tile under the pointer; "cell (12, 7)" of the topmost drawn tile layer where
// none has; empty where no tile layer is drawn.
std::string DescribeHover(const tiled::TTiledMap& map, const std::vector<bool>& drawn, const TCellUnder& cellUnder);

} // namespace app
