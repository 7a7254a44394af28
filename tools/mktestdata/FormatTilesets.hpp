#pragma once
// The tilesets of the maps in format/, which show the parts of the format beyond tile layers of
// square cells: the local id of every tile, their images' layout, and the writers that share them.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Painter.hpp"

namespace mktestdata {

// 16 x 16 plain blocks, 4 columns, 3 rows, no margin or spacing: format/tilesets/blocks.png,
// named by blocks.tsx and by garden.tsx.
namespace blocks {
enum Tile : int {
    Grass, Water, Sand, Stone,
    Brick, Wood, Leaves, Snow,
    Lava, Ice, Crate, Flag,
};
constexpr int Columns = 4, Rows = 3, Size = 16;
} // namespace blocks

// Hexagons of the two stagger axes, 4 tiles in one row each: flat-topped 32 x 28 tiles for maps
// staggered along x, pointed-top 28 x 32 tiles for maps staggered along y; and 32 x 16 diamonds
// for the staggered map.
namespace hexes {
enum Tile : int { Meadow, Lake, Desert, Mountain };
constexpr int Columns = 4;
constexpr int FlatWidth = 32, FlatHeight = 28, PointedWidth = 28, PointedHeight = 32;
constexpr int DiamondWidth = 32, DiamondHeight = 16;
} // namespace hexes

enum class HexShape { Flat, Pointed, Diamond };

void DrawBlockTiles(TileSheet& sheet);
void DrawHexTiles(TileSheet& sheet, HexShape shape);

// format/tilesets/: the tileset files and their images.
void WriteFormatTilesets(const std::filesystem::path& folder);

void WriteGroups(const std::filesystem::path& folder);
void WriteTemplates(const std::filesystem::path& folder);
void WriteObjects(const std::filesystem::path& folder);
void WriteHexagonalAndStaggered(const std::filesystem::path& folder);
void WriteTilesetFields(const std::filesystem::path& folder);

} // namespace mktestdata
