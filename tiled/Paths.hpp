#pragma once
// File names as maps write them, with "/" or "\" between folders.

#include <string>
#include <string_view>

namespace tiled {

// The folder part of a file name, up to and including its last "/" or "\"; empty when none.
std::string ExtractFilePath(const std::string& fileName);
// The name with every "\" turned into "/", the separator this system opens files by.
std::string NativePath(std::string path);

// Whether the name ends in an extension the Tiled editor gives its JSON maps (".tmj", ".json")
// or its JSON tilesets (".tsj", ".json"), letter case ignored.
bool IsJsonMapName(std::string_view fileName);
bool IsJsonTilesetName(std::string_view fileName);

} // namespace tiled
