#include "tiled/MapFormat.hpp"

#include "tiled/Paths.hpp"

#include "files/RegularFile.hpp"

#include <optional>
#include <string_view>

namespace tiled {

TMapFormat MapFormatByName(const std::string& fileName)
{
    return IsJsonMapName(fileName) ? TMapFormat::mfJSON : TMapFormat::mfTMX;
}

TMapFormat DetectMapFormat(const std::string& fileName)
{
    if (MapFormatByName(fileName) == TMapFormat::mfJSON)
        return TMapFormat::mfJSON;
    // Read as every file the map names is, so that a FIFO, device or folder is not waited on here
    // and its load fails at once, saying why.
    for (std::size_t limit = 4096;; limit *= 16) {
        std::string reason;
        const std::optional<files::TFileBytes> start = files::ReadRegularFile(NativePath(fileName), reason, 0, limit);
        if (!start)
            return TMapFormat::mfTMX;
        std::string_view text(start->Data.get(), start->Size);
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos)
            return text[first] == '{' ? TMapFormat::mfJSON : TMapFormat::mfTMX;
        if (start->Size < limit)
            return TMapFormat::mfTMX; // nothing but blanks
    }
}

void LoadMap(TTiledMap& map, const std::string& fileName, TMapFormat format)
{
    if (format == TMapFormat::mfJSON)
        map.LoadFromJSON(fileName);
    else
        map.LoadFromTMX(fileName);
}

} // namespace tiled
