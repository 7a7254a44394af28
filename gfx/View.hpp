#pragma once
// Where a picture lies in the render target and at which zoom: one record, shared by everything
// that draws through the canvas (the map control, the renderer that draws as the Tiled editor
// does, the viewer's pan and zoom, the render tool's scale).
//
// Target pixel (x, y) shows picture pixel (floor((x - OriginX) * ZoomDen / ZoomNum),
// floor((y - OriginY) * ZoomDen / ZoomNum)), exactly: a zoom in shows each picture pixel as a
// block of ZoomNum / ZoomDen target pixels, a zoom out shows the picture pixel at the block's
// top-left corner. "Picture pixel" is what the drawing would put there in the identity view (the
// default): a map pixel for the map control, a pixel of the render tool's picture for the
// renderer. The viewer's steps are 1/8, 1/4, 1/2, 1, 2, 3, 4, 6, 8 and 16; any positive
// numerator and denominator up to 64 are drawn by the same rule.

#include <cstdint>

namespace gfx {

struct TView {
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    int32_t ZoomNum = 1;
    int32_t ZoomDen = 1;
    // Where positive, only picture pixels [0, ClipWidth) x [0, ClipHeight) are shown: the picture
    // is cut to its frame, as an exported picture is.
    int32_t ClipWidth = 0;
    int32_t ClipHeight = 0;

    bool IsIdentity() const { return OriginX == 0 && OriginY == 0 && ZoomNum == ZoomDen && !IsClipped(); }
    bool IsClipped() const { return ClipWidth > 0 || ClipHeight > 0; }
    // Whether the zoom can be drawn by the rule above: both parts from 1 to 64.
    bool IsValid() const { return ZoomNum >= 1 && ZoomNum <= 64 && ZoomDen >= 1 && ZoomDen <= 64; }

    friend bool operator==(const TView&, const TView&) = default;
};

// floor(a / b) for b > 0.
constexpr int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The picture coordinate that target coordinate `target` shows on an axis whose origin is
// `origin`.
constexpr int64_t PictureOf(int64_t target, int32_t origin, const TView& view)
{
    return FloorDiv((target - origin) * view.ZoomDen, view.ZoomNum);
}

// The first target coordinate that shows picture coordinate `picture` or a later one: the
// target pixels showing picture pixels [a, b) are [FirstTargetAt(a), FirstTargetAt(b)).
constexpr int64_t FirstTargetAt(int64_t picture, int32_t origin, const TView& view)
{
    // The least t with (t - origin) * den >= picture * num.
    return -FloorDiv(-picture * view.ZoomNum, view.ZoomDen) + origin;
}

} // namespace gfx
