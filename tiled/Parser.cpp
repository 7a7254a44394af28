#include "tiled/Map.hpp"

#include "tiled/Errors.hpp"
#include "tiled/Xml.hpp"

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

void TTiledMap::LoadFromTMX(const std::string& fileName)
{
    XmlDocument document;
    Reset();
    FSourceRoot = ExtractFilePath(fileName);
    document.LoadFromFile(NativePath(fileName));

    const XmlNode root = document.Root();
    if (!root || root.Name() != "map")
        throw FormatError("Root element of TMX file must be <map>");

    // A map loaded before is replaced, not added to: its lists start empty again.
    FTilesets.clear();
    FLayers.clear();
    FProperties.clear();

    ReadAttr(root, "version", FVersion);
    ReadAttrOrientation(root, "orientation", FOrientation);
    ReadAttrInt(root, "width", FWidth, 0);
    ReadAttrInt(root, "height", FHeight, 0);
    ReadAttrInt(root, "tilewidth", FTileWidth, 0);
    ReadAttrInt(root, "tileheight", FTileHeight, 0);
    ReadAttrColor(root, "backgroundcolor", FBackgroundColor, 0xFFFFFFFFu);
    ReadAttrRenderOrder(root, "renderorder", FRenderOrder);

    for (const XmlNode child : root.Children()) {
        const std::string_view name = child.Name();
        if (name == "tileset")
            ReadTileset(child);
        else if (name == "layer")
            ReadLayer(child);
        else if (name == "objectgroup")
            ReadObjectGroup(child);
        else if (name == "imagelayer")
            ReadImageLayer(child);
        else if (name == "properties")
            ReadProperties(child, FProperties);
    }
    FActive = true;
}

void TTiledMap::LoadFromJSON(const std::string&) {}

void TTiledMap::ReadProperties(const XmlNode& element, std::vector<TProperty>& list)
{
    for (const XmlNode child : element.Children("property")) {
        list.emplace_back();
        ReadProperty(child, list.back());
    }
}

void TTiledMap::ReadProperty(const XmlNode& element, TProperty& property)
{
    ReadAttr(element, "name", property.Name);
    ReadAttr(element, "value", property.Value);
    ReadAttr(element, "type", property.AType);
}

const TTileset* TTiledMap::GIDToTileset(uint32_t gid) const
{
    for (std::size_t i = 0; i < FTilesets.size(); ++i) {
        // FirstGID is signed: a negative one is below every gid, so compare in 64 bits.
        if (int64_t{gid} < int64_t{FTilesets[i].FirstGID})
            return i == 0 ? nullptr : &FTilesets[i - 1];
    }
    return FTilesets.empty() ? nullptr : &FTilesets.back();
}

// The walk ends at tileset i when gid < FirstGID(i) and gid passed every earlier FirstGID, so
// the gids that end it there run from the highest earlier FirstGID up to FirstGID(i).
TGIDRange TTiledMap::GIDToTilesetRange(uint32_t gid) const
{
    int64_t low = 0;
    for (std::size_t i = 0; i < FTilesets.size(); ++i) {
        const int64_t first = FTilesets[i].FirstGID;
        if (int64_t{gid} < first)
            return {i == 0 ? nullptr : &FTilesets[i - 1], low, first};
        low = std::max(low, first);
    }
    return {FTilesets.empty() ? nullptr : &FTilesets.back(), low, int64_t{1} << 32};
}

} // namespace tiled
