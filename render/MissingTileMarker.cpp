#include "render/MissingTileMarker.hpp"

#include "gfx/QtRaster.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tiled {

namespace {

// The coverage of a line from (x1, y1) to (x2, y2) (pixel units) as Qt's cosmetic stroker gives it
// for an antialiased pen one pixel wide with flat caps: positions in 26.6 fixed point, the minor
// axis in 16.16 stepped pixel by pixel along the major one, the coverage split between the two
// pixels the line passes between, the end pixels scaled by how much of them the line reaches.
// `plot(x, y, coverage)` receives each pixel in turn.
template <typename Plot>
void StrokeLine(double x1, double y1, double x2, double y2, Plot plot)
{
    int32_t a1 = static_cast<int32_t>(x1 * 64), b1 = static_cast<int32_t>(y1 * 64);
    int32_t a2 = static_cast<int32_t>(x2 * 64), b2 = static_cast<int32_t>(y2 * 64);
    // Walk along the axis the line covers most: (a, b) is (minor, major).
    const bool steep = std::abs(a2 - a1) < std::abs(b2 - b1);
    if (!steep) {
        std::swap(a1, b1);
        std::swap(a2, b2);
    }
    if (b1 == b2)
        return;
    const auto at = [&](int32_t minor, int32_t major, uint32_t coverage) {
        if (coverage == 0)
            return;
        if (steep)
            plot(minor, major, coverage);
        else
            plot(major, minor, coverage);
    };
    const auto increment = static_cast<int32_t>(int64_t{a2 - a1} * 65536 / (b2 - b1));
    if (b1 > b2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    int32_t minor = (a1 - 32) * (1 << 10);
    minor -= (((b1 & 63) - 32) * increment) >> 6;
    int32_t major = b1 >> 6;
    const int32_t last = b2 >> 6;
    const uint32_t startPart = major == last ? static_cast<uint32_t>(b2 - b1) : static_cast<uint32_t>(64 - (b1 & 63));
    const uint32_t endPart = major == last ? 0u : static_cast<uint32_t>(b2 & 63);
    const auto step = [&](uint32_t part) {
        const uint32_t split = static_cast<uint8_t>(minor >> 8);
        at(minor >> 16, major, (255 - split) * part >> 6);
        at((minor >> 16) + 1, major, split * part >> 6);
        minor += increment;
        ++major;
    };
    step(startPart);
    while (major < last)
        step(64);
    if (endPart)
        step(endPart);
}

// `straight`'s 8-bit premultiplied colour as Qt fills with it, carried as a straight colour.
uint32_t Carried(uint32_t straight, uint32_t opacity256)
{
    const uint32_t pm = gfx::qt::SolidColour(straight, opacity256);
    const uint32_t a = pm >> 24;
    if (a == 0)
        return 0;
    uint32_t result = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= gfx::qt::StraightFor((pm >> shift) & 0xFFu, a) << shift;
    return result;
}

} // namespace

TMissingTileMarker MissingTileMarker(int32_t width, int32_t height)
{
    TMissingTileMarker marker;
    if (width < 1 || height < 1 || width > (1 << 14) || height > (1 << 14))
        return marker;
    marker.Width = width;
    marker.Height = height;
    gfx::TTexelPicture& picture = marker.Picture;
    picture.Width = width;
    // A fully covered texel for the fill, then the six lines, a cell each.
    picture.Height = 1 + 6 * height;
    picture.Texels.assign(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height), 0u);
    picture.Texels[0] = 0xFFFFFFFFu;
    // The fill is the cell moved in by half a pixel, its edges rounded to whole pixels.
    marker.Fill = {{0, 0, 1, 1}, {1, 1, width - 1, height - 1}};
    const double l = 0.5, t = 0.5, r = width - 0.5, b = height - 0.5;
    const double lines[6][4] = {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}, {l, t, r, b}, {r, t, l, b}};
    // A cell of one pixel has no diagonals.
    const int count = width > 1 && height > 1 ? 6 : 4;
    for (int i = 0; i < count; ++i) {
        const int top = 1 + i * height;
        const auto texel = [&](int32_t x, int32_t y) -> uint32_t& {
            return picture.Texels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        };
        StrokeLine(lines[i][0], lines[i][1], lines[i][2], lines[i][3], [&](int32_t x, int32_t y, uint32_t coverage) {
            if (x >= 0 && y >= 0 && x < width && y < height)
                texel(x, y) = coverage << 24 | 0x00FFFFFFu;
        });
        // The rows' reach, consecutive rows of the line that reach as far taken together.
        const std::size_t first = marker.Lines.size();
        for (int32_t y = 0; y < height; ++y) {
            int32_t from = width, to = -1;
            for (int32_t x = 0; x < width; ++x)
                if (texel(x, y) != 0) {
                    from = std::min(from, x);
                    to = x;
                }
            if (to < from)
                continue;
            const TIntRect row{from, top + y, to - from + 1, 1};
            if (marker.Lines.size() > first) {
                TMissingTileMarker::TPiece& last = marker.Lines.back();
                if (last.Source.Left == row.Left && last.Source.Width == row.Width &&
                    last.Source.Top + last.Source.Height == row.Top) {
                    ++last.Source.Height;
                    ++last.Place.Height;
                    continue;
                }
            }
            marker.Lines.push_back({row, {from, y, row.Width, 1}});
        }
    }
    return marker;
}

uint32_t MarkerFillColour(uint32_t opacity256)
{
    return Carried(0x80000000u, opacity256);
}

uint32_t MarkerLineColour(uint32_t opacity256)
{
    return Carried(0xFFFF0000u, opacity256);
}

} // namespace tiled
