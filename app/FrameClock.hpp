#pragma once
// The frame loop's clock: whole milliseconds from a steady clock, read once at the start of each
// frame. Animated tiles play from it, so a test that hands the window its own clock sees each
// frame of an animation at a time it chooses.

#include <cstdint>
#include <memory>

namespace app {

class TFrameClock {
public:
    virtual ~TFrameClock() = default;
    // Milliseconds since some fixed moment; never less than an earlier reading.
    virtual int64_t Milliseconds() = 0;
};

std::unique_ptr<TFrameClock> CreateSteadyClock();

} // namespace app
