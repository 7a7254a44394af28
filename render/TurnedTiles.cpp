#include "render/TurnedTiles.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tiled {

namespace {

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

TAffine Translation(double x, double y)
{
    return {1, 0, 0, 1, x, y};
}

// Qt's rotation by a number of degrees, its sine and cosine from the angle in radians.
TAffine Rotation(int degrees)
{
    const double radians = 0.017453292519943295769 * degrees;
    const double s = std::sin(radians), c = std::cos(radians);
    return {c, s, -s, c, 0, 0};
}

struct TPoint64 {
    double X, Y; // in 64ths of a pixel, whole
};

} // namespace

TTurnedPiece TurnedPiece(const gfx::TTexelPicture& sheet, const TIntRect& tile, int32_t imageLeft, int32_t imageTop,
                         int32_t offsetX, int32_t offsetY, int degrees, bool mirror, bool flip)
{
    TTurnedPiece piece;
    const int32_t w = tile.Width, h = tile.Height;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return piece;
    // Worked out around a centre far enough in from the origin that every coordinate is positive,
    // with the fraction the tile's centre has.
    const int32_t margin = w + h + 2;
    const double centreX = offsetX + w / 2.0, centreY = offsetY - h / 2.0;
    const double wholeX = std::floor(centreX), wholeY = std::floor(centreY);
    const TAffine device = Rotation(degrees).Then(Translation(margin + (centreX - wholeX), margin + (centreY - wholeY)));
    const double rw = mirror ? -w : w, rh = flip ? -h : h;
    const double rx = -0.5 * rw, ry = -0.5 * rh;
    // Texel coordinates of the image to device pixels.
    const TAffine toDevice = Translation(-imageLeft, -imageTop)
                                 .Then({rw / w, 0, 0, rh / h, 0, 0})
                                 .Then(Translation(rx, ry))
                                 .Then(device);
    TPoint64 corners[4];
    const double cx[4] = {rx, rx + rw, rx + rw, rx}, cy[4] = {ry, ry, ry + rh, ry + rh};
    for (int i = 0; i < 4; ++i)
        corners[i] = {std::trunc(device.X(cx[i], cy[i]) * 64), std::trunc(device.Y(cx[i], cy[i]) * 64)};
    const TAffine inverse = Translation(1.0 / 65536, 1.0 / 65536).Then(toDevice).Inverted();
    const int32_t size = 2 * margin;
    std::vector<uint32_t> texels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0u);
    int32_t left = size, top = size, right = -1, bottom = -1;
    const auto fixed = [](double v) { return static_cast<int32_t>(v * 65536); };
    const int32_t stepX = fixed(inverse.M11), stepY = fixed(inverse.M12);
    for (int32_t y = 0; y < size; ++y) {
        const double sampleY = 64.0 * y + 32;
        double from = 1e300, to = -1e300;
        int crossings = 0;
        for (int i = 0; i < 4; ++i) {
            const TPoint64& a = corners[i];
            const TPoint64& b = corners[(i + 1) % 4];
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
        const auto first = static_cast<int32_t>(std::ceil((from - 32) / 64));
        const auto last = static_cast<int32_t>(std::ceil((to - 32) / 64)) - 1;
        if (first > last)
            continue;
        int32_t u = fixed(inverse.M21 * (y + 0.5) + inverse.M11 * (first + 0.5) + inverse.Dx);
        int32_t v = fixed(inverse.M22 * (y + 0.5) + inverse.M12 * (first + 0.5) + inverse.Dy);
        for (int32_t x = first; x <= last; ++x, u += stepX, v += stepY) {
            if (x < 0 || x >= size)
                continue;
            const int32_t tx = std::clamp((u >> 16) - imageLeft, 0, w - 1);
            const int32_t ty = std::clamp((v >> 16) - imageTop, 0, h - 1);
            texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                sheet.Texels[static_cast<std::size_t>(tile.Top + ty) * static_cast<std::size_t>(sheet.Width) +
                             static_cast<std::size_t>(tile.Left + tx)];
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left)
        return piece;
    gfx::TTexelPicture& picture = piece.Picture;
    picture.Width = right - left + 1;
    picture.Height = bottom - top + 1;
    picture.Texels.resize(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height));
    for (int32_t y = top; y <= bottom; ++y)
        std::copy_n(texels.begin() + static_cast<std::ptrdiff_t>(y) * size + left, picture.Width,
                    picture.Texels.begin() + static_cast<std::ptrdiff_t>(y - top) * picture.Width);
    piece.Place = {left - margin + static_cast<int32_t>(wholeX), top - margin + static_cast<int32_t>(wholeY),
                   picture.Width, picture.Height};
    return piece;
}

} // namespace tiled
