#pragma once
// The in-memory form of a loaded map: its enumerations and records. Records are plain values:
// copying one copies everything it holds.

#include "tiled/Geometry.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tiled {

class XmlNode;

enum class TEncodingType : uint8_t { etNone, etBase64, etCSV };
enum class TCompressionType : uint8_t { ctNone, ctGZip, ctZLib, ctZstd };
enum class TObjectsDrawOrder : uint8_t { odoIndex, odoTopDown };
enum class TTileObjectPrimitive : uint8_t { topEllipse, topPoligon, topPolyLine, topPoint, topText, topRectangle };
enum class TLayerType : uint8_t { ltLayer, ltObjectGroup, ltImageLayer, ltGroup };
enum class TMapOrientation : uint8_t { moOrthogonal, moIsometric, moStaggered, moHexagonal };
enum class TMapRenderOrder : uint8_t { mroRightDown, mroRightUp, mroLeftDown, mroLeftUp };
// Staggered and hexagonal maps: which axis is staggered, and whether its odd or even rows (or
// columns) are the shifted ones.
enum class TStaggerAxis : uint8_t { saY, saX };
enum class TStaggerIndex : uint8_t { siOdd, siEven };
// Where a tile object's tile is anchored on the object's position ("objectalignment");
// oaUnspecified leaves it to the map's orientation.
enum class TObjectAlignment : uint8_t {
    oaUnspecified,
    oaTopLeft,
    oaTop,
    oaTopRight,
    oaLeft,
    oaCenter,
    oaRight,
    oaBottomLeft,
    oaBottom,
    oaBottomRight
};
// The size a tileset's tiles are drawn at ("tilerendersize"): their own, or the map's grid cell.
enum class TTileRenderSize : uint8_t { trsTile, trsGrid };
// How a tile drawn at another size than its own fills it ("fillmode").
enum class TFillMode : uint8_t { fmStretch, fmPreserveAspectFit };
enum class THorizontalAlignment : uint8_t { haLeft, haCenter, haRight, haJustify };
enum class TVerticalAlignment : uint8_t { vaTop, vaCenter, vaBottom };

struct TVector2Integer {
    std::array<int32_t, 2> Data{};

    std::string ToString() const;
    static TVector2Integer Zero() { return {}; }

private:
    friend class TTiledMap;
    friend class TJsonMapReader;
    friend struct TVectorAccess; // lets the tests reach the setter
    // Raises std::out_of_range for an index the vector does not have.
    void SetData(uint8_t index, int32_t value) { Data.at(index) = value; }
};

struct TVector4Integer {
    std::array<int32_t, 4> Data{};

    std::string ToString() const;
    static TVector4Integer Zero() { return {}; }

private:
    friend bool ReadAttrVector4(const XmlNode&, std::string_view, TVector4Integer&);
    friend class TJsonMapReader;
    friend struct TVectorAccess;
    void SetData(uint8_t index, int32_t value) { Data.at(index) = value; }
};

struct TProperty {
    std::string Name;
    // A class-valued property's members, nested classes included, as compact JSON text.
    std::string Value;
    std::string AType;
    // The custom type of a class or enum property ("propertytype"); empty for the plain types.
    std::string PropertyType;
};

// A piece of an infinite map's layer: Width x Height cells whose top-left cell is at column X,
// row Y of the map (tile units, negative to the left of and above the origin).
struct TChunk {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // The cells as read, row after row, like TData::Data; not padded or cut to Width x Height.
    std::vector<int32_t> Data;
};

struct TData {
    TEncodingType Encoding = TEncodingType::etNone;
    TCompressionType Compression = TCompressionType::ctNone;
    // One entry per cell, row after row; each keeps the cell's 32-bit pattern, flags included.
    std::vector<int32_t> Data;
    // The `chunk` children, in document order; an infinite map keeps its cells here only.
    std::vector<TChunk> Chunks;
};

struct TImage {
    std::string Format;
    std::string Source;
    uint32_t Trans = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TData Data;
};

