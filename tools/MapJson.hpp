#pragma once
// The whole map model as JSON: keys are the model's field names, enumerators their names, cell
// values unsigned 32-bit numbers.

#include "tiled/Map.hpp"

#include <string>

namespace tiled {

std::string MapToJson(const TTiledMap& map);

} // namespace tiled
