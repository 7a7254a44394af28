#pragma once
// What a map must look like, worked out without the renderer: tileset pictures whose every texel
// is told apart from its neighbours, the picture of a map made by copying texels with integer
// arithmetic, and source-over compositing written out as the rounded Porter-Duff formula. Also
// the targets the renderer is checked on: a surface with SDL's software renderer, or a window
// with the renderer that TMX_TEST_RENDERER names ("software" or "opengl"), which needs a display.

#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"
#include "gfx/View.hpp"
#include "render/Control.hpp"
#include "tests/MapText.hpp"
#include "testsupport/Surfaces.hpp"
#include "testsupport/XmlWriter.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace exact {

// Straight-alpha 0xAARRGGBB pixels, row by row.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;

    Picture() = default;
    Picture(int width, int height, uint32_t fill)
        : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
    {
    }
    uint32_t& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)]; }
    uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)]; }
};

// Written through a surface over the picture's own pixels.
inline void SavePng(const Picture& picture, const std::string& path)
{
    const testsupport::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(picture.Pixels.data()), picture.Width, picture.Height, 32, picture.Width * 4,
        SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
    testsupport::SavePng(surface.get(), path);
}

inline Picture PictureOf(const SDL_Surface* surface)
{
    Picture picture(surface->w, surface->h, 0);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            picture.At(x, y) = testsupport::PixelAt(surface, x, y);
    return picture;
}

// The file's own pixels, decoded by SDL_image.
inline Picture LoadPng(const std::string& path)
{
    const testsupport::SurfacePtr loaded = testsupport::LoadPicture(path);
    if (!loaded)
        throw std::runtime_error("cannot read " + path + ": " + IMG_GetError());
    return PictureOf(loaded.get());
}

// A straight-alpha pixel premultiplied to 8 bits, rounded.
inline uint32_t Premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t result = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((((p >> shift) & 0xFFu) * a + 127) / 255) << shift;
    return result;
}

// How far two pictures of one size lie apart, premultiplied: the largest difference of any
// channel, the pixels that differ at all, and those with a channel more than `tolerance` off (the
// first of them named).
struct Comparison {
    int64_t Differing = 0;
    int64_t OverTolerance = 0;
    int Worst = 0;
    std::string First;
};

// The picture as a target of `width` x `height` pixels shows it through `view`: pixel (x, y) is
// picture pixel (floor((x - ox) x den / num), floor((y - oy) x den / num)), `background` outside it.
inline Picture ThroughView(const Picture& picture, const gfx::TView& view, int width, int height,
                           uint32_t background = 0)
{
    Picture result(width, height, background);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int64_t px = gfx::FloorDiv(int64_t{x - view.OriginX} * view.ZoomDen, view.ZoomNum);
            const int64_t py = gfx::FloorDiv(int64_t{y - view.OriginY} * view.ZoomDen, view.ZoomNum);
            if (px >= 0 && py >= 0 && px < picture.Width && py < picture.Height)
                result.At(x, y) = picture.At(static_cast<int>(px), static_cast<int>(py));
        }
    }
    return result;
}

