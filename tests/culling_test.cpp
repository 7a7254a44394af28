// A map larger than the target, drawn with the render target's viewport moved about (its origin
// negative too) and with clip rectangles: the canvas takes only the quads that reach into what
// lands on the target, and the picture is the map's, shifted by the viewport and cut by the clip.

#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int Tile = 8;
constexpr int MapColumns = 20;
constexpr int MapRows = 12;
constexpr int TargetWidth = 64;
constexpr int TargetHeight = 48;
constexpr uint32_t Background = 0xFF102030u;

const exact::TilesetSheet Sheet{4 * Tile, 4 * Tile, Tile, Tile, 0, 0};

struct Rect {
    int X;
    int Y;
    int W;
    int H;
};

struct CullingCase {
    const char* Name;
    std::optional<Rect> Viewport; // none: the whole target
    std::optional<Rect> Clip;     // relative to the viewport, as SDL takes it
};

const CullingCase Cases[] = {
    {"the whole target", std::nullopt, std::nullopt},
    {"viewport moved right and down", Rect{16, 8, 40, 32}, std::nullopt},
    {"viewport with a negative origin", Rect{-20, -12, 84, 60}, std::nullopt},
    {"viewport larger than the target", Rect{-5, -3, 400, 300}, std::nullopt},
    {"clip rectangle", std::nullopt, Rect{10, 5, 20, 10}},
    {"negative origin and a clip rectangle", Rect{-20, -12, 84, 60}, Rect{25, 14, 30, 9}},
    {"viewport beside the target", Rect{70, 0, 40, 40}, std::nullopt},
};

// The target pixels that show the canvas: the viewport within the target, within the clip.
Rect ShownArea(const CullingCase& c)
{
    const Rect viewport = c.Viewport.value_or(Rect{0, 0, TargetWidth, TargetHeight});
    int left = std::max(viewport.X, 0);
    int top = std::max(viewport.Y, 0);
    int right = std::min(viewport.X + viewport.W, TargetWidth);
    int bottom = std::min(viewport.Y + viewport.H, TargetHeight);
    if (c.Clip) {
        left = std::max(left, viewport.X + c.Clip->X);
        top = std::max(top, viewport.Y + c.Clip->Y);
        right = std::min(right, viewport.X + c.Clip->X + c.Clip->W);
        bottom = std::min(bottom, viewport.Y + c.Clip->Y + c.Clip->H);
    }
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

TEST(CullingTest, OnlyQuadsReachingIntoTheShownAreaAreTakenAndThePictureIsTheMapsPart)
{
    testsupport::ScratchDir scratch;
    const std::string png = (scratch.Path() / "sheet.png").string();
    exact::SavePng(Sheet.Draw(), png);
    std::vector<uint32_t> cells;
    for (int k = 0; k < MapColumns * MapRows; ++k)
        cells.push_back(static_cast<uint32_t>(k % 16 + 1) | (k % 3 == 0 ? exact::MirrorBit : 0));
    const std::string map = scratch.Write(
        "map.tmx", exact::MapDocument(MapColumns, MapRows, Tile, Tile,
                                      Sheet.TilesetElement(1, "sheet.png") + exact::LayerElement(cells)));
    exact::Picture wholeMap(MapColumns * Tile, MapRows * Tile, Background);
    exact::DrawLayer(wholeMap, exact::LoadPng(png), Sheet, 1, MapColumns, cells);

    for (const CullingCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const auto target = exact::MakeTarget(TargetWidth, TargetHeight, Background);
        SDL_Renderer* renderer = target->Device().Renderer();
        if (c.Viewport) {
            const SDL_Rect viewport = {c.Viewport->X, c.Viewport->Y, c.Viewport->W, c.Viewport->H};
            SDL_RenderSetViewport(renderer, &viewport);
        }
        if (c.Clip) {
            const SDL_Rect clip = {c.Clip->X, c.Clip->Y, c.Clip->W, c.Clip->H};
            SDL_RenderSetClipRect(renderer, &clip);
        }
        const uint64_t quadsBefore = target->Canvas().QuadCount();
        exact::RenderMap(*target, map, scratch.Path().string());
        const exact::Picture got = target->Read();

        const Rect shown = ShownArea(c);
        const Rect viewport = c.Viewport.value_or(Rect{0, 0, TargetWidth, TargetHeight});
        exact::Picture want(TargetWidth, TargetHeight, Background);
        int quadsWanted = 0;
        for (int k = 0; k < MapColumns * MapRows; ++k) {
            const int left = viewport.X + k % MapColumns * Tile;
            const int top = viewport.Y + k / MapColumns * Tile;
            quadsWanted += left < shown.X + shown.W && left + Tile > shown.X && top < shown.Y + shown.H &&
                           top + Tile > shown.Y;
        }
        for (int y = shown.Y; y < shown.Y + shown.H; ++y)
            for (int x = shown.X; x < shown.X + shown.W; ++x) {
                const int mapX = x - viewport.X;
                const int mapY = y - viewport.Y;
                if (mapX < wholeMap.Width && mapY < wholeMap.Height)
                    want.At(x, y) = wholeMap.At(mapX, mapY);
            }
        EXPECT_EQ(target->Canvas().QuadCount() - quadsBefore, static_cast<uint64_t>(quadsWanted));
        const exact::Difference wrong = exact::Compare(got, want, target->HasAlpha());
        EXPECT_EQ(wrong.Count, 0) << target->RendererName() << ": " << wrong.Count << " pixels wrong, the first "
                                  << wrong.First;
    }
}

} // namespace
