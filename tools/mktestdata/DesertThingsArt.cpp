// The things that stand on the desert's sand, 32 x 32 on a transparent background for the
// decoration layer. Each is drawn lopsided (lit from the top left, its shadow to the lower
// right, leaning or pointing one way) so that a mirrored or flipped cell shows.

#include "tools/mktestdata/Tilesets.hpp"

#include <array>
#include <cmath>

namespace mktestdata {
namespace {

constexpr float Pi = 3.14159265f;
// Alpha 90 leaves the shadow translucent. The drawing functions that use it paint it first, so the
// body covers all but the part sticking out to the lower right.
constexpr Rgba Shadow{60, 40, 20, 90};

// The whole rock hangs off its centre and radii, so one function serves the small rock and the
// cluster. For (15, 19, 8, 6) the shadow centres on (18, 23) with radii 9 and 3.6 and reaches x
// 27, y 26.6. A bigger or lower rock must leave room for that inside the 32 pixel cell.
void DrawRock(TilePainter& t, float cx, float cy, float rx, float ry)
{
    t.Ellipse(cx + 3, cy + 4, rx + 1, ry * 0.6f, Shadow);
    t.Ellipse(cx, cy, rx, ry, {138, 122, 104});
    // The highlight moves a third of each radius up and left, so the light keeps its direction at
    // every size.
    t.Ellipse(cx - rx / 3, cy - ry / 3, rx / 2, ry / 2.4f, {176, 162, 144});
    t.Line(cx, cy, cx + rx / 2, cy + ry * 0.7f, 1.0f, {96, 84, 72});
}

void DrawBigRock(TilePainter& t)
{
    t.Ellipse(18, 26, 13, 5, Shadow);
    t.Polygon({{4, 26}, {7, 12}, {14, 5}, {24, 7}, {29, 17}, {27, 27}}, {128, 112, 96});
    t.Polygon({{8, 13}, {14, 7}, {20, 8}, {13, 15}}, {170, 154, 134});
    // The dark facet reuses the outline's vertices {29, 17} and {27, 27}; move them in both
    // polygons or the shading leaves the rock's right edge.
    t.Polygon({{22, 16}, {29, 17}, {27, 27}, {18, 27}}, {100, 88, 76});
}

void DrawSaguaro(TilePainter& t)
{
    const Rgba green{70, 140, 62}, dark{48, 108, 44}, light{110, 176, 96};
    t.Ellipse(19, 30, 8, 2.5f, Shadow);
    t.Rect(13, 6, 6, 24, green);
    t.Disc(16, 6, 3, green);
    // The left arm joins the trunk at y 14 and rises to about y 5, the right one joins at y 19 and
    // rises only to about y 10.5, so a mirrored cactus shows.
    t.Rect(7, 14, 6, 4, green);
    t.Rect(7, 7, 4, 11, green);
    t.Disc(9, 7, 2, green);
    t.Rect(19, 19, 6, 3, green);
    t.Rect(22, 12, 3, 10, green);
    t.Disc(23.5f, 12, 1.5f, green);
    t.Line(15.5f, 5, 15.5f, 29, 1, dark);
    t.Line(13.8f, 6, 13.8f, 29, 1, light);
    t.Line(8, 8, 8, 16, 1, light);
    // The flower overlaps the rounded tip of the left arm, so it has to come after it.
    t.Disc(9, 5, 1.5f, {230, 110, 150});
}

void DrawPricklyPear(TilePainter& t)
{
    const Rgba pad{96, 150, 70}, rim{60, 110, 50}, spine{230, 230, 190};
    t.Ellipse(16, 29, 10, 2.5f, Shadow);
    // Each row holds a pad's centre x and y, then its radii.
    const std::array<std::array<float, 4>, 4> pads{{{14, 22, 7, 8}, {8, 11, 5, 6}, {21, 10, 4, 5}, {25, 20, 4, 4.5f}}};
    for (const auto& p : pads) {
        // The rim is the same ellipse one pixel larger, painted first; the pad then leaves a one
        // pixel outline. Pads are finished one by one, so a later pad's rim also separates it from
        // those before it.
        t.Ellipse(p[0], p[1], p[2] + 1, p[3] + 1, rim);
        t.Ellipse(p[0], p[1], p[2], p[3], pad);
        t.Put(static_cast<int>(p[0]) - 2, static_cast<int>(p[1]) - 2, spine);
        t.Put(static_cast<int>(p[0]) + 2, static_cast<int>(p[1]), spine);
        t.Put(static_cast<int>(p[0]), static_cast<int>(p[1]) + 3, spine);
    }
    // The fruits sit on the two upper pads, whose ellipses end at y 11 - 6 = 5 and 10 - 5 = 5.
    // Moving a pad means moving its fruit.
    t.Disc(8, 4.5f, 1.8f, {200, 40, 70});
    t.Disc(21, 4.5f, 1.5f, {200, 40, 70});
}

void DrawBarrelCactus(TilePainter& t)
{
    t.Ellipse(18, 28, 10, 3, Shadow);
    t.Ellipse(15, 20, 9, 9, {80, 146, 66});
    for (float x : {10.0f, 15.0f, 20.0f})
        t.Shape([x](float px, float py) {
            // Half a sine wave over the body's height, y 11 to 29: 0 at both ends and 2 at y 20.
            // The factor (x - 15) / 5 is -1, 0 and 1 for the three ribs, so at y 20 the outer ones
            // stand at 8 and 22 and the middle one stays straight.
            const float bulge = 2.0f * std::sin((py - 11.0f) * Pi / 18.0f);
            return std::fabs(px - (x + (x - 15.0f) / 5.0f * bulge)) < 0.6f && py > 12 && py < 28;
        }, {52, 112, 48});
    t.Disc(11, 12, 2, {250, 210, 60});
    t.Disc(15, 11, 1.5f, {250, 180, 60});
}

void DrawDryBush(TilePainter& t)
{
    const Rgba twig{140, 100, 60};
    t.Ellipse(17, 28, 10, 2.5f, Shadow);
    // Every branch starts from the foot at (16, 28); the uneven tips keep the bush lopsided.
    for (const Pt end : {Pt{6, 14}, Pt{10, 8}, Pt{16, 6}, Pt{23, 10}, Pt{27, 18}, Pt{5, 22}})
        t.Line(16, 28, end.x, end.y, 1.5f, twig);
    t.Line(9, 12, 14, 16, 1, twig);
    t.Line(20, 12, 24, 20, 1, twig);
    t.Line(8, 19, 12, 22, 1, twig);
}

void DrawSkull(TilePainter& t)
{
    const Rgba bone{236, 228, 208}, hole{60, 50, 40};
    t.Ellipse(17, 27, 12, 3, Shadow);
    t.Disc(12, 14, 7, bone);
    t.Rect(8, 18, 8, 5, bone);
    t.Disc(9.5f, 14, 1.8f, hole);
    t.Disc(14.5f, 14, 1.8f, hole);
    t.Polygon({{12, 17}, {13, 19}, {11, 19}}, hole);
    t.Line(9, 21, 15, 21, 0.8f, hole);
    // The loose bone lies to the lower right only, rising to the right, so both a mirrored and a
    // flipped skull are told apart.
    t.Line(20, 24, 29, 18, 3, bone);
    t.Disc(20, 25, 2, bone);
    t.Disc(29.5f, 17.5f, 2, bone);
}

void DrawReeds(TilePainter& t)
{
    // Each row holds the x of the foot, the y of the tip and the lean to the right. {8, 8, 2} runs
    // from (8, 30) to (10, 8).
    const std::array<std::array<float, 3>, 6> stems{
        {{8, 8, 2}, {11, 4, 3}, {14, 10, 1}, {18, 6, 3}, {22, 12, 2}, {25, 9, 4}}};
    for (const auto& s : stems)
        t.Line(s[0], 30, s[0] + s[2], s[1], 1.5f, {90, 140, 60});
    // The three heads repeat numbers from the stems: x is foot plus lean, y is two below the tip.
    // The stem {11, 4, 3} gives (14, 6). Change a stem and its head together.
    t.Ellipse(11 + 3, 6, 1.3f, 3, {120, 80, 40});
    t.Ellipse(18 + 3, 8, 1.3f, 3, {120, 80, 40});
    t.Ellipse(25 + 4, 11, 1.3f, 3, {120, 80, 40});
}

void DrawPalm(TilePainter& t)
{
    t.Ellipse(20, 29, 9, 2.5f, Shadow);
    // The trunk is 25 discs along a quadratic Bezier curve from (11, 31) to (18, 9) with control
    // point (8, 18). Halfway, at s = 0.5, the disc lies at (11.25, 19). The discs overlap, so the
    // trunk has no gaps.
    for (int i = 0; i <= 24; ++i) {
        const float s = i / 24.0f;
        const float x = (1 - s) * (1 - s) * 11 + 2 * (1 - s) * s * 8 + s * s * 18;
        const float y = (1 - s) * (1 - s) * 31 + 2 * (1 - s) * s * 18 + s * s * 9;
        // Every fourth disc is darker; the discs after it cover most of it and leave a ring in the
        // bark.
        t.Disc(x, y, 1.8f, i % 4 == 0 ? Rgba{110, 76, 44} : Rgba{140, 100, 60});
    }
    for (const Pt tip : {Pt{4, 8}, Pt{8, 2}, Pt{18, 1}, Pt{28, 4}, Pt{30, 13}, Pt{9, 15}}) {
        // All leaves start where the trunk curve ends, (18, 9). The wide stroke goes down before
        // the thin light one, which becomes the midrib.
        t.Line(18, 9, tip.x, tip.y, 3, {60, 140, 60});
        t.Line(18, 9, tip.x, tip.y, 1, {100, 180, 90});
    }
    t.Disc(17, 11, 1.8f, {110, 70, 30});
    t.Disc(20, 11, 1.8f, {110, 70, 30});
}

void DrawSignpost(TilePainter& t)
{
    const Rgba dark{110, 72, 40};
    t.Ellipse(18, 30, 6, 2, Shadow);
    t.Rect(14, 12, 4, 19, {150, 105, 60});
    t.Polygon({{4, 4}, {24, 4}, {31, 9.5f}, {24, 15}, {4, 15}}, dark);
    // The lighter board lies inside the dark one and leaves a border; the arrowhead and the
    // unequal lines of writing give it a direction.
    t.Polygon({{5, 5}, {24, 5}, {29.5f, 9.5f}, {24, 14}, {5, 14}}, {196, 150, 96});
    t.Line(8, 8, 20, 8, 1, dark);
    t.Line(8, 11, 17, 11, 1, dark);
}

void DrawTent(TilePainter& t)
{
    t.Ellipse(17, 29, 15, 2.5f, Shadow);
    t.Polygon({{2, 29}, {16, 5}, {30, 29}}, {226, 214, 186});
    // The shaded side shares the apex and the right corner with the tent's outline, so the two
    // must move together.
    t.Polygon({{16, 5}, {30, 29}, {20, 29}}, {196, 180, 150});
    t.Polygon({{14, 12}, {17, 29}, {9, 29}}, {80, 60, 40});
    t.Line(16, 5, 16, 1, 1, {110, 80, 50});
    t.Polygon({{16, 1}, {23, 2.5f}, {16, 4}}, {200, 50, 40});
}

void DrawCampfire(TilePainter& t)
{
    for (int i = 0; i < 8; ++i) {
        // Eight stones 45 degrees apart on an ellipse of 10 by 6: stone 0 at (26, 22), stone 2 at
        // (16, 28). The logs and then the flames go over them.
        const float a = i * Pi / 4;
        t.Ellipse(16 + 10 * std::cos(a), 22 + 6 * std::sin(a), 2.2f, 1.8f, {128, 120, 112});
    }
    t.Line(9, 25, 23, 19, 2.5f, {110, 70, 40});
    t.Line(10, 19, 22, 25, 2.5f, {96, 60, 34});
    t.Polygon({{11, 22}, {14, 10}, {16, 16}, {19, 5}, {22, 22}}, {240, 140, 40});
    t.Polygon({{13, 22}, {16, 14}, {17, 18}, {19, 11}, {20, 22}}, {250, 220, 90});
}

void DrawCrate(TilePainter& t)
{
    const Rgba dark{120, 82, 44};
    t.Rect(8, 27, 22, 4, Shadow);
    t.Rect(5, 7, 22, 22, {170, 124, 72});
    for (float y : {7.0f, 14.0f, 21.0f, 28.0f})
        t.Line(5, y, 27, y, 1, dark);
    t.Line(5, 7, 5, 29, 1, dark);
    t.Line(27, 7, 27, 29, 1, dark);
    t.Line(6.5f, 8.5f, 25.5f, 27.5f, 2.5f, dark);
    // The nail marks one corner; the diagonal brace alone would look the same after a half turn.
    t.Disc(7, 9, 0.8f, {60, 60, 60});
}

void DrawFootprints(TilePainter& t)
{
    const Rgba print{140, 100, 60, 220};
    for (const Pt foot : {Pt{10, 23}, Pt{21, 11}}) {
        t.Ellipse(foot.x, foot.y, 3.5f, 5.5f, print);
        for (int toe = 0; toe < 4; ++toe)
            t.Disc(foot.x - 3.0f + toe * 2.0f, foot.y - 7.5f - (toe == 1 ? 0.7f : 0.0f), 1.1f, print);
    }
}

} // namespace

void DrawDesertThings(TileSheet& sheet)
{
    // The painter is a plain function pointer, so a lambda passed here must capture nothing.
    const auto draw = [&](desert::Tile tile, void (*paint)(TilePainter&)) {
        TilePainter t = sheet.Tile(tile);
        paint(t);
    };
    draw(desert::RockSmall, [](TilePainter& t) { DrawRock(t, 15, 19, 8, 6); });
    draw(desert::RockBig, DrawBigRock);
    draw(desert::RockCluster, [](TilePainter& t) {
        DrawRock(t, 9, 22, 6, 5);
        DrawRock(t, 21, 14, 7, 6);
        // This rock reaches lowest in the cell, to y 29, so it is drawn last, in front of the
        // others.
        DrawRock(t, 18, 26, 4, 3);
    });
    draw(desert::Saguaro, DrawSaguaro);
    draw(desert::PricklyPear, DrawPricklyPear);
    draw(desert::BarrelCactus, DrawBarrelCactus);
    draw(desert::DryBush, DrawDryBush);
    draw(desert::Skull, DrawSkull);
    draw(desert::Reeds, DrawReeds);
    draw(desert::Palm, DrawPalm);
    draw(desert::Signpost, DrawSignpost);
    draw(desert::Tent, DrawTent);
    draw(desert::Campfire, DrawCampfire);
    draw(desert::Crate, DrawCrate);
    draw(desert::Footprints, DrawFootprints);
}


} // namespace mktestdata
