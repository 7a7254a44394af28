// What newer editors (1.9 and later) add to how a tile is placed, which the Tiled 1.8 installed here
// cannot show: a tileset's tile render size ("grid": the tile fills the map's cell) with its fill
// mode (stretch, or preserve-aspect-fit: scaled to fit and centred), and image-collection tiles
// drawn from a sub-rectangle of their image. Expected pictures are worked out by hand: opaque
// texels, each of its own colour, copied with integer arithmetic to where they land.

#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include "render/TiledRenderer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Opaque, and no two texels alike: (x, y) of the image.
uint32_t ImageTexel(int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x5Au;
}

class RenderSizeTest : public testing::Test {
protected:
    void SetUp() override
    {
        exact::Picture image(ImageSize, ImageSize, 0);
        for (int y = 0; y < ImageSize; ++y)
            for (int x = 0; x < ImageSize; ++x)
                image.At(x, y) = ImageTexel(x, y);
        exact::SavePng(image, (scratch.Path() / "image.png").string());
    }

    // The renderer's picture of a one-row map of `columns` cells of `gridWidth` x `gridHeight`.
    exact::Picture Draw(int columns, int gridWidth, int gridHeight, const std::string& tileset, const std::string& cells)
    {
        const std::string map = scratch.Write(
            "map.tmx", "<map orientation=\"orthogonal\" width=\"" + std::to_string(columns) + "\" height=\"1\" tilewidth=\"" +
                           std::to_string(gridWidth) + "\" tileheight=\"" + std::to_string(gridHeight) + "\">" + tileset +
                           "<layer name=\"a\"><data encoding=\"csv\">" + cells + "</data></layer></map>");
        exact::SurfaceTarget target(columns * gridWidth, gridHeight, 0);
        tiled::TTiledRenderer renderer(target.Device());
        renderer.LoadFromFile(map, tiled::TMapFormat::mfTMX, scratch.Path().string() + "/");
        target.Canvas().BeginScene();
        renderer.Render(target.Canvas(), {}, columns * gridWidth, gridHeight);
        target.Canvas().EndScene();
        return target.Read();
    }

    static constexpr int ImageSize = 32;
    testsupport::ScratchDir scratch;
};

// The tile (tile texels from (left, top), `w` x `h` of them) drawn into the picture's rectangle
// [x0, x0 + dw) x [y0, y0 + dh): each pixel takes the texel its centre falls on, (2i + 1) / 2 x w / dw
// along, read backwards where the tile is mirrored.
void PutScaled(exact::Picture& want, int left, int top, int w, int h, int x0, int y0, int dw, int dh, bool mirror = false)
{
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            const int tx = (2 * x + 1) * w / (2 * dw);
            const int ty = (2 * y + 1) * h / (2 * dh);
            if (x0 + x >= 0 && x0 + x < want.Width && y0 + y >= 0 && y0 + y < want.Height)
                want.At(x0 + x, y0 + y) = ImageTexel(left + (mirror ? w - 1 - tx : tx), top + ty);
        }
    }
}

void ExpectSame(const exact::Picture& got, const exact::Picture& want)
{
    ASSERT_EQ(got.Width, want.Width);
    ASSERT_EQ(got.Height, want.Height);
    const exact::Difference wrong = exact::Compare(got, want);
    EXPECT_EQ(wrong.Count, 0) << wrong.Count << " pixels wrong, the first " << wrong.First;
}

// Tiles of 8 x 4 from image.png (4 columns, no margin or spacing), on cells that differ from them.
std::string SheetTileset(const std::string& attributes, const std::string& children = "")
{
    return "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"4\" tilecount=\"32\" columns=\"4\" " +
           attributes + ">" + children + "<image source=\"image.png\" width=\"32\" height=\"32\"/></tileset>";
}

