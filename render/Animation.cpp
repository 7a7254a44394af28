#include "render/Animation.hpp"

#include <algorithm>

namespace tiled {

TFrameClock::TFrameClock(const std::vector<int64_t>& durations)
{
    int64_t end = 0;
    for (const int64_t duration : durations) {
        if (duration <= 0) {
            FStops = true;
            break;
        }
        end += duration;
        FEnds.push_back(end);
    }
    FStop = FEnds.size();
}

std::size_t TFrameClock::FrameAt(int64_t time) const
{
    if (time <= 0 || FEnds.empty())
        return 0;
    const int64_t total = FEnds.back();
    if (time > total) {
        if (FStops)
            return FStop;
        // The time within the turn, from just after its start up to its end included.
        time = (time - 1) % total + 1;
    }
    return static_cast<std::size_t>(std::lower_bound(FEnds.begin(), FEnds.end(), time) - FEnds.begin());
}

} // namespace tiled
