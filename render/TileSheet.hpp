#pragma once
// The texels a tileset's tiles are drawn from, as the renderer that draws like the Tiled editor
// needs them: the tileset image, or for an image-collection tileset its tiles' images packed side
// by side; a copy turned about the diagonal beside it where cells turn tiles so; a copy tinted as
// the editor tints.

#include "gfx/AtlasImage.hpp"
#include "tiled/Model.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tiled {

struct TTileSheet {
    gfx::TTexelPicture Picture;
    // An image collection: each tile's rectangle in Picture, by tile id (Width 0 where there is no
    // tile or its image could not be read). Empty for a tileset with one image.
    std::vector<TIntRect> CollectionTiles;
    // The width of the picture's first part: Picture holds, right of it, the same texels turned
    // about the diagonal (texel (x, y) at (OriginalWidth + y, x)). 0 when it holds no such copy.
    int OriginalWidth = 0;
};

// The tileset's texels: its image looked up under `assetRoot`, then beside the file holding the
// tileset (`sourceRoot` plus the tileset's source folder); for a collection, each tile's image so.
// An image that cannot be read leaves its tiles undrawn.
TTileSheet LoadTileSheet(const TTileset& tileset, const std::string& assetRoot, const std::string& sourceRoot);

// Adds the copy turned about the diagonal.
void AddTransposedCopy(TTileSheet& sheet);

// The picture tinted as the editor tints a tile layer: each texel's premultiplied colour plus
// what its transparency lets through of white, multiplied by the tint (the editor multiplies an
// opaque fill of the tint onto the texels), keeps the texel's alpha times the tint's.
gfx::TTexelPicture Tinted(const gfx::TTexelPicture& picture, uint32_t tint);

} // namespace tiled
