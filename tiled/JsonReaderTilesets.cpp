// JSON tilesets, embedded in the map or in a tileset file of their own, with their per-tile data.

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"
#include "tiled/FormatRules.hpp"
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
    // The key "12" gives 12; a key that is no number, such as "x1", gives 0, the same fallback
    // ReadTile uses for an "id" that is no number.
    return TryStrToInt(key, id) ? id : 0;
}

// Finds the first tile with this id by a linear search, or appends an empty one that has only its
// id. An append can move the whole vector, so a tile reference from an earlier call must not be
// used after the next one. FinishTileset therefore asks for the tile again for each entry.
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

// Reads into a tileset appended to the map before it is known whether the element holds the
// tileset or only refers to a file, since "source" may come after other members. If a source turns
// up, what was read is taken back and the file is loaded in its place.
void TJsonMapReader::ReadTileset(JsonValue element)
{
    // Marks where this tileset's collision groups begin: ReadTile appends each of them to the
    // map's layers. Both the removal and MoveCollisionGroups below start from this place.
    const std::size_t layersBefore = FMap.FLayers.size();
    TTileset& tileset = FMap.FTilesets.emplace_back();
    tileset.FirstGID = 1;
    // Set here because ReadTileOffset runs only when a "tileoffset" is present.
    tileset.TileOffset = TVector2Integer::Zero();
    TTilesetParts parts;
    // A view, not a copy. It is used again after the external file has been loaded, so the text
    // behind it must live until the end of this method.
    std::string_view source;
    for (JsonMember member : element.Fields()) {
        if (member.Key == "firstgid")
            ReadInt(member.Value, tileset.FirstGID, 1);
        else if (member.Key == "source")
            source = member.Value.GetString();
        else
            ReadTilesetMember(member, tileset, parts);
    }
    // A missing "source" and an empty one mean the same: the tileset is embedded. FinishTileset
    // must run while this tileset is still the last one, because SortTilesById matches collision
    // copies by that place.
    if (source.empty()) {
        FinishTileset(tileset, parts);
        MoveCollisionGroups(layersBefore);
        return;
    }
    // A reference to a tileset file: of the element only "firstgid" counts, as in a TMX map, and
    // it is set once the file has been read.
    const int32_t firstGid = tileset.FirstGID;
    // This destroys the object the tileset reference names, which is why FirstGID was copied out
    // just before.
    FMap.FTilesets.pop_back();
    FMap.FLayers.erase(FMap.FLayers.begin() + static_cast<std::ptrdiff_t>(layersBefore), FMap.FLayers.end());
    // Both arguments are the first place removed. With two tilesets before this one,
    // FTilesets.size() is 2 after pop_back, which is the index the dropped one had. Called before
    // the pop it would be one too high.
    FMap.ReadRemoved(layersBefore, FMap.FTilesets.size());
    // The two parts are joined as they are, with no separator added, so FSourceRoot has to end in
    // one if it is not empty.
    FMap.LoadExternalTileset(FMap.FSourceRoot + std::string(source));
    // Relies on the load leaving its tileset at the end of the list. The reference is taken only
    // now, since the append may have moved the list.
    TTileset& loaded = FMap.FTilesets.back();
    loaded.FirstGID = firstGid;
    loaded.Source = source;
    // Collision groups the file brought were appended from layersBefore on, as for an embedded
    // tileset, so the same mark serves. For example, with one group already in front and four
    // layers in all, two new groups at places 4 and 5 move to 1 and 2, and the next tileset's will
    // start at 3.
    MoveCollisionGroups(layersBefore);
}

