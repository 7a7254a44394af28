#pragma once
// A frame clock that reads the time a test sets, so that the window draws each frame of an
// animation at a time the test chooses.

#include "app/FrameClock.hpp"

#include <cstdint>

namespace apptest {

class SetFrameClock final : public app::TFrameClock {
public:
    explicit SetFrameClock(const int64_t& now) : FNow(now) {}
    int64_t Milliseconds() override { return FNow; }

private:
    const int64_t& FNow;
};

} // namespace apptest
