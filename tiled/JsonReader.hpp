#pragma once
// The reader of the maps and tilesets the Tiled editor saves as JSON (.tmj, .tsj, .json). It
// fills a TTiledMap with the very model the TMX reader builds from the same map saved as TMX:
// same fields, defaults, list order and errors, one reader per kind of JSON object.
//
// simdjson is fast here only when each object's members are read once, in file order, and the
// editor writes them in alphabetical order: "data" before "encoding" and "type", "layers" before
// "tilesets", "type" last but one. So every reader reads its members as they come and settles what
// depends on a later one (the root check, a layer's kind, a tileset that turns out to be a
// reference) at the object's end.

#include "tiled/Decode.hpp"
#include "tiled/Json.hpp"
#include "tiled/Map.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tiled {

class TJsonMapReader {
public:
    explicit TJsonMapReader(TTiledMap& map) : FMap(map) {}

    // LoadFromJSON's work once `map` is inactive and its source root set: the file, the map's
    // members read into it, and the root check, which puts back what it held where the file
    // holds no map.
    static void LoadMap(TTiledMap& map, const std::string& fileName);
    // Appends one tileset read from the root of a JSON tileset file, named by a map of either
    // format. Its tiles' collision groups are appended to the map's layers.
    void LoadTilesetFile(const std::string& fileName);
    // Fills `file` from a JSON template file: its object and the tileset files it names.
    void LoadTemplateFile(TTiledMap::TTemplateFile& file);

private:
    // The types of the properties written in the older name -> value form, which an object gives
    // in "propertytypes", before or after its "properties"; applied at the object's end.
    class TPropertyTypes {
    public:
        void Read(JsonValue element);
        void ApplyTo(std::vector<TProperty>& list) const;

    private:
        std::vector<std::pair<std::string, std::string>> FTypes;
    };

    // Which members of a tileset, tile or image layer made its image: the model has an image only
    // where the TMX file of the same map has an `image` element.
    struct TImageKeys {
        bool Named = false; // "image"
        bool TransGiven = false;
    };

    // A "data" member of a layer or chunk: numbers are cells read at once, a string is Base64 text
    // decoded once the layer's encoding and compression, written after it, are known.
    struct TDataMember {
        JsonValue Value; // kept for messages
        std::string_view Text;
    };

    // What a layer holds besides the model's fields until its "type", written after them, is known.
    struct TLayerParts {
        bool HasType = false;
        bool HasLayers = false; // "layers": its children follow it in the map's list
        std::string_view Type;
        TDataMember Data;
        std::vector<TDataMember> ChunkData; // one per chunk of the layer's data
        std::size_t NumberCells = 0; // cells read as numbers, "data" and chunks together, for the limit
        int32_t Width = 0; // the layer's own size: how many cells to expect, sizing buffers only
        int32_t Height = 0;
        std::string_view Encoding;
        std::string_view Compression;
        bool DrawOrderGiven = false;
        TImageKeys Image;
        TPropertyTypes Types;
    };

    // The older forms of a tileset's per-tile data (before Tiled 1.2): properties and their types
    // by tile id, merged into the tiles at the tileset's end.
    struct TTilesetParts {
        bool OldTiles = false; // "tiles" as an object keyed by id
        std::vector<std::pair<int32_t, std::vector<TProperty>>> TileProperties;
        std::vector<std::pair<int32_t, TPropertyTypes>> TilePropertyTypes;
        TImageKeys Image;
        TPropertyTypes Types;
        // Terrain types (before Tiled 1.5) and the tiles' corner terrains, for the wang set they become.
        std::vector<TTerrain> Terrains;
        std::vector<std::pair<int32_t, TVector4Integer>> TileTerrains;
    };

    // A number in a field where the TMX reader takes a default for text that does not convert:
    // the default, too, for a number that does not fit (a fraction, out of range).
    static void ReadInt(JsonValue value, int32_t& target, int32_t def);
    static void ReadFloat(JsonValue value, float& target, float def);
    // The members that make an image ("image", "imagewidth", "imageheight", "transparentcolor");
    // false for any other member.
    static bool ReadImageMember(JsonMember& member, TImage& image, TImageKeys& keys);
    static void FinishImage(TImage& image, const TImageKeys& keys);

    void ReadMap(JsonValue root);
    void ReadTileset(JsonValue element);
    void ReadTilesetMember(JsonMember& member, TTileset& tileset, TTilesetParts& parts);
    void FinishTileset(TTileset& tileset, TTilesetParts& parts);
    void ReadTiles(JsonValue element, TTileset& tileset, TTilesetParts& parts);
    // Returns whether the tile gives its corners' terrains.
    bool ReadTile(JsonValue element, TTile& tile);
    void ReadWangSet(JsonValue element, TWangSet& set);
    void ReadWangColor(JsonValue element, TWangColor& color);
    void ReadTerrainType(JsonValue element, TTerrain& terrain);
    // A collision group just read into `tile`, one of the last tileset's.
    void NoteCollisionCopy(const TTile& tile);
    void SortTilesById(TTileset& tileset);
    void ReadTerrain(JsonValue element, TVector4Integer& terrain);
    void ReadAnimation(JsonValue element, std::vector<TFrame>& frames);
    void ReadTileOffset(JsonValue element, TVector2Integer& offset);
    void ReadGrid(JsonValue element, TTilesetGrid& grid);
    void ReadTransformations(JsonValue element, TTransformations& transformations);
    // A layer of any kind, told by its "type"; a tile's collision group is an object group
    // whatever its "type" says.
    enum class TLayerOf { Map, Tile };
    // `parent`: the index of the group holding the layer, -1 for none; `depth`: how many hold it.
    void ReadLayer(JsonValue element, TLayerOf owner, int32_t parent = -1, int depth = 0);
    void FinishLayer(JsonValue element, TLayerOf owner, std::size_t index, TLayerParts& parts);
    // Removes the layers from `first` on, read for an object that proved to hold none.
    void DropLayersFrom(std::size_t first);
    static void ReadDataMember(JsonValue& value, TDataMember& member, std::vector<int32_t>& cells,
                               std::size_t& numberCells);
    void ReadChunks(JsonValue element, TData& data, TLayerParts& parts);
    void ReadData(TLayerParts& parts, TData& data);
    static void DecodeDataMember(TDataMember& member, TDataDecoder& decoder, bool base64, std::size_t expectedCells,
                                 std::vector<int32_t>& cells);
    // Returns which of the values a template gives the object it wrote itself.
    uint16_t ReadObject(JsonValue element, TTiledObject& object);
    void ReadText(JsonValue element, TText& text);
    void ReadPoints(JsonValue element, std::vector<TPoint2f>& points);
    void ReadProperties(JsonValue element, std::vector<TProperty>& list);
    void ReadProperty(JsonValue element, TProperty& property);
    // The collision groups that the last tileset appended to the map's layers, from `first` on,
    // move before the map's own layers, where the TMX file of the same map has them: its tilesets
    // come first, while a JSON map's "layers" come before its "tilesets".
    void MoveCollisionGroups(std::size_t first);

    // Whether the root of a document whose walk failed is a map, by a look at it.
    static bool RootIsMap(JsonDocument& document);

    TTiledMap& FMap;
    std::size_t FCollisionGroupsEnd = 0;
    // What the root check needs, as the map's members go by.
    struct {
        bool HasType = false;
        bool TypeIsMap = false;
        bool HasLayers = false;
    } FRoot;
};

} // namespace tiled