// What a text object shows and how; the initial values are the Tiled editor's defaults, which
// hold wherever a file leaves an attribute out.
struct TText {
    std::string Text;
    std::string FontFamily = "sans-serif";
    int32_t PixelSize = 16;
    bool Wrap = false;
    uint32_t Color = 0xFF000000u; // ARGB
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    bool Kerning = true;
    THorizontalAlignment HAlign = THorizontalAlignment::haLeft;
    TVerticalAlignment VAlign = TVerticalAlignment::vaTop;
};

struct TTiledObject {
    int32_t Id = 0;
    std::string Name;
    std::string Type_;
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    float Rotation = 0.0f;
    int32_t GId = 0;
    bool Visible = false;
    std::vector<TProperty> Properties;
    std::vector<TPoint2f> Points;
    TTileObjectPrimitive Primitive = TTileObjectPrimitive::topEllipse;
    TImage Image;
    // The template file the object was placed from, as written (relative to the file naming it);
    // what the object takes from it is merged in once the map is read.
    std::string Template;
    // A text object's text; meaningful where Primitive is topText.
    TText Text;
};

struct TLayer {
    std::string Name;
    float Opacity = 0.0f;
    bool Visible = false;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    std::vector<TProperty> Properties;
    TData Data;
    bool IsLayerAnObjectGroup = false;
    uint32_t Color = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TObjectsDrawOrder DrawOrder = TObjectsDrawOrder::odoIndex;
    std::vector<TTiledObject> Objects;
    TLayerType LayerType = TLayerType::ltLayer;
    TImage Image;
    int32_t Id = 0;
    std::string Class;
    // ARGB; 0 when the file gives none, which tints nothing.
    uint32_t TintColor = 0;
    float ParallaxX = 0.0f;
    float ParallaxY = 0.0f;
    bool Locked = false;
    // The offsets as written, fractions included (OffsetX and OffsetY keep the integer rule).
    float ExactOffsetX = 0.0f;
    float ExactOffsetY = 0.0f;
    // The index in the map's layer list of the group holding this layer; -1 at the top level.
    int32_t Parent = -1;
    // A tile's collision group that joined the map's layer list: no layer of the map itself.
    bool IsTileCollisionGroup = false;
    // Image layers: the image repeats across the whole map along that axis.
    bool RepeatX = false;
    bool RepeatY = false;
    // The colour an object group's shapes are drawn in ("color", read for every kind), ARGB; 0
    // where the file gives none.
    uint32_t ObjectColor = 0;

    // Appends an object with every field at its initial value; returns its index.
    int32_t NewTiledObject();
};

// Whether the layer at `index` is shown: it and every group above it are visible, as the editor
// has it. A `Parent` that is not an earlier layer of the list counts as none.
bool ShownWithItsGroups(const std::vector<TLayer>& layers, std::size_t index);

struct TFrame {
    int32_t TileId = 0;
    int32_t Duration = 0;
};

struct TTile {
    int32_t Id = 0;
    TVector4Integer Terrain;
    float Probability = 0.0f;
    std::vector<TProperty> Properties;
    TImage Image;
    std::vector<TLayer> ObjectGroup;
    std::vector<TFrame> Animation;
    // "type" (Tiled 1.8 and before) or "class" (1.9 and after).
    std::string Type_;
    // The part of the tile's own image it shows (Tiled 1.9); Width and Height 0 for the whole image.
    TIntRect ImageRect;
};

struct TTerrain {
    std::string Name;
    int32_t Tile = 0;
    std::vector<TProperty> Properties;
};

// The grid on which a tileset's tiles are snapped in the editor (`grid`).
struct TTilesetGrid {
    TMapOrientation Orientation = TMapOrientation::moOrthogonal;
    int32_t Width = 0;
    int32_t Height = 0;
};

// How the editor may turn the tileset's tiles when it places them (`transformations`).
struct TTransformations {
    bool HFlip = false;
    bool VFlip = false;
    bool Rotate = false;
    bool PreferUntransformed = false;
};

