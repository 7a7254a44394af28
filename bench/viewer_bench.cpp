// The running viewer: its window, map control and frame loop, on a real X display. Run it with
// bench/viewer_bench.sh, which starts Xvfb and SDL's software renderer, from a folder that holds
// testdata/desert.tmx.
//
// ViewerFrame times one paint of the window, in ms per frame: "draw_ms" is our work (the map
// control walking the cells, the canvas batching the quads and, on SDL's software renderer,
// compositing them into the window's pixels) and "raster_ms" what SDL's renderer still does
// with them, both pure computation timed by the clock; "platform_ms" is the
// rest of the paint's CPU time: clearing the background, the button, and the present that hands
// the frame to X. The process's CPU time is counted by the kernel in ticks, so it is only taken
// over whole runs. RunningViewer runs the
// real message loop (1 ms window timer, a paint each time) for a while and reports frames per
// second and the process's CPU use, with the map loaded and without.

#include "app/Application.hpp"
#include "app/MessageService.hpp"
#include "app/ViewerParts.hpp"
#include "app/frmMain.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// User and system time together.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ProcessCpuSeconds()
{
    return CpuSeconds(RUSAGE_SELF);
}

double ThreadCpuSeconds()
{
    return CpuSeconds(RUSAGE_THREAD);
}

class CollectingMessages final : public app::TMessageService {
public:
    void ShowError(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

// Per-phase times of the paints seen since the last Reset.
struct PaintTimes {
    int Paints = 0;
    double Draw = 0.0;
    double Raster = 0.0;
    void Reset() { *this = {}; }
};

// The viewer as main() builds it, in the current folder, its paint handler wrapped to time it.
class ViewerSession {
public:
    explicit ViewerSession(bool loadMap)
    {
        FApplication.Start(FForm);
        if (FApplication.Terminated() || !FMessages.Shown.empty())
            throw std::runtime_error("the viewer did not start: " + Messages());
        WrapPaint();
        if (loadMap) {
            FForm.Click(FForm.Button2);
            if (!FMessages.Shown.empty())
                throw std::runtime_error("Load Map failed: " + Messages());
        }
    }
    ~ViewerSession() { FApplication.Finish(FForm); }
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    app::TApplication& Application() { return FApplication; }
    app::TMainFrm& Form() { return FForm; }
    PaintTimes Times;

private:
    // SDL's renderer queues its commands until a flush or the present: flushing before the
    // paint handler leaves the background's clearing out of our time. On SDL's software renderer
    // the canvas fills its quads itself, within the paint; what a GPU renderer was handed is
    // filled by the flush after it, in "raster".
    void WrapPaint()
    {
        FForm.OnPaint = [this, paint = FForm.OnPaint] {
            SDL_Renderer* renderer = SDL_GetRenderer(FForm.Handle());
            SDL_RenderFlush(renderer);
            const Clock::time_point start = Clock::now();
            paint();
            const Clock::time_point drawn = Clock::now();
            SDL_RenderFlush(renderer);
            Times.Draw += Seconds(drawn - start);
            Times.Raster += Seconds(Clock::now() - drawn);
            ++Times.Paints;
        };
    }
    std::string Messages() const
    {
        std::string all;
        for (const std::string& m : FMessages.Shown)
            all += m + " ";
        return all;
    }

    CollectingMessages FMessages;
    app::TApplication FApplication{FMessages};
    app::TViewerParts FParts;
    app::TMainFrm FForm{FApplication, FParts};
};

void ViewerFrame(benchmark::State& state)
{
    ViewerSession viewer(state.range(0) != 0);
    viewer.Times.Reset();
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state)
        viewer.Form().Repaint();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const PaintTimes& t = viewer.Times;
    const double frames = t.Paints;
    state.counters["draw_ms"] = 1000.0 * t.Draw / frames;
    state.counters["raster_ms"] = 1000.0 * t.Raster / frames;
    state.counters["platform_ms"] = 1000.0 * (cpu - t.Draw - t.Raster) / frames;
    state.SetLabel(state.range(0) ? "desert map" : "no map");
}
BENCHMARK(ViewerFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunningViewer(benchmark::State& state)
{
    ViewerSession viewer(state.range(0) != 0);
    constexpr double RunSeconds = 3.0;
    for (auto _ : state) {
        viewer.Times.Reset();
        const double cpuStart = ProcessCpuSeconds();
        const Clock::time_point start = Clock::now();
        while (Seconds(Clock::now() - start) < RunSeconds)
            viewer.Application().ProcessMessages(viewer.Form());
        const double wall = Seconds(Clock::now() - start);
        const double cpu = ProcessCpuSeconds() - cpuStart;
        state.counters["fps"] = viewer.Times.Paints / wall;
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / viewer.Times.Paints;
    }
    state.SetLabel(state.range(0) ? "desert map" : "no map");
}
BENCHMARK(RunningViewer)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
