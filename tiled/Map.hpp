#pragma once
// The map document: a TMX or JSON map file and the tileset files it names, read into the map model.

#include "tiled/Addressing.hpp"
#include "tiled/Decompressors.hpp"
#include "tiled/JsonDocuments.hpp"
#include "tiled/Model.hpp"
#include "tiled/Paths.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tiled {

class XmlNode;
class TDataDecoder;
class TJsonMapReader;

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

// Everything a map file puts in the map document: what a load replaces, and what a load that
// finds no map in its file leaves as it was.
struct TMapContents {
    std::string FVersion;
    TMapOrientation FOrientation = TMapOrientation::moOrthogonal;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FTileWidth = 0;
    int32_t FTileHeight = 0;
    uint32_t FBackgroundColor = 0;
    TMapRenderOrder FRenderOrder = TMapRenderOrder::mroRightDown;
    bool FInfinite = false;
    std::vector<TTileset> FTilesets;
    std::vector<TProperty> FProperties;
    std::vector<TLayer> FLayers;
    TMapParameters FParameters;
};

class TTiledMap : private TMapContents {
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

    // A template file named during this load, read once the map is read.
    struct TTemplateFile {
        std::string FileName; // as opened: the naming file's folder, then the name it writes
        bool Read = false;
        TTiledObject Object;
        // The tilesets of its tile, each a file of its own.
        struct TTilesetRef {
            int32_t FirstGID = 0;
            std::string FileName;
        };
        std::vector<TTilesetRef> Tilesets;
    };
    // Which of the values a template gives an object were written by the object itself.
    enum TObjectGiven : uint16_t {
        ogName = 1 << 0,
        ogType = 1 << 1,
        ogRotation = 1 << 2,
        ogGid = 1 << 3,
        ogVisible = 1 << 4,
        ogShape = 1 << 5,
        ogText = 1 << 6,
        ogImage = 1 << 7,
    };
    // An object placed from a template, at Objects[Object] of the layer at Layer.
    struct TTemplateInstance {
        std::size_t Layer = 0;
        std::size_t Object = 0;
        std::size_t Template = 0;
        uint16_t Given = 0;
    };
    // A tile's copy of a collision group holding such objects, copied again once they are merged.
    struct TCollisionCopy {
        std::size_t Tileset = 0;
        std::size_t Tile = 0;
        std::size_t Group = 0;
        std::size_t Layer = 0;
    };
    // What one load keeps while it reads; emptied before and after it.
    struct TLoadState {
        // The external tileset files read, whatever their format, by the file itself (device
        // and inode), so that every spelling of a name finds it.
        std::map<TFileIdentity, TTilesetFileRead> TilesetFiles;
        // The folder of the file being read, which the names it writes are relative to.
        std::string Folder;
        std::map<std::string, std::size_t, std::less<>> TemplateNames;
        std::map<TFileIdentity, std::size_t> TemplateFiles;
        std::vector<TTemplateFile> Templates;
        std::vector<TTemplateInstance> Instances;
        std::vector<TCollisionCopy> CollisionCopies;
    };

