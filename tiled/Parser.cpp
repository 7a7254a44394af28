/*
 * Loads a TMX map: the root's attributes fill the map's fields, then its children go, in document
 * order, to the reader for their kind. Those readers append to the shared tileset and layer lists.
 * The order counts, because a tileset's collision groups join the layers where the tileset stands.
 */
#include "tiled/Map.hpp"

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Paths.hpp"
#include "tiled/Xml.hpp"

namespace tiled {

void TTiledMap::LoadFromTMX(const std::string& fileName)
{
    Reset();
    // Set before reading, since ReadTileset puts it in front of an external tileset's source name.
    FSourceRoot = ExtractFilePath(fileName);
    // Entries hold positions in FTilesets and FLayers, so ones left by a load that threw would
    // copy the wrong items into this map.
    FTilesetFiles.clear();
    ReadNamingMemoryFailure(fileName, [&] { ReadMapDocument(fileName); });
    FTilesetFiles.clear();
    FActive = true;
}

void TTiledMap::ReadMapDocument(const std::string& fileName)
{
    XmlDocument document;
    document.LoadFromFile(NativePath(fileName));

    const XmlNode root = document.Root();
    // A document without elements parses without error and has a null root, so it is refused here.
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
    ReadAttrBool(root, "infinite", FInfinite, false);

    for (const XmlNode child : root.Children()) {
        const std::string_view name = child.Name();
        // Element names must match exactly, letter case included; other elements are skipped.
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
}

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

} // namespace tiled
