#pragma once
// Which frame of a tile's animation the Tiled editor shows at a time: its tmxrasterizer
// (--advance-animations) moves on from a frame only once the time is past its end, so frame 0
// shows from time 0 to its duration included, the next one from just after that; the animation
// starts over after its last frame, and stops for good at a frame whose duration is not positive.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tiled {

class TFrameClock {
public:
    // The frames' durations in milliseconds, in order.
    explicit TFrameClock(const std::vector<int64_t>& durations);

    // The frame shown `time` milliseconds after frame 0 began; a time before it counts as 0. Zero
    // for an animation without frames.
    std::size_t FrameAt(int64_t time) const;

private:
    // Where each frame ends, counted from the start, up to the first frame that stops the
    // animation (which then has no end).
    std::vector<int64_t> FEnds;
    // The first frame whose duration is not positive; FEnds.size() when there is none.
    std::size_t FStop = 0;
    bool FStops = false;
};

} // namespace tiled
