// Where cells lie in each orientation, and the cell under a pixel: cases worked out by hand from
// the editor's layout (the cell's tile drawn with its bottom-left corner on the anchor).

#include "render/GridGeometry.hpp"
#include "render/TiledRenderer.hpp"
#include "testsupport/Folders.hpp"

#include "gfx/Device.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tiled::TCellPosition;
using tiled::TPixelPoint;
using tiled::TPixelRect;

struct GeometryCase {
    const char* Name;
    std::string MapAttributes; // orientation, tile size and stagger
    TPixelRect Bounds;         // of the 6 x 5 map
    TCellPosition Cell;
    TPixelPoint Anchor;
    // A pixel and the cell under it.
    TPixelPoint Pixel;
    TCellPosition Under;
};

const GeometryCase Cases[] = {
    // 16 x 16 cells: cell (2, 1) spans x 32..47, y 16..31; its anchor is its bottom-left corner.
    {"orthogonal", "orientation=\"orthogonal\" tilewidth=\"16\" tileheight=\"16\"", {0, 0, 96, 80}, {2, 1}, {32, 32}, {31, 16}, {1, 1}},
    {"orthogonal, left of the origin", "orientation=\"orthogonal\" tilewidth=\"16\" tileheight=\"16\"", {0, 0, 96, 80}, {-1, -2}, {-16, -16}, {-1, -17}, {-1, -2}},
    // 32 x 16 diamonds; the top corner of (0, 0) at x = 5 rows x 16 = 80. (2, 1)'s top corner is
    // at (96, 24), so its tile is drawn from (80, 40) up; its diamond's centre is (96, 32).
    {"isometric", "orientation=\"isometric\" tilewidth=\"32\" tileheight=\"16\"", {0, 0, 176, 88}, {2, 1}, {80, 40}, {96, 32}, {2, 1}},
    // The left corner of (0, 0)'s diamond at (64, 8): that pixel's centre lies just outside it,
    // in (0, 1).
    {"isometric, a diamond's edge", "orientation=\"isometric\" tilewidth=\"32\" tileheight=\"16\"", {0, 0, 176, 88}, {0, 0}, {64, 16}, {64, 8}, {0, 1}},
    // Odd rows shifted right by half a tile, rows 8 apart: (1, 1) at (48, 8) to (80, 24).
    {"staggered y odd", "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\" tilewidth=\"32\" tileheight=\"16\"", {0, 0, 208, 48}, {1, 1}, {48, 24}, {64, 16}, {1, 1}},
    // The picture's top-left pixel lies in the diamond of (-1, -1), centred on (0, 0).
    {"staggered y odd, the corner", "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\" tilewidth=\"32\" tileheight=\"16\"", {0, 0, 208, 48}, {0, 2}, {0, 32}, {0, 0}, {-1, -1}},
    // Even rows shifted: (1, 0) from x = 32 + 16.
    {"staggered y even", "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"even\" tilewidth=\"32\" tileheight=\"16\"", {0, 0, 208, 48}, {1, 0}, {48, 16}, {64, 8}, {1, 0}},
    // Odd columns shifted down half a tile, columns 16 apart: (1, 0) from (16, 8) to (48, 24).
    {"staggered x odd", "orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"odd\" tilewidth=\"32\" tileheight=\"16\"", {0, 0, 112, 88}, {1, 0}, {16, 24}, {32, 16}, {1, 0}},
    // Side 10 on 24 x 28: rows 19 apart, odd ones shifted 12 right. (2, 1)'s hexagon: top (72, 19),
    // bottom (72, 47), its sides at x 60 and 84 from y 28 to 38.
    {"hexagonal y odd", "orientation=\"hexagonal\" hexsidelength=\"10\" staggeraxis=\"y\" staggerindex=\"odd\" tilewidth=\"24\" tileheight=\"28\"", {0, 0, 156, 104}, {2, 1}, {60, 47}, {72, 33}, {2, 1}},
    // Just above (2, 1)'s upper left edge, which runs from (60, 28) to (72, 19): in (2, 0), whose
    // lower right edge runs from (72, 19) to (60, 28) the other way.
    {"hexagonal y odd, an edge", "orientation=\"hexagonal\" hexsidelength=\"10\" staggeraxis=\"y\" staggerindex=\"odd\" tilewidth=\"24\" tileheight=\"28\"", {0, 0, 156, 104}, {2, 0}, {48, 28}, {61, 22}, {2, 0}},
    // Side 12 on 28 x 24, the x axis staggered: columns 20 apart, even ones 12 lower.
    {"hexagonal x even", "orientation=\"hexagonal\" hexsidelength=\"12\" staggeraxis=\"x\" staggerindex=\"even\" tilewidth=\"28\" tileheight=\"24\"", {0, 0, 128, 132}, {2, 1}, {40, 60}, {54, 48}, {2, 1}},
    {"hexagonal x even, an odd column", "orientation=\"hexagonal\" hexsidelength=\"12\" staggeraxis=\"x\" staggerindex=\"even\" tilewidth=\"28\" tileheight=\"24\"", {0, 0, 128, 132}, {1, 0}, {20, 24}, {34, 12}, {1, 0}},
    // Odd tile sizes are laid out rounded down to even ones, as the editor lays out hexagons.
    {"hexagonal y odd, odd sizes", "orientation=\"hexagonal\" hexsidelength=\"10\" staggeraxis=\"y\" staggerindex=\"odd\" tilewidth=\"25\" tileheight=\"29\"", {0, 0, 156, 104}, {2, 1}, {60, 47}, {72, 33}, {2, 1}},
};

