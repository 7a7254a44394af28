#pragma once
// The tilesets of the test data: the local id of every tile (its index in the image, row after
// row) and the functions that draw their images.

#include "tools/mktestdata/Painter.hpp"

namespace mktestdata {

// 32 x 32 tiles, 8 columns, 6 rows, margin 1, spacing 1.
namespace desert {
enum Tile : int {
    Sand, SandDotted, SandRipples, SandPebbles, DuneCrest, DuneLeft, DuneRight, CrackedEarth,
    RoadH, RoadV, RoadES, RoadWS, RoadEN, RoadWN, RoadCross, Plaza,
    RoadTeeWEN, RoadTeeWES, RoadTeeNSE, RoadTeeNSW, RoadEndS, RoadEndN, RoadEndE, RoadEndW,
    RockSmall, RockBig, RockCluster, Saguaro, PricklyPear, BarrelCactus, DryBush, Skull,
    Water, ShoreN, ShoreS, ShoreW, ShoreE, ShoreNW, ShoreNE, ShoreSW,
    ShoreSE, Reeds, Palm, Signpost, Tent, Campfire, Crate, Footprints,
};
constexpr int Columns = 8, Rows = 6;
} // namespace desert

// 16 x 16 tiles, 8 columns, 4 rows, margin 2, spacing 2; an external TSX shared by two maps.
namespace terrain {
enum Tile : int {
    Grass, GrassFlowers, GrassDark, Dirt, Sand, Cobble, TallGrass, Mud,
    WaterA, WaterB, WaterC, ShoreN, ShoreS, ShoreW, ShoreE, DeepWater,
    PathH, PathV, PathES, PathWS, PathEN, PathWN, PathCross, PathEndS,
    CliffTop, CliffFace, Rock, Bush, RedFlowers, Stump, FenceH, FenceV,
};
constexpr int Columns = 8, Rows = 4;
} // namespace terrain

// 16 x 16 tiles, 8 columns, 2 rows, no margin or spacing.
namespace buildings {
enum Tile : int {
    RoofEdge, RoofMid, RoofChimney, WallPlain, WallWindow, WallDoor, WallSign, StoneWall,
    FountainQuarter, Well, StallAwning, StallCounter, Barrel, Crate, Bench, Haystack,
};
constexpr int Columns = 8, Rows = 2;
} // namespace buildings

// 16 x 32 tiles, 4 columns, 1 row: things taller than a cell, placed as tile objects.
namespace props {
enum Tile : int { Oak, Pine, LampPost, BannerPole };
constexpr int Columns = 4, Rows = 1;
} // namespace props

// 16 x 16 tiles, 8 columns, 3 rows, margin 1, spacing 1.
namespace dungeon {
enum Tile : int {
    Floor, FloorCracked, FloorMoss, StairsDown, Grate, Rug, Pool, Pit,
    WallTop, WallFace, WallCorner, WallSide, DoorClosed, DoorOpen, Banner, Pillar,
    TorchA, TorchB, TorchC, ChestClosed, ChestOpen, Skeleton, SpikesDown, SpikesUp,
};
constexpr int Columns = 8, Rows = 3;
} // namespace dungeon

// 16 x 16 tiles, 4 columns, 2 rows; an external TSX.
namespace items {
enum Tile : int { Key, PotionRed, PotionBlue, Coins, Gem, Sword, Shield, Scroll };
constexpr int Columns = 4, Rows = 2;
} // namespace items

// 16 x 16 tiles, 8 columns, 1 row.
namespace harbour {
enum Tile : int { DockH, DockEnd, Rowboat, Sailboat, Buoy, Lighthouse, Hut, Palm };
constexpr int Columns = 8, Rows = 1;
} // namespace harbour

void DrawDesertTiles(TileSheet& sheet);
// The decoration tiles of the desert tileset, called by DrawDesertTiles.
void DrawDesertThings(TileSheet& sheet);
void DrawTerrainTiles(TileSheet& sheet);
void DrawBuildingTiles(TileSheet& sheet);
void DrawPropTiles(TileSheet& sheet);
void DrawDungeonTiles(TileSheet& sheet);
void DrawItemTiles(TileSheet& sheet);
void DrawHarbourTiles(TileSheet& sheet);
// The image of the islands map's image layer: a compass rose, north up.
SurfacePtr DrawCompass(int size);

} // namespace mktestdata
