// The outlines drawn for an object group's shapes on request, placed pixel by pixel as worked out
// by hand: the corners and points of each shape are the pixels holding them, and a line takes a
// pixel at every step along its longer axis. The editor draws its shapes thicker and antialiased,
// so its pictures are no reference here.

#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include "render/TiledRenderer.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using TPixels = std::set<std::pair<int, int>>;

struct Drawn {
    exact::Picture Picture;
    TPixels Pixels; // those not transparent
};

Drawn Draw(const std::string& map, bool shapes = true)
{
    const testsupport::ScratchDir scratch;
    const std::string file = scratch.Write("shapes.tmx", map);
    exact::SurfaceTarget target(160, 100, 0);
    tiled::TTiledRenderer renderer(target.Device());
    renderer.LoadFromFile(file, tiled::TMapFormat::mfTMX, "");
    target.Canvas().BeginScene();
    renderer.Render(target.Canvas(), {}, 160, 100, {}, {0, shapes});
    target.Canvas().EndScene();
    Drawn drawn{target.Read(), {}};
    for (int y = 0; y < drawn.Picture.Height; ++y)
        for (int x = 0; x < drawn.Picture.Width; ++x)
            if (drawn.Picture.At(x, y) != 0)
                drawn.Pixels.insert({x, y});
    return drawn;
}

// An orthogonal map of 8 x 6 cells of 16 pixels (or isometric, 4 x 4 of 32 x 16) with one object
// group.
std::string MapWith(const std::string& group, const std::string& objects, const char* orientation = "orthogonal")
{
    const bool iso = std::string(orientation) == "isometric";
    return std::string("<map orientation=\"") + orientation + "\" width=\"" + (iso ? "4" : "8") + "\" height=\"" +
           (iso ? "4" : "6") + "\" tilewidth=\"" + (iso ? "32" : "16") + "\" tileheight=\"16\"><objectgroup name=\"g\" " +
           group + ">" + objects + "</objectgroup></map>";
}

TPixels Outline(int left, int top, int right, int bottom)
{
    TPixels p;
    for (int x = left; x <= right; ++x)
        p.insert({x, top}), p.insert({x, bottom});
    for (int y = top; y <= bottom; ++y)
        p.insert({left, y}), p.insert({right, y});
    return p;
}

constexpr uint32_t EditorGrey = 0xFFA0A0A4u;

TEST(ObjectShapes, EachShapeIsOutlinedWhereItLies)
{
    const struct {
        const char* Name;
        std::string Object;
        TPixels Want;
    } cases[] = {
        {"a rectangle from its corner to the far one", R"(<object x="2" y="3" width="5" height="4"/>)", Outline(2, 3, 7, 7)},
        {"a text object's box", R"(<object x="40" y="60" width="10" height="5"><text>Hi</text></object>)",
         Outline(40, 60, 50, 65)},
        {"a polyline, a pixel a step along x", R"(<object x="10" y="10"><polyline points="0,0 4,2"/></object>)",
         {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}},
        {"a polygon, closed",
         R"(<object x="30" y="20"><polygon points="0,0 3,0 0,3"/></object>)",
         {{30, 20}, {31, 20}, {32, 20}, {33, 20}, {32, 21}, {31, 22}, {30, 23}, {30, 22}, {30, 21}}},
        {"a rectangle turned a quarter clockwise about its position",
         R"(<object x="60" y="40" width="4" height="2" rotation="90"/>)", Outline(58, 40, 60, 44)},
        {"fractions fall to the pixel holding them", R"(<object x="2.9" y="3.2" width="4.2" height="3.9"/>)",
         Outline(2, 3, 7, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Drawn drawn = Draw(MapWith("", c.Object));
        EXPECT_EQ(drawn.Pixels, c.Want);
        for (const auto& [x, y] : c.Want)
            EXPECT_EQ(drawn.Picture.At(x, y), EditorGrey) << x << ", " << y;
    }
}

// A point is the editor's pin: a circle of radius 10 whose centre stands 20 pixels above it, and
// the lines from the point that touch the circle; an ellipse fills its box.
TEST(ObjectShapes, PointsAndEllipsesReachTheirExtremes)
{
    const struct {
        const char* Name;
        std::string Object;
        TPixels Extremes; // the topmost, bottommost, leftmost and rightmost pixels drawn
        int Left, Top, Right, Bottom;
    } cases[] = {
        {"a point", R"(<object x="100" y="60"><point/></object>)", {{100, 30}, {100, 60}, {90, 40}, {110, 40}}, 90, 30, 110, 60},
        {"an ellipse", R"(<object x="0" y="80" width="8" height="4"><ellipse/></object>)", {{4, 80}, {4, 84}, {0, 82}, {8, 82}},
         0, 80, 8, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Drawn drawn = Draw(MapWith("", c.Object));
        for (const auto& p : c.Extremes)
            EXPECT_TRUE(drawn.Pixels.contains(p)) << p.first << ", " << p.second;
        for (const auto& [x, y] : drawn.Pixels) {
            EXPECT_TRUE(x >= c.Left && x <= c.Right && y >= c.Top && y <= c.Bottom) << x << ", " << y;
        }
    }
}

// On an isometric map a shape's points are placed in the map's isometric pixels: (x, y) stands at
// ((x - y) x tw / (2 th) + height x tw / 2, (x + y) / 2), so a square of one tile is the cell's
// diamond.
TEST(ObjectShapes, IsometricShapesAreProjected)
{
    const Drawn drawn = Draw(MapWith("", R"(<object x="0" y="0" width="16" height="16"/>)", "isometric"));
    for (const auto& p : TPixels{{64, 0}, {80, 8}, {64, 16}, {48, 8}, {72, 4}, {56, 12}})
        EXPECT_TRUE(drawn.Pixels.contains(p)) << p.first << ", " << p.second;
    for (const auto& [x, y] : drawn.Pixels) {
        // Within the diamond's edges, a pixel either way.
        const int across = std::abs(x - 64), down = std::abs(y - 8);
        EXPECT_LE(std::abs(across + 2 * down - 16), 2) << x << ", " << y;
    }
}

TEST(ObjectShapes, TheGroupsColourOpacityAndVisibilityApply)
{
    const std::string square = R"(<object x="2" y="3" width="5" height="4"/>)";
    // Alpha 128 times the opacity's 127, over nothing.
    const Drawn coloured = Draw(MapWith(R"(color="#80ff0000" opacity="0.5")", square));
    EXPECT_EQ(coloured.Pixels, Outline(2, 3, 7, 7));
    EXPECT_EQ(coloured.Picture.At(2, 3), 0x40FF0000u);
    EXPECT_TRUE(Draw(MapWith("", square), false).Pixels.empty());
    EXPECT_TRUE(Draw(MapWith(R"(visible="0")", square)).Pixels.empty());
    EXPECT_TRUE(Draw(MapWith("", R"(<object x="2" y="3" width="5" height="4" visible="0"/>)")).Pixels.empty());
}

} // namespace
