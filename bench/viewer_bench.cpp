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
//
// ViewedMap draws a big map, 2,000 x 2,000 cells of 16 pixels, written into a scratch folder at
// the start (one tile layer, a block of 20 x 20 cells of an animated tile at its centre), through
// views panned and zoomed by the window's own handlers, in both modes (the map control, and
// "Draw as Tiled"), beside the desert map at 1:1: CPU per frame ("cpu_ms") and per visible cell
// ("cpu_ns_per_cell", the cells of the map the window shows). With --count-frames=N alone it sets
// up ViewedMap's case N and paints a few frames for callgrind to count instead
// (bench/callgrind_viewer.sh).

#include "app/Application.hpp"
#include "app/MessageService.hpp"
#include "app/ViewerParts.hpp"
#include "app/frmMain.hpp"
#include "bench/BenchMaps.hpp"
#include "testsupport/Folders.hpp"
#include "testsupport/Surfaces.hpp"
#include "testsupport/XmlWriter.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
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
    explicit ViewerSession(bool loadMap, const std::string& openedMap = {})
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
        if (!openedMap.empty()) {
            FForm.OpenMap(openedMap);
            if (!FMessages.Shown.empty())
                throw std::runtime_error("the map did not open: " + Messages());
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

constexpr int BigMapCells = 2000;
constexpr int BigTile = 16;

// The big map and its tileset image, written into a scratch folder that goes with the process: 63
// still tiles in runs as a painted map has them, and tile 0, animated over tiles 1, 2 and 3 where
// `animated`, in the block of 20 x 20 cells from (990, 990).
std::unique_ptr<testsupport::ScratchDir> WriteBigMap(bool animated)
{
    {
        auto dir = std::make_unique<testsupport::ScratchDir>();
        std::vector<uint32_t> cells = benchmaps::MakeLayerCells(0, BigMapCells, BigMapCells);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const auto column = static_cast<int>(k % BigMapCells);
            const auto row = static_cast<int>(k / BigMapCells);
            const bool animated = column >= 990 && column < 1010 && row >= 990 && row < 1010;
            cells[k] = animated ? 1u : (cells[k] & 0xE0000000u) | (2 + (cells[k] & 0x1FFFFFFFu) % 63);
        }
        testsupport::XmlWriter xml;
        xml.Open("map", {{"version", "1.8"}, {"orientation", "orthogonal"}, {"renderorder", "right-down"},
                         {"width", BigMapCells}, {"height", BigMapCells}, {"tilewidth", BigTile},
                         {"tileheight", BigTile}, {"infinite", 0}, {"nextlayerid", 2}, {"nextobjectid", 1}});
        xml.Open("tileset", {{"firstgid", 1}, {"name", "ground"}, {"tilewidth", BigTile}, {"tileheight", BigTile},
                             {"tilecount", 64}, {"columns", 8}});
        xml.Leaf("image", {{"source", "ground.png"}, {"width", 8 * BigTile}, {"height", 8 * BigTile}});
        if (animated) {
            xml.Open("tile", {{"id", 0}});
            xml.Open("animation");
            for (int frame = 1; frame <= 3; ++frame)
                xml.Leaf("frame", {{"tileid", frame}, {"duration", 100}});
            xml.Close();
            xml.Close();
        }
        xml.Close();
        xml.Open("layer", {{"id", 1}, {"name", "Ground"}, {"width", BigMapCells}, {"height", BigMapCells}});
        xml.Data(testsupport::Grid(BigMapCells, BigMapCells, std::move(cells)), testsupport::Encoding::Base64Zlib,
                 testsupport::DefaultCompression);
        xml.Close();
        xml.Close();
        std::ofstream(dir->Path() / "big.tmx", std::ios::binary) << xml.Text();
        // Every tile a colour of its own, its texels varied, a few translucent.
        gfx::SurfacePtr image = testsupport::MakeSurface(8 * BigTile, 8 * BigTile);
        for (int y = 0; y < 8 * BigTile; ++y)
            for (int x = 0; x < 8 * BigTile; ++x) {
                const auto tile = static_cast<uint32_t>(y / BigTile * 8 + x / BigTile);
                const uint32_t alpha = (x + y) % 29 == 0 ? 0u : 0xFFu;
                testsupport::PixelRef(image.get(), x, y) =
                    alpha << 24 | (tile * 37 % 256) << 16 | static_cast<uint32_t>(x * 7 % 256) << 8 |
                    static_cast<uint32_t>(y * 11 % 256);
            }
        testsupport::SavePng(image.get(), (dir->Path() / "ground.png").string());
        return dir;
    }
}

// `animated`: tile 0 plays; otherwise the same map with tile 0 still, to show what animations cost.
const std::string& BigMap(bool animated)
{
    static const std::unique_ptr<testsupport::ScratchDir> folders[] = {WriteBigMap(false), WriteBigMap(true)};
    static const std::string files[] = {(folders[0]->Path() / "big.tmx").string(),
                                        (folders[1]->Path() / "big.tmx").string()};
    return files[animated ? 1 : 0];
}

