// Tilesets, embedded in the map or in a TSX file of their own, with their per-tile data.

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"
#include "tiled/FormatRules.hpp"
#include "tiled/JsonReader.hpp"
#include "tiled/Map.hpp"
#include "tiled/Numbers.hpp"
#include "tiled/Paths.hpp"
#include "tiled/Xml.hpp"

#include <optional>
#include <utility>

namespace tiled {

void TTiledMap::ReadTileset(const XmlNode& element)
{
    std::string source;
    ReadAttr(element, "source", source);
    if (!source.empty()) {
        // The map names the file relative to its own folder; it is opened as written.
        LoadExternalTileset(FSourceRoot + source);
        TTileset& tileset = FTilesets.back();
        ReadAttrInt(element, "firstgid", tileset.FirstGID, 1);
        tileset.Source = source;
        return;
    }
    TTileset& tileset = FTilesets.emplace_back();
    ReadAttrInt(element, "firstgid", tileset.FirstGID, 1);
    ReadTilesetBody(element, tileset);
}

// A map may name one file many times (a small map can name a large file hundreds of times): it
// is read once per load, and each later reference appends copies of what that reading appended,
// the tileset and the collision groups that joined the layer list, as reading it again would.
void TTiledMap::LoadExternalTileset(const std::string& fileName)
{
    const std::optional<TFileIdentity> file = IdentityOf(fileName);
    if (!file) {
        LoadTilesetFile(fileName); // raises the error that says why the file cannot be read
        return;
    }
    if (const auto read = FLoad.TilesetFiles.find(*file); read != FLoad.TilesetFiles.end()) {
        AppendCopiesOf(read->second);
        return;
    }
    TTilesetFileRead read{FTilesets.size(), FLayers.size(), 0};
    LoadTilesetFile(fileName);
    read.LayersEnd = FLayers.size();
    FLoad.TilesetFiles.emplace(*file, read);
}

void TTiledMap::AppendCopiesOf(const TTilesetFileRead& read)
{
    // Copied out first: appending may move the list, and the original with it.
    TTileset tileset = FTilesets[read.Tileset];
    FTilesets.push_back(std::move(tileset));
    const std::size_t firstCopy = FLayers.size();
    for (std::size_t i = read.FirstLayer; i < read.LayersEnd; ++i) {
        TLayer layer = FLayers[i];
        FLayers.push_back(std::move(layer));
    }
    // The copies' objects placed from templates are merged as the originals are.
    const auto copied = [&](std::size_t layer) { return layer >= read.FirstLayer && layer < read.LayersEnd; };
    const auto moved = [&](std::size_t layer) { return layer - read.FirstLayer + firstCopy; };
    for (std::size_t i = 0, n = FLoad.Instances.size(); i < n; ++i) {
        if (TTemplateInstance instance = FLoad.Instances[i]; copied(instance.Layer)) {
            instance.Layer = moved(instance.Layer);
            FLoad.Instances.push_back(instance);
        }
    }
    for (std::size_t i = 0, n = FLoad.CollisionCopies.size(); i < n; ++i) {
        if (TCollisionCopy copy = FLoad.CollisionCopies[i]; copy.Tileset == read.Tileset && copied(copy.Layer)) {
            copy.Tileset = FTilesets.size() - 1;
            copy.Layer = moved(copy.Layer);
            FLoad.CollisionCopies.push_back(copy);
        }
    }
}

void TTiledMap::LoadTilesetFile(const std::string& fileName)
{
    static constexpr TNamedFileKind tileset{"tileset", "Root element of TSX file must be <tileset>", IsJsonTilesetName};
    LoadNamedFile(
        fileName, tileset, [&](const XmlNode& root) { ReadTilesetBody(root, FTilesets.emplace_back()); },
        [&](TJsonMapReader& reader) { reader.LoadTilesetFile(fileName); });
}

void TTiledMap::ReadTilesetBody(const XmlNode& element, TTileset& tileset)
{
    std::vector<TTerrain> terrains;
    std::vector<std::pair<int32_t, TVector4Integer>> tileTerrains; // by tile id, where a tile gives them
    tileset.TileOffset = TVector2Integer::Zero();
    ReadAttr(element, "name", tileset.Name);
    ReadAttrInt(element, "tilewidth", tileset.TileWidth, 0);
    ReadAttrInt(element, "tileheight", tileset.TileHeight, 0);
    ReadAttrInt(element, "spacing", tileset.Spacing, 0);
    ReadAttrInt(element, "margin", tileset.Margin, 0);
    ReadAttrInt(element, "tilecount", tileset.TileCount, 0);
    ReadAttrInt(element, "columns", tileset.Columns, 0);
    ReadAttr(element, "class", tileset.Class);
    ReadAttrKeyword(element, "objectalignment", tileset.ObjectAlignment, TObjectAlignment::oaUnspecified,
                    ObjectAlignmentKeyword);
    ReadAttrKeyword(element, "tilerendersize", tileset.TileRenderSize, TTileRenderSize::trsTile, TileRenderSizeKeyword);
    ReadAttrKeyword(element, "fillmode", tileset.FillMode, TFillMode::fmStretch, FillModeKeyword);
    for (const XmlNode child : element.Children()) {
        const std::string_view name = child.Name();
        if (name == "grid") {
            ReadAttrKeyword(child, "orientation", tileset.Grid.Orientation, TMapOrientation::moOrthogonal,
                            OrientationKeyword);
            ReadAttrInt(child, "width", tileset.Grid.Width, 0);
            ReadAttrInt(child, "height", tileset.Grid.Height, 0);
        } else if (name == "transformations") {
            ReadAttrBool(child, "hflip", tileset.Transformations.HFlip, false);
            ReadAttrBool(child, "vflip", tileset.Transformations.VFlip, false);
            ReadAttrBool(child, "rotate", tileset.Transformations.Rotate, false);
            ReadAttrBool(child, "preferuntransformed", tileset.Transformations.PreferUntransformed, false);
        } else if (name == "tileoffset") {
            // A missing coordinate is no offset on that axis; a malformed one ends the load.
            tileset.TileOffset.SetData(0, StrToInt(child.AttributeByName("x").value_or("0")));
            tileset.TileOffset.SetData(1, StrToInt(child.AttributeByName("y").value_or("0")));
        } else if (name == "properties") {
            ReadProperties(child, tileset.Properties);
        } else if (name == "image") {
            ReadImage(child, tileset.Image);
        } else if (name == "tile") {
            TTile& tile = tileset.Tiles.emplace_back();
            if (ReadTile(child, tile))
                tileTerrains.emplace_back(tile.Id, tile.Terrain);
        } else if (name == "wangsets") {
            for (const XmlNode set : child.Children("wangset"))
                ReadWangSet(set, tileset.WangSets.emplace_back());
        } else if (name == "terraintypes") {
            for (const XmlNode type : child.Children("terrain")) {
                TTerrain& terrain = terrains.emplace_back();
                ReadAttr(type, "name", terrain.Name);
                ReadAttrInt(type, "tile", terrain.Tile, -1);
                for (const XmlNode properties : type.Children("properties"))
                    ReadProperties(properties, terrain.Properties);
            }
        }
    }
    // Terrain types (before Tiled 1.5) become the first wang set, as the editor converts them.
    if (!terrains.empty())
        tileset.WangSets.insert(tileset.WangSets.begin(), TerrainsAsWangSet(std::move(terrains), std::move(tileTerrains)));
}

void TTiledMap::ReadWangSet(const XmlNode& element, TWangSet& set)
{
    ReadAttr(element, "name", set.Name);
    ReadAttr(element, "class", set.Class);
    ReadAttr(element, "type", set.Type);
    ReadAttrInt(element, "tile", set.Tile, -1);
    // The separate corner and edge colours of before Tiled 1.5.
    std::vector<TWangColor> corners;
    std::vector<TWangColor> edges;
    for (const XmlNode child : element.Children()) {
        const std::string_view name = child.Name();
        if (name == "properties") {
            ReadProperties(child, set.Properties);
        } else if (name == "wangcolor") {
            ReadWangColor(child, set.Colors.emplace_back());
        } else if (name == "wangcornercolor") {
            ReadWangColor(child, corners.emplace_back());
        } else if (name == "wangedgecolor") {
            ReadWangColor(child, edges.emplace_back());
        } else if (name == "wangtile") {
            TWangTile& tile = set.WangTiles.emplace_back();
            ReadAttrInt(child, "tileid", tile.TileId, 0);
            ReadWangId(child.AttributeByName("wangid").value_or(std::string_view()), tile.WangId);
        }
    }
    if (!corners.empty() || !edges.empty())
        JoinOldWangColors(set, std::move(corners), std::move(edges));
}

void TTiledMap::ReadWangColor(const XmlNode& element, TWangColor& color)
{
    ReadAttr(element, "name", color.Name);
    ReadAttr(element, "class", color.Class);
    ReadAttrColor(element, "color", color.Color, 0);
    ReadAttrInt(element, "tile", color.Tile, -1);
    ReadAttrFloat(element, "probability", color.Probability, 1.0f);
    for (const XmlNode child : element.Children("properties"))
        ReadProperties(child, color.Properties);
}

// Eight comma-separated colour indices since Tiled 1.5; one number of eight 4-bit indices before.
// A piece that is no index is none.
void TTiledMap::ReadWangId(std::string_view text, std::array<uint8_t, 8>& id)
{
    id = {};
    if (text.find(',') == std::string_view::npos) {
        int32_t bits = 0;
        if (TryStrToInt(text, bits))
            id = WangIdOfNibbles(static_cast<uint32_t>(bits));
        return;
    }
    for (std::size_t i = 0; i < id.size() && !text.empty(); ++i) {
        const std::size_t comma = text.find(',');
        int32_t index = 0;
        if (TryStrToInt(text.substr(0, comma), index))
            id[i] = WangColorIndex(index);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
}

bool TTiledMap::ReadTile(const XmlNode& element, TTile& tile)
{
    ReadAttrInt(element, "id", tile.Id, 0);
    const bool terrain = ReadAttrVector4(element, "terrain", tile.Terrain);
    ReadAttrFloat(element, "probability", tile.Probability, 0.0f);
    // "type" up to Tiled 1.8, "class" after it.
    if (!ReadAttr(element, "type", tile.Type_))
        ReadAttr(element, "class", tile.Type_);
    ReadAttrInt(element, "x", tile.ImageRect.Left, 0);
    ReadAttrInt(element, "y", tile.ImageRect.Top, 0);
    ReadAttrInt(element, "width", tile.ImageRect.Width, 0);
    ReadAttrInt(element, "height", tile.ImageRect.Height, 0);
    for (const XmlNode child : element.Children()) {
        const std::string_view name = child.Name();
        if (name == "properties") {
            ReadProperties(child, tile.Properties);
        } else if (name == "image") {
            ReadImage(child, tile.Image);
        } else if (name == "animation") {
            ReadAnimation(child, tile.Animation);
        } else if (name == "objectgroup") {
            // The collision group joins the map's layers too, where the tileset stands.
            ReadObjectGroup(child);
            FLayers.back().IsTileCollisionGroup = true;
            tile.ObjectGroup.push_back(FLayers.back());
            // The tile being read is the last of the last tileset.
            const TTileset& tileset = FTilesets.back();
            NoteCollisionCopy(FTilesets.size() - 1, tileset.Tiles.size() - 1, tile.ObjectGroup.size() - 1,
                              FLayers.size() - 1);
        }
    }
    return terrain;
}

void TTiledMap::ReadAnimation(const XmlNode& element, std::vector<TFrame>& frames)
{
    for (const XmlNode child : element.Children("frame")) {
        TFrame& frame = frames.emplace_back();
        ReadAttrInt(child, "tileid", frame.TileId, 0);
        ReadAttrInt(child, "duration", frame.Duration, 0);
    }
}

} // namespace tiled
