#include "render/ObjectPictures.hpp"

#include "render/ObjectSpace.hpp"
#include "render/TurnedTiles.hpp"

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

// Turned or rotated: drawn as the editor's painter draws a turned pixmap (TurnedTiles.hpp), through
// the transforms the editor puts together. The object's rotation turns the painter about the
// object's position; the tile is drawn centred on its rectangle's centre, and a turn about the
// diagonal is a quarter turn of it and a flip, its centre moved so that its left and bottom edges
// stay where they were.
TShapePicture TurnedPicture(const TObjectTileShape& shape, const gfx::TTexelPicture& texels, const TIntRect& tile,
                            int32_t imageLeft, int32_t imageTop, bool opaque, int64_t maxPixels)
{
    // Qt turns by quarter turns exactly.
    const auto turn = [](double degrees) {
        const auto [c, s] = TurnOf(degrees);
        return TAffine{c, s, -s, c, 0, 0};
    };
    const TAffine painter = Translation(-shape.AnchorX, -shape.AnchorY)
                                .Then(turn(Turns(shape.Rotation)))
                                .Then(Translation(shape.AnchorX, shape.AnchorY));
    double centreX = shape.CentreX, centreY = shape.CentreY;
    bool negativeX = shape.Mirror, negativeY = shape.Flip;
    if (shape.Diagonal) {
        const double halfDiff = shape.Height / 2 - shape.Width / 2;
        centreX += halfDiff;
        centreY += halfDiff;
        negativeX = shape.Flip;
        negativeY = !shape.Mirror;
    }
    const TAffine device = turn(shape.Diagonal ? 90 : 0).Then(Translation(centreX, centreY)).Then(painter);
    const double rw = shape.Width / tile.Width * tile.Width, rh = shape.Height / tile.Height * tile.Height;
    const TTurnedPiece piece = PieceThrough(texels, tile, imageLeft, imageTop, device, negativeX ? -rw : rw,
                                            negativeY ? -rh : rh, opaque, maxPixels);
    TShapePicture result;
    result.Left = piece.Place.Left;
    result.Top = piece.Place.Top;
    result.Picture = piece.Picture;
    return result;
}

} // namespace

TShapePicture PictureOfShape(const TObjectTileShape& shape, const gfx::TTexelPicture& texels, const TIntRect& tile,
                             int32_t imageLeft, int32_t imageTop, bool opaque, int64_t maxPixels)
{
    if (tile.Width <= 0 || tile.Height <= 0 || maxPixels <= 0)
        return {};
    if (shape.Diagonal || Turns(shape.Rotation) != 0)
        return TurnedPicture(shape, texels, tile, imageLeft, imageTop, opaque, maxPixels);
    return ScaledPicture(shape, texels, tile, maxPixels);
}

} // namespace tiled