inline Comparison ComparePremultiplied(const Picture& got, const Picture& want, int tolerance)
{
    Comparison c;
    for (int y = 0; y < want.Height; ++y) {
        for (int x = 0; x < want.Width; ++x) {
            const uint32_t a = Premultiplied(got.At(x, y)), b = Premultiplied(want.At(x, y));
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
            c.Worst = std::max(c.Worst, worst);
            c.Differing += worst > 0;
            if (worst > tolerance && c.OverTolerance++ == 0)
                c.First = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return c;
}

// A tileset image of any size, laid out like a Tiled tileset: the margin once before the first
// tile row and column, the spacing between tiles. Inside a tile, red is the tile's number and
// green and blue the texel's place; its outermost columns and rows carry marker colours of their
// own (red 0xFA to 0xFD for left, right, top and bottom, green the tile, blue the place along the
// edge). No two texels of the image are alike, and none is like the margin and spacing.
struct TilesetSheet {
    int Width = 0;
    int Height = 0;
    int TileWidth = 0;
    int TileHeight = 0;
    int Margin = 0;
    int Spacing = 0;

    int Columns() const { return (Width - Margin + Spacing) / (TileWidth + Spacing); }
    int Rows() const { return (Height - Margin + Spacing) / (TileHeight + Spacing); }
    int Left(int tile) const { return Margin + tile % Columns() * (TileWidth + Spacing); }
    int Top(int tile) const { return Margin + tile / Columns() * (TileHeight + Spacing); }

    static constexpr uint32_t Gap = 0xFF00FF00u;

    uint32_t Texel(int tile, int x, int y) const
    {
        const auto t = static_cast<uint32_t>(tile);
        if (x == 0)
            return 0xFFFA0000u | t << 8 | static_cast<uint32_t>(y);
        if (x == TileWidth - 1)
            return 0xFFFB0000u | t << 8 | static_cast<uint32_t>(y);
        if (y == 0)
            return 0xFFFC0000u | t << 8 | static_cast<uint32_t>(x);
        if (y == TileHeight - 1)
            return 0xFFFD0000u | t << 8 | static_cast<uint32_t>(x);
        return 0xFF000000u | (t + 1) << 16 | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y);
    }

    Picture Draw() const
    {
        Picture picture(Width, Height, Gap);
        for (int tile = 0; tile < Columns() * Rows(); ++tile)
            for (int y = 0; y < TileHeight; ++y)
                for (int x = 0; x < TileWidth; ++x)
                    picture.At(Left(tile) + x, Top(tile) + y) = Texel(tile, x, y);
        return picture;
    }

    std::string TilesetElement(int firstGid, const std::string& image) const
    {
        testsupport::XmlWriter xml(testsupport::XmlWriter::Start::Fragment);
        xml.Open("tileset", {{"firstgid", firstGid}, {"name", "sheet"}, {"tilewidth", TileWidth},
                             {"tileheight", TileHeight}, {"margin", Margin}, {"spacing", Spacing}});
        xml.Leaf("image", {{"source", image}, {"width", Width}, {"height", Height}});
        xml.Close();
        return xml.Text();
    }
};

constexpr uint32_t FlipBit = 0x40000000u;
constexpr uint32_t MirrorBit = 0x80000000u;

using maptext::ChunkCells;
using maptext::ChunkedLayerElement;
using maptext::LayerElement;
using maptext::MapDocument;

// Porter-Duff source-over of straight-alpha colours, rounded to nearest once. With every value
// in 0..255, the covered part of the target is dst alpha x (255 - src alpha) / 255, so in units of
// 1/255:
//   alpha x 255 = src alpha x 255 + dst alpha x (255 - src alpha)
//   colour x alpha x 255 = src colour x src alpha x 255 + dst colour x dst alpha x (255 - src alpha)
// Halves round up. Where nothing covers the pixel the result is 0.
inline uint32_t SourceOver(uint32_t src, uint32_t dst)
{
    const uint64_t sa = src >> 24;
    const uint64_t da = dst >> 24;
    const uint64_t alpha255 = sa * 255 + da * (255 - sa);
    if (alpha255 == 0)
        return 0;
    uint32_t result = static_cast<uint32_t>((alpha255 * 2 + 255) / (2 * 255)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint64_t sc = (src >> shift) & 0xFF;
        const uint64_t dc = (dst >> shift) & 0xFF;
        const uint64_t weighted = sc * sa * 255 + dc * da * (255 - sa);
        result |= static_cast<uint32_t>((weighted * 2 + alpha255) / (2 * alpha255)) << shift;
    }
    return result;
}

// Puts the tile whose texels start at (left, top) of `image` over the picture's cell whose top-left
// pixel is (cellLeft, cellTop), texel by texel with SourceOver: upside down when the cell's flip bit
// is set and left to right when its mirror bit is. Texels that land outside the picture are left out.
inline void PutTile(Picture& picture, const Picture& image, int left, int top, int tileWidth, int tileHeight,
                    uint32_t cell, int cellLeft, int cellTop)
{
    const bool flip = cell & FlipBit;
    const bool mirror = cell & MirrorBit;
    for (int y = 0; y < tileHeight; ++y)
        for (int x = 0; x < tileWidth; ++x) {
            const int px = cellLeft + x;
            const int py = cellTop + y;
            if (px < 0 || py < 0 || px >= picture.Width || py >= picture.Height)
                continue;
            const int sx = left + (mirror ? tileWidth - 1 - x : x);
            const int sy = top + (flip ? tileHeight - 1 - y : y);
            picture.At(px, py) = SourceOver(image.At(sx, sy), picture.At(px, py));
        }
}

// Draws one tile layer of a map into `picture` by copying texels: cell k of the layer, in row
// k / columns and column k % columns counted from the picture's tile column `firstColumn` and row
// `firstRow`, shows the tile (gid - firstGid) of the sheet, upside down when the flip bit is set
// and left to right when the mirror bit is; each texel is put over the picture with SourceOver.
// The map's tiles are the sheet's size.
inline void DrawLayer(Picture& picture, const Picture& sheetPixels, const TilesetSheet& sheet, int firstGid,
                      int columns, const std::vector<uint32_t>& cells, int firstColumn = 0, int firstRow = 0)
{
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const int gid = static_cast<int>(cells[k] & 0x1FFFFFFFu);
        if (gid == 0)
            continue;
        const int tile = gid - firstGid;
        const int cellLeft = (firstColumn + static_cast<int>(k) % columns) * sheet.TileWidth;
        const int cellTop = (firstRow + static_cast<int>(k) / columns) * sheet.TileHeight;
        PutTile(picture, sheetPixels, sheet.Left(tile), sheet.Top(tile), sheet.TileWidth, sheet.TileHeight, cells[k],
                cellLeft, cellTop);
    }
}