// Appends the file's tileset to the map and leaves FirstGID to ReadTileset, which sets it
// afterwards. The root is checked before anything is appended, so a file of the wrong kind adds no
// tileset.
void TJsonMapReader::LoadTilesetFile(const std::string& fileName)
{
    const TJsonDocuments::TLease lease(FMap.FJsonDocuments);
    JsonDocument& document = *lease;
    document.LoadFromFile(NativePath(fileName));
    // Tileset files from before "type" was written are told from maps by having no "layers".
    const JsonDocument::Glance glance = document.GlanceAtRoot({"type", "layers"});
    // Kinds and Texts follow the order of the names asked for: 0 is "type", 1 is "layers". A
    // "type" that is present but not a string passes neither test, so it is refused even when
    // there are no "layers".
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

// Fills the template's object and its tileset references without loading those tilesets. "type"
// may come after the other members, so it is judged at the end; by then the file record can
// already be filled, and a caller must not use it after an error.
void TJsonMapReader::LoadTemplateFile(TTiledMap::TTemplateFile& file)
{
    const TJsonDocuments::TLease lease(FMap.FJsonDocuments);
    JsonDocument& document = *lease;
    document.LoadFromFile(NativePath(file.FileName));
    const std::string& folder = FMap.FLoad.Folder; // the template's own
    bool typed = false;
    bool isTemplate = false;
    JsonValue root = document.Root();
    if (!root.IsObject())
        throw FormatError("Root of JSON template file must be a template object");
    for (JsonMember member : root.Fields()) {
        if (member.Key == "type") {
            typed = true;
            isTemplate = member.Value.IsString() && member.Value.GetString() == "template";
        } else if (member.Key == "object") {
            // Starts from a fresh object, so an "object" written twice keeps nothing of the first.
            // The mask ReadObject returns is not needed here; ReadLayer uses it for the objects
            // placed from a template.
            file.Object = TTiledObject();
            ReadObject(member.Value, file.Object);
        } else if (member.Key == "tileset") {
            TTiledMap::TTemplateFile::TTilesetRef& tileset = file.Tilesets.emplace_back();
            tileset.FirstGID = 1;
            std::string_view source;
            for (JsonMember field : member.Value.Fields()) {
                if (field.Key == "firstgid")
                    ReadInt(field.Value, tileset.FirstGID, 1);
                else if (field.Key == "source")
                    source = field.Value.GetString();
            }
            // A template has no place for an embedded tileset, so a reference without a file name
            // ends the load instead of being skipped.
            if (source.empty())
                throw FormatError(file.FileName + ": a template's tileset must be a tileset file");
            tileset.FileName = folder + std::string(source);
        }
    }
    document.Finish();
    // A root without "type" is accepted; only a "type" with another value is refused.
    if (typed && !isTemplate)
        throw FormatError("Root of JSON template file must be a template object");
}

// Shared by embedded tilesets and tileset files. Members that depend on others, such as terrains
// and the older per-tile properties, are only collected in parts, because the members may come in
// any order; FinishTileset puts them together. A key no branch knows ends in ReadImageMember,
// which ignores what is not its own.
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
    else if (key == "class")
        tileset.Class = value.GetString();
    else if (key == "objectalignment")
        tileset.ObjectAlignment = ObjectAlignmentKeyword(value.GetString()).value_or(TObjectAlignment::oaUnspecified);
    else if (key == "tilerendersize")
        tileset.TileRenderSize = TileRenderSizeKeyword(value.GetString()).value_or(TTileRenderSize::trsTile);
    else if (key == "fillmode")
        tileset.FillMode = FillModeKeyword(value.GetString()).value_or(TFillMode::fmStretch);
    else if (key == "grid")
        ReadGrid(value, tileset.Grid);
    else if (key == "wangsets") {
        tileset.WangSets.clear(); // a member written twice counts once
        for (JsonValue item : value.Items())
            ReadWangSet(item, tileset.WangSets.emplace_back());
    } else if (key == "terrains") {
        parts.Terrains.clear();
        for (JsonValue item : value.Items())
            ReadTerrainType(item, parts.Terrains.emplace_back());
    }
    else if (key == "transformations")
        ReadTransformations(value, tileset.Transformations);
    else if (key == "properties")
        ReadProperties(value, tileset.Properties);
    else if (key == "propertytypes")
        parts.Types.Read(value);
    else if (key == "tiles")
        ReadTiles(value, tileset, parts);
    else if (key == "tileproperties") {
        // Kept by id rather than put on the tile at once, as "tiles" may still be to come. The
        // reference to the new entry's list is used only within this statement, so later growth of
        // TileProperties does no harm.
        for (JsonMember tile : value.Fields())
            ReadProperties(tile.Value, parts.TileProperties.emplace_back(TileIdOfKey(tile.Key), std::vector<TProperty>()).second);
    } else if (key == "tilepropertytypes") {
        for (JsonMember tile : value.Fields())
            parts.TilePropertyTypes.emplace_back(TileIdOfKey(tile.Key), TPropertyTypes()).second.Read(tile.Value);
    } else
        ReadImageMember(member, tileset.Image, parts.Image);
}

