// format/: the maps that show the format beyond square cells in tile layers: groups, templates,
// every kind of object, hexagonal and staggered geometry, and the newer tileset fields.

#include "tools/mktestdata/FormatTilesets.hpp"

namespace mktestdata {

void WriteFormat(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "format";
    WriteFormatTilesets(folder / "tilesets");
    WriteGroups(folder);
    WriteTemplates(folder);
    WriteObjects(folder);
    WriteHexagonalAndStaggered(folder);
    WriteTilesetFields(folder);
}

} // namespace mktestdata
