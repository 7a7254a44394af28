// Pan and zoom: views worked out by hand with the rule that target pixel x shows picture pixel
// floor((x - origin) * den / num).

#include "app/ViewNavigation.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ViewNavigation, TheWheelGoesThroughTheStepsKeepingThePixelUnderThePointer)
{
    struct Case {
        const char* Name;
        gfx::TView From;
        int32_t X, Y;
        int Steps;
        gfx::TView To;
    };
    const Case cases[] = {
        // 300 = (300 + 300) / 2: the pixel under the pointer stays, at its left edge.
        {"1 to 2", gfx::TView{0, 0, 1, 1}, 300, 200, 1, gfx::TView{-300, -200, 2, 1}},
        // Half-way into pixel 300 at zoom 2: 300.5 * 3 = 901.5 target pixels from the new origin.
        {"2 to 3 inside a pixel", gfx::TView{-300, -200, 2, 1}, 301, 200, 1, gfx::TView{-600, -400, 3, 1}},
        // 301 / 2 = 150.5: the pixel at the pointer shows 300 and 301, 301 among them.
        {"1 to 1/2", gfx::TView{0, 0, 1, 1}, 301, 0, -1, gfx::TView{151, 0, 1, 2}},
        {"1/2 to 1/4", gfx::TView{151, 0, 1, 2}, 301, 7, -1, gfx::TView{226, 4, 1, 4}},
        {"three steps at once", gfx::TView{10, 20, 1, 1}, 10, 20, 3, gfx::TView{10, 20, 4, 1}},
        {"no nearer than 16", gfx::TView{5, 6, 16, 1}, 100, 100, 1, gfx::TView{5, 6, 16, 1}},
        {"no farther than 1/8", gfx::TView{5, 6, 1, 8}, 100, 100, -2, gfx::TView{5, 6, 1, 8}},
        {"from 5 nearer", gfx::TView{0, 0, 5, 1}, 0, 0, 1, gfx::TView{0, 0, 6, 1}},
        {"from 5 farther", gfx::TView{0, 0, 5, 1}, 0, 0, -1, gfx::TView{0, 0, 4, 1}},
        {"from 1/3 nearer", gfx::TView{0, 0, 1, 3}, 0, 0, 1, gfx::TView{0, 0, 1, 2}},
        {"from 1/3 farther", gfx::TView{0, 0, 1, 3}, 0, 0, -1, gfx::TView{0, 0, 1, 4}},
        {"from 32 farther", gfx::TView{0, 0, 32, 1}, 0, 0, -1, gfx::TView{0, 0, 16, 1}},
        {"from 32 nearer", gfx::TView{0, 0, 32, 1}, 0, 0, 1, gfx::TView{0, 0, 16, 1}},
        // Left of the origin: the pixel is -10 - 0 = -10 at zoom 1, -20 target pixels at zoom 2.
        {"left of the origin", gfx::TView{0, 0, 1, 1}, -10, -1, 1, gfx::TView{10, 1, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::ZoomedAt(c.From, c.X, c.Y, c.Steps), c.To) << c.Name;
}

TEST(ViewNavigation, FittingTakesTheNearestStepAtWhichTheWholePictureFitsAndCentresIt)
{
    struct Case {
        const char* Name;
        app::TPictureRect Picture;
        gfx::TView Expected;
    };
    const Case cases[] = {
        // 640 x 640 at 1/2 fits 1080 x 715; 1280 does not. (1080 - 640) / 2, (715 - 640) / 2.
        {"the desert map", {0, 0, 1280, 1280}, gfx::TView{220, 37, 1, 2}},
        // 800 x 400 at 8; 1600 at 16 does not fit.
        {"a small map", {0, 0, 100, 50}, gfx::TView{140, 157, 8, 1}},
        // 48 x 48 at the nearest step, 16.
        {"a tiny one", {0, 0, 3, 3}, gfx::TView{516, 333, 16, 1}},
        // Starting at (-256, -128): at 1, 768 x 256 centred at (156, 229), so the origin lies 256
        // and 128 pixels further.
        {"an infinite map's chunks", {-256, -128, 768, 256}, gfx::TView{412, 357, 1, 1}},
        // Not even at 1/8 (12,500 pixels): the farthest step, centred all the same.
        {"too large", {0, 0, 100000, 8}, gfx::TView{-5710, 357, 1, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::Fitted(c.Picture, 1080, 715), c.Expected) << c.Name;
}

TEST(ViewNavigation, PanningMovesTheOriginAndStopsAtTheEndsOf32Bits)
{
    EXPECT_EQ(app::Panned(gfx::TView{5, 6, 2, 1}, -15, 4), (gfx::TView{-10, 10, 2, 1}));
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(app::Panned(gfx::TView{max - 1, min + 1, 1, 1}, 5, -5), (gfx::TView{max, min, 1, 1}));
}

} // namespace
