#pragma once
// The map document: a TMX or JSON map file and the tileset files it names, read into the map model.

#include "tiled/Addressing.hpp"
#include "tiled/Model.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <map>
#include <utility>
#include <vector>

namespace tiled {

class XmlNode;
class TDataDecoder;

// The map's values beyond the ones every reader of the format has always had: its hexagonal and
// staggered geometry and what the editor writes about the document. One record, so that a reader
// sets them and a writer prints them in one place.
struct TMapParameters {
    int32_t HexSideLength = 0;
    TStaggerAxis StaggerAxis = TStaggerAxis::saY;
    TStaggerIndex StaggerIndex = TStaggerIndex::siOdd;
    std::string Class;
    float ParallaxOriginX = 0.0f;
    float ParallaxOriginY = 0.0f;
    int32_t NextLayerId = 0;
    int32_t NextObjectId = 0;
    std::string TiledVersion;
};

// A file on the system: its device and inode numbers.
using TFileIdentity = std::pair<uint64_t, uint64_t>;

class TTiledMap {
public:
    TTiledMap() = default;
    virtual ~TTiledMap() = default;
    TTiledMap(const TTiledMap&) = delete;
    TTiledMap& operator=(const TTiledMap&) = delete;

    // Marks the map inactive; its contents stay as they are.
    void Reset() { FActive = false; }

    // Reads the TMX file into this map, replacing the lists it held. Raises on any failure; the
    // map is then inactive and keeps what was read before the error.
    void LoadFromTMX(const std::string& fileName);
    // The same for a map the Tiled editor saved as JSON (.tmj): the same model, defaults and
    // state rules as LoadFromTMX gives the same map saved as TMX.
    void LoadFromJSON(const std::string& fileName);

    // The tileset that owns the global tile id `gid` (flags already cleared): the tileset before
    // the first one whose FirstGID exceeds `gid`, or the last one. Null when no tileset owns it
    // (no tilesets, or `gid` below the first FirstGID). The pointer stays valid until the next load.
    const TTileset* GIDToTileset(uint32_t gid) const;
    // GIDToTileset's result for `gid` and the widest run of gids around it that share it, so
    // that a renderer walks the list again only when a cell leaves the run.
    TGIDRange GIDToTilesetRange(uint32_t gid) const;

    std::vector<TLayer>& Layers() { return FLayers; }
    const std::vector<TLayer>& Layers() const { return FLayers; }
    const std::vector<TProperty>& Properties() const { return FProperties; }
    std::vector<TTileset>& Tilesets() { return FTilesets; }
    const std::vector<TTileset>& Tilesets() const { return FTilesets; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    int32_t TileWidth() const { return FTileWidth; }
    int32_t TileHeight() const { return FTileHeight; }
    TMapRenderOrder RenderOrder() const { return FRenderOrder; }
    TMapOrientation Orientation() const { return FOrientation; }
    // The map's "infinite" attribute: its tile layers keep their cells in chunks.
    bool Infinite() const { return FInfinite; }
    bool Active() const { return FActive; }
    // Read by tools that show the whole document; the viewer itself has no use for them.
    const std::string& Version() const { return FVersion; }
    uint32_t BackgroundColor() const { return FBackgroundColor; }
    const std::string& SourceRoot() const { return FSourceRoot; }
    const TMapParameters& Parameters() const { return FParameters; }
    int32_t HexSideLength() const { return FParameters.HexSideLength; }
    TStaggerAxis StaggerAxis() const { return FParameters.StaggerAxis; }
    TStaggerIndex StaggerIndex() const { return FParameters.StaggerIndex; }

private:
    friend class TJsonMapReader;

    // Where the first reading of an external tileset file in this load put what it appended:
    // the tileset, and the tiles' collision groups [FirstLayer, LayersEnd) in the layer list.
    struct TTilesetFileRead {
        std::size_t Tileset = 0;
        std::size_t FirstLayer = 0;
        std::size_t LayersEnd = 0;
    };

    void ReadMapDocument(const std::string& fileName);
    void ReadTileset(const XmlNode& element);
    // Reads the file the first time this load names it; copies what that reading appended after.
    void LoadExternalTileset(const std::string& fileName);
    void AppendCopiesOf(const TTilesetFileRead& read);
    // A TSX file, or a JSON tileset file (.tsj, .json) read by the JSON reader.
    void LoadTilesetFile(const std::string& fileName);
    void ReadTilesetBody(const XmlNode& element, TTileset& tileset);
    void ReadTile(const XmlNode& element, TTile& tile);
    void ReadAnimation(const XmlNode& element, std::vector<TFrame>& frames);
    // Appends a layer of `type` with the attributes every kind of layer has: name, opacity,
    // visibility and offsets.
    TLayer& AppendLayer(const XmlNode& element, TLayerType type);
    void ReadLayerOfAnyKind(const XmlNode& element, int32_t parent, int depth);
    void ReadGroup(const XmlNode& element, int depth);
    void ReadLayer(const XmlNode& element);
    // `expectedCells`: how many cells the data should hold by the map's size (0: not known).
    // Returns the cells decoded so far, `decodedBefore` (those of the layer's earlier `data`
    // children) included: together they are bounded.
    std::size_t ReadData(const XmlNode& element, TData& data, std::size_t expectedCells = 0,
                         std::size_t decodedBefore = 0);
    void ReadChunk(const XmlNode& element, TDataDecoder& decoder, TChunk& chunk);
    void ReadImage(const XmlNode& element, TImage& image);
    void ReadObjectGroup(const XmlNode& element);
    void ReadObject(const XmlNode& element, TTiledObject& object);
    void ReadText(const XmlNode& element, TText& text);
    void ParsePoints(std::string_view text, std::vector<TPoint2f>& points);
    void ReadImageLayer(const XmlNode& element);
    void ReadProperties(const XmlNode& element, std::vector<TProperty>& list);
    void ReadProperty(const XmlNode& element, TProperty& property);

    std::string FVersion;
    TMapOrientation FOrientation = TMapOrientation::moOrthogonal;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FTileWidth = 0;
    int32_t FTileHeight = 0;
    uint32_t FBackgroundColor = 0;
    TMapRenderOrder FRenderOrder = TMapRenderOrder::mroRightDown;
    bool FInfinite = false;
    std::string FSourceRoot;
    std::vector<TTileset> FTilesets;
    std::vector<TProperty> FProperties;
    std::vector<TLayer> FLayers;
    bool FActive = false;
    TMapParameters FParameters;
    // The external tileset files read during the current load, whatever their format, by the
    // file itself (device and inode), so that every spelling of its name finds it.
    std::map<TFileIdentity, TTilesetFileRead> FTilesetFiles;
};

} // namespace tiled
