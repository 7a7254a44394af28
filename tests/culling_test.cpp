// A map larger than the target, drawn with the render target's viewport moved about (its origin
// negative too) and with clip rectangles: the canvas takes only the quads that reach into what
// lands on the target, and the picture is the map's, shifted by the viewport and cut by the clip.
// The same for the chunks of an infinite map, which reach left of and above the map's origin.

#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Tile = 8;
constexpr int MapColumns = 20;
constexpr int MapRows = 12;
constexpr int TargetWidth = 64;
constexpr int TargetHeight = 48;
constexpr uint32_t Background = 0xFF102030u;

// 4 x 4 tiles with a margin and spacing, so that tile edges are not powers of two.
const exact::TilesetSheet Sheet{37, 37, Tile, Tile, 2, 1};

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

// What a map draws on the canvas, worked out by copying texels: its picture, whose pixel (0, 0) is
// canvas tile column Left, row Top, and the tile columns and rows of its non-empty cells.
struct CanvasPicture {
    exact::Picture Pixels;
    int Left = 0;
    int Top = 0;
    std::vector<std::pair<int, int>> Cells;
};

// For each case, the map drawn on a target: the quads taken are those of the cells that reach into
// the shown area, and the picture is the canvas picture's part there.
void ExpectOnlyTheShownPart(const std::string& map, const std::string& assetRoot, const CanvasPicture& canvas)
{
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
        exact::RenderMap(*target, map, assetRoot);
        const exact::Picture got = target->Read();

        const Rect shown = ShownArea(c);
        const Rect viewport = c.Viewport.value_or(Rect{0, 0, TargetWidth, TargetHeight});
        exact::Picture want(TargetWidth, TargetHeight, Background);
        int quadsWanted = 0;
        for (const auto& [column, row] : canvas.Cells) {
            const int left = viewport.X + column * Tile;
            const int top = viewport.Y + row * Tile;
            quadsWanted += left < shown.X + shown.W && left + Tile > shown.X && top < shown.Y + shown.H &&
                           top + Tile > shown.Y;
        }
        for (int y = shown.Y; y < shown.Y + shown.H; ++y)
            for (int x = shown.X; x < shown.X + shown.W; ++x) {
                const int pictureX = x - viewport.X - canvas.Left * Tile;
                const int pictureY = y - viewport.Y - canvas.Top * Tile;
                if (pictureX >= 0 && pictureY >= 0 && pictureX < canvas.Pixels.Width && pictureY < canvas.Pixels.Height)
                    want.At(x, y) = canvas.Pixels.At(pictureX, pictureY);
            }
        EXPECT_EQ(target->Canvas().QuadCount() - quadsBefore, static_cast<uint64_t>(quadsWanted));
        const exact::Difference wrong = exact::Compare(got, want, target->HasAlpha());
        EXPECT_EQ(wrong.Count, 0) << target->RendererName() << ": " << wrong.Count << " pixels wrong, the first "
                                  << wrong.First;
    }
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
    CanvasPicture canvas{exact::Picture(MapColumns * Tile, MapRows * Tile, Background), 0, 0, {}};
    exact::DrawLayer(canvas.Pixels, exact::LoadPng(png), Sheet, 1, MapColumns, cells);
    for (int k = 0; k < MapColumns * MapRows; ++k)
        canvas.Cells.emplace_back(k % MapColumns, k / MapColumns);
    ExpectOnlyTheShownPart(map, scratch.Path().string(), canvas);
}

// An infinite map's chunks lie left of and above the canvas's origin, across it and beyond it; an
// empty cell in each.
TEST(CullingTest, ChunkCellsAreCulledAndSampledAlike)
{
    testsupport::ScratchDir scratch;
    const std::string png = (scratch.Path() / "sheet.png").string();
    exact::SavePng(Sheet.Draw(), png);
    const auto chunkCells = [](int count, int start) {
        std::vector<uint32_t> cells;
        for (int k = 0; k < count; ++k)
            cells.push_back(k == 1 ? 0u
                                   : static_cast<uint32_t>((start + k) % 16 + 1) |
                                         (k % 3 == 0 ? exact::MirrorBit : 0) | (k % 4 == 0 ? exact::FlipBit : 0));
        return cells;
    };
    const std::vector<exact::ChunkCells> chunks = {
        {-4, -3, 5, 4, chunkCells(20, 0)},
        {3, 1, 4, 4, chunkCells(16, 5)},
        {7, 4, 5, 3, chunkCells(15, 9)},
        {14, -6, 2, 2, chunkCells(4, 2)},
    };
    const std::string map =
        scratch.Write("map.tmx", exact::MapDocument(1, 1, Tile, Tile,
                                                    Sheet.TilesetElement(1, "sheet.png") +
                                                        exact::ChunkedLayerElement(chunks)));
    // Tile columns -4 to 15 and rows -6 to 6 hold every chunk.
    CanvasPicture canvas{exact::Picture(20 * Tile, 13 * Tile, Background), -4, -6, {}};
    const exact::Picture sheetPixels = exact::LoadPng(png);
    for (const exact::ChunkCells& chunk : chunks) {
        exact::DrawLayer(canvas.Pixels, sheetPixels, Sheet, 1, chunk.Width, chunk.Cells, chunk.X - canvas.Left,
                         chunk.Y - canvas.Top);
        for (int k = 0; k < static_cast<int>(chunk.Cells.size()); ++k)
            if (chunk.Cells[static_cast<std::size_t>(k)] != 0)
                canvas.Cells.emplace_back(chunk.X + k % chunk.Width, chunk.Y + k / chunk.Width);
    }
    ExpectOnlyTheShownPart(map, scratch.Path().string(), canvas);
}

} // namespace
