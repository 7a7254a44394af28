#include "tiled/Paths.hpp"

#include <algorithm>

namespace tiled {

std::string ExtractFilePath(const std::string& fileName)
{
    const std::size_t last = fileName.find_last_of("/\\");
    return last == std::string::npos ? std::string() : fileName.substr(0, last + 1);
}

std::string NativePath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace tiled
