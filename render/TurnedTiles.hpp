#pragma once
// Tiles of a hexagonal map turned by 60 or 120 degrees (bits 29 and 28 of a cell; both turn it by
// 180, which is a mirror and a flip), worked out once as the Tiled editor draws them and kept as
// upright pictures, so that drawing one is a plain copy like any other tile's.
//
// The editor turns the tile about its centre (its cell's bottom-left corner moved by the tile
// offset, plus half the tile), mirrored and flipped first, with Qt's raster engine, aliased and
// without smoothing. Found with tmxrasterizer on 80 tiles of random sizes from 2 x 2 to 30 x 30
// with every turning, and reproduced exactly:
//
// - A pixel is drawn where its centre lies inside the turned rectangle whose corners are first cut
//   to 1/64 of a pixel.
// - It shows the texel Qt's fixed-point sampler finds: the inverse transform (taken from the
//   transform moved by 1/65536 of a texel) in 16.16 fixed point, worked out at the first pixel of
//   each row and stepped pixel by pixel, clamped to the tile.
//
// The picture is the same wherever the tile lands, its centre being a whole or half pixel in from a
// whole one, but for tiles that reach past the picture's left or top edge, whose edges there may lie
// 1/64 of a pixel apart.

#include "gfx/AtlasImage.hpp"
#include "tiled/Model.hpp"

#include <cstdint>

namespace tiled {

struct TTurnedPiece {
    // The drawn pixels, transparent where the turned tile does not reach.
    gfx::TTexelPicture Picture;
    // Where the picture lies from the cell's anchor (its bottom-left corner).
    TIntRect Place{};
};

// The tile at `tile` in `sheet` (whose origin in the image the editor draws from is `imageLeft`,
// `imageTop`), moved by the tile offset (`offsetX`, `offsetY`), turned by `degrees` (60 or 120)
// after being mirrored and flipped as the cell says.
TTurnedPiece TurnedPiece(const gfx::TTexelPicture& sheet, const TIntRect& tile, int32_t imageLeft, int32_t imageTop,
                         int32_t offsetX, int32_t offsetY, int degrees, bool mirror, bool flip);

} // namespace tiled