// Runs once all members have been read, and in a fixed order: properties are added to the tiles
// before their types are applied, and sorting comes last, when no more tiles are added.
void TJsonMapReader::FinishTileset(TTileset& tileset, TTilesetParts& parts)
{
    // Terrain types (before Tiled 1.5) become the first wang set, as the editor converts them.
    if (!parts.Terrains.empty())
        tileset.WangSets.insert(tileset.WangSets.begin(),
                                TerrainsAsWangSet(std::move(parts.Terrains), std::move(parts.TileTerrains)));
    FinishImage(tileset.Image, parts.Image);
    parts.Types.ApplyTo(tileset.Properties);
    for (auto& [id, properties] : parts.TileProperties) {
        // A tile that has properties but no entry in "tiles" is created here. The properties are
        // appended, so those the tile already has stay in front.
        std::vector<TProperty>& list = TileWithId(tileset.Tiles, id).Properties;
        list.insert(list.end(), properties.begin(), properties.end());
    }
    // ApplyTo changes only properties already in the list, so this has to follow the loop above.
    // With "tileproperties" giving tile 3 an "a" of "1" and "tilepropertytypes" calling it "int",
    // the first loop adds "a" and this one sets its AType to "int".
    for (const auto& [id, types] : parts.TilePropertyTypes)
        types.ApplyTo(TileWithId(tileset.Tiles, id).Properties);
    // The older form keys tiles by id in an object, whose order means nothing; the TMX file of the
    // same tileset lists them by id.
    if (parts.OldTiles || !parts.TileProperties.empty())
        SortTilesById(tileset);
}

// The tile is one of the last tileset's; which one, since the older form reads tiles out of order.
void TJsonMapReader::NoteCollisionCopy(const TTile& tile)
{
    // The pointer difference below gives the tile's index only if the tile is an element of this
    // very vector. ReadTiles ensures that by reading into the tileset its callers have just
    // appended.
    const std::vector<TTile>& tiles = FMap.FTilesets.back().Tiles;
    FMap.NoteCollisionCopy(FMap.FTilesets.size() - 1, static_cast<std::size_t>(&tile - tiles.data()),
                           tile.ObjectGroup.size() - 1, FMap.FLayers.size() - 1);
}

