// The dungeon tileset (floors, walls, doors, torches, chests, traps; 16 x 16) and the items
// tileset (loot on a transparent background).

#include "tools/mktestdata/Tilesets.hpp"

#include <array>

namespace mktestdata {
namespace {

using namespace dungeon;

constexpr Rgba FloorColor{96, 92, 100};
constexpr Rgba Joint{70, 66, 74};
constexpr Rgba WallTopColor{52, 48, 58};
constexpr Rgba Brick{126, 112, 118};
constexpr Rgba BrickJoint{80, 70, 76};
constexpr Rgba Wood{140, 96, 56};
constexpr Rgba WoodDark{90, 60, 34};
constexpr Rgba Iron{70, 72, 80};
constexpr Rgba Gold{236, 196, 70};
constexpr Rgba Shadow{0, 0, 0, 90};

// The mark is a shade of the pixel at (1, 1), so it must be made after the cell is painted;
// earlier it would take its colour from an unfinished tile.
void MarkCorner(TilePainter& t) { t.Marker(Shade(t.Get(1, 1), 75)); }

// The joints are the same for each seed; only the grain differs. The joint at y 15 closes the
// lower row of stones, and there is none at y 0, so stacked cells show one line instead of two. No
// joint runs down the side edges, so stones continue into the next cell.
void Flagstones(TilePainter& t, uint32_t seed)
{
    t.Fill(FloorColor);
    t.Grain(seed, 80, {108, 104, 112});
    t.Rect(0, 7, 16, 1, Joint);
    t.Rect(0, 15, 16, 1, Joint);
    t.Rect(9, 0, 1, 7, Joint);
    t.Rect(4, 8, 1, 7, Joint);
}

// Each course is three pixels of brick and one of joint. Odd courses shift by 4: upright joints
// stand at x 2 and 10, then at 6 and 14. The step of 8 divides the cell's 16, so the bond runs on
// unbroken from cell to cell.
void BrickFace(TilePainter& t)
{
    t.Fill(Brick);
    for (int row = 0; row < 4; ++row) {
        t.Rect(0, row * 4.0f + 3, 16, 1, BrickJoint);
        for (int k = 0; k < 2; ++k)
            t.Rect((row % 2) * 4.0f + k * 8.0f + 2, row * 4.0f, 1, 3, BrickJoint);
    }
    // Painted last, so the light edge also covers the tops of the first course's upright joints.
    t.Rect(0, 0, 16, 1, {160, 146, 152});
}

void DrawFloors(TileSheet& sheet)
{
    TilePainter floor = sheet.Tile(Floor);
    Flagstones(floor, 1);
    TilePainter cracked = sheet.Tile(FloorCracked);
    Flagstones(cracked, 2);
    // The three strokes of the crack meet at (6, 5).
    cracked.Line(2, 2, 6, 5, 1, Joint);
    cracked.Line(6, 5, 5, 10, 1, Joint);
    cracked.Line(6, 5, 12, 11, 1, Joint);
    TilePainter moss = sheet.Tile(FloorMoss);
    Flagstones(moss, 3);
    moss.Ellipse(11, 11, 4, 3, {70, 120, 60, 200});
    moss.Ellipse(4, 4, 2, 2, {70, 120, 60, 200});
    TilePainter stairs = sheet.Tile(StairsDown);
    for (int k = 0; k < 4; ++k)
        stairs.Rect(0, k * 4.0f, 16, 4, Shade({130, 126, 134}, 100 - 20 * k));
    stairs.Rect(0, 0, 2, 16, Joint);
    TilePainter grate = sheet.Tile(Grate);
    Flagstones(grate, 4);
    grate.Rect(3, 3, 10, 10, {20, 20, 24});
    for (float x : {4.0f, 7.0f, 10.0f})
        grate.Rect(x, 3, 1.5f, 10, Iron);
    grate.Rect(3, 3, 10, 1, Iron);
    TilePainter rug = sheet.Tile(Rug);
    Flagstones(rug, 5);
    // The rug runs to the cell's right edge (2 + 14 = 16) and has its fringe only on the left. A
    // mirrored copy to its right therefore completes it, which is how the dungeon map lays the
    // pair.
    rug.Rect(2, 2, 14, 12, {150, 30, 40});
    rug.Rect(4, 4, 12, 8, {190, 60, 60});
    rug.Rect(6, 7, 4, 2, Gold);
    for (float y : {3.0f, 6.0f, 9.0f, 12.0f})
        rug.Rect(0, y, 2, 1, Gold);
    TilePainter pool = sheet.Tile(Pool);
    // The water fills the whole cell without a rim, so cells laid side by side join into one pool.
    pool.Fill({40, 60, 90});
    pool.Grain(6, 90, {52, 76, 112});
    pool.Line(3, 5, 7, 5, 1, {90, 130, 170});
    pool.Line(9, 11, 13, 11, 1, {90, 130, 170});
    TilePainter pit = sheet.Tile(Pit);
    Flagstones(pit, 7);
    pit.Ellipse(8, 8, 6, 6, {10, 8, 12});
    // Both ellipses begin at y 2, but this flatter one widens the upper half, so the pit is not a
    // plain circle.
    pit.Ellipse(8, 6, 6, 4, {10, 8, 12});
    pit.Line(3, 4, 12, 3, 1, {60, 56, 64});
    for (TilePainter* t : {&floor, &cracked, &moss, &stairs, &grate, &rug, &pool, &pit})
        MarkCorner(*t);
}

void DrawWalls(TileSheet& sheet)
{
    TilePainter top = sheet.Tile(WallTop);
    top.Fill(WallTopColor);
    top.Rect(0, 0, 16, 2, {72, 68, 80});
    top.Grain(10, 60, {40, 36, 46});
    TilePainter face = sheet.Tile(WallFace);
    BrickFace(face);
    TilePainter corner = sheet.Tile(WallCorner);
    // Drawn as the top left corner of a room: light outer edges above and to the left, brick only
    // from (6, 6) on. The map gets the other three corners by mirroring and flipping, so the piece
    // has to keep this orientation.
    corner.Fill(WallTopColor);
    corner.Rect(0, 0, 16, 2, {72, 68, 80});
    corner.Rect(0, 0, 2, 16, {72, 68, 80});
    corner.Rect(6, 6, 10, 10, Brick);
    corner.Rect(6, 9, 10, 1, BrickJoint);
    corner.Rect(6, 13, 10, 1, BrickJoint);
    corner.Rect(11, 6, 1, 3, BrickJoint);
    TilePainter side = sheet.Tile(WallSide);
    Flagstones(side, 11);
    // The wall takes the left 6 pixels and its shadow the next 3, over flagstones; this is the
    // piece for a room's left side.
    side.Rect(0, 0, 6, 16, WallTopColor);
    side.Rect(0, 0, 2, 16, {72, 68, 80});
    side.Rect(6, 0, 3, 16, Shadow);
    for (TilePainter* t : {&top, &face, &corner, &side})
        MarkCorner(*t);
}

void DrawDoorsAndPillar(TileSheet& sheet)
{
    TilePainter closed = sheet.Tile(DoorClosed);
    BrickFace(closed);
    closed.Rect(3, 3, 10, 13, WoodDark);
    closed.Rect(4, 4, 8, 12, Wood);
    closed.Rect(7.5f, 4, 1, 12, WoodDark);
    // Hinges on the left and the knob on the right show whether the door is mirrored.
    closed.Rect(4, 6, 3, 1, Iron);
    closed.Rect(4, 12, 3, 1, Iron);
    closed.Disc(10.5f, 10, 0.9f, Gold);
    TilePainter open = sheet.Tile(DoorOpen);
    BrickFace(open);
    open.Rect(3, 3, 10, 13, {16, 14, 18});
    // The open leaf hangs at the left jamb; its free edge starts two pixels lower, at y 5, which
    // makes it look turned inwards.
    open.Polygon({{3, 3}, {6, 5}, {6, 16}, {3, 16}}, Wood);
    TilePainter banner = sheet.Tile(Banner);
    BrickFace(banner);
    banner.Rect(3, 1, 10, 1, WoodDark);
    banner.Polygon({{4, 2}, {12, 2}, {12, 14}, {8, 11}, {4, 14}}, {40, 60, 150});
    banner.Disc(8, 6, 2, Gold);
    TilePainter pillar = sheet.Tile(Pillar);
    Flagstones(pillar, 12);
    // The shadow disc is 1.5 pixels down and right of the pillar, the highlight 1.5 up and left.
    pillar.Disc(9.5f, 9.5f, 6, Shadow);
    pillar.Disc(8, 8, 6, {150, 146, 156});
    pillar.Disc(6.5f, 6.5f, 3, {186, 182, 192});
    for (TilePainter* t : {&closed, &open, &banner, &pillar})
        MarkCorner(*t);
}

void DrawTorch(TilePainter& t, int frame)
{
    t.Rect(6, 9, 4, 2, Iron);
    t.Line(8, 8, 8, 15, 2, WoodDark);
    const std::array<float, 3> lean{-1.5f, 0.0f, 1.5f};
    // The frame must be 0 to 2, since it indexes the lean unchecked. The tip moves through (6.5,
    // 1), (8, 2) and (9.5, 1); the inner flame leans half as far.
    t.Polygon({{5, 9}, {8 + lean[frame], 1.0f + frame % 2}, {11, 9}}, {240, 130, 40});
    t.Polygon({{6.5f, 9}, {8 + lean[frame] / 2, 4.0f + frame % 2}, {9.5f, 9}}, {252, 226, 110});
    t.Disc(3, 3, 0.7f + 0.3f * frame, {250, 200, 90, 160});
}

void DrawLootAndTraps(TileSheet& sheet)
{
    for (int frame = 0; frame < 3; ++frame) {
        // Adding the frame number relies on the three torch tiles following one another in the
        // enum. None of the tiles in this function fills its cell, as the map lays them over floor
        // and walls.
        TilePainter torch = sheet.Tile(TorchA + frame);
        DrawTorch(torch, frame);
    }
    TilePainter chest = sheet.Tile(ChestClosed);
    chest.Rect(3, 14, 12, 2, Shadow);
    chest.Rect(2, 5, 12, 10, Wood);
    chest.Rect(2, 5, 12, 3, WoodDark);
    chest.Rect(4, 5, 1, 10, Gold);
    chest.Rect(11, 5, 1, 10, Gold);
    chest.Rect(7, 8, 2, 3, Gold);
    TilePainter open = sheet.Tile(ChestOpen);
    open.Rect(3, 14, 12, 2, Shadow);
    open.Rect(2, 1, 12, 5, WoodDark);
    open.Rect(2, 7, 12, 8, Wood);
    open.Ellipse(8, 7, 5, 1.5f, Gold);
    open.Rect(4, 7, 1, 8, Gold);
    open.Rect(11, 7, 1, 8, Gold);
    TilePainter bones = sheet.Tile(Skeleton);
    const Rgba bone{226, 220, 200};
    bones.Disc(4, 4, 2.8f, bone);
    bones.Put(3, 4, {40, 36, 40});
    bones.Put(5, 4, {40, 36, 40});
    bones.Line(6, 6, 11, 11, 1.5f, bone);
    for (float k : {7.0f, 9.0f})
        bones.Line(k - 2, k + 1, k + 2, k - 3, 1, bone);
    bones.Line(11, 11, 14, 11, 1, bone);
    bones.Line(11, 11, 11, 15, 1, bone);
    const Rgba plate{110, 110, 118};
    TilePainter down = sheet.Tile(SpikesDown);
    down.Rect(1, 1, 14, 14, plate);
    TilePainter up = sheet.Tile(SpikesUp);
    up.Rect(1, 1, 14, 14, plate);
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 3; ++k) {
            // Holes and spikes share the centres 3.5, 8 and 12.5, so when the animation swaps the
            // two tiles each spike rises out of its own hole.
            const float x = 3.5f + k * 4.5f, y = 3.5f + row * 4.5f;
            down.Disc(x, y, 1, {40, 40, 46});
            up.Polygon({{x - 1.5f, y + 1.5f}, {x, y - 3}, {x + 1.5f, y + 1.5f}}, {210, 210, 220});
        }
    // Light falls from the top left on both plates.
    for (TilePainter* plate : {&down, &up}) {
        // Drawn after the spikes, so the light edge crosses the tips of the top row, which reach y
        // 3.5 - 3 = 0.5.
        plate->Rect(1, 1, 14, 1, {150, 150, 160});
        plate->Rect(1, 1, 1, 14, {150, 150, 160});
        plate->Rect(2, 14, 13, 1, {70, 70, 78});
        plate->Rect(14, 2, 1, 13, {70, 70, 78});
    }
}

// The shape tells the two potions apart as well as the colour: a tall one has a square body from y
// 6 to 15, the other a round one from y 5 to 15. The necks, 4 and 3 pixels long, end inside the
// body, which is painted over them.
void DrawPotion(TilePainter& t, Rgba liquid, bool tall)
{
    t.Rect(6, 1, 4, 2, {150, 110, 70});
    t.Rect(6.5f, 3, 3, tall ? 4.0f : 3.0f, {200, 220, 230, 200});
    if (tall)
        t.Rect(4, 6, 8, 9, liquid);
    else
        t.Disc(8, 10, 5, liquid);
    t.Rect(5, 8, 1, 3, {255, 255, 255, 180});
}

} // namespace

