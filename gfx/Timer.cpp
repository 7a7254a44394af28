/*
 * Paces frames and turns elapsed clock time into a fractional count of pending steps. NotifyTick
 * adds to the count; Process takes the whole steps off. Steps therefore run only when Process is
 * called.
 */
#include "gfx/Timer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace gfx {

namespace {

constexpr int DefaultMaxFPS = 100;
constexpr double DefaultSpeed = 60.0;
// A frame that stalls (a load, a modal box) must not make the next frames catch up in a burst.
constexpr double MaxPendingSteps = 2.0;

double SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SleepMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

TMultimediaTimer::TMultimediaTimer() : TMultimediaTimer(SteadyMilliseconds, SleepMilliseconds) {}

TMultimediaTimer::TMultimediaTimer(TClock clock, TSleeper sleeper)
    : FClock(std::move(clock)), FSleeper(std::move(sleeper))
{
    MaxFPS(DefaultMaxFPS);
    Speed(DefaultSpeed);
}

void TMultimediaTimer::MaxFPS(int framesPerSecond)
{
    FMaxFPS = framesPerSecond;
    FMinInterval = framesPerSecond > 0 ? 1000.0 / framesPerSecond : 0.0;
}

void TMultimediaTimer::Speed(double stepsPerSecond)
{
    // A rate of zero or less keeps the previous one, so the step length stays positive for the
    // division in AccumulateSteps.
    if (stepsPerSecond <= 0.0)
        return;
    FSpeed = stepsPerSecond;
    FStepLength = 1000.0 / stepsPerSecond;
}

void TMultimediaTimer::NotifyTick(bool allowSleep)
{
    double now = FClock();
    if (FTicked) {
        const double shortfall = FMinInterval - (now - FPreviousTime);
        if (allowSleep && shortfall > 0.0) {
            // At 100 FPS a tick after 7.6 ms sleeps 2 ms; a shortfall under half a millisecond is
            // not slept.
            const long wait = std::lround(shortfall);
            if (wait > 0) {
                FSleeper(static_cast<int>(wait));
                // Read again so the time really slept counts towards the steps.
                now = FClock();
            }
        }
        AccumulateSteps(now - FPreviousTime);
    }
    FPreviousTime = now;
    FTicked = true;
    if (FOnTimer)
        FOnTimer();
}

void TMultimediaTimer::AccumulateSteps(double elapsed)
{
    // At 60 steps per second, 25 ms adds 1.5 steps; a one-second stall leaves 2.
    FPendingSteps = std::min(FPendingSteps + std::max(elapsed, 0.0) / FStepLength, MaxPendingSteps);
}

void TMultimediaTimer::Process()
{
    const double whole = std::floor(FPendingSteps);
    // Taken off before the handlers run, so a nested Process call cannot repeat these steps.
    FPendingSteps -= whole;
    for (int i = 0; i < static_cast<int>(whole); ++i)
        if (FOnProcess)
            FOnProcess();
}

} // namespace gfx
