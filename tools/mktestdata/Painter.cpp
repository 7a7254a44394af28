/*
 * Paints tiles into a 32-bit RGBA image, pixel by pixel. A sheet owns the image and hands out
 * painters, each bound to one tile's rectangle of the shared pixels, so a painter must not outlive
 * its sheet. Filled shapes reduce to a yes/no test that Shape runs at pixel centres; matching
 * pixels go through Put, which clips and blends them. Later calls therefore cover earlier ones,
 * and the order of drawing decides the picture.
 */
#include "tools/mktestdata/Painter.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace mktestdata {

Rgba Shade(Rgba c, int percent)
{
    // Truncates and caps at 255: 96 at 65 percent gives 62, 200 at 150 percent gives 255. The
    // percentage must not be negative.
    const auto scale = [percent](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * percent / 100)); };
    return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

uint32_t Hash(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so the result is the same everywhere, for negative
    // coordinates too.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

SurfacePtr NewSurface(int width, int height)
{
    // RGBA32 means the bytes lie in memory as r, g, b, a on either byte order, which Put and Get
    // rely on.
    return testsupport::MakeSurface(width, height, 0, SDL_PIXELFORMAT_RGBA32);
}

TilePainter::TilePainter(SDL_Surface& surface, int left, int top, int width, int height)
    : surface_(surface), left_(left), top_(top), width_(width), height_(height)
{
}

namespace {

uint8_t* PixelAt(SDL_Surface& s, int x, int y)
{
    // The pitch is in bytes and may exceed width * 4. Nothing is checked here; callers keep to the
    // image.
    return static_cast<uint8_t*>(s.pixels) + y * s.pitch + x * 4;
}

// Source over destination, straight alpha, rounded integer arithmetic.
Rgba Blend(Rgba src, Rgba dst)
{
    // Also covers both alphas being zero, the one case in which the divisor below would be zero.
    if (src.a == 255 || dst.a == 0)
        return src;
    // Output alpha times 255, left unrounded for precision. Red 40 at alpha 120 over opaque 96
    // gives 4528800 / 65025, rounded to 70.
    const int outA255 = src.a * 255 + dst.a * (255 - src.a);
    const auto channel = [&](int s, int d) {
        const int num = s * src.a * 255 + d * dst.a * (255 - src.a);
        return static_cast<uint8_t>((num + outA255 / 2) / outA255);
    };
    return {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b),
            static_cast<uint8_t>((outA255 + 127) / 255)};
}

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // A segment of zero length counts as a point, and the clamp gives lines round ends.
    float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = x0 + t * dx - px, ey = y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

void TilePainter::Put(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a == 0)
        return;
    uint8_t* p = PixelAt(surface_, left_ + x, top_ + y);
    const Rgba out = Blend(c, {p[0], p[1], p[2], p[3]});
    p[0] = out.r, p[1] = out.g, p[2] = out.b, p[3] = out.a;
}

Rgba TilePainter::Get(int x, int y) const
{
    // Unlike Put this does not clip, so the position must lie inside the tile.
    const uint8_t* p = PixelAt(surface_, left_ + x, top_ + y);
    return {p[0], p[1], p[2], p[3]};
}

void TilePainter::Fill(Rgba c) { Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_), c); }

void TilePainter::Shape(const std::function<bool(float, float)>& inside, Rgba c)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))
                Put(x, y, c);
}

void TilePainter::Erase(const std::function<bool(float, float)>& inside)
{
    // Writes directly, because Put skips transparent colours.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))
                std::fill_n(PixelAt(surface_, left_ + x, top_ + y), 4, uint8_t{0});
}

void TilePainter::Rect(float x, float y, float w, float h, Rgba c)
{
    // Half-open edges keep touching rectangles from sharing a pixel: y 5 with height 2 covers rows
    // 5 and 6.
    Shape([=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; }, c);
}

void TilePainter::Disc(float cx, float cy, float r, Rgba c) { Ellipse(cx, cy, r, r, c); }

void TilePainter::Ellipse(float cx, float cy, float rx, float ry, Rgba c)
{
    Shape([=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    }, c);
}

void TilePainter::Line(float x0, float y0, float x1, float y1, float width, Rgba c)
{
    Shape([=](float px, float py) { return SegmentDistance(px, py, x0, y0, x1, y1) <= width / 2; }, c);
}

void TilePainter::Polygon(std::initializer_list<Pt> points, Rgba c)
{
    const std::vector<Pt> pts(points);
    Shape([&pts](float px, float py) {
        bool inside = false;
        // Even-odd rule, with j trailing i to close the outline. The first test rejects horizontal
        // edges before the division.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if ((pts[i].y > py) != (pts[j].y > py) &&
                px < (pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                inside = !inside;
        }
        return inside;
    }, c);
}

void TilePainter::Grain(uint32_t seed, int perMille, Rgba c)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (static_cast<int>(Hash(x, y, seed) % 1000) < perMille)
                Put(x, y, c);
}

void TilePainter::Marker(Rgba c)
{
    // A 16-pixel tile gets size 3, that is rows of 3, 2 and 1 pixels.
    const int size = std::max(3, width_ / 8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x + y < size; ++x)
            Put(x, y, c);
}

// The surface is initialised from ImageWidth and ImageHeight, so it must stay declared after the
// numbers they read.
TileSheet::TileSheet(int tileWidth, int tileHeight, int columns, int rows, int margin, int spacing)
    : tileWidth_(tileWidth), tileHeight_(tileHeight), columns_(columns), rows_(rows), margin_(margin),
      spacing_(spacing), surface_(NewSurface(ImageWidth(), ImageHeight()))
{
}

int TileSheet::ImageWidth() const { return 2 * margin_ + columns_ * tileWidth_ + (columns_ - 1) * spacing_; }
int TileSheet::ImageHeight() const { return 2 * margin_ + rows_ * tileHeight_ + (rows_ - 1) * spacing_; }

TilePainter TileSheet::Tile(int index)
{
    // Tiles count row by row. With 8 columns, margin 2 and spacing 2, tile 9 starts at 20, 20.
    const int column = index % columns_, row = index / columns_;
    return TilePainter(*surface_, margin_ + column * (tileWidth_ + spacing_), margin_ + row * (tileHeight_ + spacing_),
                       tileWidth_, tileHeight_);
}

} // namespace mktestdata
