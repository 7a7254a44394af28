#pragma once
// How the user moves about the shown picture: pan by a drag or by the arrow keys, zoom by the
// wheel through fixed steps about the pointer, back to 1:1, or the whole picture fitted to the
// window. Views are gfx::TView: target pixel x shows picture pixel
// floor((x - OriginX) * ZoomDen / ZoomNum), on each axis.

#include "gfx/View.hpp"

#include <cstdint>
#include <span>

namespace app {

struct TZoomStep {
    int32_t Num = 1;
    int32_t Den = 1;
};
// The wheel's steps, from the farthest out to the nearest in.
std::span<const TZoomStep> ZoomSteps();

// A rectangle of the picture, in picture pixels.
struct TPictureRect {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Width = 0;
    int64_t Height = 0;
};

// The view moved by (dx, dy) target pixels; origins saturate at the ends of 32 bits.
gfx::TView Panned(const gfx::TView& view, int64_t dx, int64_t dy);
// `steps` steps nearer (positive) or farther (negative) than the view's zoom, to the first or last
// step at most; the picture pixel under target pixel (x, y) stays under it, at the same place
// within it as far as the new zoom can tell. A zoom between steps goes to the next step that way.
gfx::TView ZoomedAt(const gfx::TView& view, int32_t x, int32_t y, int steps);
// The nearest step at which `picture` fits a target of width x height pixels (the farthest step
// when none does), centred in it.
gfx::TView Fitted(const TPictureRect& picture, int32_t width, int32_t height);

} // namespace app