// The map's cells the window shows through its view: those that hold one of its pixels.
int64_t VisibleCells(const app::TMainFrm& form, int64_t cellsAcross, int64_t cellsDown, int64_t tile)
{
    const gfx::TView& v = form.View();
    const auto span = [&](int64_t origin, int64_t size, int64_t cells) {
        const int64_t first = gfx::FloorDiv(gfx::FloorDiv((0 - origin) * v.ZoomDen, v.ZoomNum), tile);
        const int64_t last = gfx::FloorDiv(gfx::FloorDiv((size - 1 - origin) * v.ZoomDen, v.ZoomNum), tile);
        return std::max<int64_t>(0, std::min(last, cells - 1) - std::max<int64_t>(first, 0) + 1);
    };
    return span(v.OriginX, form.ClientWidth, cellsAcross) * span(v.OriginY, form.ClientHeight, cellsDown);
}

struct ViewCase {
    const char* Label;
    bool Big;      // the big map, or the desert map
    bool Animated; // the big map with its animated tile, or without
    bool AsTiled;  // "Draw as Tiled"
    bool Centred;  // the map's centre (the animated block) under the window's, or its corner at the origin
    int WheelSteps; // from 1:1, about the window's centre
};

const ViewCase ViewCases[] = {
    {"desert, 1:1, map control", false, false, false, false, 0},
    {"desert, 1:1, as Tiled", false, false, true, false, 0},
    {"big, corner, 1:1, map control", true, true, false, false, 0},
    {"big, corner, 1:1, as Tiled (no animation in view)", true, true, true, false, 0},
    {"big without animations, corner, 1:1, as Tiled", true, false, true, false, 0},
    {"big, centre, 1:1, map control", true, true, false, true, 0},
    {"big, centre, 1:1, as Tiled (animated block in view)", true, true, true, true, 0},
    {"big without animations, centre, 1:1, as Tiled", true, false, true, true, 0},
    {"big, centre, 2:1, map control", true, true, false, true, 1},
    {"big, centre, 2:1, as Tiled", true, true, true, true, 1},
    {"big, centre, 1:2, map control", true, true, false, true, -1},
    {"big, centre, 1:2, as Tiled", true, true, true, true, -1},
    {"big, centre, 1:4, map control", true, true, false, true, -2},
    {"big, centre, 1:4, as Tiled", true, true, true, true, -2},
    {"big, centre, 1:8, map control", true, true, false, true, -3},
    {"big, centre, 1:8, as Tiled", true, true, true, true, -3},
};

// Sets the window up as case `c` asks and returns the cells it shows.
int64_t ShowCase(app::TMainFrm& form, const ViewCase& c)
{
    if (c.AsTiled) {
        form.DrawAsTiled.Checked = true;
        form.DrawAsTiled.OnChange();
        if (!form.ReloadError().empty())
            throw std::runtime_error("Draw as Tiled failed: " + form.ReloadError());
    }
    const int centreX = form.ClientWidth / 2;
    const int centreY = form.ClientHeight / 2;
    if (c.Centred) {
        const int middle = BigMapCells * BigTile / 2;
        form.OnMouseDown(0, 0);
        form.OnMouseMove(centreX - middle, centreY - middle);
    }
    if (c.WheelSteps != 0)
        form.OnMouseWheel(centreX, centreY, c.WheelSteps);
    const tiled::TTiledMap& map = form.ShownControl()->Map();
    return VisibleCells(form, map.Width(), map.Height(), map.TileWidth());
}

void ViewedMap(benchmark::State& state)
{
    const ViewCase& c = ViewCases[state.range(0)];
    ViewerSession viewer(!c.Big, c.Big ? BigMap(c.Animated) : std::string());
    app::TMainFrm& form = viewer.Form();
    const int64_t cells = ShowCase(form, c);
    form.Repaint(); // the first frame makes what later ones reuse
    viewer.Times.Reset();
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state)
        form.Repaint();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double frames = viewer.Times.Paints;
    state.counters["cpu_ms"] = 1000.0 * cpu / frames;
    state.counters["draw_ms"] = 1000.0 * viewer.Times.Draw / frames;
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["cpu_ns_per_cell"] = 1e9 * cpu / frames / static_cast<double>(cells);
    state.SetLabel(c.Label);
}
BENCHMARK(ViewedMap)->DenseRange(0, static_cast<int>(std::size(ViewCases)) - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames that callgrind counts (bench/callgrind_viewer.sh toggles its collection on here).
[[gnu::noinline]] void PaintCountedFrames(app::TMainFrm& form, int frames)
{
    for (int i = 0; i < frames; ++i)
        form.Repaint();
}

// ViewedMap's case `index` set up and warmed by three frames, then `CountedFrames` painted in
// PaintCountedFrames; prints the case's label and its visible cells.
constexpr int CountedFrames = 10;
int CountFrames(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(ViewCases))) {
        std::fprintf(stderr, "viewer_bench: no case %d\n", index);
        return 2;
    }
    const ViewCase& c = ViewCases[index];
    ViewerSession viewer(!c.Big, c.Big ? BigMap(c.Animated) : std::string());
    const int64_t cells = ShowCase(viewer.Form(), c);
    for (int i = 0; i < 3; ++i)
        viewer.Form().Repaint();
    PaintCountedFrames(viewer.Form(), CountedFrames);
    std::printf("%s\t%lld\t%d\n", c.Label, static_cast<long long>(cells), CountedFrames);
    return 0;
}

} // namespace

// --count-frames=N runs case N of ViewedMap for callgrind (CountFrames); anything else is the
// benchmark's.
int main(int argc, char** argv)
{
    constexpr std::string_view CountFlag = "--count-frames=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(CountFlag))
        return CountFrames(std::atoi(argv[1] + CountFlag.size()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
