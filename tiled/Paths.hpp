#pragma once
// File names as maps write them, with "/" or "\" between folders.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tiled {

// The folder part of a file name, up to and including its last "/" or "\"; empty when none.
std::string ExtractFilePath(const std::string& fileName);
// The name with every "\" turned into "/", the separator this system opens files by.
std::string NativePath(std::string path);

// Whether the name ends in an extension the Tiled editor gives its JSON maps (".tmj", ".json")
// or its JSON tilesets (".tsj", ".json"), letter case ignored.
bool IsJsonMapName(std::string_view fileName);
bool IsJsonTilesetName(std::string_view fileName);
// The same for its JSON templates (".tj", ".json").
bool IsJsonTemplateName(std::string_view fileName);

// A file on the system: its device and inode numbers.
using TFileIdentity = std::pair<uint64_t, uint64_t>;
// The file a name stands for, however the name is spelled ("a.tsx", "./a.tsx", a link to it);
// none when there is no such file.
std::optional<TFileIdentity> IdentityOf(const std::string& fileName);

} // namespace tiled
