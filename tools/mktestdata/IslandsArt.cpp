// The islands' harbour tileset (docks, boats, a lighthouse; 16 x 16 on a transparent
// background) and the compass rose of its image layer.

#include "tools/mktestdata/Tilesets.hpp"

#include <cmath>

namespace mktestdata {
namespace {

using namespace harbour;

constexpr Rgba Plank{170, 124, 76};
constexpr Rgba PlankDark{110, 76, 44};
constexpr Rgba Shadow{0, 0, 40, 80};

// The deck runs from the cell's left edge to right. Seams stand at x 3, 7, 11 and 15 for a width
// of 16, and stop at 11 for 13. Their step of 4 divides the cell's width, so the planks keep their
// rhythm from cell to cell.
void Planks(TilePainter& t, float right)
{
    t.Rect(0, 4, right, 8, Plank);
    for (float x = 3; x < right; x += 4)
        t.Rect(x, 4, 1, 8, PlankDark);
    t.Rect(0, 12, right, 2, Shadow);
}

void DrawBoats(TileSheet& sheet)
{
    TilePainter row = sheet.Tile(Rowboat);
    row.Polygon({{1, 6}, {12, 6}, {15, 9}, {12, 12}, {1, 12}}, {130, 80, 40});
    row.Polygon({{2.5f, 7.5f}, {11.5f, 7.5f}, {13, 9}, {11.5f, 10.5f}, {2.5f, 10.5f}}, {180, 130, 80});
    // The oar goes over the hull and sticks out above and below it.
    row.Line(5, 3, 7, 15, 1, {90, 60, 30});
    row.Rect(1, 12, 12, 2, Shadow);
    TilePainter sail = sheet.Tile(Sailboat);
    sail.Polygon({{1, 11}, {13, 11}, {15, 13}, {1, 13}}, {120, 70, 40});
    sail.Rect(6, 1, 1, 10, {90, 60, 30});
    sail.Polygon({{7, 1}, {13, 10}, {7, 10}}, {245, 245, 240});
    sail.Polygon({{6, 3}, {6, 10}, {2, 10}}, {225, 225, 220});
    sail.Polygon({{6, 0}, {9, 1}, {6, 2}}, {200, 40, 40});
}

void DrawMarks(TileSheet& sheet)
{
    TilePainter buoy = sheet.Tile(Buoy);
    buoy.Ellipse(8, 13, 5, 2, Shadow);
    buoy.Polygon({{4, 13}, {6, 4}, {10, 4}, {12, 13}}, {220, 40, 40});
    buoy.Rect(5, 8, 6, 2, {245, 245, 245});
    buoy.Line(12, 12, 15, 15, 1, {80, 80, 86});
    buoy.Disc(8, 3, 1.5f, {250, 230, 120});
    // A translucent disc of twice the lamp's radius, laid over it as a glow.
    buoy.Disc(8, 3, 3, {250, 230, 120, 70});
    TilePainter light = sheet.Tile(Lighthouse);
    light.Polygon({{5, 15}, {6, 5}, {10, 5}, {11, 15}}, {240, 240, 236});
    light.Rect(5, 7, 6, 2, {200, 40, 40});
    light.Rect(5, 11, 6, 2, {200, 40, 40});
    light.Rect(6, 2, 4, 3, {250, 220, 100});
    light.Polygon({{5, 2}, {8, 0}, {11, 2}}, {60, 60, 70});
    // The beam shines to the right only, which gives the otherwise even tower a direction.
    light.Polygon({{10, 3}, {16, 1}, {16, 5}}, {250, 240, 160, 120});
}

void DrawShoreThings(TileSheet& sheet)
{
    TilePainter hut = sheet.Tile(Hut);
    hut.Rect(3, 8, 11, 7, {190, 150, 100});
    hut.Polygon({{1, 9}, {8.5f, 1}, {16, 9}}, {210, 180, 90});
    hut.Line(4, 7, 8, 3, 1, {170, 140, 60});
    hut.Rect(4, 10, 3, 5, {80, 56, 30});
    TilePainter palm = sheet.Tile(Palm);
    palm.Ellipse(9, 15, 5, 1, Shadow);
    palm.Line(6, 15, 9, 5, 2, {140, 100, 60});
    for (const Pt tip : {Pt{2, 4}, Pt{5, 1}, Pt{11, 1}, Pt{15, 4}, Pt{14, 8}})
        palm.Line(9, 5, tip.x, tip.y, 1.6f, {50, 140, 60});
}

} // namespace

void DrawHarbourTiles(TileSheet& sheet)
{
    TilePainter dock = sheet.Tile(DockH);
    Planks(dock, 16);
    dock.Rect(1, 2, 2, 3, PlankDark);
    TilePainter end = sheet.Tile(DockEnd);
    Planks(end, 13);
    // The end post stands across the deck's edge at x 13, covering 11 to 14.
    end.Rect(11, 2, 3, 13, PlankDark);
    end.Disc(12.5f, 3, 1.5f, {80, 80, 86});
    DrawBoats(sheet);
    DrawMarks(sheet);
    DrawShoreThings(sheet);
}

// Everything scales with size except the 4 pixel gap at the rim, the hub and the letter, so a very
// small rose would not hold together. For 64 the centre is 32, r is 31, the north point ends at y
// 5 and w is 6.2.
SurfacePtr DrawCompass(int size)
{
    SurfacePtr surface = NewSurface(size, size);
    TilePainter t(*surface, 0, 0, size, size);
    const float c = static_cast<float>(size) / 2, r = c - 1;
    t.Disc(c, c, r, {236, 222, 186, 230});
    // Colours the pixels whose distance from the centre is within 0.7 of r - 1, a ring about 1.4
    // wide just inside the disc's edge.
    t.Shape([=](float x, float y) { return std::fabs(std::hypot(x - c, y - c) - (r - 1)) < 0.7f; }, {120, 90, 60});
    const float w = r / 5;
    // North alone is red and west is lighter than south and east, so any mirroring or turning of
    // the rose shows.
    t.Polygon({{c, c - r + 4}, {c + w, c}, {c - w, c}}, {200, 40, 40});
    t.Polygon({{c, c + r - 4}, {c + w, c}, {c - w, c}}, {60, 50, 40});
    t.Polygon({{c + r - 4, c}, {c, c - w}, {c, c + w}}, {60, 50, 40});
    t.Polygon({{c - r + 4, c}, {c, c - w}, {c, c + w}}, {120, 100, 80});
    // The hub comes after the four points to cover the place where their bases cross.
    t.Disc(c, c, 1.5f, {236, 222, 186});
    // The letter N beside the north point.
    const float nx = c + w + 2, ny = c - r + 4;
    // Three strokes in a box of 4 by 6: left upright, diagonal, right upright. The box starts two
    // pixels right of the points' half width, clear of the red one.
    t.Line(nx, ny + 6, nx, ny, 1, {60, 40, 30});
    t.Line(nx, ny, nx + 4, ny + 6, 1, {60, 40, 30});
    t.Line(nx + 4, ny + 6, nx + 4, ny, 1, {60, 40, 30});
    return surface;
}

} // namespace mktestdata
