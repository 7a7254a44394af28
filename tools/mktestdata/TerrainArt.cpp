// The terrain tileset shared by the town and the islands: 16 x 16 grass, water, paths, cliffs
// and fences, every tile opaque and marked in its top-left corner.

#include "tools/mktestdata/Tilesets.hpp"

#include <array>
#include <cmath>
#include <optional>

namespace mktestdata {
namespace {

using namespace terrain;

constexpr Rgba GrassColor{96, 160, 72};
constexpr Rgba GrassLight{120, 184, 88};
constexpr Rgba GrassShade{70, 130, 56};
constexpr Rgba WaterColor{64, 128, 200};
constexpr Rgba Foam{210, 235, 245};

// Takes its colour from the finished tile, so it has to be the last step: grass 96, 160, 72 gives
// a mark of 62, 104, 46. The mark covers pixel (1, 1) itself, so a second call would darken it
// again.
void MarkCorner(TilePainter& t) { t.Marker(Shade(t.Get(1, 1), 65)); }

// Replaces the whole tile, so it comes before any detail. The two grains use different seeds to
// fall on different patterns; where both hit, the shade wins because it is drawn later.
void GrassGround(TilePainter& t, uint32_t seed)
{
    t.Fill(GrassColor);
    t.Grain(seed, 90, GrassLight);
    t.Grain(seed + 1, 70, GrassShade);
}

void DrawBlades(TilePainter& t, std::initializer_list<Pt> roots, float height, Rgba c)
{
    // The root is the lower end, as y grows downwards; each blade leans one pixel to the right.
    for (const Pt r : roots)
        t.Line(r.x, r.y, r.x + 1, r.y - height, 1, c);
}

void DrawWaterFrame(TilePainter& t, int frame)
{
    t.Fill(WaterColor);
    for (int k = 0; k < 3; ++k) {
        // Each frame moves the ripples by 4 pixels modulo 12, so the first one starts at 0, 4, 8
        // and then 0 again, and three frames close the loop. The largest start is 10, which keeps
        // the 4-pixel ripple inside the tile.
        const float x = static_cast<float>((k * 6 + frame * 4) % 12);
        t.Line(x, 3.0f + 5 * k, x + 4, 2.5f + 5 * k, 1, {150, 200, 240});
    }
}

template <typename Depth> void DrawShore(TilePainter& t, uint32_t seed, Depth depth)
{
    GrassGround(t, seed);
    t.Shape([&](float x, float y) { return depth(x, y) > 0 && depth(x, y) <= 1.5f; }, Foam);
    t.Shape([&](float x, float y) { return depth(x, y) > 1.5f; }, WaterColor);
}

// One full sine wave per 16 pixels. Its value is the same at both tile edges, so shore tiles laid
// side by side join without a step.
float Wobble(float v) { return std::sin(v * 3.14159265f / 8.0f); }

// Bit values, so that a path tile is the OR of the sides it leaves by.
enum Arm { N = 1, E = 2, S = 4, W = 8 };

// Two adjacent arms make a bend, centred on the tile corner between them: east and south give the
// bottom-right corner. Other sets have no centre and are built from straight pieces.
std::optional<Pt> BendCentre(int arms)
{
    switch (arms) {
    case E | S: return Pt{16, 16};
    case W | S: return Pt{0, 16};
    case E | N: return Pt{16, 0};
    case W | N: return Pt{0, 0};
    default: return std::nullopt;
    }
}

bool OnPath(int arms, float x, float y)
{
    if (const auto c = BendCentre(arms)) {
        // A quarter ring with radii 4 and 12. Where it meets the tile edge it covers 4 to 12, the
        // same band as a straight path, so bends and straights connect.
        const float d = std::hypot(x - c->x, y - c->y);
        return d >= 4 && d < 12;
    }
    const bool across = x >= 4 && x < 12, along = y >= 4 && y < 12;
    // Each arm is 8 pixels wide and runs from its edge to the middle of the tile.
    if ((arms & N) && across && y < 8) return true;
    if ((arms & S) && across && y >= 8) return true;
    if ((arms & E) && along && x >= 8) return true;
    if ((arms & W) && along && x < 8) return true;
    // A dead end gets a disc of radius 4 round the centre. Half of it lies under the arm already,
    // so the other half shows as a rounded cap.
    if (arms == N || arms == S || arms == E || arms == W)
        return (x - 8) * (x - 8) + (y - 8) * (y - 8) <= 16.0f;
    return across && along;
}

void DrawPath(TilePainter& t, int arms, uint32_t seed)
{
    GrassGround(t, seed);
    t.Shape([arms](float x, float y) { return OnPath(arms, x, y); }, {176, 140, 96});
    // The coordinates are pixel centres; the casts turn 5.5 back into pixel 5 for the hash.
    // Testing the path again keeps the specks off the grass.
    t.Shape([arms, seed](float x, float y) { return OnPath(arms, x, y) && Hash(int(x), int(y), seed) % 1000 < 150; },
            {150, 116, 78});
    t.Shape([arms](float x, float y) {
        if (!OnPath(arms, x, y))
            return false;
        // Darkens path pixels that have a neighbour off the path. Neighbours outside the tile are
        // ignored, otherwise a dark line would cross the path at every tile border.
        for (const Pt d : {Pt{-1, 0}, Pt{1, 0}, Pt{0, -1}, Pt{0, 1}}) {
            const float nx = x + d.x, ny = y + d.y;
            if (nx > 0 && nx < 16 && ny > 0 && ny < 16 && !OnPath(arms, nx, ny))
                return true;
        }
        return false;
    }, {130, 100, 64});
}

void DrawGroundTiles(TileSheet& sheet)
{
    TilePainter grass = sheet.Tile(Grass);
    GrassGround(grass, 1);
    DrawBlades(grass, {{3, 12}, {10, 6}, {13, 14}}, 2, GrassShade);
    TilePainter flowers = sheet.Tile(GrassFlowers);
    GrassGround(flowers, 3);
    for (const Pt p : {Pt{4, 5}, Pt{11, 3}, Pt{7, 11}, Pt{13, 12}}) {
        flowers.Disc(p.x, p.y, 1.5f, {245, 245, 235});
        flowers.Put(int(p.x), int(p.y), {250, 210, 60});
    }
    TilePainter dark = sheet.Tile(GrassDark);
    dark.Fill(GrassShade);
    dark.Grain(5, 90, {56, 110, 46});
    dark.Grain(6, 60, GrassColor);
    TilePainter dirt = sheet.Tile(Dirt);
    dirt.Fill({150, 110, 70});
    dirt.Grain(7, 120, {128, 92, 58});
    dirt.Disc(11, 5, 1.2f, {170, 160, 150});
    dirt.Disc(5, 12, 1, {170, 160, 150});
    TilePainter sand = sheet.Tile(Sand);
    sand.Fill({222, 200, 140});
    sand.Grain(8, 100, {236, 218, 168});
    sand.Grain(9, 60, {200, 176, 120});
    TilePainter cobble = sheet.Tile(Cobble);
    cobble.Fill({110, 108, 104});
    // Odd rows are shifted by 3 pixels like brickwork. Starting at k = -1 puts a stone at x 0.5 in
    // those rows, filling the gap the shift leaves at the left edge.
    for (int row = 0; row < 4; ++row)
        for (int k = -1; k < 3; ++k)
            cobble.Ellipse(k * 6.0f + (row % 2) * 3.0f + 3.5f, row * 4.0f + 2.0f, 2.4f, 1.6f, {172, 170, 164});
    cobble.Ellipse(12.5f, 10, 2.4f, 1.6f, {136, 128, 112});
    TilePainter tall = sheet.Tile(TallGrass);
    GrassGround(tall, 10);
    // Tall dark blades go first and the shorter light ones over them, so the light ones stand in
    // front.
    DrawBlades(tall, {{1, 15}, {3, 14}, {5, 15}, {7, 13}, {9, 15}, {11, 14}, {13, 15}}, 8, GrassShade);
    DrawBlades(tall, {{2, 15}, {6, 15}, {10, 15}, {14, 14}}, 6, GrassLight);
    TilePainter mud = sheet.Tile(Mud);
    mud.Fill({120, 86, 56});
    mud.Grain(11, 100, {100, 70, 46});
    mud.Ellipse(9, 10, 5, 3, {90, 110, 120});
    mud.Line(7, 9, 10, 9, 1, {150, 170, 180});
    for (TilePainter* t : {&grass, &flowers, &dark, &dirt, &sand, &cobble, &tall, &mud})
        MarkCorner(*t);
}

void DrawWaterTiles(TileSheet& sheet)
{
    for (int frame = 0; frame < 3; ++frame) {
        // Relies on the three water frames having consecutive tile numbers from WaterA on.
        TilePainter t = sheet.Tile(WaterA + frame);
        DrawWaterFrame(t, frame);
        MarkCorner(t);
    }
    // Takes the depth as auto because every lambda passed in has its own type. The tile number
    // goes into the seed, so each shore has its own grain.
    const auto shore = [&](Tile tile, auto depth) {
        TilePainter t = sheet.Tile(tile);
        DrawShore(t, 20u + static_cast<uint32_t>(tile), depth);
        MarkCorner(t);
    };
    // The letter names the side with grass. Here the waterline lies at y 6 plus the wobble: 7 at x
    // 4 and 5 at x 12, with water below it.
    shore(ShoreN, [](float x, float y) { return y - 6 - Wobble(x); });
    shore(ShoreS, [](float x, float y) { return 10 + Wobble(x) - y; });
    shore(ShoreW, [](float x, float y) { return x - 6 - Wobble(y); });
    shore(ShoreE, [](float x, float y) { return 10 + Wobble(y) - x; });
    TilePainter deep = sheet.Tile(DeepWater);
    deep.Fill({40, 90, 160});
    deep.Grain(30, 100, {34, 76, 140});
    deep.Line(9, 4, 13, 4, 1, {90, 140, 200});
    deep.Line(3, 11, 7, 11, 1, {90, 140, 200});
    MarkCorner(deep);
}

void DrawPathTiles(TileSheet& sheet)
{
    // Pairs each tile with its arms. The cross has all four, so OnPath takes the straight pieces
    // and not a bend.
    const std::array<std::pair<Tile, int>, 8> paths{{{PathH, E | W}, {PathV, N | S}, {PathES, E | S}, {PathWS, W | S},
                                                     {PathEN, E | N}, {PathWN, W | N}, {PathCross, N | E | S | W},
                                                     {PathEndS, S}}};
    for (const auto& [tile, arms] : paths) {
        TilePainter t = sheet.Tile(tile);
        DrawPath(t, arms, 40u + static_cast<uint32_t>(tile));
        MarkCorner(t);
    }
}

void DrawCliffs(TileSheet& sheet)
{
    const Rgba rock{140, 124, 104}, rockDark{104, 90, 74};
    TilePainter top = sheet.Tile(CliffTop);
    GrassGround(top, 50);
    // Grass above, rock from row 10 to the bottom edge, so that the rock runs on into the face
    // tile placed below.
    top.Rect(0, 10, 16, 6, rock);
    top.Line(0, 10, 16, 10, 1.5f, rockDark);
    top.Line(4, 12, 4, 16, 1, rockDark);
    top.Line(11, 13, 11, 16, 1, rockDark);
    TilePainter face = sheet.Tile(CliffFace);
    face.Fill(rock);
    face.Grain(51, 80, rockDark);
    const std::array<std::array<float, 4>, 4> cracks{{{4, 0, 3, 7}, {11, 0, 12, 5}, {8, 9, 7, 16}, {14, 8, 14, 16}}};
    for (const auto& l : cracks)
        face.Line(l[0], l[1], l[2], l[3], 1, rockDark);
    // Painted after the cracks, two of which run to the bottom, so the dark foot covers their
    // ends.
    face.Rect(0, 14, 16, 2, {84, 72, 60});
    TilePainter stone = sheet.Tile(Rock);
    GrassGround(stone, 52);
    // A translucent shadow, drawn before the stone so that it darkens only the grass that still
    // shows.
    stone.Ellipse(9, 11, 6, 3, {40, 80, 30, 120});
    // Spans 2 to 14 by 4 to 14; the collision ellipse in terrain.tsx repeats this box, so change
    // both together.
    stone.Ellipse(8, 9, 6, 5, {150, 146, 140});
    stone.Ellipse(6, 7, 3, 2, {190, 186, 180});
    TilePainter bush = sheet.Tile(Bush);
    GrassGround(bush, 53);
    bush.Ellipse(9, 12, 6, 2.5f, {30, 70, 24, 120});
    bush.Disc(8, 8, 5.5f, {50, 110, 46});
    bush.Disc(6, 6, 3, {80, 150, 66});
    for (const Pt b : {Pt{10, 7}, Pt{7, 10}, Pt{11, 11}})
        bush.Disc(b.x, b.y, 0.9f, {200, 40, 60});
    for (TilePainter* t : {&top, &face, &stone, &bush})
        MarkCorner(*t);
}

void DrawSmallThings(TileSheet& sheet)
{
    TilePainter red = sheet.Tile(RedFlowers);
    GrassGround(red, 60);
    for (const Pt p : {Pt{4, 6}, Pt{7, 4}, Pt{6, 9}, Pt{10, 7}, Pt{12, 11}, Pt{9, 12}}) {
        // The stem comes first, and the blossom then covers its upper end.
        red.Line(p.x, p.y, p.x, p.y + 3, 1, GrassShade);
        red.Disc(p.x, p.y, 1.3f, {220, 40, 50});
    }
    TilePainter stump = sheet.Tile(Stump);
    GrassGround(stump, 61);
    stump.Line(4, 12, 12, 13, 2, {110, 76, 44});
    // Rings go from the largest to the smallest, since each disc hides what lies under it.
    stump.Disc(8, 8, 4.5f, {130, 90, 52});
    stump.Disc(8, 8, 3.2f, {200, 160, 110});
    stump.Disc(8, 8, 1.6f, {170, 130, 84});
    stump.Put(8, 8, {130, 90, 52});
    const Rgba wood{150, 106, 62}, woodDark{100, 70, 40};
    TilePainter fenceH = sheet.Tile(FenceH);
    GrassGround(fenceH, 62);
    // The rails span the full 16 pixels so that neighbouring fence tiles join, and the posts are
    // painted over them. The collision box in terrain.tsx depends on rows 5 to 12.
    fenceH.Rect(0, 5, 16, 2, wood);
    fenceH.Rect(0, 10, 16, 2, wood);
    fenceH.Rect(3, 3, 2, 11, woodDark);
    fenceH.Rect(11, 3, 2, 11, woodDark);
    TilePainter fenceV = sheet.Tile(FenceV);
    GrassGround(fenceV, 63);
    fenceV.Rect(5, 0, 2, 16, wood);
    fenceV.Rect(10, 0, 2, 16, wood);
    fenceV.Rect(4, 3, 9, 2, woodDark);
    fenceV.Rect(4, 11, 9, 2, woodDark);
    for (TilePainter* t : {&red, &stump, &fenceH, &fenceV})
        MarkCorner(*t);
}

} // namespace

void DrawTerrainTiles(TileSheet& sheet)
{
    // Each group fills and marks its own tiles and reads nothing from the others, so the order of
    // these calls does not affect the image.
    DrawGroundTiles(sheet);
    DrawWaterTiles(sheet);
    DrawPathTiles(sheet);
    DrawCliffs(sheet);
    DrawSmallThings(sheet);
}

} // namespace mktestdata
