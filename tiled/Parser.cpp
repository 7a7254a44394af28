#include "tiled/Map.hpp"

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"
#include "tiled/FormatRules.hpp"
#include "tiled/Json.hpp"
#include "tiled/Paths.hpp"
#include "tiled/Xml.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace tiled {

void TTiledMap::LoadFromTMX(const std::string& fileName)
{
    Load(fileName, [](TTiledMap& map, const std::string& name) { map.ReadMapDocument(name); });
}

void TTiledMap::Load(const std::string& fileName, void (*read)(TTiledMap& map, const std::string& fileName))
{
    Reset();
    FSourceRoot = ExtractFilePath(fileName);
    FLoad = TLoadState();
    FLoad.Folder = FSourceRoot;
    struct Forget {
        TLoadState& load;
        ~Forget() { load = TLoadState(); }
    } forget{FLoad};
    ReadNamingMemoryFailure(fileName, [&] {
        read(*this, fileName);
        MergeTemplates();
    });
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
    ReadAttrColor(root, "backgroundcolor", FBackgroundColor, DefaultBackgroundColor);
    ReadAttrRenderOrder(root, "renderorder", FRenderOrder);
    ReadAttrBool(root, "infinite", FInfinite, false);
    FParameters = TMapParameters();
    ReadAttrInt(root, "hexsidelength", FParameters.HexSideLength, 0);
    ReadAttrStaggerAxis(root, "staggeraxis", FParameters.StaggerAxis, TStaggerAxis::saY);
    ReadAttrStaggerIndex(root, "staggerindex", FParameters.StaggerIndex, TStaggerIndex::siOdd);
    ReadAttr(root, "class", FParameters.Class);
    ReadAttrFloat(root, "parallaxoriginx", FParameters.ParallaxOriginX, 0.0f);
    ReadAttrFloat(root, "parallaxoriginy", FParameters.ParallaxOriginY, 0.0f);
    ReadAttrInt(root, "nextlayerid", FParameters.NextLayerId, 0);
    ReadAttrInt(root, "nextobjectid", FParameters.NextObjectId, 0);
    ReadAttr(root, "tiledversion", FParameters.TiledVersion);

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
    const bool valueGiven = ReadAttr(element, "value", property.Value);
    ReadAttr(element, "type", property.AType);
    ReadAttr(element, "propertytype", property.PropertyType);
    if (property.AType == "class") {
        property.Value.clear();
        AppendClassValue(element, property.Value, 1);
    } else if (!valueGiven) {
        // The editor writes a string with line breaks as the element's text: it is the value.
        std::string scratch;
        property.Value = element.Text(scratch);
    }
}

// A class's members with their typed values, as the JSON map of the same map writes them and the
// JSON reader keeps them: one compact JSON object, nested classes included. The editor holds a
// class's members by name and writes them sorted so in either format: they are sorted here too,
// so that a file listing them otherwise reads as the editor reads it.
void TTiledMap::AppendClassValue(const XmlNode& element, std::string& out, int depth)
{
    if (depth > MaxClassDepth)
        throw FormatError(ClassDepthError());
    std::vector<std::pair<std::string, std::string>> members; // name, value as JSON text
    for (const XmlNode list : element.Children("properties")) {
        for (const XmlNode member : list.Children("property")) {
            auto& [name, text] = members.emplace_back();
            std::string type;
            std::string value;
            ReadAttr(member, "name", name);
            ReadAttr(member, "type", type);
            ReadAttr(member, "value", value);
            if (type == "class")
                AppendClassValue(member, text, depth + 1);
            else if ((type == "int" || type == "float" || type == "object") && AppendJsonNumber(text, value))
                continue;
            else if (type == "bool" && (value == "true" || value == "false"))
                text = value;
            else
                AppendJsonString(text, value);
        }
    }
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendJsonString(out, members[i].first);
        out += ':';
        out += members[i].second;
    }
    out += '}';
}

} // namespace tiled
