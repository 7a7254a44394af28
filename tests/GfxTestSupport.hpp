#pragma once
// Pixel checks with SDL's software renderer: surfaces to draw into and to read back, and tileset
// pictures in which every pixel tells which tileset, which tile and which of its pixels it is.

#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"
#include "testsupport/Surfaces.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace gfxtest {

using testsupport::MakeSurface;
using testsupport::PixelAt;
using testsupport::PixelRef;
using testsupport::SavePng;
using testsupport::SurfacePtr;

// Pixel (x, y) of local tile `tile` of tileset `set`: red names the tile, green and blue the pixel.
constexpr uint32_t TileTexel(int set, int tile, int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>(set * 64 + tile + 1) << 16 | static_cast<uint32_t>(x) << 8 |
           static_cast<uint32_t>(y);
}

// What lies between and around the tiles of a tileset with margin or spacing.
constexpr uint32_t GapColour = 0xFFFF00FFu;

struct TilesetPicture {
    int Set = 0;
    int TileWidth = 8;
    int TileHeight = 8;
    int Columns = 1;
    int Rows = 1;
    int Margin = 0;
    int Spacing = 0;

    int Width() const { return 2 * Margin + Columns * TileWidth + (Columns - 1) * Spacing; }
    int Height() const { return 2 * Margin + Rows * TileHeight + (Rows - 1) * Spacing; }

    SurfacePtr Draw() const
    {
        SurfacePtr surface = MakeSurface(Width(), Height(), GapColour);
        for (int tile = 0; tile < Columns * Rows; ++tile) {
            const int left = Margin + (tile % Columns) * (TileWidth + Spacing);
            const int top = Margin + (tile / Columns) * (TileHeight + Spacing);
            for (int y = 0; y < TileHeight; ++y)
                for (int x = 0; x < TileWidth; ++x)
                    PixelRef(surface.get(), left + x, top + y) = TileTexel(Set, tile, x, y);
        }
        return surface;
    }
    void SaveAs(const std::string& path) const { SavePng(Draw().get(), path); }
};

// A transparent surface with a software renderer and a canvas over it.
struct SoftwareTarget {
    SurfacePtr Surface;
    std::unique_ptr<gfx::TCustomDevice> Device;
    std::unique_ptr<gfx::TSDLCanvas> Canvas;

    SoftwareTarget(int width, int height, uint32_t fill = 0)
        : Surface(MakeSurface(width, height, fill)), Device(gfx::CreateSurfaceDevice(Surface.get())),
          Canvas(std::make_unique<gfx::TSDLCanvas>(*Device))
    {
        if (!Device->Initialize() || !Canvas->Initialize())
            throw std::runtime_error("no software renderer");
    }
    uint32_t Pixel(int x, int y) const
    {
        SDL_RenderFlush(Device->Renderer());
        return PixelAt(Surface.get(), x, y);
    }
    // How many pixels differ from `colour`, so a test can tell an untouched surface at a glance.
    int CountOtherThan(uint32_t colour) const
    {
        SDL_RenderFlush(Device->Renderer());
        int count = 0;
        for (int y = 0; y < Surface->h; ++y)
            for (int x = 0; x < Surface->w; ++x)
                count += PixelAt(Surface.get(), x, y) != colour;
        return count;
    }
};

// Every pixel of the destination rectangle shows tile `tile` of tileset `set`, turned as `flip`
// (top and bottom exchanged) and `mirror` (left and right exchanged) say.
inline testing::AssertionResult ShowsTile(const SoftwareTarget& target, int left, int top, int width, int height,
                                          int set, int tile, bool flip = false, bool mirror = false)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = mirror ? width - 1 - x : x;
            const int sy = flip ? height - 1 - y : y;
            const uint32_t want = TileTexel(set, tile, sx, sy);
            const uint32_t got = target.Pixel(left + x, top + y);
            if (got != want) {
                char text[128];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X", left + x, top + y, got,
                              want);
                return testing::AssertionFailure() << text;
            }
        }
    }
    return testing::AssertionSuccess();
}

} // namespace gfxtest
