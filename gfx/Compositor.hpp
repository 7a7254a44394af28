#pragma once
// Textured rectangles drawn on the CPU into 32-bit pixels with exact arithmetic: each target pixel
// takes the texel its centre falls on, found with integers, and is composited source-over with
// straight alpha, rounded to nearest. SDL's software blitters divide by 256 and truncate; this is
// what the canvas draws with on SDL's software renderer instead.

#include <cstddef>
#include <cstdint>

namespace gfx {

struct TView;

// Pixels as 0xAARRGGBB (0xXXRRGGBB where the target keeps no alpha); the pitch is in pixels.
struct TPixels {
    uint32_t* Data = nullptr;
    int Pitch = 0;
};

// Straight-alpha texels, 0xAARRGGBB, rows of `Width` texels.
struct TTexels {
    const uint32_t* Data = nullptr;
    int Width = 0;
    int Height = 0;
};

// The half-open rectangle of target pixels that may be written.
struct TPixelBounds {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

enum class TCompositing : uint8_t {
    SourceOver, // Porter-Duff source-over of straight-alpha colours
    Replace,    // the texel as it is
    // As Qt's raster engine draws a pixmap onto a straight-alpha image (QtRaster.hpp): the
    // modulation's alpha is the painter's constant alpha, its colour is not used.
    QtPixmap,
    // As Qt's raster engine fills a solid colour onto a straight-alpha image: the modulation is
    // the colour (premultiplied, carried as a straight colour), each texel's alpha its coverage.
    QtSolid,
};

// Four edges: left, top, right, bottom.
struct TBox {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

// A rectangle of the canvas and the rectangle of texels mapped onto it, each given by its top-left
// and bottom-right corners, in canvas units and texture pixels. A mapping whose first corner lies
// right of or below its second is read mirrored or flipped, and so are positions.
struct TRectQuad {
    TBox Points;
    TBox Mapping;
};

// Draws each quad of a run in turn, its canvas units offset by `origin` to target pixels: each
// target pixel whose centre lies in the quad shows the texel that SDL's software renderer takes
// for it from exact texture coordinates (first texel from the mapping's first corner, extent from
// its second, truncated). A quad whose mapping leaves the texture is not drawn. Returns how many
// were drawn.
std::size_t CompositeQuads(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds,
                           const TTexels& texels, int originX, int originY, const TRectQuad* quads,
                           std::size_t count, uint32_t modulation, TCompositing compositing);

// The same through a view that zooms (see View.hpp): the quads are in picture pixels, the view's
// origin, with (originX, originY) added, is in target pixels. Each target pixel within `bounds`
// shows what its picture pixel shows in the picture, the quads drawn in turn.
std::size_t CompositeViewedQuads(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds,
                                 const TTexels& texels, const TView& view, int originX, int originY,
                                 const TRectQuad* quads, std::size_t count, uint32_t modulation,
                                 TCompositing compositing);

} // namespace gfx
