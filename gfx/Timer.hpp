#pragma once
// The engine timer: ticked once per paint, it calls the frame handler at once and turns the time
// between ticks into fixed-rate steps that the frame runs through Process.

#include <functional>

namespace gfx {

using TTimerEvent = std::function<void()>;

class TMultimediaTimer {
public:
    // Milliseconds from a monotonic high-resolution clock.
    using TClock = std::function<double()>;
    using TSleeper = std::function<void(int milliseconds)>;

    TMultimediaTimer();
    TMultimediaTimer(TClock clock, TSleeper sleeper);
    virtual ~TMultimediaTimer() = default;
    TMultimediaTimer(const TMultimediaTimer&) = delete;
    TMultimediaTimer& operator=(const TMultimediaTimer&) = delete;

    // Frames per second at most: ticks closer together than 1000 / n ms are held back by
    // sleeping. Zero or less sets no limit.
    int MaxFPS() const { return FMaxFPS; }
    void MaxFPS(int framesPerSecond);
    // Fixed steps per second.
    double Speed() const { return FSpeed; }
    void Speed(double stepsPerSecond);

    void OnTimer(TTimerEvent handler) { FOnTimer = std::move(handler); }
    void OnProcess(TTimerEvent handler) { FOnProcess = std::move(handler); }

    // Measures the time since the previous tick (none for the first), sleeps for the shortfall
    // below the minimum interval when allowed, adds the elapsed steps to those pending and
    // calls OnTimer.
    void NotifyTick(bool allowSleep);
    // Calls OnProcess once for each whole pending step; the fraction waits for later ticks.
    void Process();

private:
    void AccumulateSteps(double elapsed);

    TClock FClock;
    TSleeper FSleeper;
    TTimerEvent FOnTimer;
    TTimerEvent FOnProcess;
    int FMaxFPS = 0;
    double FMinInterval = 0.0;
    double FSpeed = 0.0;
    double FStepLength = 0.0;
    double FPendingSteps = 0.0;
    double FPreviousTime = 0.0;
    bool FTicked = false;
};

} // namespace gfx
