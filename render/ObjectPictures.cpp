#include "render/ObjectPictures.hpp"

#include "render/ObjectSpace.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tiled {

namespace {

constexpr double Unit = 65536.0;

int64_t RoundHalfUp(double v)
{
    return static_cast<int64_t>(std::floor(v + 0.5));
}

double Turns(double degrees)
{
    return std::fmod(degrees, 360.0);
}

} // namespace

// The fixed-point arithmetic of the editor's painter (Qt's raster engine, nearest texel), whose
// results were checked pixel by pixel against tmxrasterizer for widths with fractions, ties and
// mirrors.
TEditorAxis::TEditorAxis(double from, double extent, int32_t texels, bool vertical)
    : FTexels(texels), FMirrored(extent < 0)
{
    const double to = from + extent;
    if (texels <= 0 || !(std::abs(extent) > 0) || !std::isfinite(from) || !std::isfinite(to))
        return;
    const double lo = std::min(from, to), hi = std::max(from, to);
    if (std::abs(lo) > 1e12 || std::abs(hi) > 1e12)
        return;
    const double step = Unit / (extent / texels);
    if (!(std::abs(step) < 1e15))
        return;
    FStep = static_cast<int64_t>(step);
    FFirst = RoundHalfUp(lo);
    FCount = RoundHalfUp(hi) - FFirst;
    const double centre = static_cast<double>(FFirst) + 0.5;
    const auto fixedStep = static_cast<double>(FStep);
    if (extent == texels)
        FBase = 0; // a plain copy, not stepped through at all
    else if (!vertical)
        FBase = (FMirrored ? int64_t{texels} * 65536 : 0) + static_cast<int64_t>(std::ceil((centre - lo) * fixedStep)) - 2;
    else
        FBase = static_cast<int64_t>(std::ceil(std::abs(centre - from) * std::abs(fixedStep))) - 1;
}

// The editor draws the tile at the size its scale gives it back, which may differ from the
// object's in the last bit, and so may its step; its edges lie half that from the centre, which
// is what it sums them from.
namespace {

TEditorAxis AxisOf(double centre, double size, bool reversed, int32_t texels, bool vertical)
{
    const double extent = size / texels * texels;
    return reversed ? TEditorAxis(0.5 * extent + centre, -extent, texels, vertical)
                    : TEditorAxis(-0.5 * extent + centre, extent, texels, vertical);
}

} // namespace

TEditorAxis RowOf(const TObjectTileShape& shape, int32_t texels)
{
    return AxisOf(shape.CentreX, shape.Width, shape.Mirror, texels, false);
}

TEditorAxis ColumnOf(const TObjectTileShape& shape, int32_t texels)
{
    return AxisOf(shape.CentreY, shape.Height, shape.Flip, texels, true);
}

int32_t TEditorAxis::TexelAt(int64_t i) const
{
    const int64_t at = FBase + i * FStep;
    const int64_t texel = at >= 0 ? at >> 16 : -((-at + 65535) >> 16);
    return static_cast<int32_t>(std::clamp<int64_t>(texel, 0, FTexels - 1));
}

bool TEditorAxis::IsCopy() const
{
    if (FCount != FTexels || FTexels <= 0)
        return false;
    for (const int64_t i : {int64_t{0}, FCount - 1})
        if (TexelAt(i) != (FMirrored ? FTexels - 1 - i : i))
            return false;
    return FStep == (FMirrored ? -65536 : 65536);
}

TFilled FilledRectangle(const TObjectTileShape& shape)
{
    const double left = shape.CentreX - shape.Width / 2, top = shape.CentreY - shape.Height / 2;
    const double bottom = top + shape.Height;
    if (!shape.Diagonal)
        return {left, top, left + shape.Width, bottom};
    return {left, bottom - shape.Width, left + shape.Height, bottom};
}

bool IsPlainCopy(const TObjectTileShape& shape, int32_t width, int32_t height)
{
    if (shape.Diagonal || Turns(shape.Rotation) != 0)
        return false;
    return RowOf(shape, width).IsCopy() && ColumnOf(shape, height).IsCopy();
}

