#pragma once
// The in-memory form of a loaded map: its enumerations and records. Records are plain values:
// copying one copies everything it holds.

#include "tiled/Geometry.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tiled {

class XmlNode;

enum class TEncodingType : uint8_t { etNone, etBase64, etCSV };
enum class TCompressionType : uint8_t { ctNone, ctGZip, ctZLib, ctZstd };
enum class TObjectsDrawOrder : uint8_t { odoIndex, odoTopDown };
enum class TTileObjectPrimitive : uint8_t { topEllipse, topPoligon, topPolyLine };
enum class TLayerType : uint8_t { ltLayer, ltObjectGroup, ltImageLayer };
enum class TMapOrientation : uint8_t { moOrthogonal, moIsometric, moStaggered };
enum class TMapRenderOrder : uint8_t { mroRightDown, mroRightUp, mroLeftDown, mroLeftUp };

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
    std::string Value;
    std::string AType;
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

    // Appends an object with every field at its initial value; returns its index.
    int32_t NewTiledObject();
};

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
};

struct TTerrain {
    std::string Name;
    int32_t Tile = 0;
    std::vector<TProperty> Properties;
};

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

    TTileGeometry Geometry() const { return {FirstGID, TileWidth, TileHeight, Spacing, Margin, Columns}; }
    // The source rectangle of the tile with local index `localIndex` in the tileset image.
    TIntRect ChunkRenderRect(int32_t localIndex) const { return Geometry().ChunkRenderRect(localIndex); }
};

} // namespace tiled