struct Difference {
    int Count = 0;   // pixels with a channel off by more than the tolerance
    int Inexact = 0; // pixels that differ at all
    std::string First;
};

// Pixels that differ, and the first of them in words. Only the colour is compared where
// `compareAlpha` is false (a window's pixels have no alpha of their own).
inline Difference Compare(const Picture& got, const Picture& want, bool compareAlpha = true, int tolerance = 0)
{
    Difference difference;
    const int channels = compareAlpha ? 4 : 3;
    for (int y = 0; y < want.Height; ++y)
        for (int x = 0; x < want.Width; ++x) {
            int worst = 0;
            for (int c = 0; c < channels; ++c) {
                const int a = static_cast<int>((got.At(x, y) >> (8 * c)) & 0xFF);
                const int b = static_cast<int>((want.At(x, y) >> (8 * c)) & 0xFF);
                worst = std::max(worst, std::abs(a - b));
            }
            difference.Inexact += worst > 0;
            if (worst <= tolerance)
                continue;
            if (difference.Count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X", x, y, got.At(x, y),
                              want.At(x, y));
                difference.First = text;
            }
        }
    return difference;
}

// Where a test draws: a device, a canvas over it, a background put down before every frame, and
// the pixels read back.
class Target {
public:
    virtual ~Target() = default;
    virtual gfx::TCustomDevice& Device() = 0;
    virtual gfx::TSDLCanvas& Canvas() = 0;
    // Fills the target with the background, as the viewer's paint pass does before the map.
    virtual void Clear() = 0;
    virtual Picture Read() = 0;
    // Whether the target keeps alpha of its own: a window shows opaque pixels only.
    virtual bool HasAlpha() const = 0;
    std::string RendererName()
    {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(Device().Renderer(), &info);
        return info.name ? info.name : "";
    }
};

