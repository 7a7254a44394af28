#include "app/ViewNavigation.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace app {

namespace {

constexpr std::array<TZoomStep, 10> Steps = {
    {{1, 8}, {1, 4}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}, {16, 1}}};

int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Compares a / b with c / d for positive b and d.
int64_t CompareZoom(int64_t a, int64_t b, int64_t c, int64_t d)
{
    return a * d - c * b;
}

// The index of the step `steps` steps from the view's zoom; from a zoom between two steps (or
// beyond the last), the first step in the direction asked counts as one.
int StepAfter(const gfx::TView& view, int steps)
{
    const int count = static_cast<int>(Steps.size());
    int i = 0;
    while (i < count && CompareZoom(view.ZoomNum, view.ZoomDen, Steps[static_cast<std::size_t>(i)].Num,
                                    Steps[static_cast<std::size_t>(i)].Den) > 0)
        ++i;
    const bool onStep = i < count && CompareZoom(view.ZoomNum, view.ZoomDen, Steps[static_cast<std::size_t>(i)].Num,
                                                 Steps[static_cast<std::size_t>(i)].Den) == 0;
    // Off the steps, step i is the first one nearer and step i - 1 the first one farther.
    const int target = onStep || steps < 0 ? i + steps : i + steps - 1;
    return std::clamp(target, 0, count - 1);
}

// The origin that keeps under target coordinate t what it shows through (origin, num / den) once
// the zoom is num2 / den2: the distance from the origin, t - origin, is u = (t - origin) * den / num
// picture pixels, and becomes floor(u * num2 / den2) target pixels.
int64_t KeptOrigin(int64_t t, int64_t origin, int64_t num, int64_t den, int64_t num2, int64_t den2)
{
    return t - gfx::FloorDiv((t - origin) * den * num2, num * den2);
}

} // namespace

std::span<const TZoomStep> ZoomSteps()
{
    return Steps;
}

gfx::TView Panned(const gfx::TView& view, int64_t dx, int64_t dy)
{
    gfx::TView moved = view;
    moved.OriginX = Saturated(int64_t{view.OriginX} + dx);
    moved.OriginY = Saturated(int64_t{view.OriginY} + dy);
    return moved;
}

gfx::TView ZoomedAt(const gfx::TView& view, int32_t x, int32_t y, int steps)
{
    const TZoomStep step = Steps[static_cast<std::size_t>(StepAfter(view, steps))];
    gfx::TView zoomed;
    zoomed.ZoomNum = step.Num;
    zoomed.ZoomDen = step.Den;
    zoomed.OriginX = Saturated(KeptOrigin(x, view.OriginX, view.ZoomNum, view.ZoomDen, step.Num, step.Den));
    zoomed.OriginY = Saturated(KeptOrigin(y, view.OriginY, view.ZoomNum, view.ZoomDen, step.Num, step.Den));
    return zoomed;
}

gfx::TView Fitted(const TPictureRect& picture, int32_t width, int32_t height)
{
    // A picture of w pixels takes ceil(w * num / den) target pixels.
    const auto extent = [](int64_t size, const TZoomStep& s) { return -gfx::FloorDiv(-size * s.Num, s.Den); };
    TZoomStep chosen = Steps.front();
    for (const TZoomStep& s : Steps)
        if (extent(picture.Width, s) <= width && extent(picture.Height, s) <= height)
            chosen = s;
    gfx::TView view;
    view.ZoomNum = chosen.Num;
    view.ZoomDen = chosen.Den;
    // The picture's left edge lands at the first target pixel that shows it: the margins split
    // evenly, the odd pixel on the right and bottom.
    const auto origin = [&](int64_t left, int64_t size, int32_t target) {
        const int64_t first = gfx::FloorDiv(target - extent(size, chosen), 2);
        return Saturated(first + gfx::FloorDiv(-left * chosen.Num, chosen.Den));
    };
    view.OriginX = origin(picture.Left, picture.Width, width);
    view.OriginY = origin(picture.Top, picture.Height, height);
    return view;
}

} // namespace app