namespace {

uint32_t TexelOf(const gfx::TTexelPicture& texels, const TIntRect& tile, int32_t x, int32_t y)
{
    const int64_t px = int64_t{tile.Left} + x, py = int64_t{tile.Top} + y;
    if (px < 0 || py < 0 || px >= texels.Width || py >= texels.Height)
        return 0;
    return texels.Texels[static_cast<std::size_t>(py) * static_cast<std::size_t>(texels.Width) + static_cast<std::size_t>(px)];
}

gfx::TTexelPicture Blank(int64_t width, int64_t height)
{
    gfx::TTexelPicture picture;
    picture.Width = static_cast<int>(width);
    picture.Height = static_cast<int>(height);
    picture.Texels.assign(static_cast<std::size_t>(width * height), 0u);
    return picture;
}

// Neither turned nor rotated: each axis on its own.
TShapePicture ScaledPicture(const TObjectTileShape& shape, const gfx::TTexelPicture& texels, const TIntRect& tile,
                            int64_t maxPixels)
{
    const TEditorAxis x = RowOf(shape, tile.Width);
    const TEditorAxis y = ColumnOf(shape, tile.Height);
    TShapePicture result;
    if (x.Count() <= 0 || y.Count() <= 0 || x.Count() > maxPixels / y.Count())
        return result;
    result.Left = x.First();
    result.Top = y.First();
    result.Picture = Blank(x.Count(), y.Count());
    for (int64_t j = 0; j < y.Count(); ++j) {
        const int32_t ty = y.TexelAt(j);
        for (int64_t i = 0; i < x.Count(); ++i)
            result.Picture.Texels[static_cast<std::size_t>(j * x.Count() + i)] = TexelOf(texels, tile, x.TexelAt(i), ty);
    }
    return result;
}

// Turned or rotated: each pixel's centre taken back through the rotation into the filled
// rectangle, and on through the flips and the turn to the texel under it.
TShapePicture TurnedPicture(const TObjectTileShape& shape, const gfx::TTexelPicture& texels, const TIntRect& tile,
                            int64_t maxPixels)
{
    TShapePicture result;
    const TFilled f = FilledRectangle(shape);
    const double w = f.Right - f.Left, h = f.Bottom - f.Top;
    if (!(w > 0) || !(h > 0))
        return result;
    const auto [c, s] = TurnOf(Turns(shape.Rotation));
    const bool quarter = c == 0 || s == 0;
    // The quarter turns clockwise the drawing comes to, where it mirrors nothing: the rotation's,
    // and those of the flags (turned about the diagonal and mirrored is a quarter clockwise,
    // flipped a quarter anticlockwise, mirrored and flipped a half).
    int turn = -1;
    if (quarter && (shape.Diagonal + shape.Mirror + shape.Flip) % 2 == 0) {
        const int flags = shape.Diagonal ? (shape.Mirror ? 1 : 3) : (shape.Mirror ? 2 : 0);
        turn = (static_cast<int>(std::lround(c == 0 ? (s > 0 ? 1 : 3) : (c > 0 ? 0 : 2))) + flags) % 4;
    }
    const double ax = shape.AnchorX, ay = shape.AnchorY;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const double px : {f.Left, f.Right}) {
        for (const double py : {f.Top, f.Bottom}) {
            const double x = ax + (px - ax) * c - (py - ay) * s;
            const double y = ay + (px - ax) * s + (py - ay) * c;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (!std::isfinite(x0 + x1 + y0 + y1) || std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) > 1e12)
        return result;
    const auto left = static_cast<int64_t>(std::floor(x0)), top = static_cast<int64_t>(std::floor(y0));
    const int64_t width = static_cast<int64_t>(std::ceil(x1)) - left, height = static_cast<int64_t>(std::ceil(y1)) - top;
    if (width <= 0 || height <= 0 || width > maxPixels / height)
        return result;
    result.Left = left;
    result.Top = top;
    result.Picture = Blank(width, height);
    for (int64_t j = 0; j < height; ++j) {
        for (int64_t i = 0; i < width; ++i) {
            const double dx = static_cast<double>(left + i) + 0.5 - ax, dy = static_cast<double>(top + j) + 0.5 - ay;
            double u = (ax + dx * c + dy * s - f.Left) / w;
            double v = (ay - dx * s + dy * c - f.Top) / h;
            // A quarter turn leaves the rectangle's sides on pixel centres where its anchor is at
            // a half pixel: the editor keeps those on its right and bottom and leaves out those
            // on its left and top, as it rounds the edges of what it does not turn; but where the
            // whole comes to a quarter turn without a mirror, it leaves out those on its bottom
            // (clockwise) or its right (anticlockwise) too.
            const double cx = static_cast<double>(left + i) + 0.5, cy = static_cast<double>(top + j) + 0.5;
            if (quarter ? (cx <= x0 || cy <= y0 || cx > x1 || cy > y1 || (turn == 1 && cy >= y1) || (turn == 3 && cx >= x1))
                        : !(u >= 0 && u < 1 && v >= 0 && v < 1))
                continue;
            if (shape.Mirror)
                u = 1 - u;
            if (shape.Flip)
                v = 1 - v;
            const double tx = shape.Diagonal ? v : u, ty = shape.Diagonal ? u : v;
            // An exact tie takes the lower texel, as the editor's turned drawing most often does.
            const auto texel = [](double t, int32_t count) {
                return static_cast<int32_t>(std::clamp<double>(std::ceil(t * count) - 1, 0, count - 1));
            };
            const int32_t texelX = texel(tx, tile.Width), texelY = texel(ty, tile.Height);
            result.Picture.Texels[static_cast<std::size_t>(j * width + i)] = TexelOf(texels, tile, texelX, texelY);
        }
    }
    return result;
}

} // namespace

TShapePicture PictureOfShape(const TObjectTileShape& shape, const gfx::TTexelPicture& texels, const TIntRect& tile,
                             int64_t maxPixels)
{
    if (tile.Width <= 0 || tile.Height <= 0 || maxPixels <= 0)
        return {};
    if (shape.Diagonal || Turns(shape.Rotation) != 0)
        return TurnedPicture(shape, texels, tile, maxPixels);
    return ScaledPicture(shape, texels, tile, maxPixels);
}

} // namespace tiled
