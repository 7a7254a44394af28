// What a frame costs: the map control's Render with the canvas's batching, against a plain loop
// that writes the same vertices into a ready array; the full frame with SDL's software renderer
// at the viewer's window size; and the heap allocations a frame makes.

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

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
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

// A software renderer on a surface with the control loaded: the frame as tmxrender draws it.
struct Scene {
    SurfacePtr Target;
    std::unique_ptr<gfx::TCustomDevice> Device;
    std::unique_ptr<gfx::TSDLCanvas> Canvas;
    std::unique_ptr<tiled::TTiledMapControl> Control;

    Scene(int width, int height)
        : Target(MakeSurface(width, height)), Device(gfx::CreateSurfaceDevice(Target.get())),
          Canvas(std::make_unique<gfx::TSDLCanvas>(*Device))
    {
        Device->Initialize();
        Canvas->Initialize();
        Control = std::make_unique<tiled::TTiledMapControl>(*Device, *Canvas);
        Control->AssetRoot(TheWorld().Folder.string());
        Control->LoadFromFile(TheWorld().MapFile);
    }
    void Frame()
    {
        Canvas->BeginScene();
        Control->Render();
        Canvas->EndScene();
        SDL_RenderFlush(Device->Renderer());
    }
};

// The floor: the same vertices from the same cells, written by a loop that knows the map has one
// tileset (its layout read from the image at run time, as a renderer would), into an array made
// once, and submitted with one call.
struct Floor {
    SurfacePtr Target;
    SDL_Renderer* Renderer;
    SDL_Texture* Texture;
    uint32_t Columns;
    float StepU;
    float StepV;
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;

    Floor(int width, int height) : Target(MakeSurface(width, height))
    {
        Renderer = SDL_CreateSoftwareRenderer(Target.get());
        SurfacePtr image(IMG_Load((TheWorld().Folder / "tiles.png").string().c_str()));
        Texture = SDL_CreateTextureFromSurface(Renderer, image.get());
        Columns = static_cast<uint32_t>(image->w / TileSize);
        StepU = static_cast<float>(TileSize) / static_cast<float>(image->w);
        StepV = static_cast<float>(TileSize) / static_cast<float>(image->h);
        SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_BLEND);
        Vertices.resize(std::size_t{DrawnTiles} * 4);
        for (int q = 0; q < DrawnTiles; ++q)
            Indices.insert(Indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    }
    ~Floor() { SDL_DestroyRenderer(Renderer); }

    int WriteVertices()
    {
        const SDL_Color white = {255, 255, 255, 255};
        SDL_Vertex* v = Vertices.data();
        for (const auto& cells : TheWorld().Layers) {
            std::size_t k = 0;
            for (int r = 0; r < MapSide; ++r)
                for (int c = 0; c < MapSide; ++c) {
                    const uint32_t cell = cells[k++];
                    const uint32_t gid = cell & 0x1FFFFFFFu;
                    if (gid == 0)
                        continue;
                    const uint32_t local = gid - 1;
                    float u0 = static_cast<float>(local % Columns) * StepU, u1 = u0 + StepU;
                    float v0 = static_cast<float>(local / Columns) * StepV, v1 = v0 + StepV;
                    if (cell & 0x40000000u)
                        std::swap(v0, v1);
                    if (cell & 0x80000000u)
                        std::swap(u0, u1);
                    const float x0 = static_cast<float>(c * TileSize), y0 = static_cast<float>(r * TileSize);
                    const float x1 = x0 + TileSize, y1 = y0 + TileSize;
                    v[0] = {{x0, y0}, white, {u0, v0}};
                    v[1] = {{x1, y0}, white, {u1, v0}};
                    v[2] = {{x1, y1}, white, {u1, v1}};
                    v[3] = {{x0, y1}, white, {u0, v1}};
                    v += 4;
                }
        }
        return static_cast<int>(v - Vertices.data());
    }
    void Submit(int count)
    {
        SDL_RenderGeometry(Renderer, Texture, Vertices.data(), count, Indices.data(), count / 4 * 6);
        SDL_RenderFlush(Renderer);
    }
    void Frame() { Submit(WriteVertices()); }
};

const benchmark::Counter::Flags PerTile = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;

// Render and the canvas's batching, timed up to the draw call: SDL_RenderGeometry and what the
// renderer does with it are left out, for the floor the same. The target is one pixel, so that
// SDL's part, done between the timed parts, clips every quad away.
void BM_RenderUpToDrawCall(benchmark::State& state)
{
    Scene scene(1, 1);
    scene.Frame();
    for (auto _ : state) {
        scene.Canvas->BeginScene();
        scene.Control->Render();
        state.PauseTiming();
        scene.Canvas->EndScene();
        SDL_RenderFlush(scene.Device->Renderer());
        state.ResumeTiming();
    }
    state.counters["ns_per_tile"] = benchmark::Counter(DrawnTiles, PerTile);
}
BENCHMARK(BM_RenderUpToDrawCall)->Unit(benchmark::kMillisecond);

void BM_FloorUpToDrawCall(benchmark::State& state)
{
    Floor floor(1, 1);
    floor.Frame();
    for (auto _ : state) {
        const int count = floor.WriteVertices();
        state.PauseTiming();
        floor.Submit(count);
        state.ResumeTiming();
    }
    state.counters["ns_per_tile"] = benchmark::Counter(DrawnTiles, PerTile);
}
BENCHMARK(BM_FloorUpToDrawCall)->Unit(benchmark::kMillisecond);

// The same with SDL_RenderGeometry and the software renderer's handling of it included.
void BM_RenderWithDrawCall(benchmark::State& state)
{
    Scene scene(1, 1);
    scene.Frame();
    for (auto _ : state)
        scene.Frame();
    state.counters["ns_per_tile"] = benchmark::Counter(DrawnTiles, PerTile);
    state.counters["draw_calls"] = static_cast<double>(scene.Canvas->DrawCallCount()) /
                                   static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_RenderWithDrawCall)->Unit(benchmark::kMillisecond);

void BM_FloorWithDrawCall(benchmark::State& state)
{
    Floor floor(1, 1);
    floor.Frame();
    for (auto _ : state)
        floor.Frame();
    state.counters["ns_per_tile"] = benchmark::Counter(DrawnTiles, PerTile);
}
BENCHMARK(BM_FloorWithDrawCall)->Unit(benchmark::kMillisecond);

// The whole frame, pixels included, with the software renderer at the window's size.
void BM_FullFrameSoftware(benchmark::State& state)
{
    Scene scene(WindowWidth, WindowHeight);
    scene.Frame();
    for (auto _ : state)
        scene.Frame();
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_AllocationsPerFrame(benchmark::State& state)
{
    Scene scene(1, 1);
    scene.Frame(); // the first frame sizes the batch buffers
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = allocationCount.load();
        scene.Frame();
        allocations += allocationCount.load() - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor must draw what the control draws, or the comparison means nothing.
bool FloorDrawsTheSamePicture()
{
    Scene scene(WindowWidth, WindowHeight);
    Floor floor(WindowWidth, WindowHeight);
    scene.Frame();
    floor.Frame();
    const std::size_t bytes = static_cast<std::size_t>(scene.Target->pitch) * WindowHeight;
    return std::memcmp(scene.Target->pixels, floor.Target->pixels, bytes) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!FloorDrawsTheSamePicture()) {
        std::fprintf(stderr, "the floor draws another picture than the control\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
