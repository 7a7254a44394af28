// Which frame of an animation shows at a time, by the rule the Tiled editor's tmxrasterizer
// follows (--advance-animations, observed): a frame shows up to its end included, the animation
// starts over after its last frame, and a frame whose duration is not positive shows for good.

#include "render/Animation.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameClock, EachTimeShowsTheEditorsFrame)
{
    const struct {
        const char* Name;
        std::vector<int64_t> Durations;
        int64_t Time;
        std::size_t Frame;
    } cases[] = {
        {"at the start", {100, 250, 50}, 0, 0},
        {"before the start", {100, 250, 50}, -30, 0},
        {"the first frame's end belongs to it", {100, 250, 50}, 100, 0},
        {"just after it, the next", {100, 250, 50}, 101, 1},
        {"the last frame's end", {100, 250, 50}, 400, 2},
        {"round again", {100, 250, 50}, 401, 0},
        {"the fourth turn's second frame", {100, 250, 50}, 3 * 400 + 200, 1},
        {"a whole number of turns ends on the last frame", {100, 250, 50}, 5 * 400, 2},
        {"far on", {100, 250, 50}, 1'000'000'000'050, 0}, // 2'500'000'000 turns, then 50 ms
        {"a frame of no duration stops it there", {100, 0, 50}, 101, 1},
        {"for good", {100, 0, 50}, 1'000'000, 1},
        {"before the stop all goes on", {100, 0, 50}, 99, 0},
        {"a first frame of no duration", {0, 100}, 5'000, 0},
        {"a negative duration stops it too", {30, -5, 30}, 31, 1},
        {"no frames", {}, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(tiled::TFrameClock(c.Durations).FrameAt(c.Time), c.Frame);
    }
}

} // namespace
