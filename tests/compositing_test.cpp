// Translucent tiles put over empty, opaque and translucent cells, plain and turned, must give the
// rounded Porter-Duff source-over of straight colours, in the renderer's picture and in the PNG
// that tmxrender writes. The expected pictures are composed texel by texel with exact::SourceOver.

#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using exact::Picture;

constexpr int Tile = 8;

// Tile 0 is opaque ground, tile 1 a translucent base, tile 2 glass whose rows have the alphas
// below; the colours change with every texel, so a turned tile is told from a plain one.
constexpr int GlassAlphas[Tile] = {15, 15, 128, 128, 254, 254, 0, 255};

const exact::TilesetSheet Sheet{3 * Tile, Tile, Tile, Tile, 0, 0};

Picture GlassSheet()
{
    Picture sheet(3 * Tile, Tile, 0);
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const auto ux = static_cast<uint32_t>(x);
            const auto uy = static_cast<uint32_t>(y);
            sheet.At(x, y) = 0xFF000000u | (ux * 31) << 16 | (uy * 29) << 8 | ((ux ^ uy) * 17);
            const uint32_t baseAlpha = (x + y) % 3 == 0 ? 128 : (x + y) % 3 == 1 ? 200 : 60;
            sheet.At(Tile + x, y) = baseAlpha << 24 | (200 - ux * 9) << 16 | (40 + uy * 11) << 8 | (ux * uy * 3);
            sheet.At(2 * Tile + x, y) = static_cast<uint32_t>(GlassAlphas[y]) << 24 | (255 - ux * 20) << 16 |
                                        (uy * 30 + 7) << 8 | ((ux * uy * 7 + 90) & 0xFF);
        }
    return sheet;
}

constexpr uint32_t Ground = 1;
constexpr uint32_t Base = 2;
constexpr uint32_t Glass = 3;

// Four columns: glass over nothing, over ground, over the translucent base, over glass; four
// rows: the top glass plain, mirrored, flipped and both.
struct GlassMap {
    static constexpr int Columns = 4;
    static constexpr int Rows = 4;
    std::vector<uint32_t> Under;
    std::vector<uint32_t> Over;

    GlassMap()
    {
        const uint32_t turns[Rows] = {0, exact::MirrorBit, exact::FlipBit, exact::FlipBit | exact::MirrorBit};
        for (int row = 0; row < Rows; ++row) {
            Under.insert(Under.end(), {0, Ground, Base, Glass});
            for (int column = 0; column < Columns; ++column)
                Over.push_back(Glass | turns[row]);
        }
    }
    std::string Document() const
    {
        return exact::MapDocument(Columns, Rows, Tile, Tile,
                                  Sheet.TilesetElement(1, "glass.png") + exact::LayerElement(Under) +
                                      exact::LayerElement(Over));
    }
    Picture Expected(const Picture& sheetPixels, uint32_t background) const
    {
        Picture picture(Columns * Tile, Rows * Tile, background);
        exact::DrawLayer(picture, sheetPixels, Sheet, 1, Columns, Under);
        exact::DrawLayer(picture, sheetPixels, Sheet, 1, Columns, Over);
        return picture;
    }
};

class CompositingTest : public testing::Test {
protected:
    void SetUp() override
    {
        exact::SavePng(GlassSheet(), (scratch.Path() / "glass.png").string());
        sheetPixels = exact::LoadPng((scratch.Path() / "glass.png").string());
        mapFile = scratch.Write("glass.tmx", map.Document());
    }

    testsupport::ScratchDir scratch;
    GlassMap map;
    Picture sheetPixels;
    std::string mapFile;
};

TEST_F(CompositingTest, ThePictureIsTheRoundedSourceOverOfStraightColours)
{
    struct Case {
        const char* Name;
        uint32_t Background;
    };
    const Case cases[] = {
        {"over a transparent target", 0x00000000u},
        {"over an opaque target", 0xFF336699u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Picture want = map.Expected(sheetPixels, c.Background);
        const auto target = exact::MakeTarget(want.Width, want.Height, c.Background);
        if (!target->HasAlpha() && c.Background >> 24 != 0xFF)
            continue; // a window's pixels are opaque: there is no transparent window to draw on
        exact::RenderMap(*target, mapFile, scratch.Path().string());
        // Mesa's OpenGL blends in 8-bit fixed point and rounds source x alpha and target x (1 - alpha)
        // each on its own, which may leave the sum one level off; a GPU blends in floating point.
        const int tolerance = target->RendererName() == "opengl" ? 1 : 0;
        const exact::Difference wrong = exact::Compare(target->Read(), want, target->HasAlpha(), tolerance);
        EXPECT_EQ(wrong.Count, 0) << target->RendererName() << ": " << wrong.Count << " pixels wrong, the first "
                                  << wrong.First;
        RecordProperty("inexact_pixels", wrong.Inexact);
    }
}

// The formula itself, on values worked out by hand.
TEST(SourceOverTest, KnownValues)
{
    struct Case {
        uint32_t Src;
        uint32_t Dst;
        uint32_t Want;
    };
    const Case cases[] = {
        {0xFF112233u, 0x80FFFFFFu, 0xFF112233u}, // opaque over anything is that pixel
        {0x0F102030u, 0x00000000u, 0x0F102030u}, // over nothing: the tile's own colour and alpha
        {0x80FF0000u, 0xFF0000FFu, 0xFF80007Fu}, // 255 x 128 / 255 = 128; 255 x 127 / 255 = 127
        {0x0FFF0000u, 0xFF000000u, 0xFF0F0000u}, // 255 x 15 / 255 = 15
        {0xFEFFFFFFu, 0xFF000000u, 0xFFFEFEFEu}, // 255 x 254 / 255 = 254
        {0x80FF0000u, 0x800000FFu, 0xC0AA0055u}, // alpha 128 + 128 x 127 / 255 = 191.75 -> 192;
                                                 // red 255 x 128 x 255 / (191.75 x 255) = 170.2 -> 170
        {0x00123456u, 0x40ABCDEFu, 0x40ABCDEFu}, // a transparent texel leaves the target
    };
    for (const Case& c : cases)
        EXPECT_EQ(exact::SourceOver(c.Src, c.Dst), c.Want) << std::hex << c.Src << " over " << c.Dst;
}

// tmxrender's PNG of the map control's picture holds the straight colours of the same formula over
// a transparent picture.
TEST_F(CompositingTest, TmxrenderLikeTheViewerWritesTheRoundedSourceOver)
{
    const std::string out = (scratch.Path() / "out.png").string();
    const std::string command = "'" TMX_TOOL "' '" + mapFile + "' '" + out + "' --like-viewer";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const exact::Difference wrong = exact::Compare(exact::LoadPng(out), map.Expected(sheetPixels, 0));
    EXPECT_EQ(wrong.Count, 0) << wrong.Count << " pixels wrong, the first " << wrong.First;
}

} // namespace