// The last tileset's tiles by id, in a stable order; the tiles' collision copies noted for the
// merge of templates follow them.
void TJsonMapReader::SortTilesById(TTileset& tileset)
{
    // Holds old places and is sorted in place of the tiles, so that the way from old to new place
    // is known afterwards. Tiles with ids 7, 2, 5 give the order 1, 2, 0.
    std::vector<std::size_t> order(tileset.Tiles.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so tiles that share an id keep the order they were read in, and the search in
    // TileWithId would still meet the same one first.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tileset.Tiles[a].Id < tileset.Tiles[b].Id; });
    std::vector<TTile> sorted;
    sorted.reserve(order.size());
    // The inverse of order: indexed by old place, it gives the new one. For ids 7, 2, 5 it becomes
    // 2, 0, 1, so the tile with id 7 goes from place 0 to place 2.
    std::vector<std::size_t> placeOf(order.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        sorted.push_back(std::move(tileset.Tiles[order[place]]));
        placeOf[order[place]] = place;
    }
    tileset.Tiles = std::move(sorted);
    for (TTiledMap::TCollisionCopy& copy : FMap.FLoad.CollisionCopies) {
        // Copies noted for earlier tilesets index other tile lists and must not be touched. The
        // test is right only while the tileset being sorted is the last in the map.
        if (copy.Tileset == FMap.FTilesets.size() - 1)
            copy.Tile = placeOf[copy.Tile];
    }
}

// An array of tiles with their "id" since Tiled 1.2; an object of id -> tile before.
void TJsonMapReader::ReadTiles(JsonValue element, TTileset& tileset, TTilesetParts& parts)
{
    if (element.IsObject()) {
        parts.OldTiles = true;
        for (JsonMember member : element.Fields()) {
            TTile& tile = tileset.Tiles.emplace_back();
            // Set before ReadTile, which replaces it if the tile's object has an "id" member of
            // its own. TileTerrains below therefore takes the id from the tile, not from the key.
            tile.Id = TileIdOfKey(member.Key);
            if (ReadTile(member.Value, tile))
                parts.TileTerrains.emplace_back(tile.Id, tile.Terrain);
        }
        return;
    }
    for (JsonValue item : element.Items()) {
        TTile& tile = tileset.Tiles.emplace_back();
        // ReadTile tells whether the tile had a "terrain". Its corners are noted by id and value,
        // not by reference, since Tiles may still grow and be sorted before FinishTileset uses
        // them.
        if (ReadTile(item, tile))
            parts.TileTerrains.emplace_back(tile.Id, tile.Terrain);
    }
}

// Reads one tile into an element of the last tileset's list and returns whether "terrain" was
// present, even if it names no corner. Property types and the image are settled after the loop,
// when all members are known.
bool TJsonMapReader::ReadTile(JsonValue element, TTile& tile)
{
    TImageKeys image;
    TPropertyTypes types;
    // Makes "type" win over "class" in either order: a "type" that comes later overwrites the
    // text, and a "class" that comes later is skipped.
    bool typeGiven = false;
    bool terrain = false;
    for (JsonMember member : element.Fields()) {
        const std::string_view key = member.Key;
        if (key == "id") {
            ReadInt(member.Value, tile.Id, 0);
        } else if (key == "type") {
            tile.Type_ = member.Value.GetString();
            typeGiven = true;
        } else if (key == "class") {
            if (!typeGiven) // "type" up to Tiled 1.8, "class" after it
                tile.Type_ = member.Value.GetString();
            typeGiven = true;
        } else if (key == "x") {
            ReadInt(member.Value, tile.ImageRect.Left, 0);
        } else if (key == "y") {
            ReadInt(member.Value, tile.ImageRect.Top, 0);
        } else if (key == "width") {
            ReadInt(member.Value, tile.ImageRect.Width, 0);
        } else if (key == "height") {
            ReadInt(member.Value, tile.ImageRect.Height, 0);
        } else if (key == "terrain") {
            ReadTerrain(member.Value, tile.Terrain);
            terrain = true;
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
            // A layer read for a tile takes no child layers, so the last one in the list is the
            // group just read. The flag must be set before the copy below, or the tile's own copy
            // would lack it.
            FMap.FLayers.back().IsTileCollisionGroup = true;
            tile.ObjectGroup.push_back(FMap.FLayers.back());
            // Must follow both appends, as it takes the last place of the tile's ObjectGroup and
            // of the map's layers for the pair it notes.
            NoteCollisionCopy(tile);
        } else {
            ReadImageMember(member, tile.Image, image);
        }
    }
    FinishImage(tile.Image, image);
    types.ApplyTo(tile.Properties);
    return terrain;
}

// Reads either form of colours: "colors" goes straight into the set, while the older corner and
// edge lists wait until the loop ends, because "wangtiles" may come before or after them.
void TJsonMapReader::ReadWangSet(JsonValue element, TWangSet& set)
{
    // The separate corner and edge colours of before Tiled 1.5.
    std::vector<TWangColor> corners;
    std::vector<TWangColor> edges;
    bool old = false;
    TPropertyTypes types;
    for (JsonMember member : element.Fields()) {
        const std::string_view key = member.Key;
        JsonValue& value = member.Value;
        if (key == "name") {
            set.Name = value.GetString();
        } else if (key == "class") {
            set.Class = value.GetString();
        } else if (key == "type") {
            set.Type = value.GetString();
        } else if (key == "tile") {
            ReadInt(value, set.Tile, -1);
        } else if (key == "properties") {
            ReadProperties(value, set.Properties);
        } else if (key == "propertytypes") {
            types.Read(value);
        } else if (key == "colors" || key == "cornercolors" || key == "edgecolors") {
            std::vector<TWangColor>& list = key == "colors" ? set.Colors : key == "cornercolors" ? corners : edges;
            // Stays true once an older key has been seen, even with an empty list, so a later
            // "colors" does not undo it.
            old = old || key != "colors";
            list.clear();
            for (JsonValue item : value.Items())
                ReadWangColor(item, list.emplace_back());
        } else if (key == "wangtiles") {
            set.WangTiles.clear();
            for (JsonValue item : value.Items()) {
                TWangTile& tile = set.WangTiles.emplace_back();
                for (JsonMember field : item.Fields()) {
                    if (field.Key == "tileid") {
                        ReadInt(field.Value, tile.TileId, 0);
                    } else if (field.Key == "wangid") {
                        // Clears what an earlier "wangid" of the same tile left. Places the list
                        // does not reach keep this empty value, and entries past the last place
                        // are ignored.
                        tile.WangId = {};
                        std::size_t i = 0;
                        for (JsonValue index : field.Value.Items()) {
                            int32_t number = 0;
                            // An entry that is no 32-bit integer becomes 0 but still takes its
                            // place, so the entries after it do not shift.
                            if (i < tile.WangId.size())
                                tile.WangId[i++] = index.TryGetInt32(number) ? WangColorIndex(number) : 0;
                        }
                    }
                }
            }
        }
    }
    types.ApplyTo(set.Properties);
    // Comes after the loop so that the set has all its tiles and both older lists are complete
    // before they are joined.
    if (old)
        JoinOldWangColors(set, std::move(corners), std::move(edges));
}

void TJsonMapReader::ReadWangColor(JsonValue element, TWangColor& color)
{
    TPropertyTypes types;
    for (JsonMember member : element.Fields()) {
        const std::string_view key = member.Key;
        JsonValue& value = member.Value;
        if (key == "name")
            color.Name = value.GetString();
        else if (key == "class")
            color.Class = value.GetString();
        else if (key == "color")
            color.Color = ColorFromText(value.GetString()).value_or(0);
        else if (key == "tile")
            ReadInt(value, color.Tile, -1);
        else if (key == "probability")
            ReadFloat(value, color.Probability, 1.0f);
        else if (key == "properties")
            ReadProperties(value, color.Properties);
        else if (key == "propertytypes")
            types.Read(value);
    }
    // Left to the end because "propertytypes" may be read before "properties", when there would be
    // nothing to set a type on.
    types.ApplyTo(color.Properties);
}

void TJsonMapReader::ReadTerrainType(JsonValue element, TTerrain& terrain)
{
    // Covers a terrain without a "tile" member; the -1 passed to ReadInt below covers only a
    // member that is there but is no integer.
    terrain.Tile = -1;
    TPropertyTypes types;
    for (JsonMember member : element.Fields()) {
        if (member.Key == "name")
            terrain.Name = member.Value.GetString();
        else if (member.Key == "tile")
            ReadInt(member.Value, terrain.Tile, -1);
        else if (member.Key == "properties")
            ReadProperties(member.Value, terrain.Properties);
        else if (member.Key == "propertytypes")
            types.Read(member.Value);
    }
    types.ApplyTo(terrain.Properties);
}

// Four corners, -1 for one without terrain, as the TMX reader reads "0,0,,1"; corners the list
// does not reach have none either, and those past the fourth are ignored.
void TJsonMapReader::ReadTerrain(JsonValue element, TVector4Integer& terrain)
{
    // Counts the corners filled so far and is carried into the second loop. The list 0, 2 fills
    // corners 0 and 1, and the second loop sets corners 2 and 3 to -1.
    uint8_t corner = 0;
    for (JsonValue item : element.Items()) {
        if (corner < 4)
            terrain.SetData(corner++, item.GetInt32());
    }
    for (; corner < 4; ++corner)
        terrain.SetData(corner, -1);
}

// Appends the frames in the order they are written. A "tileid" or "duration" that is no integer
// becomes 0, and the frame is kept.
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

void TJsonMapReader::ReadGrid(JsonValue element, TTilesetGrid& grid)
{
    // Starting afresh means a grid written twice keeps nothing of the first, and a member left out
    // has the value a new TTilesetGrid has. A member that is present but unusable gets the
    // fallback given below instead.
    grid = TTilesetGrid();
    for (JsonMember member : element.Fields()) {
        if (member.Key == "orientation")
            grid.Orientation = OrientationKeyword(member.Value.GetString()).value_or(TMapOrientation::moOrthogonal);
        else if (member.Key == "width")
            ReadInt(member.Value, grid.Width, 0);
        else if (member.Key == "height")
            ReadInt(member.Value, grid.Height, 0);
    }
}

void TJsonMapReader::ReadTransformations(JsonValue element, TTransformations& transformations)
{
    transformations = TTransformations();
    for (JsonMember member : element.Fields()) {
        if (member.Key == "hflip")
            transformations.HFlip = member.Value.GetBool();
        else if (member.Key == "vflip")
            transformations.VFlip = member.Value.GetBool();
        else if (member.Key == "rotate")
            transformations.Rotate = member.Value.GetBool();
        else if (member.Key == "preferuntransformed")
            transformations.PreferUntransformed = member.Value.GetBool();
    }
}

// Strict, as the TSX reader converts its attributes; a missing coordinate is no offset on that axis.
void TJsonMapReader::ReadTileOffset(JsonValue element, TVector2Integer& offset)
{
    // Clears both axes first, so if "tileoffset" is written twice, an axis only the first one
    // named does not survive.
    offset = TVector2Integer::Zero();
    for (JsonMember member : element.Fields()) {
        if (member.Key == "x")
            offset.SetData(0, member.Value.GetInt32());
        else if (member.Key == "y")
            offset.SetData(1, member.Value.GetInt32());
    }
}

} // namespace tiled