TEST(GridGeometryTest, CellsLieWhereTheEditorLaysThemOut)
{
    testsupport::ScratchDir scratch;
    for (const GeometryCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = scratch.Write("map.tmx", "<map " + c.MapAttributes + " width=\"6\" height=\"5\"/>");
        tiled::TTiledMap map;
        map.LoadFromTMX(file);
        const tiled::TGridGeometry geometry(map);
        EXPECT_EQ(geometry.BoundsOfCells(0, 0, 6, 5), c.Bounds);
        EXPECT_EQ(geometry.Anchor(c.Cell.Column, c.Cell.Row), c.Anchor);
        EXPECT_EQ(geometry.CellAt(c.Pixel.X, c.Pixel.Y), c.Under);
    }
}

// The renderer's cell under a picture pixel takes in where the picture puts the map (the margins
// for layer offsets) and the layer's offsets with its groups'. In groups.tmx, "Inner" (layer 2) is
// moved by (5, 3) with its group and (-9, 4) of its own; the picture has margins of 4 left and up.
TEST(GridGeometryTest, TheCellUnderAPicturePixelFollowsTheLayersOffsets)
{
    const auto device = gfx::CreateSurfaceDevice(nullptr);
    tiled::TTiledRenderer renderer(*device);
    renderer.LoadFromFile(testsupport::TestData("render/groups.tmx"), tiled::TMapFormat::mfTMX, testsupport::TestData("render/"));
    EXPECT_EQ(renderer.Frame().OriginX, 4);
    EXPECT_EQ(renderer.Frame().OriginY, 4);
    EXPECT_EQ(renderer.AnchorOf(2, 0, 0), (TPixelPoint{0, 27}));
    EXPECT_EQ(renderer.CellUnder(2, 0, 27), (TCellPosition{0, 1}));
    EXPECT_EQ(renderer.CellUnder(2, 15, 26), (TCellPosition{0, 0}));
    // "Base" (layer 0) has no offsets: only the margins move it.
    EXPECT_EQ(renderer.CellUnder(0, 20, 3), (TCellPosition{1, -1}));
    // A group is no tile layer.
    EXPECT_EQ(renderer.CellUnder(1, 0, 0), std::nullopt);
}

} // namespace