TEST_F(RenderSizeTest, TileRenderSizeAndFillModePlaceATileInItsCell)
{
    struct Case {
        const char* Name;
        int GridWidth, GridHeight;
        std::string Attributes;
        std::string Children;
        // Where tile 5 (texels from (8, 4)) lands in a one-cell map, and its size there.
        int X0, Y0, DW, DH;
    };
    const Case cases[] = {
        // At its own size, its bottom-left corner on the cell's.
        {"tile size on a larger cell", 16, 6, "", "", 0, 2, 8, 4},
        {"tile size on a smaller cell", 6, 3, "", "", 0, -1, 8, 4},
        {"tile size is the default", 16, 6, "tilerendersize=\"tile\" fillmode=\"preserve-aspect-fit\"", "", 0, 2, 8, 4},
        // Stretched to the cell, 2 x 1.5 here.
        {"grid, stretched", 16, 6, "tilerendersize=\"grid\"", "", 0, 0, 16, 6},
        {"grid, stretched is the default fill", 16, 6, "tilerendersize=\"grid\" fillmode=\"stretch\"", "", 0, 0, 16, 6},
        {"grid, shrunk", 4, 2, "tilerendersize=\"grid\"", "", 0, 0, 4, 2},
        // Scaled by the smaller factor (1.5 of 2 and 1.5), centred: 12 x 6, 2 in from either side.
        {"grid, fit by height", 16, 6, "tilerendersize=\"grid\" fillmode=\"preserve-aspect-fit\"", "", 2, 0, 12, 6},
        // 0.5 of 0.5 and 2: 4 x 2, centred in 4 x 8, 3 down from the top.
        {"grid, fit by width", 4, 8, "tilerendersize=\"grid\" fillmode=\"preserve-aspect-fit\"", "", 0, 3, 4, 2},
        // The tile offset moves the placed tile, unscaled.
        {"grid, stretched and offset", 16, 6, "tilerendersize=\"grid\"", "<tileoffset x=\"3\" y=\"-1\"/>", 3, -1, 16, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        exact::Picture want(c.GridWidth, c.GridHeight, 0);
        PutScaled(want, 8, 4, 8, 4, c.X0, c.Y0, c.DW, c.DH);
        ExpectSame(Draw(1, c.GridWidth, c.GridHeight, SheetTileset(c.Attributes, c.Children), "6"), want);
    }
}

// Neighbouring cells each get their own stretched tile, mirrored where the cell says so.
TEST_F(RenderSizeTest, StretchedTilesFillTheirCellsAndTurn)
{
    exact::Picture want(3 * 12, 6, 0);
    PutScaled(want, 0, 0, 8, 4, 0, 0, 12, 6);
    PutScaled(want, 24, 8, 8, 4, 12, 0, 12, 6, true);
    PutScaled(want, 8, 0, 8, 4, 24, 0, 12, 6);
    ExpectSame(Draw(3, 12, 6, SheetTileset("tilerendersize=\"grid\""), "1,2147483660,2"), want);
}

// An image-collection tile drawn from a part of its image (x, y, width and height on the tile), at
// its own size or fitted to the grid.
TEST_F(RenderSizeTest, ACollectionTileIsDrawnFromItsSubRectangle)
{
    const auto collection = [](const std::string& more) {
        return "<tileset firstgid=\"1\" name=\"c\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"2\" columns=\"0\" " + more +
               "><tile id=\"0\" x=\"5\" y=\"7\" width=\"6\" height=\"9\"><image source=\"image.png\" width=\"32\" "
               "height=\"32\"/></tile><tile id=\"1\"><image source=\"image.png\" width=\"32\" height=\"32\"/></tile>"
               "</tileset>";
    };
    {
        SCOPED_TRACE("own size");
        exact::Picture want(12, 10, 0);
        PutScaled(want, 5, 7, 6, 9, 0, 1, 6, 9);
        ExpectSame(Draw(1, 12, 10, collection(""), "1"), want);
    }
    {
        // 6 x 9 scaled by 2/3 to 4 x 6, centred in 12 x 6: 4 in from either side.
        SCOPED_TRACE("grid, fit");
        exact::Picture want(12, 6, 0);
        PutScaled(want, 5, 7, 6, 9, 4, 0, 4, 6);
        ExpectSame(Draw(1, 12, 6, collection("tilerendersize=\"grid\" fillmode=\"preserve-aspect-fit\""), "1"), want);
    }
    {
        // A sub-rectangle that leaves the image is ignored: the whole image is the tile.
        SCOPED_TRACE("a rectangle past the image");
        exact::Picture want(32, 32, 0);
        PutScaled(want, 0, 0, 32, 32, 0, 0, 32, 32);
        const std::string tileset =
            "<tileset firstgid=\"1\" name=\"c\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"1\" columns=\"0\"><tile "
            "id=\"0\" x=\"20\" y=\"0\" width=\"16\" height=\"8\"><image source=\"image.png\" width=\"32\" height=\"32\"/>"
            "</tile></tileset>";
        ExpectSame(Draw(1, 32, 32, tileset, "1"), want);
    }
}

// An image collection whose ids reach past 65,536, listed out of order: each id draws its own
// tile (8 x 8 sub-rectangles of image.png), mirrored too.
TEST_F(RenderSizeTest, CollectionTilesOfAnyIdAreDrawn)
{
    const auto tile = [](int id, int x, int y) {
        return "<tile id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"8\" height=\"8\"><image source=\"image.png\" width=\"32\" height=\"32\"/></tile>";
    };
    const std::string tileset = "<tileset firstgid=\"1\" name=\"c\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"3\" "
                                "columns=\"0\">" +
                                tile(0, 0, 0) + tile(70000, 8, 16) + tile(3, 24, 0) + "</tileset>";
    exact::Picture want(32, 8, 0);
    PutScaled(want, 8, 16, 8, 8, 0, 0, 8, 8);
    PutScaled(want, 0, 0, 8, 8, 8, 0, 8, 8);
    PutScaled(want, 24, 0, 8, 8, 16, 0, 8, 8);
    PutScaled(want, 8, 16, 8, 8, 24, 0, 8, 8, true);
    ExpectSame(Draw(4, 8, 8, tileset, "70001,1,4," + std::to_string(0x80000000u | 70001u)), want);
}

// A tileset image holding more tiles than the renderer lays out ahead (1 x 1 tiles in a 300 x 300
// image: 90,000 of them): tile L lies at (L mod 300, L div 300), whichever side of 65,536 it is,
// turned about the diagonal and mirrored too (a 1 x 1 tile shows the same texel).
TEST_F(RenderSizeTest, EveryTileOfALargeTilesetImageIsDrawn)
{
    constexpr int Side = 300;
    const auto texel = [](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
               static_cast<uint32_t>(x >> 8) << 4 | static_cast<uint32_t>(y >> 8);
    };
    exact::Picture image(Side, Side, 0);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            image.At(x, y) = texel(x, y);
    exact::SavePng(image, (scratch.Path() / "large.png").string());
    const std::string tileset = "<tileset firstgid=\"1\" name=\"large\" tilewidth=\"1\" tileheight=\"1\" tilecount=\"90000\" "
                                "columns=\"300\"><image source=\"large.png\" width=\"300\" height=\"300\"/></tileset>";
    const uint32_t mirroredAndTurned = 0x80000000u | 0x20000000u;
    const uint32_t locals[] = {0, 65535, 65536, 89999, 70000, 70000 | mirroredAndTurned};
    std::string cells;
    exact::Picture want(static_cast<int>(std::size(locals)), 1, 0);
    for (std::size_t i = 0; i < std::size(locals); ++i) {
        const uint32_t local = locals[i] & 0x0FFFFFFFu;
        cells += (i ? "," : "") + std::to_string((locals[i] & 0xF0000000u) | (local + 1));
        want.At(static_cast<int>(i), 0) = texel(static_cast<int>(local % Side), static_cast<int>(local / Side));
    }
    ExpectSame(Draw(static_cast<int>(std::size(locals)), 1, 1, tileset, cells), want);
}

} // namespace
