/*
 * Chooses a map's format by name, opening the file only when the name does not say JSON, and runs
 * the matching load.
 */
#include "tiled/MapFormat.hpp"

#include "tiled/Paths.hpp"

#include <fstream>

namespace tiled {

TMapFormat MapFormatByName(const std::string& fileName)
{
    return IsJsonMapName(fileName) ? TMapFormat::mfJSON : TMapFormat::mfTMX;
}

TMapFormat DetectMapFormat(const std::string& fileName)
{
    if (MapFormatByName(fileName) == TMapFormat::mfJSON)
        return TMapFormat::mfJSON;
    std::ifstream file(NativePath(fileName), std::ios::binary);
    char bom[3] = {};
    if (!file.read(bom, 3) || std::string_view(bom, 3) != "\xEF\xBB\xBF") {
        // A file under three bytes leaves the stream failed; without this the seek would fail too.
        file.clear();
        file.seekg(0);
    }
    char c = 0;
    while (file.get(c) && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
    }
    // A blank or unreadable file leaves the stream failed, hence TMX.
    return file && c == '{' ? TMapFormat::mfJSON : TMapFormat::mfTMX;
}

void LoadMap(TTiledMap& map, const std::string& fileName, TMapFormat format)
{
    if (format == TMapFormat::mfJSON)
        map.LoadFromJSON(fileName);
    else
        map.LoadFromTMX(fileName);
}

} // namespace tiled
