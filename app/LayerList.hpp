#pragma once
// The layers of a map as the Tiled editor lists them: the topmost first, each group followed by its
// own layers, indented. A tile's collision group is no layer of the map and is left out.

#include "tiled/Map.hpp"

#include <string>
#include <vector>

namespace app {

struct TLayerEntry {
    int32_t Index = 0; // in the map's Layers
    int Depth = 0;     // groups it lies in
    std::string Kind;  // "tiles", "objects", "image", "group"
};

std::vector<TLayerEntry> ListLayers(const tiled::TTiledMap& map);

} // namespace app
