// What a frame costs: the map control's Render with the canvas's batching, against a plain loop
// that writes the same vertices from a prebuilt table; the full frame at the viewer's window size
// with SDL's software renderer and with its OpenGL renderer (run under Xvfb for that one), against
// the plain walk with only the visible quads drawn; and the heap allocations a frame makes.

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"
#include "render/Control.hpp"
#include "testsupport/Folders.hpp"
#include "testsupport/Surfaces.hpp"
#include "testsupport/XmlWriter.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// Every allocation through operator new is counted, so a frame can show it makes none. The
// blocks come from malloc behind functions the compiler does not see through, so that it does
// not take the replaced operators for a mismatched pair.
namespace {
std::atomic<uint64_t> allocationCount{0};

[[gnu::noinline]] void* CountedAllocate(std::size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void Release(void* p) { std::free(p); }
} // namespace

void* operator new(std::size_t size)
{
    if (void* p = CountedAllocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

constexpr int MapSide = 256;
constexpr int LayerCount = 4;
constexpr int TileSize = 32;
constexpr int TilesetColumns = 8;
constexpr int TilesetTiles = TilesetColumns * TilesetColumns;
constexpr int ImageSide = TileSize * TilesetColumns;
constexpr int DrawnTiles = MapSide * MapSide * LayerCount;
// The viewer's window.
constexpr int WindowWidth = 1080;
constexpr int WindowHeight = 715;

using testsupport::MakeSurface;
using testsupport::SurfacePtr;

// Tiles of the first row are opaque; the others are partly transparent, as upper layers are.
void WriteTilesetImage(const std::string& path)
{
    SurfacePtr image = MakeSurface(ImageSide, ImageSide);
    auto* pixels = static_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < ImageSide; ++y)
        for (int x = 0; x < ImageSide; ++x) {
            const bool opaqueTile = y < TileSize;
            const uint32_t alpha = opaqueTile || (x / 4 + y / 4) % 2 ? 0xFF : ((x + y) % 3 ? 0x00 : 0x80);
            pixels[y * (image->pitch / 4) + x] = alpha << 24 | static_cast<uint32_t>(x) << 16 |
                                                 static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x ^ y);
        }
    testsupport::SavePng(image.get(), path);
}

// Layer 0 opaque ground, the others every tile, some turned by the flags.
std::vector<std::vector<uint32_t>> MakeLayers()
{
    std::mt19937 random(42);
    std::vector<std::vector<uint32_t>> layers(LayerCount);
    for (int layer = 0; layer < LayerCount; ++layer)
        for (int i = 0; i < MapSide * MapSide; ++i) {
            const uint32_t r = random();
            const uint32_t gid = 1 + (layer == 0 ? r % TilesetColumns : r % TilesetTiles);
            layers[layer].push_back(gid | (r >> 28 == 0 ? 0x80000000u : 0) | (r >> 28 == 1 ? 0x40000000u : 0));
        }
    return layers;
}

std::string MapText(const std::vector<std::vector<uint32_t>>& layers)
{
    testsupport::XmlWriter xml;
    xml.Open("map", {{"orientation", "orthogonal"}, {"width", MapSide}, {"height", MapSide}, {"tilewidth", TileSize},
                     {"tileheight", TileSize}});
    xml.Open("tileset", {{"firstgid", 1}, {"tilewidth", TileSize}, {"tileheight", TileSize}});
    xml.Leaf("image", {{"source", "tiles.png"}, {"width", ImageSide}, {"height", ImageSide}});
    xml.Close();
    for (const auto& cells : layers) {
        xml.Open("layer", {{"name", "l"}});
        xml.Data(testsupport::Grid(MapSide, MapSide, cells), testsupport::Encoding::Csv);
        xml.Close();
    }
    xml.Close();
    return xml.Text();
}

// The map files, written once for the whole run.
struct World {
    testsupport::ScratchDir Scratch;
    std::filesystem::path Folder = Scratch.Path();
    std::vector<std::vector<uint32_t>> Layers = MakeLayers();
    std::string MapFile = Scratch.Write("map.tmx", MapText(Layers));

