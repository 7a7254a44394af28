// JSON tilesets, embedded in the map or in a tileset file of their own, with their per-tile data.

#include "tiled/Errors.hpp"
#include "tiled/JsonReader.hpp"
#include "tiled/Numbers.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>

namespace tiled {

namespace {

// A tile id written as an object's key by the older form; by the rule of the "id" attribute.
int32_t TileIdOfKey(std::string_view key)
{
    int32_t id = 0;
    return TryStrToInt(key, id) ? id : 0;
}

TTile& TileWithId(std::vector<TTile>& tiles, int32_t id)
{
    const auto found = std::find_if(tiles.begin(), tiles.end(), [id](const TTile& tile) { return tile.Id == id; });
    if (found != tiles.end())
        return *found;
    TTile& tile = tiles.emplace_back();
    tile.Id = id;
    return tile;
}

} // namespace

void TJsonMapReader::ReadTileset(JsonValue element)
{
    const std::size_t layersBefore = FMap.FLayers.size();
    TTileset& tileset = FMap.FTilesets.emplace_back();
    tileset.FirstGID = 1;
    tileset.TileOffset = TVector2Integer::Zero();
    TTilesetParts parts;
    std::string_view source;
    for (JsonMember member : element.Fields()) {
        if (member.Key == "firstgid")
            ReadInt(member.Value, tileset.FirstGID, 1);
        else if (member.Key == "source")
            source = member.Value.GetString();
        else
            ReadTilesetMember(member, tileset, parts);
    }
    if (source.empty()) {
        FinishTileset(tileset, parts);
        MoveCollisionGroups(layersBefore);
        return;
    }
    // A reference to a tileset file: of the element only "firstgid" counts, as in a TMX map, and
    // it is set once the file has been read.
    const int32_t firstGid = tileset.FirstGID;
    FMap.FTilesets.pop_back();
    FMap.FLayers.erase(FMap.FLayers.begin() + static_cast<std::ptrdiff_t>(layersBefore), FMap.FLayers.end());
    FMap.LoadExternalTileset(FMap.FSourceRoot + std::string(source));
    TTileset& loaded = FMap.FTilesets.back();
    loaded.FirstGID = firstGid;
    loaded.Source = source;
    MoveCollisionGroups(layersBefore);
}

void TJsonMapReader::LoadTilesetFile(const std::string& fileName)
{
    JsonDocument document;
    document.LoadFromFile(NativePath(fileName));
    // Tileset files from before "type" was written are told from maps by having no "layers".
    const JsonDocument::Glance glance = document.GlanceAtRoot({"type", "layers"});
    const bool typed = glance.Kinds[0] == JsonKind::String && glance.Texts[0] == "tileset";
    const bool untyped = glance.Kinds[0] == JsonKind::Missing && glance.Kinds[1] == JsonKind::Missing;
    if (glance.Root != JsonKind::Object || !(typed || untyped))
        throw FormatError("Root of JSON tileset file must be a tileset object");

    TTileset& tileset = FMap.FTilesets.emplace_back();
    tileset.TileOffset = TVector2Integer::Zero();
    TTilesetParts parts;
    // A file's own "firstgid" and "source", if it has them, are not read: the map gives both.
    for (JsonMember member : document.Root().Fields()) {
        if (member.Key != "firstgid" && member.Key != "source")
            ReadTilesetMember(member, tileset, parts);
    }
    FinishTileset(tileset, parts);
    document.Finish();
}

void TJsonMapReader::ReadTilesetMember(JsonMember& member, TTileset& tileset, TTilesetParts& parts)
{
    const std::string_view key = member.Key;
    JsonValue& value = member.Value;
    if (key == "name")
        tileset.Name = value.GetString();
    else if (key == "tilewidth")
        ReadInt(value, tileset.TileWidth, 0);
    else if (key == "tileheight")
        ReadInt(value, tileset.TileHeight, 0);
    else if (key == "spacing")
        ReadInt(value, tileset.Spacing, 0);
    else if (key == "margin")
        ReadInt(value, tileset.Margin, 0);
    else if (key == "tilecount")
        ReadInt(value, tileset.TileCount, 0);
    else if (key == "columns")
        ReadInt(value, tileset.Columns, 0);
    else if (key == "tileoffset")
        ReadTileOffset(value, tileset.TileOffset);
    else if (key == "properties")
        ReadProperties(value, tileset.Properties);
    else if (key == "propertytypes")
        parts.Types.Read(value);
    else if (key == "tiles")
        ReadTiles(value, tileset, parts);
    else if (key == "tileproperties") {
        for (JsonMember tile : value.Fields())
            ReadProperties(tile.Value, parts.TileProperties.emplace_back(TileIdOfKey(tile.Key), std::vector<TProperty>()).second);
    } else if (key == "tilepropertytypes") {
        for (JsonMember tile : value.Fields())
            parts.TilePropertyTypes.emplace_back(TileIdOfKey(tile.Key), TPropertyTypes()).second.Read(tile.Value);
    } else
        ReadImageMember(member, tileset.Image, parts.Image);
}

void TJsonMapReader::FinishTileset(TTileset& tileset, TTilesetParts& parts)
{
    FinishImage(tileset.Image, parts.Image);
    parts.Types.ApplyTo(tileset.Properties);
    for (auto& [id, properties] : parts.TileProperties) {
        std::vector<TProperty>& list = TileWithId(tileset.Tiles, id).Properties;
        list.insert(list.end(), properties.begin(), properties.end());
    }
    for (const auto& [id, types] : parts.TilePropertyTypes)
        types.ApplyTo(TileWithId(tileset.Tiles, id).Properties);
    // The older form keys tiles by id in an object, whose order means nothing; the TMX file of the
    // same tileset lists them by id.
    if (parts.OldTiles || !parts.TileProperties.empty())
        std::stable_sort(tileset.Tiles.begin(), tileset.Tiles.end(),
                         [](const TTile& a, const TTile& b) { return a.Id < b.Id; });
}

// An array of tiles with their "id" since Tiled 1.2; an object of id -> tile before.
void TJsonMapReader::ReadTiles(JsonValue element, TTileset& tileset, TTilesetParts& parts)
{
    if (element.IsObject()) {
        parts.OldTiles = true;
        for (JsonMember member : element.Fields()) {
            TTile& tile = tileset.Tiles.emplace_back();
            tile.Id = TileIdOfKey(member.Key);
            ReadTile(member.Value, tile);
        }
        return;
    }
    for (JsonValue item : element.Items())
        ReadTile(item, tileset.Tiles.emplace_back());
}

void TJsonMapReader::ReadTile(JsonValue element, TTile& tile)
{
    TImageKeys image;
    TPropertyTypes types;
    for (JsonMember member : element.Fields()) {
        const std::string_view key = member.Key;
        if (key == "id") {
            ReadInt(member.Value, tile.Id, 0);
        } else if (key == "terrain") {
            ReadTerrain(member.Value, tile.Terrain);
        } else if (key == "probability") {
            ReadFloat(member.Value, tile.Probability, 0.0f);
        } else if (key == "properties") {
            ReadProperties(member.Value, tile.Properties);
        } else if (key == "propertytypes") {
            types.Read(member.Value);
        } else if (key == "animation") {
            ReadAnimation(member.Value, tile.Animation);
        } else if (key == "objectgroup") {
            // The collision group joins the map's layers too, as the TMX reader has it.
            ReadLayer(member.Value, TLayerOf::Tile);
            FMap.FLayers.back().IsTileCollisionGroup = true;
            tile.ObjectGroup.push_back(FMap.FLayers.back());
        } else {
            ReadImageMember(member, tile.Image, image);
        }
    }
    FinishImage(tile.Image, image);
    types.ApplyTo(tile.Properties);
}

// Four corners, -1 for one without terrain, as the TMX reader reads "0,0,,1"; corners the list
// does not reach have none either, and those past the fourth are ignored.
void TJsonMapReader::ReadTerrain(JsonValue element, TVector4Integer& terrain)
{
    uint8_t corner = 0;
    for (JsonValue item : element.Items()) {
        if (corner < 4)
            terrain.SetData(corner++, item.GetInt32());
    }
    for (; corner < 4; ++corner)
        terrain.SetData(corner, -1);
}

void TJsonMapReader::ReadAnimation(JsonValue element, std::vector<TFrame>& frames)
{
    for (JsonValue item : element.Items()) {
        TFrame& frame = frames.emplace_back();
        for (JsonMember member : item.Fields()) {
            if (member.Key == "tileid")
                ReadInt(member.Value, frame.TileId, 0);
            else if (member.Key == "duration")
                ReadInt(member.Value, frame.Duration, 0);
        }
    }
}

// Strict, as the TSX reader converts its attributes; a missing coordinate is no offset on that axis.
void TJsonMapReader::ReadTileOffset(JsonValue element, TVector2Integer& offset)
{
    offset = TVector2Integer::Zero();
    for (JsonMember member : element.Fields()) {
        if (member.Key == "x")
            offset.SetData(0, member.Value.GetInt32());
        else if (member.Key == "y")
            offset.SetData(1, member.Value.GetInt32());
    }
}

} // namespace tiled
