// Tilesets, embedded in the map or in a TSX file of their own, with their per-tile data.

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"
#include "tiled/JsonReader.hpp"
#include "tiled/Map.hpp"
#include "tiled/Numbers.hpp"
#include "tiled/Paths.hpp"
#include "tiled/Xml.hpp"

#include <optional>
#include <sys/stat.h>

namespace tiled {
namespace {

// The file a name stands for, however the name is spelled ("a.tsx", "./a.tsx", a link to it).
std::optional<TFileIdentity> IdentityOf(const std::string& fileName)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return std::nullopt;
    return TFileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

} // namespace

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
    const std::optional<TFileIdentity> file = IdentityOf(NativePath(fileName));
    if (!file) {
        LoadTilesetFile(fileName); // raises the error that says why the file cannot be read
        return;
    }
    if (const auto read = FTilesetFiles.find(*file); read != FTilesetFiles.end()) {
        AppendCopiesOf(read->second);
        return;
    }
    TTilesetFileRead read{FTilesets.size(), FLayers.size(), 0};
    LoadTilesetFile(fileName);
    read.LayersEnd = FLayers.size();
    FTilesetFiles.emplace(*file, read);
}

void TTiledMap::AppendCopiesOf(const TTilesetFileRead& read)
{
    // Copied out first: appending may move the list, and the original with it.
    TTileset tileset = FTilesets[read.Tileset];
    FTilesets.push_back(std::move(tileset));
    for (std::size_t i = read.FirstLayer; i < read.LayersEnd; ++i) {
        TLayer layer = FLayers[i];
        FLayers.push_back(std::move(layer));
    }
}

void TTiledMap::LoadTilesetFile(const std::string& fileName)
{
    ReadNamingMemoryFailure(fileName, [&] {
        if (IsJsonTilesetName(fileName)) {
            TJsonMapReader(*this).LoadTilesetFile(fileName);
            return;
        }
        XmlDocument document;
        document.LoadFromFile(NativePath(fileName));
        const XmlNode root = document.Root();
        if (!root || root.Name() != "tileset")
            throw FormatError("Root element of TSX file must be <tileset>");
        ReadTilesetBody(root, FTilesets.emplace_back());
    });
}

void TTiledMap::ReadTilesetBody(const XmlNode& element, TTileset& tileset)
{
    tileset.TileOffset = TVector2Integer::Zero();
    ReadAttr(element, "name", tileset.Name);
    ReadAttrInt(element, "tilewidth", tileset.TileWidth, 0);
    ReadAttrInt(element, "tileheight", tileset.TileHeight, 0);
    ReadAttrInt(element, "spacing", tileset.Spacing, 0);
    ReadAttrInt(element, "margin", tileset.Margin, 0);
    ReadAttrInt(element, "tilecount", tileset.TileCount, 0);
    ReadAttrInt(element, "columns", tileset.Columns, 0);
    for (const XmlNode child : element.Children()) {
        const std::string_view name = child.Name();
        if (name == "tileoffset") {
            // A missing coordinate is no offset on that axis; a malformed one ends the load.
            tileset.TileOffset.SetData(0, StrToInt(child.AttributeByName("x").value_or("0")));
            tileset.TileOffset.SetData(1, StrToInt(child.AttributeByName("y").value_or("0")));
        } else if (name == "properties") {
            ReadProperties(child, tileset.Properties);
        } else if (name == "image") {
            ReadImage(child, tileset.Image);
        } else if (name == "tile") {
            ReadTile(child, tileset.Tiles.emplace_back());
        }
    }
}

void TTiledMap::ReadTile(const XmlNode& element, TTile& tile)
{
    ReadAttrInt(element, "id", tile.Id, 0);
    ReadAttrVector4(element, "terrain", tile.Terrain);
    ReadAttrFloat(element, "probability", tile.Probability, 0.0f);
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
        }
    }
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