// A surface of its own with SDL's software renderer, as tmxrender draws.
class SurfaceTarget final : public Target {
public:
    SurfaceTarget(int width, int height, uint32_t background)
        : FSurface(testsupport::MakeSurface(width, height, background)), FBackground(background)
    {
        FDevice = gfx::CreateSurfaceDevice(FSurface.get());
        FCanvas = std::make_unique<gfx::TSDLCanvas>(*FDevice);
        if (!FDevice->Initialize() || !FCanvas->Initialize())
            throw std::runtime_error("no software renderer");
    }
    gfx::TCustomDevice& Device() override { return *FDevice; }
    gfx::TSDLCanvas& Canvas() override { return *FCanvas; }
    void Clear() override { SDL_FillRect(FSurface.get(), nullptr, FBackground); }
    Picture Read() override
    {
        SDL_RenderFlush(FDevice->Renderer());
        return PictureOf(FSurface.get());
    }
    bool HasAlpha() const override { return true; }

private:
    testsupport::SurfacePtr FSurface;
    uint32_t FBackground;
    std::unique_ptr<gfx::TCustomDevice> FDevice;
    std::unique_ptr<gfx::TSDLCanvas> FCanvas;
};

// A window with the renderer SDL is asked for by name; the device is the viewer's window device.
class WindowTarget final : public Target {
public:
    WindowTarget(int width, int height, uint32_t background, const std::string& renderer) : FBackground(background)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("no video: ") + SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer.c_str());
        FWindow = SDL_CreateWindow("exact pixels", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        if (!FWindow)
            throw std::runtime_error(std::string("no window: ") + SDL_GetError());
        FDevice = gfx::CreateWindowDevice(FWindow);
        FCanvas = std::make_unique<gfx::TSDLCanvas>(*FDevice);
        if (!FDevice->Initialize() || !FCanvas->Initialize())
            throw std::runtime_error("no renderer for the window");
        if (RendererName() != renderer)
            throw std::runtime_error("SDL gave the renderer " + RendererName() + ", not " + renderer);
        Clear();
    }
    ~WindowTarget() override
    {
        FCanvas.reset();
        FDevice.reset();
        SDL_DestroyWindow(FWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;

    gfx::TCustomDevice& Device() override { return *FDevice; }
    gfx::TSDLCanvas& Canvas() override { return *FCanvas; }
    void Clear() override
    {
        SDL_SetRenderDrawColor(FDevice->Renderer(), static_cast<Uint8>(FBackground >> 16),
                               static_cast<Uint8>(FBackground >> 8), static_cast<Uint8>(FBackground),
                               static_cast<Uint8>(FBackground >> 24));
        SDL_RenderClear(FDevice->Renderer());
    }
    Picture Read() override
    {
        // SDL reads within the viewport: the whole window is read, whatever a test set.
        SDL_RenderSetViewport(FDevice->Renderer(), nullptr);
        SDL_RenderSetClipRect(FDevice->Renderer(), nullptr);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(FDevice->Renderer(), &width, &height);
        Picture picture(width, height, 0);
        if (SDL_RenderReadPixels(FDevice->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, picture.Pixels.data(),
                                 width * 4) != 0)
            throw std::runtime_error(std::string("cannot read the window: ") + SDL_GetError());
        return picture;
    }
    bool HasAlpha() const override { return false; }

private:
    uint32_t FBackground;
    SDL_Window* FWindow = nullptr;
    std::unique_ptr<gfx::TCustomDevice> FDevice;
    std::unique_ptr<gfx::TSDLCanvas> FCanvas;
};

// The renderer the test program is run for: TMX_TEST_RENDERER names a window's renderer;
// without it, a surface with the software renderer.
inline std::string RequestedRenderer()
{
    const char* name = std::getenv("TMX_TEST_RENDERER");
    return name ? name : "";
}

inline std::unique_ptr<Target> MakeTarget(int width, int height, uint32_t background)
{
    const std::string renderer = RequestedRenderer();
    if (renderer.empty())
        return std::make_unique<SurfaceTarget>(width, height, background);
    return std::make_unique<WindowTarget>(width, height, background, renderer);
}

// Loads the map with a map control on the target and draws one frame of it, over what the
// target holds, within the viewport and clip rectangle the renderer has now.
inline void RenderMap(Target& target, const std::string& mapFile, const std::string& assetRoot)
{
    tiled::TTiledMapControl control(target.Device(), target.Canvas());
    control.AssetRoot(assetRoot);
    control.LoadFromFile(mapFile);
    if (!target.Canvas().BeginScene())
        throw std::runtime_error("the canvas cannot begin a scene");
    control.Render();
    target.Canvas().EndScene();
}

} // namespace exact
