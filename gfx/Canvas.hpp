#pragma once
// The 2D canvas: textured quads batched per texture and submitted at the end of the scene.

#include "gfx/Geometry.hpp"
#include "gfx/View.hpp"

#include <cstdint>
#include <memory>

namespace gfx {

class TAtlasImage;
class TCustomDevice;

enum class TBlendingEffect : uint8_t {
    Unknown,
    None,
    Normal,
    Shadow,
    Add,
    Multiply,
    InverseMultiply,
    SourceColor,
    SourceColorAdd,
    // Normal as Qt's raster engine draws a pixmap onto a straight-alpha image (gfx/QtRaster.hpp),
    // which is how the Tiled editor's pictures are made: the corner colours' alpha is the
    // painter's constant alpha, their colour is not used.
    QtPixmap,
    // A solid colour, the corner colour (a premultiplied colour carried as a straight one), filled
    // as Qt's raster engine fills onto a straight-alpha image, each texel's alpha its coverage.
    QtSolid,
};

class TCustomCanvas {
public:
    virtual ~TCustomCanvas() = default;
    // Makes the canvas's resources on its device. False when the device has no renderer, and on
    // a second call.
    virtual bool Initialize() = 0;
    // Scenes nest; false when the canvas cannot draw now.
    virtual bool BeginScene() = 0;
    // Ending the outermost scene submits everything batched since it began.
    virtual void EndScene() = 0;
    // Selects texture `textureIndex` of `image` and the source region, in texture pixels, for the
    // next TexQuad. An image without that texture selects nothing, and the quad is not drawn.
    virtual void UseImagePx(const TAtlasImage* image, const TQuad& mapping, int textureIndex) = 0;
    // Draws the selected region into `points`; corner k takes corner k of the mapping. Normal
    // blending is source-over with straight alpha; texels are multiplied by the corner colours.
    virtual void TexQuad(const TQuad& points, const TColorRect& colors, TBlendingEffect effect) = 0;
    // The view the next quads are drawn through (View.hpp): their points are picture pixels, which
    // the view places and zooms. What was drawn before keeps the view it was drawn through. The
    // identity view, the initial one, draws points as canvas units.
    virtual void SetView(const TView& view) = 0;
};

std::unique_ptr<TCustomCanvas> CreateCanvas(TCustomDevice& device);

} // namespace gfx
