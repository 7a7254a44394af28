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

// An affine transform in Qt's terms: x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct TAffine {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;

    // This transform, then `next`.
    TAffine Then(const TAffine& next) const
    {
        return {M11 * next.M11 + M12 * next.M21, M11 * next.M12 + M12 * next.M22,
                M21 * next.M11 + M22 * next.M21, M21 * next.M12 + M22 * next.M22,
                Dx * next.M11 + Dy * next.M21 + next.Dx, Dx * next.M12 + Dy * next.M22 + next.Dy};
    }
    // As Qt inverts it: the adjugate times the reciprocal of the determinant.
    TAffine Inverted() const
    {
        const double d = 1.0 / (M11 * M22 - M21 * M12);
        return {M22 * d, -M12 * d, -M21 * d, M11 * d, (M21 * Dy - M22 * Dx) * d, (M12 * Dx - M11 * Dy) * d};
    }
    double X(double x, double y) const { return M11 * x + M21 * y + Dx; }
    double Y(double x, double y) const { return M12 * x + M22 * y + Dy; }
};

TAffine Translation(double x, double y);
// Qt's rotation by a number of degrees, its sine and cosine from the angle in radians.
TAffine Rotation(double degrees);

// The tile at `tile` in `sheet` (whose origin in the image the editor draws from is `imageLeft`,
// `imageTop`) drawn into a rectangle `rw` x `rh` centred on the origin (a negative side mirrors or
// flips it), through `device` to the picture's pixels, as above, at full opacity or (`opaque`
// false) not: Place is where the picture lies in the picture's pixels. Nothing where it would cover
// more than `maxPixels`.
TTurnedPiece PieceThrough(const gfx::TTexelPicture& sheet, const TIntRect& tile, int32_t imageLeft, int32_t imageTop,
                          const TAffine& device, double rw, double rh, bool opaque, int64_t maxPixels);

// The tile at `tile` in `sheet` (whose origin in the image the editor draws from is `imageLeft`,
// `imageTop`), moved by the tile offset (`offsetX`, `offsetY`), turned by `degrees` (60 or 120)
// after being mirrored and flipped as the cell says.
TTurnedPiece TurnedPiece(const gfx::TTexelPicture& sheet, const TIntRect& tile, int32_t imageLeft, int32_t imageTop,
                         int32_t offsetX, int32_t offsetY, int degrees, bool mirror, bool flip);

} // namespace tiled
