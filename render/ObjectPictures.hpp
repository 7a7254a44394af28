#pragma once
// A tile drawn as a tile object draws it: at the object's size, mirrored and flipped by the gid's
// flags, turned about the diagonal, rotated about the object's position. Where that is more than a
// copy of the tile's texels to whole pixels, the renderer draws a picture of the tile as the Tiled
// editor samples it (its painter, observed with tmxrasterizer --no-smoothing), made here once.

#include "gfx/AtlasImage.hpp"
#include "tiled/Geometry.hpp"

#include <cstdint>

namespace tiled {

// One axis of a tile drawn scaled or mirrored but not turned: the editor rounds both edges half up
// to whole pixels and steps through the texels in 16.16 fixed point, a step of 65536 / scale
// truncated. Where the first pixel starts is its centre's distance from an edge in those units:
// along a row from the left edge, less two; along a column from the edge the first texel lies at
// (the bottom one, flipped), less one. So an exact tie takes the texel nearer that edge. Texels
// past either end show the end one; a tile drawn at its own size, unmirrored, is a plain copy.
// (Observed pixel by pixel with tmxrasterizer, on fractions, ties, mirrors and flips.)
class TEditorAxis {
public:
    // The tile's `texels` drawn from `from` (where its first texel's side lies) over `extent`
    // picture pixels, along a row or (`vertical`) a column; a negative extent is mirrored.
    TEditorAxis(double from, double extent, int32_t texels, bool vertical);

    int64_t First() const { return FFirst; }
    int64_t Count() const { return FCount; }
    // The texel pixel First() + i shows, 0 <= i < Count().
    int32_t TexelAt(int64_t i) const;
    // Whether pixel First() + i shows texel i (or, mirrored, texel texels - 1 - i) and Count() is
    // the texel count: a plain copy.
    bool IsCopy() const;

private:
    int64_t FFirst = 0;
    int64_t FCount = 0;
    int64_t FBase = 0;
    int64_t FStep = 0;
    int32_t FTexels = 0;
    bool FMirrored = false;
};

// Where a tile is drawn for an object, in picture pixels: the rectangle it fills before it is
// turned (by its centre, as the editor places it, where the object's alignment and the tileset's
// offset put it), how it is turned, and the point and angle it is rotated about and by.
struct TObjectTileShape {
    double CentreX = 0;
    double CentreY = 0;
    double Width = 0; // the object's size, both at least 0 (a negative size is a mirror or flip)
    double Height = 0;
    bool Mirror = false;
    bool Flip = false;
    bool Diagonal = false; // the tile is turned about its diagonal into a Height x Width rectangle
    double AnchorX = 0;
    double AnchorY = 0;
    double Rotation = 0; // degrees, clockwise
};

// The rectangle the tile fills once turned about its diagonal, before rotation: as wide as the
// object is tall and as tall as it is wide, with the same left and bottom edges.
struct TFilled {
    double Left, Top, Right, Bottom;
};
TFilled FilledRectangle(const TObjectTileShape& shape);

// The axes of a shape drawn neither turned nor rotated, of a tile `texels` wide or high.
TEditorAxis RowOf(const TObjectTileShape& shape, int32_t texels);
TEditorAxis ColumnOf(const TObjectTileShape& shape, int32_t texels);

// Whether the shape is drawn as a plain copy of the tile's `width` x `height` texels (mirrored or
// flipped, as the canvas does it) at whole pixels: neither turned nor rotated, and each axis a copy.
bool IsPlainCopy(const TObjectTileShape& shape, int32_t width, int32_t height);

// The pixels the shape covers, with the texel of the tile each shows, transparent where it covers
// none: the tile at `tile` in `texels`, whose origin in the image the editor draws from is
// (`imageLeft`, `imageTop`). Neither turned nor rotated, each axis as TEditorAxis has it; turned or
// rotated, as the editor's painter draws a turned pixmap (TurnedTiles.hpp), at full opacity or
// (`opaque` false) not. Left and Top say where
// the picture lies; an empty picture when the shape covers nothing or more than `maxPixels`.
struct TShapePicture {
    int64_t Left = 0;
    int64_t Top = 0;
    gfx::TTexelPicture Picture;
};
TShapePicture PictureOfShape(const TObjectTileShape& shape, const gfx::TTexelPicture& texels, const TIntRect& tile,
                             int32_t imageLeft, int32_t imageTop, bool opaque, int64_t maxPixels);

} // namespace tiled
