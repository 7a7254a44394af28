// The desert tileset's ground: 32 x 32 tiles of sand, dunes, roads and an oasis, every one
// opaque and marked in its top-left corner.

#include "tools/mktestdata/Tilesets.hpp"

#include <array>
#include <cmath>
#include <optional>

namespace mktestdata {
namespace {

constexpr float Pi = 3.14159265f;
constexpr Rgba SandColor{226, 196, 142};
constexpr Rgba SandLight{240, 214, 166};
constexpr Rgba SandDark{202, 168, 112};
constexpr Rgba PebbleShadow{60, 40, 20, 90};

// Uses up two seeds, seed and seed + 1, so the light and the dark grain do not come from the same
// number. Repaints the whole tile, so it has to be the first step of a drawing.
void SandGround(TilePainter& t, uint32_t seed)
{
    t.Fill(SandColor);
    t.Grain(seed, 60, SandLight);
    t.Grain(seed + 1, 40, SandDark);
}

// Derives the marker's colour from the pixel at (1, 1), so it has to run after the ground is
// painted; called earlier it would pick up a colour that is then painted over.
void MarkCorner(TilePainter& t) { t.Marker(Shade(t.Get(1, 1), 75)); }

void DrawRipples(TilePainter& t)
{
    SandGround(t, 20);
    for (int k = 0; k < 4; ++k) {
        // Ridges lie 8 pixels apart and swing 2 pixels either way: ridge 1 runs between y = 10 and
        // y = 14. The 3 * k term shifts each wave sideways so the four do not run parallel. Each
        // gets a light band 2 pixels thick with a dark one of 1 pixel under it.
        const auto ridge = [k](float x) { return 4.0f + 8.0f * k + 2.0f * std::sin((x + 3.0f * k) * 0.35f); };
        t.Shape([&](float x, float y) { return std::fabs(y - ridge(x)) < 1.0f; }, SandLight);
        t.Shape([&](float x, float y) { return y - ridge(x) >= 1.0f && y - ridge(x) < 2.0f; }, SandDark);
    }
}

void DrawPebbles(TilePainter& t)
{
    SandGround(t, 30);
    // Each row is centre x, centre y, horizontal radius, vertical radius.
    const std::array<std::array<float, 4>, 5> pebbles{
        {{6, 8, 3, 2}, {22, 6, 2, 2}, {13, 19, 3, 2.5f}, {26, 24, 2.5f, 2}, {5, 27, 2, 1.5f}}};
    for (const auto& p : pebbles) {
        // The shadow goes first and slightly right and down, so the stone covers all but its edge.
        // The highlight sits a third of the radii up and left: for the first pebble, at (6, 8)
        // with radii 3 and 2, about (5, 7.3).
        t.Ellipse(p[0] + 0.7f, p[1] + 0.7f, p[2], p[3], PebbleShadow);
        t.Ellipse(p[0], p[1], p[2], p[3], {150, 130, 105});
        t.Disc(p[0] - p[2] / 3, p[1] - p[3] / 3, 0.8f, {190, 176, 150});
    }
}

// A dune band along the ridge y = ridge(x): the sunlit face above it, the shadowed face below,
// both `scale` thick (0 where the dune ends).
template <typename Ridge, typename Scale> void DrawDune(TilePainter& t, uint32_t seed, Ridge ridge, Scale scale)
{
    SandGround(t, seed);
    t.Shape([&](float x, float y) { return y < ridge(x) && y > ridge(x) - 10.0f * scale(x); }, {238, 210, 160});
    t.Shape([&](float x, float y) { return y >= ridge(x) && y < ridge(x) + 12.0f * scale(x); }, {200, 160, 104});
    // The crest line has a fixed thickness, unlike the two faces, so without the test on scale it
    // would run on where the dune has already faded out.
    t.Shape([&](float x, float y) { return scale(x) > 0.05f && std::fabs(y - ridge(x)) < 0.8f; }, {250, 230, 186});
}

void DrawCracks(TilePainter& t)
{
    t.Fill({196, 160, 112});
    t.Grain(40, 50, {180, 146, 100});
    const Rgba crack{130, 100, 66};
    // Each row is a segment from (x0, y0) to (x1, y1). Segments share end points such as (9, 12)
    // and (12, 22), which makes them one branching crack; moving a joint means changing each row
    // that names it.
    const std::array<std::array<float, 4>, 8> lines{{{0, 10, 9, 12}, {9, 12, 15, 5}, {15, 5, 15, 0}, {9, 12, 12, 22},
                                                     {12, 22, 4, 32}, {12, 22, 22, 20}, {22, 20, 32, 24}, {22, 20, 25,
                                                         10}}};
    for (const auto& l : lines)
        t.Line(l[0], l[1], l[2], l[3], 1.3f, crack);
    t.Line(25, 10, 32, 8, 1.3f, crack);
    t.Line(25, 10, 15, 5, 1.0f, crack);
}

// Bits that are combined to say which tile edges the road reaches. y grows downwards, so S is the
// edge at y = 32.
enum Arm { N = 1, E = 2, S = 4, W = 8 };

// A bend is a quarter ring round the tile corner between its two arms.
std::optional<Pt> BendCentre(int arms)
{
    // Compares the whole mask, so only the four pairs of neighbouring arms are bends; straights,
    // junctions and dead ends give no centre. With E | S the road leaves right and below, and the
    // ring is centred on the bottom-right corner.
    switch (arms) {
    case E | S: return Pt{32, 32};
    case W | S: return Pt{0, 32};
    case E | N: return Pt{32, 0};
    case W | N: return Pt{0, 0};
    default: return std::nullopt;
    }
}

bool OnRoad(int arms, float x, float y)
{
    if (const auto centre = BendCentre(arms)) {
        const float d = std::hypot(x - centre->x, y - centre->y);
        // Measured from a corner, 6 to 26 is the same 20 pixel strip that a straight road covers
        // on the tile edge, so a bend joins its neighbours without a step.
        return d >= 6 && d < 26;
    }
    const bool across = x >= 6 && x < 26, along = y >= 6 && y < 26;
    // Each arm is a strip from its edge to the middle of the tile; two opposite arms together make
    // a straight road.
    if ((arms & N) && across && y < 16) return true;
    if ((arms & S) && across && y >= 16) return true;
    if ((arms & E) && along && x >= 16) return true;
    if ((arms & W) && along && x < 16) return true;
    const bool deadEnd = arms == N || arms == E || arms == S || arms == W;
    if (deadEnd)
        return (x - 16) * (x - 16) + (y - 16) * (y - 16) <= 100.0f;
    return across && along;
}

// Wheel ruts 9 pixels apart: straight through a road, curved round a bend, turning back at a
// dead end, and meeting the nearer rut of the through road at a junction.
void DrawRuts(TilePainter& t, int arms)
{
    const Rgba rut{150, 110, 70};
    const auto ring = [&](float cx, float cy, float r, auto keep) {
        t.Shape([=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) < 0.6f && keep(x, y); }, rut);
    };
    const auto always = [](float, float) { return true; };
    const auto vertical = [&](float y0, float y1) {
        t.Line(11, y0, 11, y1, 1.2f, rut);
        t.Line(20, y0, 20, y1, 1.2f, rut);
    };
    const auto horizontal = [&](float x0, float x1) {
        t.Line(x0, 11, x1, 11, 1.2f, rut);
        t.Line(x0, 20, x1, 20, 1.2f, rut);
    };
    if (const auto centre = BendCentre(arms)) {
        // The radii add up to 32, so the ruts cross the tile edges at 11.5 and 20.5 whichever
        // corner is the centre, close to the straight ruts at 11 and 20.
        ring(centre->x, centre->y, 11.5f, always);
        ring(centre->x, centre->y, 20.5f, always);
        return;
    }
    switch (arms) {
    // A half circle of radius 4.5 around x = 15.5 touches 11 and 20, joining the two ruts. The
    // filter keeps only the half facing away from the arm.
    case S: vertical(16, 32), ring(15.5f, 16, 4.5f, [](float, float y) { return y < 16; }); return;
    case N: vertical(0, 16), ring(15.5f, 16, 4.5f, [](float, float y) { return y >= 16; }); return;
    case E: horizontal(16, 32), ring(16, 15.5f, 4.5f, [](float x, float) { return x < 16; }); return;
    case W: horizontal(0, 16), ring(16, 15.5f, 4.5f, [](float x, float) { return x >= 16; }); return;
    default: break;
    }
    const bool throughNS = (arms & N) && (arms & S), throughWE = (arms & W) && (arms & E);
    if (throughNS) vertical(0, 32);
    if (throughWE) horizontal(0, 32);
    // Bends and dead ends have returned by now, so a lone arm here is the branch of a T junction.
    // It stops at the nearer rut of the through road: at 11 when it comes from the top or left, at
    // 20 from the bottom or right.
    if (!throughNS && (arms & N)) vertical(0, 11);
    if (!throughNS && (arms & S)) vertical(20, 32);
    if (!throughWE && (arms & W)) horizontal(0, 11);
    if (!throughWE && (arms & E)) horizontal(20, 32);
}

void DrawRoad(TilePainter& t, int arms, uint32_t seed)
{
    SandGround(t, seed);
    const auto road = [arms](float x, float y) { return OnRoad(arms, x, y); };
    // The verge is the road's outer two pixels; the tile's own border does not end the road.
    const auto verge = [&](float x, float y) {
        if (!road(x, y))
            return false;
        // A road point is verge if a point 1 or 2 pixels away along either axis is off the road.
        // On a horizontal road y = 6.5 is verge, since 5.5 is sand, but y = 8.5 is not, since 6.5
        // is still road.
        for (float d : {-2.0f, -1.0f, 1.0f, 2.0f}) {
            const bool xIn = x + d > 0 && x + d < 32, yIn = y + d > 0 && y + d < 32;
            if ((xIn && !road(x + d, y)) || (yIn && !road(x, y + d)))
                return true;
        }
        return false;
    };
    t.Shape(road, {176, 134, 90});
    t.Grain(seed + 7, 60, {160, 118, 76});
    DrawRuts(t, arms);
    t.Shape(verge, {146, 106, 66});
    MarkCorner(t);
}

void DrawPlaza(TilePainter& t)
{
    t.Fill({188, 160, 120});
    t.Grain(50, 50, {200, 174, 134});
    const Rgba joint{150, 124, 90};
    for (int row = 0; row < 4; ++row) {
        t.Rect(0, row * 8.0f, 32, 1, joint);
        // Odd rows shift by 5 pixels so the joints are staggered like brickwork: x = 3, 14, 25 in
        // row 0 and 8, 19, 30 in row 1.
        for (int k = 0; k < 3; ++k)
            t.Rect(((row % 2) * 5.0f + k * 11.0f + 3.0f), row * 8.0f, 1, 8, joint);
    }
    MarkCorner(t);
}

void DrawWater(TilePainter& t)
{
    t.Fill({58, 134, 196});
    t.Grain(60, 80, {48, 116, 176});
    const Rgba wave{130, 192, 232};
    t.Line(4, 6, 10, 5, 1.2f, wave);
    t.Line(18, 12, 25, 11, 1.2f, wave);
    t.Line(7, 20, 13, 19, 1.2f, wave);
    t.Line(20, 26, 27, 25, 1.2f, wave);
    MarkCorner(t);
}

// `depth` is positive in the water and grows away from the shore line.
template <typename Depth> void DrawShore(TilePainter& t, uint32_t seed, Depth depth)
{
    SandGround(t, seed);
    // The bands follow the depth: damp sand from -2 to 0, pale foam up to 2, water beyond. For
    // ShoreN at x = 0, where depth is y - 11, they change at y = 9, 11 and 13.
    t.Shape([&](float x, float y) { return depth(x, y) > -2 && depth(x, y) <= 0; }, {190, 160, 110});
    t.Shape([&](float x, float y) { return depth(x, y) > 0 && depth(x, y) <= 2; }, {200, 230, 240});
    t.Shape([&](float x, float y) { return depth(x, y) > 2; }, {58, 134, 196});
    // Darkens about 8 percent of the water pixels, starting at depth 4 so that the flecks stay
    // clear of the foam.
    t.Shape([&](float x, float y) { return depth(x, y) > 4 && Hash(int(x), int(y), seed) % 1000 < 80; },
            {48, 116, 176});
    MarkCorner(t);
}

// One full wave over 32 pixels, zero at both ends, so the shore line of a tile meets that of the
// next one.
float Wobble(float v) { return 2.0f * std::sin(v * 2.0f * Pi / 32.0f); }

// Positive within 21 pixels of the corner. On the edge next to a straight shore this equals that
// tile's depth: for ShoreNW at x = 32 it is 21 - (32 - y) = y - 11, the value of ShoreN there.
float CornerDepth(float x, float y, float cx, float cy) { return 21.0f - std::hypot(x - cx, y - cy); }

void DrawGroundTiles(TileSheet& sheet)
{
    for (const auto& [tile, seed] : {std::pair{desert::Sand, 1u}, std::pair{desert::SandDotted, 3u}}) {
        TilePainter t = sheet.Tile(tile);
        SandGround(t, seed);
        if (tile == desert::SandDotted) {
            t.Grain(seed + 5, 90, SandDark);
            for (const Pt p : {Pt{7, 22}, Pt{24, 9}, Pt{19, 27}})
                t.Disc(p.x, p.y, 1.2f, {160, 130, 90});
        }
        MarkCorner(t);
    }
    TilePainter ripples = sheet.Tile(desert::SandRipples);
    DrawRipples(ripples);
    MarkCorner(ripples);
    TilePainter pebbles = sheet.Tile(desert::SandPebbles);
    DrawPebbles(pebbles);
    MarkCorner(pebbles);

    TilePainter crest = sheet.Tile(desert::DuneCrest);
    DrawDune(crest, 70, [](float x) { return 14.0f + 3.0f * std::sin(x * 2.0f * Pi / 32.0f); },
             [](float) { return 1.0f; });
    TilePainter left = sheet.Tile(desert::DuneLeft);
    // The ridge drops from y = 14 at the right edge, the height where the crest tile begins, to 32
    // at the left, while the thickness falls from 1 to 0. DuneRight mirrors this, so a row of
    // left, crest and right tiles reads as one dune.
    DrawDune(left, 71, [](float x) { return 14.0f + 18.0f * (1 - x / 32) * (1 - x / 32); },
             [](float x) { return x / 32; });
    TilePainter right = sheet.Tile(desert::DuneRight);
    DrawDune(right, 72, [](float x) { return 14.0f + 18.0f * (x / 32) * (x / 32); },
             [](float x) { return 1 - x / 32; });
    TilePainter cracks = sheet.Tile(desert::CrackedEarth);
    DrawCracks(cracks);
    for (TilePainter* t : {&crest, &left, &right, &cracks})
        MarkCorner(*t);
}

void DrawRoadTiles(TileSheet& sheet)
{
    // Lists each non-empty combination of the four arms once.
    const std::array<std::pair<desert::Tile, int>, 15> roads{{
        {desert::RoadH, E | W}, {desert::RoadV, N | S}, {desert::RoadES, E | S}, {desert::RoadWS, W | S},
        {desert::RoadEN, E | N}, {desert::RoadWN, W | N}, {desert::RoadCross, N | E | S | W},
        {desert::RoadTeeWEN, W | E | N}, {desert::RoadTeeWES, W | E | S}, {desert::RoadTeeNSE, N | S | E},
        {desert::RoadTeeNSW, N | S | W}, {desert::RoadEndS, S}, {desert::RoadEndN, N}, {desert::RoadEndE, E},
        {desert::RoadEndW, W},
    }};
    for (const auto& [tile, arms] : roads) {
        TilePainter t = sheet.Tile(tile);
        // The seed depends on the tile's number, so renumbering the tiles changes their pixels;
        // the shore tiles work the same way.
        DrawRoad(t, arms, 100u + static_cast<uint32_t>(tile));
    }
    TilePainter plaza = sheet.Tile(desert::Plaza);
    DrawPlaza(plaza);
}

void DrawOasisTiles(TileSheet& sheet)
{
    TilePainter water = sheet.Tile(desert::Water);
    DrawWater(water);
    const auto shore = [&](desert::Tile tile, auto depth) {
        TilePainter t = sheet.Tile(tile);
        DrawShore(t, 200u + static_cast<uint32_t>(tile), depth);
    };
    // The letters name the side where the sand lies: for ShoreN the depth grows with y, so the
    // water is at the bottom.
    shore(desert::ShoreN, [](float x, float y) { return y - 11 - Wobble(x); });
    shore(desert::ShoreS, [](float x, float y) { return 21 + Wobble(x) - y; });
    shore(desert::ShoreW, [](float x, float y) { return x - 11 - Wobble(y); });
    shore(desert::ShoreE, [](float x, float y) { return 21 + Wobble(y) - x; });
    shore(desert::ShoreNW, [](float x, float y) { return CornerDepth(x, y, 32, 32); });
    shore(desert::ShoreNE, [](float x, float y) { return CornerDepth(x, y, 0, 32); });
    shore(desert::ShoreSW, [](float x, float y) { return CornerDepth(x, y, 32, 0); });
    shore(desert::ShoreSE, [](float x, float y) { return CornerDepth(x, y, 0, 0); });
}

} // namespace

void DrawDesertTiles(TileSheet& sheet)
{
    DrawGroundTiles(sheet);
    DrawRoadTiles(sheet);
    DrawOasisTiles(sheet);
    DrawDesertThings(sheet);
}

} // namespace mktestdata