    World() { WriteTilesetImage((Folder / "tiles.png").string()); }
};

const World& TheWorld()
{
    static const World world;
    return world;
}

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// Where a frame is drawn: a surface with SDL's software renderer, as tmxrender draws, or a shown
// window with SDL's OpenGL renderer (under Xvfb, Mesa's), as the viewer draws on a GPU.
struct Output {
    SurfacePtr Surface;
    WindowPtr Window;
    std::unique_ptr<gfx::TCustomDevice> Device;
    std::string Problem; // why there is no renderer, when there is none

    Output(int width, int height, bool openGL)
    {
        if (!openGL) {
            Surface = MakeSurface(width, height);
            Device = gfx::CreateSurfaceDevice(Surface.get());
        } else {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                Problem = std::string("no display: ") + SDL_GetError();
                return;
            }
            Window.reset(SDL_CreateWindow("render_bench", 0, 0, width, height, 0));
            Device = gfx::CreateWindowDevice(Window.get());
        }
        if (!Device->Initialize()) {
            Problem = std::string("no renderer: ") + SDL_GetError();
            return;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(Device->Renderer(), &info);
        if (openGL && std::string(info.name) != "opengl")
            Problem = std::string("SDL gave the renderer ") + info.name;
    }
    ~Output()
    {
        Device.reset();
        if (Window) {
            Window.reset();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    SDL_Renderer* Renderer() const { return Device->Renderer(); }
    // The window's paint pass starts with the background.
    void Clear() const
    {
        SDL_SetRenderDrawColor(Renderer(), 255, 255, 255, 255);
        SDL_RenderClear(Renderer());
    }
    // Waits until the frame's pixels are all there: a GPU renderer draws behind the caller's back.
    void Finish() const
    {
        SDL_RenderFlush(Renderer());
        if (Window) {
            uint32_t pixel = 0;
            const SDL_Rect one = {0, 0, 1, 1};
            SDL_RenderReadPixels(Renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
            SDL_RenderPresent(Renderer());
        }
    }
};

// The control loaded with the benchmark map on an output: the frame as tmxrender or the viewer
// draws it.
struct Scene {
    Output Out;
    std::unique_ptr<gfx::TSDLCanvas> Canvas;
    std::unique_ptr<tiled::TTiledMapControl> Control;

    Scene(int width, int height, bool openGL = false) : Out(width, height, openGL)
    {
        if (!Out.Problem.empty())
            return;
        Canvas = std::make_unique<gfx::TSDLCanvas>(*Out.Device);
        Canvas->Initialize();
        Control = std::make_unique<tiled::TTiledMapControl>(*Out.Device, *Canvas);
        Control->AssetRoot(TheWorld().Folder.string());
        Control->LoadFromFile(TheWorld().MapFile);
    }
    void Frame()
    {
        Out.Clear();
        Canvas->BeginScene();
        Control->Render();
        Canvas->EndScene();
        Out.Finish();
    }
};

// The visible part of the canvas, in canvas pixels: the output's viewport, which is all of it.
struct Visible {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

Visible VisibleOf(SDL_Renderer* renderer)
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

// The floors: the same job as Render and the canvas's batching done plainly. Every cell of every
// layer is looked at, a quad wholly outside the visible part is left out, and the others are
// written as SDL vertices into an array made once; the visible quads are then submitted with one
// call. The prebuilt floor takes a tile's four exact texture corners, for each way of turning it,
// from a table made at start; the plain floor works out each tile's rectangle from its gid as the
// map control must (column and row by division, the flags) and its texture corners by dividing by
// the image's size, which is exact for this image.
struct Floor {
    // A tile's texture corners in the order of its vertices.
    struct Corners {
        SDL_FPoint TopLeft, TopRight, BottomRight, BottomLeft;
    };

    Output Out;
    bool Prebuilt;
    SDL_Texture* Texture = nullptr;
    int ImageWidth = 0;
    int ImageHeight = 0;
    // Four texture corners per tile and per value of the two flag bits.
    std::vector<Corners> Mappings;
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;

    Floor(int width, int height, bool openGL = false, bool prebuilt = true)
        : Out(width, height, openGL), Prebuilt(prebuilt)
    {
        if (!Out.Problem.empty())
            return;
        SurfacePtr image(IMG_Load((TheWorld().Folder / "tiles.png").string().c_str()));
        ImageWidth = image->w;
        ImageHeight = image->h;
        Texture = SDL_CreateTextureFromSurface(Out.Renderer(), image.get());
        SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
        for (int tile = 0; tile < TilesetTiles; ++tile)
            for (uint32_t flags = 0; flags < 4; ++flags)
                Mappings.push_back(CornersOf(static_cast<uint32_t>(tile), flags << 30));
        Vertices.resize(std::size_t{DrawnTiles} * 4);
        for (int q = 0; q < DrawnTiles; ++q)
            Indices.insert(Indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    }
    ~Floor()
    {
        if (Texture)
            SDL_DestroyTexture(Texture);
    }

    // The texture corners of local tile `tile` turned as the flags of `cell` say. Each coordinate
    // is the pixel edge over the image's size: for this image, a power of two, exactly the
    // coordinate SDL's truncation turns back into the pixel edge.
    Corners CornersOf(uint32_t tile, uint32_t cell) const
    {
        const uint32_t columns = static_cast<uint32_t>(ImageWidth / TileSize);
        const auto left = static_cast<float>(tile % columns * TileSize);
        const auto top = static_cast<float>(tile / columns * TileSize);
        float u0 = left / static_cast<float>(ImageWidth);
        float v0 = top / static_cast<float>(ImageHeight);
        float u1 = (left + TileSize) / static_cast<float>(ImageWidth);
        float v1 = (top + TileSize) / static_cast<float>(ImageHeight);
        if (cell & 0x40000000u) // flipped
            std::swap(v0, v1);
        if (cell & 0x80000000u) // mirrored
            std::swap(u0, u1);
        return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    }

    int WriteVertices() { return Prebuilt ? WritePrebuiltVertices() : WritePlainVertices(); }

    // Every non-empty cell looked at, the visible ones written with the texture corners that
    // corners(gid, cell) gives.
    template <typename CornersOfCell>
    int WriteVisibleQuads(CornersOfCell corners)
    {
        const Visible visible = VisibleOf(Out.Renderer());
        const SDL_Color white = {255, 255, 255, 255};
        SDL_Vertex* v = Vertices.data();
        for (const auto& cells : TheWorld().Layers) {
            const uint32_t* cell = cells.data();
            for (int r = 0; r < MapSide; ++r) {
                const float y0 = static_cast<float>(r * TileSize);
                const float y1 = y0 + TileSize;
                for (int c = 0; c < MapSide; ++c, ++cell) {
                    const uint32_t gid = *cell & 0x1FFFFFFFu;
                    if (gid == 0)
                        continue;
                    const float x0 = static_cast<float>(c * TileSize);
                    const float x1 = x0 + TileSize;
                    if (x1 <= visible.Left || y1 <= visible.Top || x0 >= visible.Right || y0 >= visible.Bottom)
                        continue;
                    const Corners& uv = corners(gid, *cell);
                    v[0] = {{x0, y0}, white, uv.TopLeft};
                    v[1] = {{x1, y0}, white, uv.TopRight};
                    v[2] = {{x1, y1}, white, uv.BottomRight};
                    v[3] = {{x0, y1}, white, uv.BottomLeft};
                    v += 4;
                }
            }
        }
        return static_cast<int>(v - Vertices.data());
    }

    int WritePrebuiltVertices()
    {
        const Corners* table = Mappings.data();
        return WriteVisibleQuads(
            [table](uint32_t gid, uint32_t cell) -> const Corners& { return table[(gid - 1) * 4 + (cell >> 30)]; });
    }

    int WritePlainVertices()
    {
        return WriteVisibleQuads([this](uint32_t gid, uint32_t cell) { return CornersOf(gid - 1, cell); });
    }

    void Submit(int count)
    {
        SDL_RenderGeometry(Out.Renderer(), Texture, Vertices.data(), count, Indices.data(), count / 4 * 6);
    }
    void Frame()
    {
        Out.Clear();
        Submit(WriteVertices());
        Out.Finish();
    }
};

const benchmark::Counter::Flags PerTile = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;

// The work up to the draw call, out of line so that callgrind can count it alone
// (--toggle-collect='*UpToDrawCall*'). On SDL's software renderer a run of quads is complete when
// Render returns: the canvas hands it to its compositor as it stands (two rectangles a quad, as
// SDL_RenderGeometry is handed vertices), and the compositor's work, each quad's pixel and texel
// rectangle included, is the draw. On a GPU renderer the run's vertices are written when the run
// ends, just before the draw call: that part runs in EndScene and is counted with it
// (--toggle-collect='*WithDrawCall*'), less the drawing's own functions.
[[gnu::noinline]] void RenderUpToDrawCall(Scene& scene)
{
    scene.Canvas->BeginScene();
    scene.Control->Render();
}

// The rest of the scene: batching finished, then drawn. A one-pixel clip rectangle set after the
// quads are taken lets the drawing leave almost every pixel alone.
[[gnu::noinline]] void EndSceneWithDrawCall(Scene& scene)
{
    const SDL_Rect onePixel = {0, 0, 1, 1};
    SDL_RenderSetClipRect(scene.Out.Renderer(), &onePixel);
    scene.Canvas->EndScene();
}

[[gnu::noinline]] int FloorUpToDrawCall(Floor& floor)
{
    return floor.WriteVertices();
}

[[gnu::noinline]] int PrebuiltFloorUpToDrawCall(Floor& floor)
{
    return floor.WritePrebuiltVertices();
}

[[gnu::noinline]] int PlainFloorUpToDrawCall(Floor& floor)
{
    return floor.WritePlainVertices();
}

// The map is the whole target, or the viewer's window shows a part of it. The whole map is
// 8192 pixels square; so that the untimed part stays short, a one-pixel clip rectangle set after
// the batching lets the draw call leave every pixel alone.
int TargetSide(const benchmark::State& state, bool height)
{
    if (state.range(0) == 0)
        return MapSide * TileSize;
    return height ? WindowHeight : WindowWidth;
}

// Render and the canvas's batching, timed up to the draw call, on SDL's software renderer: the end
// of the scene, which is the draw call and the drawing, is left out.
void BM_RenderUpToDrawCall(benchmark::State& state)
{
    Scene scene(TargetSide(state, false), TargetSide(state, true));
    for (auto _ : state) {
        RenderUpToDrawCall(scene);
        state.PauseTiming();
        EndSceneWithDrawCall(scene);
        SDL_RenderFlush(scene.Out.Renderer());
        SDL_RenderSetClipRect(scene.Out.Renderer(), nullptr);
        state.ResumeTiming();
    }
    state.counters["ns_per_tile"] = benchmark::Counter(DrawnTiles, PerTile);
}
BENCHMARK(BM_RenderUpToDrawCall)->Arg(0)->Arg(1)->ArgName("window")->Unit(benchmark::kMillisecond);

void BM_FloorUpToDrawCall(benchmark::State& state)
{
    Floor floor(TargetSide(state, false), TargetSide(state, true), false, state.range(1) == 1);
    int quads = 0;
    for (auto _ : state)
        quads = FloorUpToDrawCall(floor) / 4;
    state.counters["ns_per_tile"] = benchmark::Counter(DrawnTiles, PerTile);
    state.counters["visible_quads"] = quads;
}
BENCHMARK(BM_FloorUpToDrawCall)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"window", "prebuilt"})
    ->Unit(benchmark::kMillisecond);

// The whole frame at the window's size, pixels included: background, map, and for the GPU the
// wait until its pixels are there.
void BM_FullFrame(benchmark::State& state)
{
    Scene scene(WindowWidth, WindowHeight, state.range(0) == 1);
    if (!scene.Out.Problem.empty())
        return state.SkipWithError(scene.Out.Problem.c_str());
    scene.Frame();
    const uint64_t quadsBefore = scene.Canvas->QuadCount();
    for (auto _ : state)
        scene.Frame();
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["quads_drawn"] =
        static_cast<double>(scene.Canvas->QuadCount() - quadsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullFrame)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the whole frame: the plain walk, and only the visible quads drawn by SDL.
void BM_FloorFrame(benchmark::State& state)
{
    Floor floor(WindowWidth, WindowHeight, state.range(0) == 1);
    if (!floor.Out.Problem.empty())
        return state.SkipWithError(floor.Out.Problem.c_str());
    floor.Frame();
    for (auto _ : state)
        floor.Frame();
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FloorFrame)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllocationsPerFrame(benchmark::State& state)
{
    Scene scene(WindowWidth, WindowHeight);
    scene.Frame(); // the first frame sizes the batch buffers
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = allocationCount.load();
        scene.Frame();
        allocations += allocationCount.load() - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = static_cast<double>(scene.Canvas->DrawCallCount()) /
                                   static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor must draw the tiles the control draws, or the comparison means nothing: the floor's
// picture is SDL's, so opaque pixels must match exactly and the others within SDL's blending.
bool FloorDrawsTheSamePicture()
{
    Scene scene(WindowWidth, WindowHeight);
    Floor floor(WindowWidth, WindowHeight);
    scene.Frame();
    floor.Frame();
    for (int y = 0; y < WindowHeight; ++y)
        for (int x = 0; x < WindowWidth; ++x) {
            const auto pixel = [x, y](const SDL_Surface* s) {
                return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
            };
            const uint32_t a = pixel(scene.Out.Surface.get());
            const uint32_t b = pixel(floor.Out.Surface.get());
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3)
                    return false;
        }
    return true;
}

} // namespace

// For instruction counts: the parts timed up to the draw call, CountedRuns times each after a first
// frame that does not go through them, on the whole map ("--callgrind all") or the window's part
// of it ("--callgrind window"). Run under
//   valgrind --tool=callgrind --toggle-collect='*UpToDrawCall*' --toggle-collect='*WithDrawCall*'
//     render_bench --callgrind all
// each function's inclusive count divided by CountedRuns is one frame's; the canvas's part is
// RenderUpToDrawCall plus EndSceneWithDrawCall less the inclusive counts of the drawing in it
// (gfx::CompositeQuads, SDL_RenderGeometry, SDL_RenderFlush, SDL_RenderSetClipRect).
constexpr int CountedRuns = 3;

void RunForInstructionCounts(bool window)
{
    const int width = window ? WindowWidth : MapSide * TileSize;
    const int height = window ? WindowHeight : MapSide * TileSize;
    Scene scene(width, height);
    Floor prebuilt(width, height, false, true);
    Floor plain(width, height, false, false);
    const SDL_Rect onePixel = {0, 0, 1, 1};
    for (int run = 0; run <= CountedRuns; ++run) {
        if (run == 0) {
            benchmark::DoNotOptimize(prebuilt.WriteVertices());
            benchmark::DoNotOptimize(plain.WriteVertices());
            scene.Canvas->BeginScene();
            scene.Control->Render();
            SDL_RenderSetClipRect(scene.Out.Renderer(), &onePixel);
            scene.Canvas->EndScene();
        } else {
            benchmark::DoNotOptimize(PrebuiltFloorUpToDrawCall(prebuilt));
            benchmark::DoNotOptimize(PlainFloorUpToDrawCall(plain));
            RenderUpToDrawCall(scene);
            EndSceneWithDrawCall(scene);
        }
        SDL_RenderFlush(scene.Out.Renderer());
        SDL_RenderSetClipRect(scene.Out.Renderer(), nullptr);
    }
}

// The whole frame at the window's size, ours and the floor's, CountedRuns times each after a first
// one, with the software renderer ("--callgrind frame") or the OpenGL one ("--callgrind glframe",
// under Xvfb), with --toggle-collect='*WholeFrame*'.
[[gnu::noinline]] void WholeFrame(Scene& scene)
{
    scene.Frame();
}

[[gnu::noinline]] void FloorWholeFrame(Floor& floor)
{
    floor.Frame();
}

void RunFramesForInstructionCounts(bool openGL)
{
    Scene scene(WindowWidth, WindowHeight, openGL);
    Floor floor(WindowWidth, WindowHeight, openGL);
    if (!scene.Out.Problem.empty() || !floor.Out.Problem.empty())
        throw std::runtime_error(scene.Out.Problem + floor.Out.Problem);
    scene.Frame();
    floor.Frame();
    for (int run = 0; run < CountedRuns; ++run) {
        WholeFrame(scene);
        FloorWholeFrame(floor);
    }
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--callgrind") {
        if (std::string(argv[2]).ends_with("frame"))
            RunFramesForInstructionCounts(std::string(argv[2]) == "glframe");
        else
            RunForInstructionCounts(std::string(argv[2]) == "window");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (!FloorDrawsTheSamePicture()) {
        std::fprintf(stderr, "the floor draws another picture than the control\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
