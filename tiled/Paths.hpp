#pragma once
// File names as maps write them, with "/" or "\" between folders.

#include <string>

namespace tiled {

// The folder part of a file name, up to and including its last "/" or "\"; empty when none.
std::string ExtractFilePath(const std::string& fileName);
// The name with every "\" turned into "/", the separator this system opens files by.
std::string NativePath(std::string path);

} // namespace tiled
