// The map control drawn through a view at each of the viewer's zoom steps: target pixel (x, y)
// must show map pixel (floor((x - ox) x den / num), floor((y - oy) x den / num)) of the picture
// made by copying texels from the tileset PNG, exactly. Run on a surface with the software
// renderer, and on a window with the renderer TMX_TEST_RENDERER names.

#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include "gfx/View.hpp"
#include "render/Control.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t Background = 0xFF204060u;

const gfx::TView Views[] = {
    {0, 0, 1, 8},  {3, -5, 1, 4}, {-7, 2, 1, 2}, {5, 9, 1, 1},  {-13, -6, 2, 1},
    {1, 1, 3, 1},  {0, 0, 4, 1},  {-20, 7, 6, 1}, {2, -3, 8, 1}, {-40, -40, 16, 1},
};

TEST(ViewTest, EveryZoomStepShowsTheMapPixelOfTheFormula)
{
    // 13 x 11 tiles with margin and spacing, some mirrored and flipped, some translucent.
    const exact::TilesetSheet sheet{333, 97, 13, 11, 3, 4};
    testsupport::ScratchDir scratch;
    const std::string png = (scratch.Path() / "sheet.png").string();
    exact::SavePng(sheet.Draw(), png);
    const exact::Picture sheetPixels = exact::LoadPng(png);
    const int columns = 9, rows = 7;
    std::vector<uint32_t> cells;
    for (int i = 0; i < columns * rows; ++i)
        cells.push_back(static_cast<uint32_t>(1 + (i * 7) % (sheet.Columns() * sheet.Rows())) |
                        (i % 3 == 1 ? exact::MirrorBit : 0) | (i % 5 == 2 ? exact::FlipBit : 0));
    const std::string map = scratch.Write(
        "map.tmx", exact::MapDocument(columns, rows, sheet.TileWidth, sheet.TileHeight,
                                      sheet.TilesetElement(1, "sheet.png") + exact::LayerElement(cells)));
    exact::Picture picture(columns * sheet.TileWidth, rows * sheet.TileHeight, Background);
    exact::DrawLayer(picture, sheetPixels, sheet, 1, columns, cells);

    const int width = 150, height = 110;
    for (const gfx::TView& view : Views) {
        SCOPED_TRACE(std::to_string(view.ZoomNum) + "/" + std::to_string(view.ZoomDen) + " from (" +
                     std::to_string(view.OriginX) + ", " + std::to_string(view.OriginY) + ")");
        const exact::Picture want = exact::ThroughView(picture, view, width, height, Background);
        // Told the target's size, the control walks only the cells that can show in it.
        for (const bool toldTheTarget : {false, true}) {
            const auto target = exact::MakeTarget(width, height, Background);
            tiled::TTiledMapControl control(target->Device(), target->Canvas());
            control.AssetRoot(scratch.Path().string());
            control.LoadFromFile(map);
            control.View(view);
            if (toldTheTarget)
                control.TargetSize(width, height);
            ASSERT_TRUE(target->Canvas().BeginScene());
            control.Render();
            target->Canvas().EndScene();
            const exact::Difference wrong = exact::Compare(target->Read(), want, target->HasAlpha());
            EXPECT_EQ(wrong.Count, 0) << target->RendererName() << (toldTheTarget ? ", told the target's size" : "")
                                      << ": " << wrong.Count << " of " << width * height << " pixels wrong, the first "
                                      << wrong.First;
        }
    }
}

// Without a view the control draws as it always has: the same picture as the identity view.
TEST(ViewTest, TheInitialViewIsTheIdentity)
{
    EXPECT_TRUE(gfx::TView{}.IsIdentity());
    EXPECT_FALSE((gfx::TView{0, 0, 2, 1}.IsIdentity()));
    EXPECT_FALSE((gfx::TView{0, 0, 0, 1}.IsValid()));
    EXPECT_EQ(gfx::FirstTargetAt(3, 0, {0, 0, 1, 2}), 2); // picture pixel 3 is first shown at target 2 (4 / 2)
    EXPECT_EQ(gfx::PictureOf(-1, 0, {0, 0, 3, 1}), -1);
}

} // namespace