void DrawDungeonTiles(TileSheet& sheet)
{
    DrawFloors(sheet);
    DrawWalls(sheet);
    DrawDoorsAndPillar(sheet);
    DrawLootAndTraps(sheet);
}

void DrawItemTiles(TileSheet& sheet)
{
    using namespace items;
    TilePainter key = sheet.Tile(Key);
    key.Disc(4.5f, 4.5f, 3, Gold);
    // The hole has a radius of about 1.3 (the root of 1.7) and can only be cut once the disc of
    // radius 3 is there.
    key.Erase([](float x, float y) { return (x - 4.5f) * (x - 4.5f) + (y - 4.5f) * (y - 4.5f) < 1.7f; });
    key.Line(6.5f, 6.5f, 14, 14, 1.6f, Gold);
    key.Line(11, 11, 13, 9, 1.4f, Gold);
    key.Line(13, 13, 15, 11, 1.4f, Gold);
    TilePainter red = sheet.Tile(PotionRed);
    DrawPotion(red, {210, 40, 50}, false);
    TilePainter blue = sheet.Tile(PotionBlue);
    DrawPotion(blue, {50, 90, 220}, true);
    TilePainter coins = sheet.Tile(Coins);
    for (int k = 0; k < 4; ++k)
        coins.Ellipse(6, 13.0f - k * 2, 4, 1.8f, k % 2 ? Gold : Rgba{210, 170, 50});
    coins.Ellipse(12, 11, 2.2f, 4, Gold);
    coins.Line(12, 8, 12, 14, 0.8f, {190, 150, 40});
    TilePainter gem = sheet.Tile(Gem);
    gem.Polygon({{3, 6}, {6, 2}, {11, 2}, {14, 6}, {8.5f, 15}}, {40, 180, 100});
    gem.Polygon({{3, 6}, {6, 2}, {8.5f, 6}}, {140, 240, 180});
    gem.Line(3, 6, 14, 6, 0.8f, {20, 120, 60});
    TilePainter sword = sheet.Tile(Sword);
    sword.Line(5, 11, 14, 2, 2, {210, 214, 224});
    sword.Line(5, 11, 14, 2, 0.6f, {250, 250, 255});
    // The guard's middle is (5, 11), the point where blade and grip meet.
    sword.Line(2, 8, 8, 14, 1.6f, Gold);
    sword.Line(2, 14, 5, 11, 2, {110, 70, 40});
    TilePainter shield = sheet.Tile(Shield);
    shield.Polygon({{2, 2}, {14, 2}, {14, 8}, {8, 15}, {2, 8}}, {60, 80, 160});
    // A band on one diagonal only, so a mirrored shield differs.
    shield.Line(2, 2, 12, 12, 2.5f, Gold);
    shield.Rect(2, 2, 12, 1, {200, 200, 210});
    TilePainter scroll = sheet.Tile(Scroll);
    scroll.Rect(3, 4, 10, 9, {236, 220, 176});
    scroll.Ellipse(3, 8.5f, 1.5f, 4.5f, {206, 190, 146});
    scroll.Ellipse(13, 8.5f, 1.5f, 4.5f, {206, 190, 146});
    for (float y : {6.0f, 8.0f, 10.0f})
        scroll.Line(5, y, y == 10.0f ? 8.0f : 11.0f, y, 0.8f, {120, 100, 80});
    scroll.Disc(10, 11.5f, 1.6f, {190, 30, 30});
}

} // namespace mktestdata
