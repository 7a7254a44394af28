/*
 * Counts time from the clock's own creation, on a steady source that changes of the system time do
 * not move.
 */
#include "app/FrameClock.hpp"

#include <chrono>

namespace app {

namespace {

class TSteadyClock final : public TFrameClock {
public:
    int64_t Milliseconds() override
    {
        using namespace std::chrono;
        // Truncates: 16.9 ms reads as 16.
        return duration_cast<milliseconds>(steady_clock::now() - FStart).count();
    }

private:
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

} // namespace

std::unique_ptr<TFrameClock> CreateSteadyClock()
{
    return std::make_unique<TSteadyClock>();
}

} // namespace app