struct TWangColor {
    std::string Name;
    std::string Class;
    uint32_t Color = 0; // ARGB
    int32_t Tile = -1;
    float Probability = 1.0f;
    std::vector<TProperty> Properties;
};

// One tile's colours: edges and corners clockwise from the top edge (top, top-right, right,
// bottom-right, bottom, bottom-left, left, top-left), each a colour index from 1, 0 for none.
struct TWangTile {
    int32_t TileId = 0;
    std::array<uint8_t, 8> WangId{};
};

struct TWangSet {
    std::string Name;
    std::string Class;
    std::string Type; // "corner", "edge" or "mixed"
    int32_t Tile = -1;
    std::vector<TProperty> Properties;
    std::vector<TWangColor> Colors;
    std::vector<TWangTile> WangTiles;
};

// How many tiles fit along one side of a tileset image, by the rule the Tiled editor uses: the
// margin once before the first tile, the spacing only between tiles. A tile size of 0 counts none.
inline int32_t TilesThatFit(int32_t imageExtent, int32_t tileExtent, int32_t margin, int32_t spacing)
{
    const int64_t step = int64_t{tileExtent} + spacing;
    if (tileExtent == 0 || step == 0)
        return 0;
    return static_cast<int32_t>((int64_t{imageExtent} - margin + spacing) / step);
}

// The fields of a tileset that place its tiles in its image.
struct TTileGeometry {
    int32_t FirstGID = 0;
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t Spacing = 0;
    int32_t Margin = 0;
    int32_t Columns = 0;

    // The top-left corner of the tile with local index `localIndex` in the tileset image, worked out
    // in 64 bits, which hold it for every value the fields can have. Columns must be positive.
    struct TCorner {
        int64_t Left = 0;
        int64_t Top = 0;
    };
    TCorner TileCorner(int32_t localIndex) const
    {
        const int64_t column = localIndex % Columns;
        const int64_t row = localIndex / Columns;
        return {column * (int64_t{TileWidth} + Spacing) + Margin, row * (int64_t{TileHeight} + Spacing) + Margin};
    }

    // The source rectangle of the tile with local index `localIndex` in the tileset image.
    // Without columns there are no rectangles: the result is then all zeros.
    TIntRect ChunkRenderRect(int32_t localIndex) const
    {
        if (Columns <= 0)
            return {};
        const TCorner corner = TileCorner(localIndex);
        // Absurd sizes from a malformed file wrap like 32-bit arithmetic instead of overflowing.
        return {static_cast<int32_t>(corner.Left), static_cast<int32_t>(corner.Top), TileWidth, TileHeight};
    }
};

struct TTileset {
    int32_t FirstGID = 0;
    std::string Source;
    std::string Name;
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t Spacing = 0;
    int32_t Margin = 0;
    int32_t TileCount = 0;
    int32_t Columns = 0;
    TVector2Integer TileOffset;
    std::vector<TProperty> Properties;
    TImage Image;
    std::vector<TTile> Tiles;
    std::vector<TTerrain> TerrainTypes;
    std::string Class;
    TObjectAlignment ObjectAlignment = TObjectAlignment::oaUnspecified;
    TTileRenderSize TileRenderSize = TTileRenderSize::trsTile;
    TFillMode FillMode = TFillMode::fmStretch;
    TTilesetGrid Grid;
    TTransformations Transformations;
    // Terrain sets; old forms (terrain types, corner and edge colours) converted as the editor does.
    std::vector<TWangSet> WangSets;

    TTileGeometry Geometry() const { return {FirstGID, TileWidth, TileHeight, Spacing, Margin, Columns}; }
    // The source rectangle of the tile with local index `localIndex` in the tileset image.
    TIntRect ChunkRenderRect(int32_t localIndex) const { return Geometry().ChunkRenderRect(localIndex); }
};

} // namespace tiled
