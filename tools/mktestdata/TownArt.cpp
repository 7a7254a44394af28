// The town's own tilesets: house parts, a fountain quarter and market things (16 x 16, on a
// transparent background where the ground shows through), and tall props (16 x 32).

#include "tools/mktestdata/Tilesets.hpp"

namespace mktestdata {
namespace {

using namespace buildings;

// Paints the sixteen building tiles and the four tall props one tile at a time, from rectangles,
// discs, lines and polygons. A tile is looked up in its sheet by its enum value, and coordinates
// are pixels from its top-left corner with y growing downwards. Order matters inside a tile,
// because a later shape covers an earlier one; between tiles it does not. The helpers for
// shingles, timber and bricks fill the whole tile, so they must run before any detail is added.
constexpr Rgba Roof{180, 70, 50};
constexpr Rgba RoofDark{130, 46, 34};
constexpr Rgba Plaster{232, 218, 184};
constexpr Rgba Beam{96, 64, 40};
constexpr Rgba Wood{160, 112, 64};
constexpr Rgba WoodDark{104, 70, 40};
constexpr Rgba Stone{150, 150, 146};
constexpr Rgba StoneDark{104, 104, 100};
constexpr Rgba Shadow{0, 0, 0, 70};

// Four courses of 4 pixels, each ending in a dark line at y 3, 7, 11 and 15. Joints are 6 apart
// and shift by 3 on odd courses: x 1, 7 and 13, then 4, 10 and 16, the last already past the
// tile's edge.
void Shingles(TilePainter& t)
{
    t.Fill(Roof);
    for (int row = 0; row < 4; ++row) {
        t.Rect(0, row * 4.0f + 3, 16, 1, RoofDark);
        for (int k = 0; k < 3; ++k)
            t.Rect((row % 2) * 3.0f + k * 6.0f + 1, row * 4.0f, 1, 3, RoofDark);
    }
}

// The only post is on the left edge: in a row of walls the next tile's post closes the bay. The
// last wall tile of a house has to be mirrored to end in a post.
void TimberWall(TilePainter& t)
{
    t.Fill(Plaster);
    t.Rect(0, 0, 16, 2, Beam);
    t.Rect(0, 0, 2, 16, Beam);
    t.Rect(0, 14, 16, 2, Beam);
}

void Window(TilePainter& t, float x, float y)
{
    t.Rect(x - 1, y - 1, 8, 8, Beam);
    t.Rect(x, y, 6, 6, {120, 170, 210});
    t.Rect(x + 2.5f, y, 1, 6, Beam);
    t.Rect(x, y + 2.5f, 6, 1, Beam);
    t.Rect(x, y, 2, 2, {200, 230, 250});
}

// Joints lie 8 apart, at x 2 and 10 on even courses and 6 and 14 on odd ones. As 8 divides 16, the
// pattern runs on unbroken from one tile to the next.
void Bricks(TilePainter& t)
{
    t.Fill(Stone);
    for (int row = 0; row < 4; ++row) {
        t.Rect(0, row * 4.0f + 3, 16, 1, StoneDark);
        for (int k = 0; k < 2; ++k)
            t.Rect((row % 2) * 4.0f + k * 8.0f + 2, row * 4.0f, 1, 3, StoneDark);
    }
}

void DrawHouseParts(TileSheet& sheet)
{
    TilePainter edge = sheet.Tile(RoofEdge);
    Shingles(edge);
    edge.Erase([](float x, float y) { return x < 6 - y * 6 / 16; });
    // The trim follows the slanted cut, which takes 6 pixels at the top and narrows to none at y
    // 16. Drawn before the erase, its left half would be lost.
    edge.Line(6, 0, 0, 16, 1.5f, RoofDark);
    TilePainter mid = sheet.Tile(RoofMid);
    Shingles(mid);
    mid.Rect(0, 0, 16, 1, {210, 100, 76});
    TilePainter chimney = sheet.Tile(RoofChimney);
    Shingles(chimney);
    chimney.Rect(9, 0, 5, 9, {140, 80, 70});
    chimney.Rect(9, 0, 5, 1, {60, 40, 36});
    chimney.Rect(9, 8, 6, 2, Shadow);
    TilePainter plain = sheet.Tile(WallPlain);
    TimberWall(plain);
    plain.Line(2, 14, 14, 2, 1.5f, Beam);
    TilePainter window = sheet.Tile(WallWindow);
    TimberWall(window);
    Window(window, 6, 4);
    window.Rect(5, 11, 8, 2, {200, 60, 80});
    TilePainter door = sheet.Tile(WallDoor);
    TimberWall(door);
    door.Rect(4, 4, 8, 10, WoodDark);
    door.Rect(5, 5, 6, 9, Wood);
    door.Disc(10, 9, 0.8f, {230, 200, 80});
    TilePainter sign = sheet.Tile(WallSign);
    TimberWall(sign);
    sign.Rect(3, 3, 9, 1, WoodDark);
    sign.Rect(3, 5, 8, 6, Wood);
    sign.Rect(5, 6, 3, 4, {240, 220, 160});
    sign.Rect(8, 7, 1, 2, {240, 220, 160});
    TilePainter stone = sheet.Tile(StoneWall);
    Bricks(stone);
    stone.Rect(1, 0, 2, 3, {176, 176, 172});
}

void DrawFountainQuarter(TilePainter& t)
{
    // The north-west quarter; the other three are this tile mirrored and flipped.
    t.Shape([](float x, float y) { return (x - 16) * (x - 16) + (y - 16) * (y - 16) <= 15.5f * 15.5f; },
            {170, 168, 160});
    // The centre (16, 16) is the corner where the four quarters meet. Radii 15.5 and 12.5 leave a
    // rim 3 pixels wide, provided the water is painted after the stone.
    t.Shape([](float x, float y) { return (x - 16) * (x - 16) + (y - 16) * (y - 16) <= 12.5f * 12.5f; },
            {90, 150, 210});
    t.Disc(16, 16, 4, {170, 168, 160});
    t.Line(9, 8, 12, 8, 1, {190, 225, 250});
    t.Line(6, 13, 8, 12, 1, {190, 225, 250});
    t.Disc(8, 4, 1.2f, {200, 196, 186});
}

void DrawMarket(TileSheet& sheet)
{
    TilePainter fountain = sheet.Tile(FountainQuarter);
    DrawFountainQuarter(fountain);
    TilePainter well = sheet.Tile(Well);
    well.Ellipse(9, 10, 7, 5, Shadow);
    well.Disc(8, 8, 6.5f, Stone);
    well.Disc(8, 8, 4.5f, {30, 40, 60});
    well.Rect(1, 7, 14, 2, WoodDark);
    well.Rect(12, 9, 3, 4, Wood);
    TilePainter awning = sheet.Tile(StallAwning);
    for (int k = 0; k < 4; ++k)
        awning.Rect(k * 4.0f, 0, 4, 11, k % 2 ? Rgba{240, 240, 230} : Rgba{200, 50, 50});
    for (int k = 0; k < 4; ++k)
        awning.Disc(k * 4.0f + 2, 11, 2, k % 2 ? Rgba{240, 240, 230} : Rgba{200, 50, 50});
    // Slants the stall's outer end: 4 pixels go at the top, 2 at y 8. This comes after the stripes
    // and scallops so that both are cut, and before the dark top bar, which keeps its full width.
    awning.Erase([](float x, float y) { return x < 4 - y / 4; });
    awning.Rect(0, 0, 16, 1, {150, 30, 30});
    TilePainter counter = sheet.Tile(StallCounter);
    counter.Rect(0, 6, 16, 10, Wood);
    counter.Rect(0, 6, 16, 2, WoodDark);
    for (const Pt apple : {Pt{3, 4}, Pt{6, 4}, Pt{4.5f, 2}})
        counter.Disc(apple.x, apple.y, 1.7f, {210, 40, 40});
    counter.Ellipse(12, 4, 3, 2, {210, 160, 80});
    counter.Rect(2, 12, 1, 4, WoodDark);
}

void DrawYardThings(TileSheet& sheet)
{
    TilePainter barrel = sheet.Tile(Barrel);
    barrel.Ellipse(9, 14, 6, 2, Shadow);
    barrel.Rect(3, 2, 10, 12, Wood);
    barrel.Rect(3, 4, 10, 1, {80, 80, 86});
    barrel.Rect(3, 11, 10, 1, {80, 80, 86});
    // The light strip comes after the two hoops, so it crosses them as well as the wood.
    barrel.Rect(4, 2, 2, 12, {190, 140, 90});
    barrel.Ellipse(8, 2, 5, 1.5f, WoodDark);
    TilePainter crate = sheet.Tile(Crate);
    crate.Rect(4, 13, 11, 3, Shadow);
    crate.Rect(2, 3, 12, 11, Wood);
    crate.Line(2.5f, 3.5f, 13.5f, 13.5f, 1.5f, WoodDark);
    crate.Rect(2, 3, 12, 1, WoodDark);
    crate.Rect(2, 13, 12, 1, WoodDark);
    TilePainter bench = sheet.Tile(Bench);
    bench.Rect(1, 4, 14, 2, WoodDark);
    bench.Rect(1, 8, 14, 3, Wood);
    bench.Rect(2, 11, 2, 3, WoodDark);
    bench.Rect(12, 11, 2, 3, WoodDark);
    bench.Rect(1, 4, 2, 7, WoodDark);
    bench.Rect(3, 14, 13, 1, Shadow);
    TilePainter hay = sheet.Tile(Haystack);
    hay.Ellipse(9, 13, 7, 2.5f, Shadow);
    hay.Polygon({{1, 13}, {4, 4}, {9, 1}, {14, 6}, {15, 13}}, {226, 196, 90});
    // Naming the array type once is enough: the other entries are plain brace lists converted to
    // it.
    for (const auto& l : {std::array<float, 4>{4, 7, 6, 12}, {8, 3, 9, 11}, {12, 7, 11, 12}})
        hay.Line(l[0], l[1], l[2], l[3], 1, {180, 150, 60});
}

void DrawTree(TilePainter& t, bool pine)
{
    t.Ellipse(9, 30, 6, 1.5f, Shadow);
    t.Rect(6, 20, 4, 11, {110, 76, 44});
    if (pine) {
        // Three tiers from the top down: tips at y 2, 8 and 14, bases at y 12, 17 and 22, each
        // base 2 pixels narrower than the one above. The lowest reaches past the trunk's top at y
        // 20.
        for (int k = 0; k < 3; ++k)
            t.Polygon({{8, 2.0f + 6 * k}, {15.0f - k, 12.0f + 5 * k}, {1.0f + k, 12.0f + 5 * k}}, {40, 100, 56});
        t.Line(8, 3, 4, 12, 1, {80, 140, 90});
        return;
    }
    t.Disc(7, 11, 6.5f, {56, 120, 44});
    t.Disc(11, 15, 4.5f, {56, 120, 44});
    t.Disc(4, 17, 3.5f, {56, 120, 44});
    t.Disc(6, 8, 3, {96, 160, 70});
}

} // namespace

void DrawBuildingTiles(TileSheet& sheet)
{
    DrawHouseParts(sheet);
    DrawMarket(sheet);
    DrawYardThings(sheet);
}

void DrawPropTiles(TileSheet& sheet)
{
    TilePainter oak = sheet.Tile(props::Oak);
    DrawTree(oak, false);
    TilePainter pine = sheet.Tile(props::Pine);
    DrawTree(pine, true);
    TilePainter lamp = sheet.Tile(props::LampPost);
    lamp.Ellipse(8, 31, 4, 1, Shadow);
    lamp.Rect(7, 6, 2, 25, {50, 50, 56});
    lamp.Rect(5, 29, 6, 2, {50, 50, 56});
    lamp.Rect(9, 6, 4, 1, {50, 50, 56});
    lamp.Disc(12, 9, 2.5f, {250, 220, 120});
    // The translucent glow is wider than the lamp and lies over it, tinting the pole and arm where
    // it reaches them.
    lamp.Disc(12, 9, 4.5f, {250, 230, 150, 60});
    TilePainter banner = sheet.Tile(props::BannerPole);
    banner.Rect(3, 2, 2, 29, {90, 80, 70});
    banner.Disc(4, 2, 1.5f, {230, 200, 80});
    banner.Polygon({{5, 5}, {14, 5}, {14, 17}, {9.5f, 14}, {5, 17}}, {40, 70, 170});
    banner.Disc(9.5f, 9, 2, {230, 200, 80});
}

} // namespace mktestdata
