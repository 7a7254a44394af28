// The JSON map file: the root check, the map's own members, and the properties every kind of
// object has.

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"
#include "tiled/FormatRules.hpp"
#include "tiled/JsonReader.hpp"
#include "tiled/Numbers.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>

namespace tiled {

namespace {

const char* const MapRootError = "Root of JSON map file must be a map object";

// A property's value as the model's text: the editor writes each type as its own kind of JSON
// value, and a class's members as an object.
std::string ValueText(JsonValue value)
{
    switch (value.Kind()) {
    case JsonKind::String:
        return std::string(value.GetString());
    case JsonKind::Number:
        return value.NumberText();
    case JsonKind::Bool:
        return value.GetBool() ? "true" : "false";
    case JsonKind::Array:
    case JsonKind::Object:
        return value.ToJsonText();
    case JsonKind::Null:
    case JsonKind::Missing:
        break;
    }
    return std::string();
}

} // namespace

void TTiledMap::LoadFromJSON(const std::string& fileName)
{
    Load(fileName, TJsonMapReader::LoadMap);
}

// The file is read into the map itself, whose contents wait aside until its root has proved to be
// a map. The TMX reader checks its root before it reads anything, but the editor writes "type" as
// one of the root's last members, and looking ahead for it would cost a quarter of the load. So
// the root is checked at the end, or, when the walk fails, by a look at it then; the map is left
// as the TMX reader leaves it for the same failure.
void TJsonMapReader::LoadMap(TTiledMap& map, const std::string& fileName)
{
    const TJsonDocuments::TLease lease(map.FJsonDocuments);
    JsonDocument& document = *lease;
    document.LoadFromFile(NativePath(fileName), JsonCellText::TakenOut);
    TMapContents& contents = map;
    TMapContents before = std::exchange(contents, TMapContents());
    // Keywords change only when the file names one.
    contents.FOrientation = before.FOrientation;
    contents.FRenderOrder = before.FRenderOrder;
    TJsonMapReader reader(map);
    try {
        reader.ReadMap(document.Root());
        document.Finish();
    } catch (const Error&) {
        // A map file that is not JSON leaves the map as it was, as a TMX file that is not XML does;
        // after the root check, what was read before the error stays, in emptied lists.
        const bool noMap = document.Broken() || !RootIsMap(document);
        if (noMap)
            contents = std::move(before);
        if (noMap && !document.Broken())
            throw FormatError(MapRootError);
        throw;
    }
    if (!(reader.FRoot.HasType ? reader.FRoot.TypeIsMap : reader.FRoot.HasLayers)) {
        contents = std::move(before);
        throw FormatError(MapRootError);
    }
}

bool TJsonMapReader::RootIsMap(JsonDocument& document)
{
    const JsonDocument::Glance glance = document.GlanceAtRoot({"type", "layers"});
    const bool typed = glance.Kinds[0] == JsonKind::String && glance.Texts[0] == "map";
    const bool untyped = glance.Kinds[0] == JsonKind::Missing && glance.Kinds[1] != JsonKind::Missing;
    return glance.Root == JsonKind::Object && (typed || untyped);
}

void TJsonMapReader::ReadMap(JsonValue root)
{
    FMap.FVersion.clear();
    FMap.FWidth = FMap.FHeight = FMap.FTileWidth = FMap.FTileHeight = 0;
    FMap.FBackgroundColor = DefaultBackgroundColor;
    FMap.FInfinite = false;
    FMap.FParameters = TMapParameters();
    TPropertyTypes types;
    for (JsonMember member : root.Fields()) {
        const std::string_view key = member.Key;
        JsonValue value = member.Value;
        if (key == "type") {
            // A map, or a root without "type" that has "layers" (checked at the end).
            FRoot.HasType = true;
            FRoot.TypeIsMap = value.IsString() && value.GetString() == "map";
        } else if (key == "version") {
            // A string since Tiled 1.6, a number before.
            FMap.FVersion = value.IsNumber() ? value.NumberText() : std::string(value.GetString());
        } else if (key == "orientation") {
            FMap.FOrientation = OrientationKeyword(value.GetString()).value_or(FMap.FOrientation);
        } else if (key == "width") {
            ReadInt(value, FMap.FWidth, 0);
        } else if (key == "height") {
            ReadInt(value, FMap.FHeight, 0);
        } else if (key == "tilewidth") {
            ReadInt(value, FMap.FTileWidth, 0);
        } else if (key == "tileheight") {
            ReadInt(value, FMap.FTileHeight, 0);
        } else if (key == "backgroundcolor") {
            FMap.FBackgroundColor = ColorFromText(value.GetString()).value_or(DefaultBackgroundColor);
        } else if (key == "infinite") {
            FMap.FInfinite = value.GetBool();
        } else if (key == "renderorder") {
            FMap.FRenderOrder = RenderOrderKeyword(value.GetString()).value_or(FMap.FRenderOrder);
        } else if (key == "hexsidelength") {
            ReadInt(value, FMap.FParameters.HexSideLength, 0);
        } else if (key == "staggeraxis") {
            FMap.FParameters.StaggerAxis = StaggerAxisKeyword(value.GetString()).value_or(TStaggerAxis::saY);
        } else if (key == "staggerindex") {
            FMap.FParameters.StaggerIndex = StaggerIndexKeyword(value.GetString()).value_or(TStaggerIndex::siOdd);
        } else if (key == "class") {
            FMap.FParameters.Class = value.GetString();
        } else if (key == "parallaxoriginx") {
            ReadFloat(value, FMap.FParameters.ParallaxOriginX, 0.0f);
        } else if (key == "parallaxoriginy") {
            ReadFloat(value, FMap.FParameters.ParallaxOriginY, 0.0f);
        } else if (key == "nextlayerid") {
            ReadInt(value, FMap.FParameters.NextLayerId, 0);
        } else if (key == "nextobjectid") {
            ReadInt(value, FMap.FParameters.NextObjectId, 0);
        } else if (key == "tiledversion") {
            FMap.FParameters.TiledVersion = value.GetString();
        } else if (key == "layers") {
            FRoot.HasLayers = true;
            for (JsonValue layer : value.Items())
                ReadLayer(layer, TLayerOf::Map);
        } else if (key == "tilesets") {
            for (JsonValue tileset : value.Items())
                ReadTileset(tileset);
        } else if (key == "properties") {
            ReadProperties(value, FMap.FProperties);
        } else if (key == "propertytypes") {
            types.Read(value);
        }
    }
    types.ApplyTo(FMap.FProperties);
}

void TJsonMapReader::MoveCollisionGroups(std::size_t first)
{
    auto& layers = FMap.FLayers;
    if (first == layers.size())
        return; // the tileset brought none
    const auto begin = layers.begin();
    std::rotate(begin + static_cast<std::ptrdiff_t>(FCollisionGroupsEnd), begin + static_cast<std::ptrdiff_t>(first),
                layers.end());
    // What names the layers by their place (groups, objects placed from templates) follows them.
    FMap.LayersRotated(FCollisionGroupsEnd, first, layers.size());
    FCollisionGroupsEnd += layers.size() - first;
}

// Tiled 1.2 and later write a list of {"name", "type", "value"}; older versions an object of
// name -> value, with the types in "propertytypes".
void TJsonMapReader::ReadProperties(JsonValue element, std::vector<TProperty>& list)
{
    if (element.IsObject()) {
        for (JsonMember member : element.Fields()) {
            TProperty& property = list.emplace_back();
            property.Name = member.Key;
            property.Value = ValueText(member.Value);
        }
        return;
    }
    for (JsonValue item : element.Items())
        ReadProperty(item, list.emplace_back());
}

void TJsonMapReader::ReadProperty(JsonValue element, TProperty& property)
{
    for (JsonMember member : element.Fields()) {
        if (member.Key == "name")
            property.Name = member.Value.GetString();
        else if (member.Key == "value")
            property.Value = ValueText(member.Value);
        else if (member.Key == "type")
            property.AType = member.Value.GetString();
        else if (member.Key == "propertytype")
            property.PropertyType = member.Value.GetString();
    }
}

void TJsonMapReader::TPropertyTypes::Read(JsonValue element)
{
    for (JsonMember member : element.Fields())
        FTypes.emplace_back(member.Key, member.Value.GetString());
}

void TJsonMapReader::TPropertyTypes::ApplyTo(std::vector<TProperty>& list) const
{
    for (const auto& [name, type] : FTypes) {
        for (TProperty& property : list) {
            if (property.Name == name)
                property.AType = type;
        }
    }
}

void TJsonMapReader::ReadInt(JsonValue value, int32_t& target, int32_t def)
{
    if (!value.TryGetInt32(target))
        target = def;
}

void TJsonMapReader::ReadFloat(JsonValue value, float& target, float def)
{
    if (!value.TryGetFloat(target))
        target = def;
}

bool TJsonMapReader::ReadImageMember(JsonMember& member, TImage& image, TImageKeys& keys)
{
    if (member.Key == "image") {
        image.Source = member.Value.GetString();
        keys.Named = true;
    } else if (member.Key == "imagewidth") {
        ReadInt(member.Value, image.Width, 0);
    } else if (member.Key == "imageheight") {
        ReadInt(member.Value, image.Height, 0);
    } else if (member.Key == "transparentcolor") {
        image.Trans = ColorFromText(member.Value.GetString()).value_or(DefaultTransparentColor);
        keys.TransGiven = true;
    } else {
        return false;
    }
    return true;
}

void TJsonMapReader::FinishImage(TImage& image, const TImageKeys& keys)
{
    if (!keys.Named)
        image = TImage(); // sizes or a colour without an image make no image
    else if (!keys.TransGiven)
        image.Trans = DefaultTransparentColor;
}

} // namespace tiled
