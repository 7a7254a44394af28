/*
 * Cuts a tile out of a sheet and resamples it, turned, mirrored or scaled, into a small picture of
 * its own with the place where it belongs. The tile's rectangle is centred on the origin and
 * carried to device pixels by an affine map; each row of pixels finds its covered span, then walks
 * back through the inverse map to fetch the nearest texel without blending. TurnedPiece builds
 * such a map from a tile's anchor and angle and hands it to PieceThrough, which does the drawing.
 * Input that covers no pixel, or is too large, gives back a piece left as constructed.
 */
#include "render/TurnedTiles.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tiled {

TAffine Translation(double x, double y)
{
    return {1, 0, 0, 1, x, y};
}

// With y pointing down, a positive angle turns clockwise: 90 degrees takes (1, 0) to about (0, 1).
TAffine Rotation(double degrees)
{
    const double radians = 0.017453292519943295769 * degrees;
    const double s = std::sin(radians), c = std::cos(radians);
    return {c, s, -s, c, 0, 0};
}

namespace {

// A corner on a grid of 1/64 pixel, on which the slanted edges are crossed with pixel rows.
struct TPoint64 {
    double X, Y; // in 64ths of a pixel, whole
};

} // namespace

// A negative rw or rh mirrors the tile: the rectangle then runs from its positive to its negative
// half, with the corner order and texel mapping following along. imageLeft and imageTop place the
// tile in the texel coordinates used for sampling and are taken off again before the sheet is read
// at tile.Left and tile.Top.
TTurnedPiece PieceThrough(const gfx::TTexelPicture& sheet, const TIntRect& tile, int32_t imageLeft, int32_t imageTop,
                          const TAffine& device, double rw, double rh, bool opaque, int64_t maxPixels)
{
    TTurnedPiece piece;
    const int32_t w = tile.Width, h = tile.Height;
    if (w <= 0 || h <= 0 || !(rw != 0) || !(rh != 0))
        return piece;
    const double rx = -0.5 * rw, ry = -0.5 * rh;
    const double cx[4] = {rx, rx + rw, rx + rw, rx}, cy[4] = {ry, ry, ry + rh, ry + rh};
    // Worked out moved by whole pixels to a place far enough in from the origin that every
    // coordinate is positive.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, device.X(cx[i], cy[i]));
        maxX = std::max(maxX, device.X(cx[i], cy[i]));
        minY = std::min(minY, device.Y(cx[i], cy[i]));
        maxY = std::max(maxY, device.Y(cx[i], cy[i]));
    }
    // A NaN size leaves the 1e300 starting values untouched, so the 1e9 limit turns it away too.
    // The limit also keeps the casts to integers below in range.
    if (!std::isfinite(minX + minY + maxX + maxY) || std::max({std::abs(minX), std::abs(maxX), std::abs(minY), std::abs(maxY)}) > 1e9)
        return piece;
    constexpr int32_t margin = 2;
    // The shift is whole, so fractions, and with them all rounding, stay as they were. With minX
    // -7.5 and maxX 7.5 the shift is 10, the left edge lands on 2.5 and the width is 18 + 2 = 20.
    const double shiftX = margin - std::floor(minX), shiftY = margin - std::floor(minY);
    const auto width = static_cast<int64_t>(std::ceil(maxX + shiftX)) + margin;
    const auto height = static_cast<int64_t>(std::ceil(maxY + shiftY)) + margin;
    // Dividing rather than multiplying keeps the test from overflowing; height is at least 4 here
    // because of the margins.
    if (width > maxPixels / height)
        return piece;
    const TAffine moved = device.Then(Translation(shiftX, shiftY));
    // Texel coordinates of the image to device pixels.
    const TAffine toDevice = Translation(-imageLeft, -imageTop)
                                 .Then({rw / w, 0, 0, rh / h, 0, 0})
                                 .Then(Translation(rx, ry))
                                 .Then(moved);
    // The coordinates are positive after the shift, so truncating rounds each corner down to its
    // 1/64 step.
    TPoint64 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {std::trunc(moved.X(cx[i], cy[i]) * 64), std::trunc(moved.Y(cx[i], cy[i]) * 64)};
    // Turned by quarter turns only, the rectangle is filled as one is, its edges rounded half up to
    // whole pixels. But the editor draws a quarter turn without a mirror at the tile's own size and
    // at full opacity another way: an edge on a pixel's middle is rounded down at the bottom
    // (clockwise) or the right (anticlockwise), and the texels are taken from just before the
    // middle of each pixel, where the others take them from just after. Observed on tiles turned
    // every way about a half pixel, opaque and translucent.
    const bool upright = (moved.M12 == 0 && moved.M21 == 0) || (moved.M11 == 0 && moved.M22 == 0);
    // The signs of rw and rh are folded in, so mirroring both ways reverses the sense of a quarter
    // turn, while mirroring one way makes the signs equal and matches neither case.
    const double toX = moved.M21 * (rh < 0 ? -1 : 1), toY = moved.M12 * (rw < 0 ? -1 : 1);
    const bool unscaled = opaque && std::abs(rw) == w && std::abs(rh) == h;
    const bool clockwise = unscaled && moved.M11 == 0 && toX < 0 && toY > 0;
    const bool anticlockwise = unscaled && moved.M11 == 0 && toX > 0 && toY < 0;
    const double nudge = clockwise || anticlockwise ? -1.0 / 65536 : 1.0 / 65536;
    // Inverting takes the nudge off the texel coordinates. A sample exactly on texel boundary 3
    // thus reads texel 2 with the positive nudge and texel 3 with the negative one.
    const TAffine inverse = Translation(nudge, nudge).Then(toDevice).Inverted();
    std::vector<uint32_t> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    int64_t left = width, top = height, right = -1, bottom = -1;
    // 16.16 fixed point: the upper 16 bits hold the texel, the lower 16 the fraction.
    const auto fixed = [](double v) { return static_cast<int32_t>(v * 65536); };
    const int32_t stepX = fixed(inverse.M11), stepY = fixed(inverse.M12);
    // The two differ just on halves: 2.5 gives 2 when rounded down and 3 otherwise, while 2.6
    // gives 3 both ways.
    const auto rounded = [](double v, bool down) {
        return static_cast<int64_t>(down ? std::ceil(v - 0.5) : std::floor(v + 0.5));
    };
    for (int64_t y = 0; y < height; ++y) {
        int64_t first = 0, last = -1;
        if (upright) {
            if (y < rounded(minY + shiftY, false) || y >= rounded(maxY + shiftY, clockwise))
                continue;
            first = rounded(minX + shiftX, false);
            last = rounded(maxX + shiftX, anticlockwise) - 1;
        } else {
            const double sampleY = 64.0 * static_cast<double>(y) + 32;
            double from = 1e300, to = -1e300;
            int crossings = 0;
            for (int i = 0; i < 4; ++i) {
                const TPoint64& a = corners[i];
                const TPoint64& b = corners[(i + 1) % 4];
                // The lower bound is included and the upper one not, so a row through a corner
                // that joins two descending edges counts it once. Level edges are skipped, which
                // also avoids dividing by zero below.
                if (a.Y == b.Y || sampleY < std::min(a.Y, b.Y) || sampleY >= std::max(a.Y, b.Y))
                    continue;
                const double x = a.X + (b.X - a.X) * (sampleY - a.Y) / (b.Y - a.Y);
                from = std::min(from, x);
                to = std::max(to, x);
                ++crossings;
            }
            if (crossings < 2)
                continue;
            // Pixels whose centres lie in [from, to).
            first = static_cast<int64_t>(std::ceil((from - 32) / 64));
            last = static_cast<int64_t>(std::ceil((to - 32) / 64)) - 1;
        }
        if (first > last)
            continue;
        const double centreY = static_cast<double>(y) + 0.5, centreX = static_cast<double>(first) + 0.5;
        // Worked out afresh for each row, so the error of the truncated steps builds up along one
        // row at most.
        int32_t u = fixed(inverse.M21 * centreY + inverse.M11 * centreX + inverse.Dx);
        int32_t v = fixed(inverse.M22 * centreY + inverse.M12 * centreX + inverse.Dy);
        for (int64_t x = first; x <= last; ++x, u += stepX, v += stepY) {
            if (x < 0 || x >= width)
                continue;
            // Samples at the rim can fall just outside the tile; clamping repeats its edge texels
            // instead of reading its neighbours in the sheet.
            const int32_t tx = std::clamp((u >> 16) - imageLeft, 0, w - 1);
            const int32_t ty = std::clamp((v >> 16) - imageTop, 0, h - 1);
            texels[static_cast<std::size_t>(y * width + x)] =
                sheet.Texels[static_cast<std::size_t>(tile.Top + ty) * static_cast<std::size_t>(sheet.Width) +
                             static_cast<std::size_t>(tile.Left + tx)];
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Still at their starting values when no pixel was written.
    if (right < left)
        return piece;
    gfx::TTexelPicture& picture = piece.Picture;
    picture.Width = static_cast<int>(right - left + 1);
    picture.Height = static_cast<int>(bottom - top + 1);
    picture.Texels.resize(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height));
    for (int64_t y = top; y <= bottom; ++y)
        std::copy_n(texels.begin() + static_cast<std::ptrdiff_t>(y * width + left), picture.Width,
                    picture.Texels.begin() + static_cast<std::ptrdiff_t>(y - top) * picture.Width);
    // Taking the whole shift off leads back to device pixels: column 3 with a shift of 10 is
    // placed at -7.
    piece.Place = {static_cast<int32_t>(left - static_cast<int64_t>(shiftX)), static_cast<int32_t>(top - static_cast<int64_t>(shiftY)),
                   picture.Width, picture.Height};
    return piece;
}

// The offset is the unturned tile's bottom-left corner, and the turn is about the tile's centre: a
// 16 x 32 tile at (0, 0) turns about (8, -16). Mirror and flip act before the turn.
TTurnedPiece TurnedPiece(const gfx::TTexelPicture& sheet, const TIntRect& tile, int32_t imageLeft, int32_t imageTop,
                         int32_t offsetX, int32_t offsetY, int degrees, bool mirror, bool flip)
{
    const int32_t w = tile.Width, h = tile.Height;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return {};
    const double centreX = offsetX + w / 2.0, centreY = offsetY - h / 2.0;
    // At 4096 x 4096 and 45 degrees the box is about 5800 pixels square, some 34 million, which
    // stays within the 2^26 allowed.
    return PieceThrough(sheet, tile, imageLeft, imageTop, Rotation(degrees).Then(Translation(centreX, centreY)),
                        mirror ? -w : w, flip ? -h : h, false, int64_t{1} << 26);
}

} // namespace tiled
