#pragma once
// Which of the two formats a map file is in, for programs that are handed any map.

#include "tiled/Map.hpp"

#include <string>

namespace tiled {

enum class TMapFormat : uint8_t { mfTMX, mfJSON };

// By the name alone: JSON for a ".tmj" or ".json" name, TMX for any other.
TMapFormat MapFormatByName(const std::string& fileName);
// By the name, or else by the content: JSON also for a file whose first character after blanks
// (and a UTF-8 byte order mark) is "{". A file that cannot be read counts as TMX, whose load
// then reports why.
TMapFormat DetectMapFormat(const std::string& fileName);

// LoadFromTMX or LoadFromJSON.
void LoadMap(TTiledMap& map, const std::string& fileName, TMapFormat format);

} // namespace tiled
