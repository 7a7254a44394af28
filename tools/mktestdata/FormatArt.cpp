// The images of format/tilesets/: plain coloured blocks, and hexagons and diamonds of four kinds
// of land, each marked in its top-left corner so that a turned tile shows.

#include "tools/mktestdata/FormatTilesets.hpp"

namespace mktestdata {
namespace {

constexpr Rgba BlockColours[] = {
    {96, 160, 72},  {64, 128, 200}, {222, 196, 130}, {140, 140, 150}, {170, 70, 50},  {150, 104, 60},
    {60, 120, 50},  {240, 244, 250}, {230, 90, 30},  {170, 220, 240}, {180, 130, 70}, {200, 40, 60},
};

constexpr Rgba LandColours[] = {{110, 180, 80}, {70, 130, 210}, {225, 200, 120}, {130, 120, 110}};

// The land's own mark inside the shape: a tuft, a wave, a dune, a peak.
void LandMark(TilePainter& t, int kind, float cx, float cy)
{
    const Rgba dark = Shade(LandColours[kind], 60);
    switch (kind) {
    case hexes::Meadow: t.Line(cx - 3, cy + 2, cx - 1, cy - 3, 1, dark), t.Line(cx + 1, cy + 2, cx + 3, cy - 3, 1, dark); break;
    case hexes::Lake: t.Line(cx - 5, cy, cx + 5, cy - 1, 1, {200, 230, 250}); break;
    case hexes::Desert: t.Ellipse(cx + 2, cy + 1, 5, 2, dark); break;
    default: t.Polygon({{cx - 5, cy + 3}, {cx, cy - 4}, {cx + 5, cy + 3}}, dark); break;
    }
}

} // namespace

void DrawBlockTiles(TileSheet& sheet)
{
    for (int i = 0; i < blocks::Columns * blocks::Rows; ++i) {
        TilePainter t = sheet.Tile(i);
        t.Fill(BlockColours[i]);
        t.Grain(static_cast<uint32_t>(17 + i), 80, Shade(BlockColours[i], 85));
        t.Rect(0, 15, 16, 1, Shade(BlockColours[i], 70));
        t.Rect(15, 0, 1, 16, Shade(BlockColours[i], 70));
        t.Marker(Shade(BlockColours[i], 50));
    }
}

void DrawHexTiles(TileSheet& sheet, HexShape shape)
{
    for (int kind = 0; kind < hexes::Columns; ++kind) {
        TilePainter t = sheet.Tile(kind);
        const float w = static_cast<float>(t.Width()), h = static_cast<float>(t.Height());
        const Rgba c = LandColours[kind];
        switch (shape) {
        case HexShape::Flat: // a side of 16 along the top and bottom edges
            t.Polygon({{8, 0}, {24, 0}, {w, h / 2}, {24, h}, {8, h}, {0, h / 2}}, c);
            break;
        case HexShape::Pointed: // a side of 16 along the left and right edges
            t.Polygon({{w / 2, 0}, {w, 8}, {w, 24}, {w / 2, h}, {0, 24}, {0, 8}}, c);
            break;
        case HexShape::Diamond:
            t.Polygon({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}}, c);
            break;
        }
        LandMark(t, kind, w / 2, h / 2);
        // The corner mark, inside the shape where the tile's corner is transparent.
        t.Polygon({{w / 2 - 4, 2}, {w / 2, 2}, {w / 2 - 4, 6}}, Shade(c, 50));
    }
}

} // namespace mktestdata