    // The state rules every load keeps: inactive at once, the source root set before the file is
    // opened, running out of memory reported naming the file, templates merged once the whole
    // map is read, active only once all of it has been.
    void Load(const std::string& fileName, void (*read)(TTiledMap& map, const std::string& fileName));
    void ReadMapDocument(const std::string& fileName);
    void ReadTileset(const XmlNode& element);
    // Reads the file the first time this load names it; copies what that reading appended after.
    void LoadExternalTileset(const std::string& fileName);
    void AppendCopiesOf(const TTilesetFileRead& read);
    // What a file a map names is: the root element of its XML form, the message where the root
    // is another, and the names that mark its JSON form.
    struct TNamedFileKind {
        const char* XmlRoot;
        const char* RootError;
        bool (*IsJsonName)(std::string_view fileName);
    };
    // The one loader of the files a map names, tilesets and templates: only a regular file is
    // read, JSON by its name and XML otherwise, the XML root checked; the names the file writes
    // are relative to its own folder meanwhile, and running out of memory names it.
    void LoadNamedFile(const std::string& fileName, const TNamedFileKind& kind,
                       const std::function<void(const XmlNode&)>& readXml,
                       const std::function<void(TJsonMapReader&)>& readJson);
    // A TSX file, or a JSON tileset file (.tsj, .json) read by the JSON reader.
    void LoadTilesetFile(const std::string& fileName);
    void ReadTilesetBody(const XmlNode& element, TTileset& tileset);
    // Returns whether the tile gives its corners' terrains.
    bool ReadTile(const XmlNode& element, TTile& tile);
    void ReadWangSet(const XmlNode& element, TWangSet& set);
    void ReadWangColor(const XmlNode& element, TWangColor& color);
    static void ReadWangId(std::string_view text, std::array<uint8_t, 8>& id);
    void ReadAnimation(const XmlNode& element, std::vector<TFrame>& frames);
    void ReadLayerOfAnyKind(const XmlNode& element, int32_t parent, int depth);
    void ReadGroup(const XmlNode& element, int depth);
    // Appends a layer of `type` with the attributes every kind of layer has: name, opacity,
    // visibility, offsets and the rest.
    TLayer& AppendLayer(const XmlNode& element, TLayerType type);
    void ReadLayer(const XmlNode& element);
    // `expectedCells`: how many cells the data should hold by the map's size (0: not known).
    // Returns the cells decoded so far, `decodedBefore` (those of the layer's earlier `data`
    // children) included: together they are bounded.
    std::size_t ReadData(const XmlNode& element, TData& data, std::size_t expectedCells = 0,
                         std::size_t decodedBefore = 0);
    void ReadChunk(const XmlNode& element, TDataDecoder& decoder, TChunk& chunk);
    void ReadImage(const XmlNode& element, TImage& image);
    void ReadObjectGroup(const XmlNode& element);
    // Returns which of the values a template gives the object it wrote itself (TObjectGiven).
    uint16_t ReadObject(const XmlNode& element, TTiledObject& object);
    void ReadText(const XmlNode& element, TText& text);
    void ParsePoints(std::string_view text, std::vector<TPoint2f>& points);
    void ReadImageLayer(const XmlNode& element);
    void ReadProperties(const XmlNode& element, std::vector<TProperty>& list);
    void ReadProperty(const XmlNode& element, TProperty& property);
    // `depth`: how many classes hold this one, itself included.
    void AppendClassValue(const XmlNode& element, std::string& out, int depth);

    // Templates. An object of the layer at `layer` that names one is kept for the merge.
    void NoteTemplateInstance(std::size_t layer, std::size_t object, uint16_t given);
    // The layer just read into a tile's collision group, copied again after the merge.
    void NoteCollisionCopy(std::size_t tileset, std::size_t tile, std::size_t group, std::size_t layer);
    // The layers [begin, end) moved as std::rotate(begin, middle, end) moves them.
    void LayersRotated(std::size_t begin, std::size_t middle, std::size_t end);
    // The layers from `firstLayer` on and the tilesets from `firstTileset` on were removed.
    void ReadRemoved(std::size_t firstLayer, std::size_t firstTileset);
    void MergeTemplates();
    // The template file, read the first time it is asked for.
    const TTemplateFile& TemplateFile(std::size_t index);
    int32_t TemplateGIDInMap(std::size_t index);
    // A TX file, or a JSON template file (.tj, .json) read by the JSON reader.
    void LoadTemplateFile(TTemplateFile& file);
    void ReadTemplate(const XmlNode& element, TTemplateFile& file);
    // The map's first gid of the tileset file a template names, the file appended where the map
    // has none.
    int32_t MapFirstGID(const std::string& tilesetFile);

    std::string FSourceRoot;
    bool FActive = false;
    TLoadState FLoad;
    // What this map's loads make once for all that follow: the JSON documents with their
    // parsers' buffers, the layer data's decompressors.
    TJsonDocuments FJsonDocuments;
    TDecompressors FDecompressors;
};

} // namespace tiled
