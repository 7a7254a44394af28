/*
 * Handles file names as plain text, except in IdentityOf, which asks the file system. The three
 * JSON name checks share one suffix comparison, and no state is kept between calls.
 */
#include "tiled/Paths.hpp"

#include <sys/stat.h>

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

namespace {

// The extension must be passed in lower case, since only the name's letters are folded: "A.TMJ"
// matches ".tmj", but nothing matches ".TMJ".
bool EndsWithIgnoringCase(std::string_view name, std::string_view extension)
{
    if (name.size() < extension.size())
        return false;
    name.remove_prefix(name.size() - extension.size());
    return std::equal(name.begin(), name.end(), extension.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

} // namespace

bool IsJsonMapName(std::string_view fileName)
{
    return EndsWithIgnoringCase(fileName, ".tmj") || EndsWithIgnoringCase(fileName, ".json");
}

bool IsJsonTilesetName(std::string_view fileName)
{
    return EndsWithIgnoringCase(fileName, ".tsj") || EndsWithIgnoringCase(fileName, ".json");
}

bool IsJsonTemplateName(std::string_view fileName)
{
    return EndsWithIgnoringCase(fileName, ".tj") || EndsWithIgnoringCase(fileName, ".json");
}

std::optional<TFileIdentity> IdentityOf(const std::string& fileName)
{
    struct stat info {};
    // stat follows links, so a link and its target give the same pair. Any failure, not only a
    // missing file, yields none.
    if (::stat(NativePath(fileName).c_str(), &info) != 0)
        return std::nullopt;
    return TFileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

} // namespace tiled
