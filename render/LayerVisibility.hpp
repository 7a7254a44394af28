#pragma once
// Which layers are drawn: the file's own visibility, which the caller may override layer by layer
// (the render tool's options, the viewer's layer panel) without touching the map.

#include "tiled/Map.hpp"

#include <cstdint>
#include <vector>

namespace tiled {

enum class TLayerShow : uint8_t { FromFile, Shown, Hidden };

// One entry per index of the map's Layers(); a list shorter than the layers (empty, at its
// simplest) leaves the rest to the file.
using TLayerVisibility = std::vector<TLayerShow>;

// For each layer of the map, whether it is drawn: shown itself (by the override, or by the file
// where there is none) inside groups that are all shown. A hidden group hides everything in it,
// whatever its children say. A parent index that does not name an earlier layer counts as none.
std::vector<bool> DrawnLayers(const TTiledMap& map, const TLayerVisibility& overrides);

} // namespace tiled
