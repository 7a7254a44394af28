#pragma once
// What the Tiled editor draws for a cell whose tile it has no image for (its tileset's image could
// not be read, the tile lies past the image's tiles, or an image-collection tile's image is
// missing): a mark the size of the map's grid cell, its bottom-left corner on the cell's, neither
// moved by the tileset's tile offset nor turned by the cell's flags. Found with tmxrasterizer on
// cells from 1 x 1 to 64 x 32 pixels, with layer opacities, and reproduced exactly:
//
// - a fill of (0, 0, 0, 128) over the cell less its top row and left column;
// - a red outline one pixel wide along the cell's edges, then the two diagonals from corner to
//   corner, each line drawn antialiased as Qt's cosmetic stroker draws it (the ends get half the
//   coverage, so each corner pixel gets three half-covered strokes);
// - each part filled on its own, in that order, with Qt's solid-colour arithmetic, the layer's
//   opacity scaling the colour.
//
// The mark is a picture of the parts' coverages (white texels whose alpha is the coverage), one
// line below the other, drawn with the parts' colours through the canvas's QtSolid effect, each
// line only where it has coverage.

#include "gfx/AtlasImage.hpp"
#include "tiled/Model.hpp"

#include <cstdint>
#include <vector>

namespace tiled {

struct TMissingTileMarker {
    // A rectangle of the picture and where it is drawn from the cell's top-left corner.
    struct TPiece {
        TIntRect Source;
        TIntRect Place;
    };
    // The fill (one texel stretched), in the fill's colour.
    TPiece Fill{};
    // The lines' pixels, in the lines' colour and the order they are drawn in: each line as the
    // rectangles of rows its coverage reaches, rows with the same reach taken together.
    std::vector<TPiece> Lines;
    gfx::TTexelPicture Picture;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The mark for cells of `width` x `height` pixels; an empty picture when either is below 1.
TMissingTileMarker MissingTileMarker(int32_t width, int32_t height);

// The straight colours (carrying premultiplied ones) the fill and the lines are drawn with, under a
// layer opacity in 256ths (truncated, as the editor's painter keeps it).
uint32_t MarkerFillColour(uint32_t opacity256);
uint32_t MarkerLineColour(uint32_t opacity256);

} // namespace tiled
