#pragma once
// The texels a tileset's tiles are drawn from, as the renderer that draws like the Tiled editor
// needs them: the tileset image, or for an image-collection tileset its tiles' images packed side
// by side; a copy turned about the diagonal beside it where cells turn tiles so, or the tiles a
// hexagonal map turns by 60 or 120 degrees below it; a copy tinted as the editor tints.

#include "gfx/AtlasImage.hpp"
#include "tiled/Model.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tiled {

struct TTileSheet {
    gfx::TTexelPicture Picture;
    // An image collection: each tile's rectangle in Picture, in order of tile ids (a tile whose
    // image could not be read is left out). Empty for a tileset with one image.
    struct TCollectionTile {
        int32_t Id;
        TIntRect Rect;
    };
    std::vector<TCollectionTile> CollectionTiles;
    // The tiles' own texels fill this much of Picture from its top-left corner (the image, or the
    // collection's images packed); the copies made for turned tiles lie right of and below them.
    int ImageWidth = 0;
    int ImageHeight = 0;
    // Where the copy turned about the diagonal begins: texel (x, y) at (TransposedLeft + y, x).
    // 0 when there is none.
    int TransposedLeft = 0;
    // Tiles turned by 60 or 120 degrees (TurnedTiles.hpp), by local index, then turning (a cell's
    // bits from 28 up): the piece's rectangle in Picture and where it lies from the cell's anchor.
    struct TTurned {
        int64_t Local;
        uint32_t Turning;
        TIntRect Source;
        TIntRect Place;
    };
    std::vector<TTurned> Turned;
};

// The places the image `source` names is looked for, in order, as this system opens paths: under
// `assetRoot`, then in `folder` (with a trailing separator: where the file naming it lies); a whole
// path, there alone. None for an empty name.
std::vector<std::string> PlacesOfImage(const std::string& source, const std::string& assetRoot,
                                       const std::string& folder);

// The image `source` names, read from the first of its places that holds one. Empty where none
// can be read.
gfx::TTexelPicture LoadNamedPicture(const std::string& source, const std::string& assetRoot, const std::string& folder);

// The tileset's texels: its image looked up under `assetRoot`, then beside the file holding the
// tileset (`sourceRoot` plus the tileset's source folder); for a collection, each tile's image so.
// An image that cannot be read leaves its tiles without texels; its name, as the tileset gives it,
// is added to `unreadable`.
TTileSheet LoadTileSheet(const TTileset& tileset, const std::string& assetRoot, const std::string& sourceRoot,
                         std::vector<std::string>& unreadable);

// The rectangle of tile `local` in the sheet's picture, as the editor finds the tiles: for a
// tileset with one image, by the tile size, margin and spacing, as many columns and rows as the
// image holds (whatever the tileset says of its columns and tile count); for a collection, each
// tile's image. None for a tile the editor would not find.
std::optional<TIntRect> TileRectOf(const TTileSheet& sheet, const TTileset& tileset, int64_t local);

// How many tiles the editor finds (see TileRectOf); tiles past them are drawn as missing.
int64_t TileCountOf(const TTileSheet& sheet, const TTileset& tileset);

// Adds the copy turned about the diagonal.
void AddTransposedCopy(TTileSheet& sheet);

// Adds the turned pieces of the (local index, turning) pairs, each turning turning a tile by 60 or
// 120 degrees, as a hexagonal map's cell does.
void AddTurnedPieces(TTileSheet& sheet, const TTileset& tileset, std::vector<std::pair<int64_t, uint32_t>> wanted);

// The picture tinted as the editor tints a tile layer: each texel's premultiplied colour plus
// what its transparency lets through of white, multiplied by the tint (the editor multiplies an
// opaque fill of the tint onto the texels), keeps the texel's alpha times the tint's.
gfx::TTexelPicture Tinted(const gfx::TTexelPicture& picture, uint32_t tint);

} // namespace tiled
