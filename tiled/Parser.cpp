#include "tiled/Map.hpp"

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"
#include "tiled/FormatRules.hpp"
#include "tiled/Paths.hpp"
#include "tiled/Xml.hpp"

namespace tiled {

void TTiledMap::LoadFromTMX(const std::string& fileName)
{
    Reset();
    FSourceRoot = ExtractFilePath(fileName);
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
    FParameters = TMapParameters();
    ReadAttrInt(root, "hexsidelength", FParameters.HexSideLength, 0);
    ReadAttrStaggerAxis(root, "staggeraxis", FParameters.StaggerAxis, TStaggerAxis::saY);
    ReadAttrStaggerIndex(root, "staggerindex", FParameters.StaggerIndex, TStaggerIndex::siOdd);

    for (const XmlNode child : root.Children()) {
        if (child.Name() == "tileset")
            ReadTileset(child);
        else if (child.Name() == "properties")
            ReadProperties(child, FProperties);
        else
            ReadLayerOfAnyKind(child, -1, 0);
    }
}

// A layer element of any kind, with the index of the group holding it (-1: none) and how many
// groups hold it. Elements of other names are skipped with all they hold.
void TTiledMap::ReadLayerOfAnyKind(const XmlNode& element, int32_t parent, int depth)
{
    const std::size_t index = FLayers.size();
    const std::string_view name = element.Name();
    if (name == "layer")
        ReadLayer(element);
    else if (name == "objectgroup")
        ReadObjectGroup(element);
    else if (name == "imagelayer")
        ReadImageLayer(element);
    else if (name == "group")
        ReadGroup(element, depth + 1);
    else
        return;
    FLayers[index].Parent = parent;
}

// The group's own layer, then its children, depth first in document order. A file cannot drive
// the recursion deeper than the bound.
void TTiledMap::ReadGroup(const XmlNode& element, int depth)
{
    if (depth > MaxGroupDepth)
        throw FormatError(GroupDepthError());
    const auto index = static_cast<int32_t>(FLayers.size());
    AppendLayer(element, TLayerType::ltGroup);
    for (const XmlNode child : element.Children()) {
        if (child.Name() == "properties")
            ReadProperties(child, FLayers[static_cast<std::size_t>(index)].Properties);
        else
            ReadLayerOfAnyKind(child, index, depth);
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
