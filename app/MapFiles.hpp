#pragma once
// The files a loaded map was read from, for following them as they change on disk.

#include "tiled/Map.hpp"

#include <string>
#include <vector>

namespace app {

// `mapFile` itself, the external tileset files, the templates its objects were placed from and
// every place an image it names may have been found in (PlacesOfImage: under `assetRoot` and
// beside the file that names it, or a whole path alone). Paths as this system opens them,
// each once, in the order first met.
std::vector<std::string> FilesNamedBy(const tiled::TTiledMap& map, const std::string& mapFile,
                                      const std::string& assetRoot);

} // namespace app
