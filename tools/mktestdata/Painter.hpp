#pragma once
// Drawing tiles by code: shapes filled pixel by pixel with plain integer blending, so that the
// same program writes the same pixels on every machine.

#include "testsupport/Surfaces.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace mktestdata {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The colour with every channel scaled by percent/100 (alpha kept).
Rgba Shade(Rgba c, int percent);

// Integer hash of a pixel position: deterministic texture without a random generator.
uint32_t Hash(int x, int y, uint32_t seed);

using testsupport::SavePng;
using testsupport::SurfacePtr;

// A fully transparent RGBA image.
SurfacePtr NewSurface(int width, int height);

struct Pt {
    float x, y;
};

// One tile's rectangle of a surface. Coordinates are tile-local pixels; shapes are sampled at
// pixel centres and clipped to the tile, and every colour is blended over what is there.
class TilePainter {
public:
    TilePainter(SDL_Surface& surface, int left, int top, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Put(int x, int y, Rgba c);
    Rgba Get(int x, int y) const;
    void Fill(Rgba c);
    void Rect(float x, float y, float w, float h, Rgba c);
    void Disc(float cx, float cy, float r, Rgba c);
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
    void Polygon(std::initializer_list<Pt> points, Rgba c);
    // Every pixel for which `inside(x + 0.5, y + 0.5)` holds.
    void Shape(const std::function<bool(float, float)>& inside, Rgba c);
    // Makes every such pixel fully transparent again.
    void Erase(const std::function<bool(float, float)>& inside);
    // About `perMille` of the pixels, picked by Hash with `seed`.
    void Grain(uint32_t seed, int perMille, Rgba c);
    // The orientation mark: a small right triangle in the top-left corner, so that a mirrored or
    // flipped tile shows at a glance which way it was turned.
    void Marker(Rgba c);

private:
    SDL_Surface& surface_;
    int left_, top_, width_, height_;
};

// A tileset image: `columns` x `rows` tiles with the given margin and spacing.
class TileSheet {
public:
    TileSheet(int tileWidth, int tileHeight, int columns, int rows, int margin, int spacing);

    int ImageWidth() const;
    int ImageHeight() const;
    int TileCount() const { return columns_ * rows_; }
    TilePainter Tile(int index);
    void Save(const std::string& path) { SavePng(surface_.get(), path); }

private:
    int tileWidth_, tileHeight_, columns_, rows_, margin_, spacing_;
    SurfacePtr surface_;
};

} // namespace mktestdata
