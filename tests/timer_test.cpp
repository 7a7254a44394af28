/*
 * Drives gfx::TMultimediaTimer with a fake clock and a fake sleep, so frame limiting and step
 * counting can be checked to the millisecond without waiting. The harness advances the clock,
 * ticks the timer and then lets it process, and the callbacks count frames and steps. Sleeping
 * moves the same clock, so time slept shows up as elapsed time.
 */
#include "gfx/Timer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock that moves only when the test or a sleep moves it.
class TimerHarness {
public:
    // Both callbacks capture this, so a copied harness would still have its timer reading the
    // first one's clock.
    TimerHarness()
        : timer([this] { return now; }, [this](int ms) { sleeps.push_back(ms); now += ms; })
    {
        timer.OnTimer([this] { ++frames; });
        timer.OnProcess([this] { ++steps; });
    }

    // One frame as the window runs it: tick, then the steps inside the frame.
    int Frame(double gapMs, bool allowSleep = true)
    {
        // The clock moves before the tick, which measures the gap; a sleep inside the tick can
        // move it further. The result counts the steps run by Process alone.
        now += gapMs;
        timer.NotifyTick(allowSleep);
        const int before = steps;
        timer.Process();
        return steps - before;
    }

    double now = 5000.0;
    std::vector<int> sleeps;
    int frames = 0;
    int steps = 0;
    // Declared last, so the clock and the sleep list exist before the timer is built and outlive
    // it.
    gfx::TMultimediaTimer timer;
};

TEST(MultimediaTimer, DefaultsToSixtyStepsPerSecond)
{
    TimerHarness h;
    EXPECT_DOUBLE_EQ(h.timer.Speed(), 60.0);
}

TEST(MultimediaTimer, FirstFrameRunsNoStepAndNeverSleeps)
{
    TimerHarness h;
    h.timer.MaxFPS(10);
    EXPECT_EQ(h.Frame(0.0), 0);
    EXPECT_TRUE(h.sleeps.empty());
    EXPECT_EQ(h.frames, 1);
}

TEST(MultimediaTimer, SleepsForTheShortfallRoundedToWholeMilliseconds)
{
    struct Case {
        int maxFps;
        double gapMs;
        std::vector<int> sleeps;
    };
    const Case cases[] = {
        {4000, 0.0, {}},   // 0.25 ms short rounds to nothing
        {4000, 0.1, {}},
        {100, 4.4, {6}},   // 5.6 ms short
        {100, 5.6, {4}},   // 4.4 ms short
        {100, 10.0, {}},
        {100, 25.0, {}},
        {0, 0.0, {}},      // no limit
    };
    for (const Case& c : cases) {
        TimerHarness h;
        h.timer.MaxFPS(c.maxFps);
        // This frame gives the second one a time to be measured from.
        h.Frame(0.0);
        h.Frame(c.gapMs);
        EXPECT_EQ(h.sleeps, c.sleeps) << "MaxFPS " << c.maxFps << ", gap " << c.gapMs;
        EXPECT_EQ(h.frames, 2) << "every tick draws a frame, sleeping or not";
    }
}

TEST(MultimediaTimer, NeverSleepsWhenNotAllowed)
{
    TimerHarness h;
    h.timer.MaxFPS(10);
    h.Frame(0.0, false);
    h.Frame(1.0, false);
    EXPECT_TRUE(h.sleeps.empty());
    EXPECT_EQ(h.frames, 2);
}

TEST(MultimediaTimer, TimeSleptCountsTowardsTheSteps)
{
    TimerHarness h;
    h.timer.MaxFPS(10);
    // A limit of 10 frames and a speed of 10 steps per second both make 100 ms: 10 ms of gap plus
    // 90 ms slept is one step.
    h.timer.Speed(10.0);
    h.Frame(0.0);
    EXPECT_EQ(h.Frame(10.0), 1) << "the 90 ms slept complete a 100 ms step";
}

TEST(MultimediaTimer, TurnsElapsedTimeIntoWholeStepsAndKeepsTheFraction)
{
    struct Case {
        double gapMs;
        int steps;
    };
    // Speed 125: a step is 8 ms, and every fraction below is exact in binary.
    const Case sequence[] = {
        {2.0, 0},   // 0.25 pending
        {4.0, 0},   // 0.75
        {4.0, 1},   // 1.25 -> 0.25 kept
        {6.0, 1},   // 1.0
        {14.0, 1},  // 1.75 -> 0.75 kept
        {10.0, 2},  // 2.0
        {0.0, 0},
    };
    // One harness serves the whole sequence, because the fraction left by one gap is part of the
    // next result.
    TimerHarness h;
    h.timer.MaxFPS(0);
    h.timer.Speed(125.0);
    h.Frame(0.0);
    for (const Case& c : sequence)
        EXPECT_EQ(h.Frame(c.gapMs), c.steps) << "after a gap of " << c.gapMs << " ms";
}

TEST(MultimediaTimer, NeverHasMoreThanTwoStepsPending)
{
    TimerHarness h;
    h.timer.MaxFPS(0);
    h.Frame(0.0);
    // 1000 ms at 60 steps per second is 60 steps, cut to 2. Afterwards 16 ms gives 0.96 of a step
    // and 1 ms more gives 1.02, so no fraction survived the cut.
    EXPECT_EQ(h.Frame(1000.0), 2);
    EXPECT_EQ(h.Frame(0.0), 0) << "the surplus is dropped, not carried over";
    EXPECT_EQ(h.Frame(16.0), 0);
    EXPECT_EQ(h.Frame(1.0), 1);
}

TEST(MultimediaTimer, ProcessRunsEachPendingStepOnce)
{
    TimerHarness h;
    h.timer.MaxFPS(0);
    h.Frame(0.0);
    h.now += 40.0;
    h.timer.NotifyTick(true);
    // Frame is bypassed to process twice after one tick. 40 ms is 2.4 steps: the first call runs 2
    // and the second finds none.
    h.timer.Process();
    h.timer.Process();
    EXPECT_EQ(h.steps, 2);
}

TEST(MultimediaTimer, IgnoresASpeedThatIsNotPositive)
{
    TimerHarness h;
    h.timer.Speed(0.0);
    h.timer.Speed(-5.0);
    EXPECT_DOUBLE_EQ(h.timer.Speed(), 60.0);
}

} // namespace
