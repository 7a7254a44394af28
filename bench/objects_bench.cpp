// What a frame of a map of 100,000 tile objects over 4 repeated image layers costs the renderer
// that draws as the Tiled editor does, against a floor that draws the same quads through SDL: the
// objects' vertices worked out once, the ones a view reaches found through a grid of cells as
// plainly as it can be done, written into an array and drawn with one call per texture. And what
// animated tiles cost a view that shows none: the same map twice, with a second tileset whose
// tiles (8 x 8 cells of a tile layer and one object) lie at the map's far corner, its first tile
// animated in one of the two and not in the other.
//
//   objects_bench [Google Benchmark flags]
//   bench/callgrind_objects.sh     (objects_bench --callgrind under callgrind)

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"
#include "render/TiledRenderer.hpp"
#include "testsupport/Folders.hpp"
#include "testsupport/Surfaces.hpp"
#include "testsupport/XmlWriter.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int MapSide = 640; // cells of 16 pixels: 10240 pixels square
constexpr int TileSize = 16;
constexpr int Picture = MapSide * TileSize;
constexpr int Columns = 8; // of the tileset image, 8 x 8 tiles
constexpr int ObjectCount = 100'000;
constexpr int Groups = 4;
constexpr int ImageLayers = 4;
constexpr int ImageWidth = 96, ImageHeight = 64;
// Image layer i lies at (i x 37, i x 23): the picture has margins for the largest offsets.
constexpr int ImageStepX = 37, ImageStepY = 23;
constexpr int FrameWidth = Picture + (ImageLayers - 1) * ImageStepX, FrameHeight = Picture + (ImageLayers - 1) * ImageStepY;
// The viewer's window, its top-left corner in the map's middle.
constexpr int WindowWidth = 1080, WindowHeight = 715;
constexpr int ViewX = 4000, ViewY = 5000;
// The floor's grid cells.
constexpr int Cell = 256;

using testsupport::MakeSurface;
using testsupport::SurfacePtr;

struct TObject {
    int X, Y; // the tile's top-left corner
    uint32_t Gid;
};

// Opaque, translucent and empty texels, so that the drawing blends.
void WriteImage(const std::string& path, int width, int height, uint32_t seed)
{
    SurfacePtr image = MakeSurface(width, height);
    auto* pixels = static_cast<uint32_t*>(image->pixels);
    std::mt19937 random(seed);
    for (int i = 0; i < width * height; ++i) {
        const uint32_t alpha = i % 7 == 0 ? 0 : (i % 3 == 0 ? 128 + random() % 127 : 255);
        pixels[i] = alpha << 24 | (random() & 0x00FFFFFFu);
    }
    testsupport::SavePng(image.get(), path);
}

std::vector<std::vector<TObject>> MakeObjects()
{
    std::mt19937 random(19);
    std::vector<std::vector<TObject>> groups(Groups);
    for (int i = 0; i < ObjectCount; ++i) {
        const auto flags = static_cast<uint32_t>(random() % 4) << 30;
        groups[static_cast<std::size_t>(i % Groups)].push_back(
            {static_cast<int>(random() % (Picture - TileSize)), static_cast<int>(random() % (Picture - TileSize)),
             static_cast<uint32_t>(1 + random() % (Columns * Columns)) | flags});
    }
    return groups;
}

// What lies at the map's far corner, out of the window's view (the view zoomed out reaches it).
enum class TCorner { Nothing, StillTiles, AnimatedTiles };

// The map: the objects over the image layers, and at its far corner nothing, or a second
// tileset's tiles, the first of them animated or not.
std::string MapText(const std::vector<std::vector<TObject>>& groups, TCorner corner)
{
    testsupport::XmlWriter w;
    w.Open("map", {{"version", "1.8"}, {"orientation", "orthogonal"}, {"renderorder", "right-down"}, {"width", MapSide},
                   {"height", MapSide}, {"tilewidth", TileSize}, {"tileheight", TileSize}, {"infinite", 0}});
    w.Open("tileset", {{"firstgid", 1}, {"name", "things"}, {"tilewidth", TileSize}, {"tileheight", TileSize},
                       {"tilecount", Columns * Columns}, {"columns", Columns}});
    w.Leaf("image", {{"source", "things.png"}, {"width", Columns * TileSize}, {"height", Columns * TileSize}});
    w.Close();
    const int animatedGid = 1 + Columns * Columns;
    const bool animated = corner == TCorner::AnimatedTiles;
    if (corner != TCorner::Nothing) {
        w.Open("tileset", {{"firstgid", animatedGid}, {"name", "corner"}, {"tilewidth", TileSize}, {"tileheight", TileSize},
                           {"tilecount", Columns * Columns}, {"columns", Columns}});
        w.Leaf("image", {{"source", "things.png"}, {"width", Columns * TileSize}, {"height", Columns * TileSize}});
        if (animated) {
            w.Open("tile", {{"id", 0}});
            w.Open("animation");
            w.Leaf("frame", {{"tileid", 1}, {"duration", 100}});
            w.Leaf("frame", {{"tileid", 2}, {"duration", 100}});
            w.Close();
            w.Close();
        }
        w.Close();
        testsupport::Grid grid(MapSide, MapSide);
        for (int y = MapSide - 8; y < MapSide; ++y)
            for (int x = MapSide - 8; x < MapSide; ++x)
                grid.Set(x, y, static_cast<uint32_t>(animatedGid));
        w.Open("layer", {{"id", 1}, {"name", "animated cells"}, {"width", MapSide}, {"height", MapSide}});
        w.Data(grid, testsupport::Encoding::Base64Zlib);
        w.Close();
    }
    for (int i = 0; i < ImageLayers; ++i) {
        w.Open("imagelayer", {{"id", 10 + i}, {"name", "image " + std::to_string(i)}, {"offsetx", i * ImageStepX}, {"offsety", i * ImageStepY},
                              {"repeatx", 1}, {"repeaty", 1}});
        w.Leaf("image", {{"source", "image" + std::to_string(i) + ".png"}, {"width", ImageWidth}, {"height", ImageHeight}});
        w.Close();
    }
    int id = 1;
    for (int g = 0; g < Groups; ++g) {
        w.Open("objectgroup", {{"id", 20 + g}, {"name", "objects " + std::to_string(g)}, {"draworder", "index"}});
        for (const TObject& o : groups[static_cast<std::size_t>(g)])
            w.Leaf("object", {{"id", id++}, {"gid", std::to_string(o.Gid)}, {"x", o.X}, {"y", o.Y + TileSize},
                              {"width", TileSize}, {"height", TileSize}});
        if (corner != TCorner::Nothing && g == 0)
            w.Leaf("object", {{"id", id++}, {"gid", animatedGid}, {"x", Picture - 40}, {"y", Picture - 8},
                              {"width", TileSize}, {"height", TileSize}});
        w.Close();
    }
    w.Close();
    return w.Text();
}

struct World {
    testsupport::ScratchDir Scratch;
    std::vector<std::vector<TObject>> Objects = MakeObjects();
    std::string Plain = Scratch.Write("plain.tmx", MapText(Objects, TCorner::Nothing));
    std::string Still = Scratch.Write("still.tmx", MapText(Objects, TCorner::StillTiles));
    std::string Animated = Scratch.Write("animated.tmx", MapText(Objects, TCorner::AnimatedTiles));

    World()
    {
        WriteImage((Scratch.Path() / "things.png").string(), Columns * TileSize, Columns * TileSize, 1);
        for (int i = 0; i < ImageLayers; ++i)
            WriteImage((Scratch.Path() / ("image" + std::to_string(i) + ".png")).string(), ImageWidth, ImageHeight,
                       static_cast<uint32_t>(2 + i));
    }
    std::string Folder() const { return Scratch.Path().string() + "/"; }
};

const World& TheWorld()
{
    static const World world;
    return world;
}

// A view of the picture: the window at 1:1 with its corner at (ViewX, ViewY), or zoomed out 8
// times from there.
gfx::TView ViewOf(bool zoomedOut)
{
    return {-ViewX / (zoomedOut ? 8 : 1), -ViewY / (zoomedOut ? 8 : 1), 1, zoomedOut ? 8 : 1};
}

// The renderer on SDL's software renderer, as the viewer draws on a CPU and tmxrender draws.
struct Scene {
    SurfacePtr Surface = MakeSurface(WindowWidth, WindowHeight);
    std::unique_ptr<gfx::TCustomDevice> Device = gfx::CreateSurfaceDevice(Surface.get());
    std::unique_ptr<gfx::TSDLCanvas> Canvas;
    std::unique_ptr<tiled::TTiledRenderer> Renderer;

    explicit Scene(const std::string& map)
    {
        if (!Device->Initialize())
            throw std::runtime_error(SDL_GetError());
        Canvas = std::make_unique<gfx::TSDLCanvas>(*Device);
        Canvas->Initialize();
        Renderer = std::make_unique<tiled::TTiledRenderer>(*Device);
        Renderer->LoadFromFile(map, tiled::TMapFormat::mfTMX, TheWorld().Folder());
    }
    void Clear() { SDL_FillRect(Surface.get(), nullptr, 0); }
};

// The floor: every object's and every image's vertices as SDL takes them, made once; a grid of
// cells over the picture holding the objects that reach each cell, in the groups' order. A frame
// gathers the objects of the cells the view reaches, keeps each once in its order, writes the
// vertices of those that reach the view, and the repeats of each image that do, and draws them, a
// call per group and per image.
struct Floor {
    SurfacePtr Surface = MakeSurface(WindowWidth, WindowHeight);
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Things = nullptr;
    std::vector<SDL_Texture*> Images;
    struct TQuad {
        float X0, Y0, X1, Y1;
        SDL_FPoint UV[4];
    };
    std::vector<std::vector<TQuad>> Quads; // per group
    std::vector<std::vector<std::vector<uint32_t>>> Cells; // per group, per grid cell
    int GridSide = (Picture + Cell - 1) / Cell;
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;
    std::vector<uint32_t> Gathered;
    int LastQuads = 0; // drawn by the last frame

    Floor()
    {
        Renderer = SDL_CreateSoftwareRenderer(Surface.get());
        const auto texture = [&](const std::string& name) {
            SurfacePtr image(IMG_Load((TheWorld().Folder() + name).c_str()));
            SDL_Texture* t = SDL_CreateTextureFromSurface(Renderer, image.get());
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            return t;
        };
        Things = texture("things.png");
        for (int i = 0; i < ImageLayers; ++i)
            Images.push_back(texture("image" + std::to_string(i) + ".png"));
        const float side = Columns * TileSize;
        for (const std::vector<TObject>& group : TheWorld().Objects) {
            std::vector<TQuad>& quads = Quads.emplace_back();
            std::vector<std::vector<uint32_t>>& cells = Cells.emplace_back(static_cast<std::size_t>(GridSide * GridSide));
            for (const TObject& o : group) {
                const uint32_t tile = (o.Gid & 0x0FFFFFFFu) - 1;
                float u0 = static_cast<float>(tile % Columns * TileSize) / side, v0 = static_cast<float>(tile / Columns * TileSize) / side;
                float u1 = u0 + TileSize / side, v1 = v0 + TileSize / side;
                if (o.Gid & 0x80000000u)
                    std::swap(u0, u1);
                if (o.Gid & 0x40000000u)
                    std::swap(v0, v1);
                quads.push_back({static_cast<float>(o.X), static_cast<float>(o.Y), static_cast<float>(o.X + TileSize),
                                 static_cast<float>(o.Y + TileSize), {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}});
                for (int cy = o.Y / Cell; cy <= (o.Y + TileSize - 1) / Cell; ++cy)
                    for (int cx = o.X / Cell; cx <= (o.X + TileSize - 1) / Cell; ++cx)
                        cells[static_cast<std::size_t>(cy * GridSide + cx)].push_back(static_cast<uint32_t>(quads.size() - 1));
            }
        }
        Vertices.resize(std::size_t{ObjectCount} * 4);
        for (int q = 0; q < ObjectCount; ++q)
            Indices.insert(Indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    }
    ~Floor()
    {
        SDL_DestroyTexture(Things);
        for (SDL_Texture* t : Images)
            SDL_DestroyTexture(t);
        SDL_DestroyRenderer(Renderer);
    }
    void Clear() { SDL_FillRect(Surface.get(), nullptr, 0); }

    // The quads of a frame through the view, drawn.
    void Frame(const gfx::TView& view)
    {
        LastQuads = 0;
        const float zoom = static_cast<float>(view.ZoomNum) / static_cast<float>(view.ZoomDen);
        const float left = static_cast<float>(-view.OriginX) / zoom, top = static_cast<float>(-view.OriginY) / zoom;
        const float right = left + WindowWidth / zoom, bottom = top + WindowHeight / zoom;
        const SDL_Color white = {255, 255, 255, 255};
        const auto put = [&](SDL_Vertex* v, float x0, float y0, float x1, float y1, const SDL_FPoint* uv) {
            const float a = (x0 - left) * zoom, b = (y0 - top) * zoom, c = (x1 - left) * zoom, d = (y1 - top) * zoom;
            v[0] = {{a, b}, white, uv[0]};
            v[1] = {{c, b}, white, uv[1]};
            v[2] = {{c, d}, white, uv[2]};
            v[3] = {{a, d}, white, uv[3]};
        };
        for (int i = 0; i < ImageLayers; ++i) {
            const int ox = i * ImageStepX, oy = i * ImageStepY;
            SDL_Vertex* v = Vertices.data();
            const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // The repeats from the one at or before the view's corner, within the picture.
            const int x0 = ox + (static_cast<int>(left) - ox) / ImageWidth * ImageWidth;
            const int y0 = oy + (static_cast<int>(top) - oy) / ImageHeight * ImageHeight;
            for (int y = y0; y < std::min<float>(bottom, FrameHeight); y += ImageHeight)
                for (int x = x0; x < std::min<float>(right, FrameWidth); x += ImageWidth) {
                    put(v, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + ImageWidth),
                        static_cast<float>(y + ImageHeight), uv);
                    v += 4;
                }
            const auto count = static_cast<int>(v - Vertices.data());
            LastQuads += count / 4;
            SDL_RenderGeometry(Renderer, Images[static_cast<std::size_t>(i)], Vertices.data(), count, Indices.data(), count / 4 * 6);
        }
        const int c0 = std::max(0, static_cast<int>(left) / Cell), c1 = std::min(GridSide - 1, static_cast<int>(right) / Cell);
        const int r0 = std::max(0, static_cast<int>(top) / Cell), r1 = std::min(GridSide - 1, static_cast<int>(bottom) / Cell);
        for (std::size_t g = 0; g < Quads.size(); ++g) {
            Gathered.clear();
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const std::vector<uint32_t>& cell = Cells[g][static_cast<std::size_t>(r * GridSide + c)];
                    Gathered.insert(Gathered.end(), cell.begin(), cell.end());
                }
            std::sort(Gathered.begin(), Gathered.end());
            Gathered.erase(std::unique(Gathered.begin(), Gathered.end()), Gathered.end());
            SDL_Vertex* v = Vertices.data();
            for (const uint32_t i : Gathered) {
                const TQuad& q = Quads[g][i];
                if (q.X1 <= left || q.Y1 <= top || q.X0 >= right || q.Y0 >= bottom)
                    continue;
                put(v, q.X0, q.Y0, q.X1, q.Y1, q.UV);
                v += 4;
            }
            const auto count = static_cast<int>(v - Vertices.data());
            LastQuads += count / 4;
            SDL_RenderGeometry(Renderer, Things, Vertices.data(), count, Indices.data(), count / 4 * 6);
        }
        SDL_RenderFlush(Renderer);
    }
};

// A frame of the renderer; true when something drawn is animated.
[[gnu::noipa]] bool CountedFrame(Scene& scene, const gfx::TView& view)
{
    scene.Canvas->BeginScene();
    const bool animated = scene.Renderer->Render(*scene.Canvas, view, WindowWidth, WindowHeight);
    scene.Canvas->EndScene();
    SDL_RenderFlush(scene.Device->Renderer());
    return animated;
}

[[gnu::noipa]] void CountedFloorFrame(Floor& floor, const gfx::TView& view)
{
    floor.Frame(view);
}

const std::string& MapOf(int64_t corner)
{
    return corner == 0 ? TheWorld().Plain : corner == 1 ? TheWorld().Still : TheWorld().Animated;
}

void BM_Frame(benchmark::State& state)
{
    Scene scene(MapOf(state.range(1)));
    const gfx::TView view = ViewOf(state.range(0) != 0);
    for (auto _ : state) {
        scene.Clear();
        CountedFrame(scene, view);
    }
}
// corner: 0 nothing, 1 still tiles, 2 animated tiles.
BENCHMARK(BM_Frame)->ArgsProduct({{0, 1}, {0, 1, 2}})->ArgNames({"zoomed_out", "corner"})->Unit(benchmark::kMillisecond);

void BM_FloorFrame(benchmark::State& state)
{
    Floor floor;
    const gfx::TView view = ViewOf(state.range(0) != 0);
    for (auto _ : state) {
        floor.Clear();
        CountedFloorFrame(floor, view);
    }
}
BENCHMARK(BM_FloorFrame)->Arg(0)->Arg(1)->ArgName("zoomed_out")->Unit(benchmark::kMillisecond);

// Under callgrind: a first frame of each, then CountedRuns of each; each function's inclusive
// count over CountedRuns is one frame's.
constexpr int CountedRuns = 3;

// Out of line and kept apart (no identical-code folding), so that each has its own count.
[[gnu::noipa]] void CountedPlainWindow(Scene& scene) { CountedFrame(scene, ViewOf(false)); }
[[gnu::noipa]] void CountedPlainZoomedOut(Scene& scene) { CountedFrame(scene, ViewOf(true)); }
[[gnu::noipa]] void CountedStillWindow(Scene& scene) { CountedFrame(scene, ViewOf(false)); }
[[gnu::noipa]] void CountedStillZoomedOut(Scene& scene) { CountedFrame(scene, ViewOf(true)); }
[[gnu::noipa]] void CountedAnimatedWindow(Scene& scene) { CountedFrame(scene, ViewOf(false)); }
[[gnu::noipa]] void CountedAnimatedZoomedOut(Scene& scene) { CountedFrame(scene, ViewOf(true)); }
[[gnu::noipa]] void CountedFloorWindow(Floor& floor) { CountedFloorFrame(floor, ViewOf(false)); }
[[gnu::noipa]] void CountedFloorZoomedOut(Floor& floor) { CountedFloorFrame(floor, ViewOf(true)); }

// The floor draws as many quads as the renderer does on the plain map, in each view; the corner's
// animated tiles are animated in the view that reaches them alone.
void CheckTheFrames(Scene& plain, Scene& animated, Floor& floor)
{
    for (const bool zoomedOut : {false, true}) {
        plain.Clear();
        const uint64_t before = plain.Canvas->QuadCount();
        CountedFrame(plain, ViewOf(zoomedOut));
        const uint64_t ours = plain.Canvas->QuadCount() - before;
        floor.Frame(ViewOf(zoomedOut));
        const int floorQuads = floor.LastQuads;
        if (ours != static_cast<uint64_t>(floorQuads))
            throw std::runtime_error("the renderer drew " + std::to_string(ours) + " quads, the floor " +
                                     std::to_string(floorQuads));
        if (CountedFrame(animated, ViewOf(zoomedOut)) != zoomedOut)
            throw std::runtime_error(zoomedOut ? "the corner's animated tiles were not seen"
                                               : "the window's view, which shows no animated tile, animates");
        std::printf("%s: %llu quads\n", zoomedOut ? "zoomed out" : "window", static_cast<unsigned long long>(ours));
    }
}

void RunForInstructionCounts()
{
    Scene plain(TheWorld().Plain);
    Scene still(TheWorld().Still);
    Scene animated(TheWorld().Animated);
    Floor floor;
    CheckTheFrames(plain, animated, floor);
    CountedFrame(still, ViewOf(false));
    // Each frame onto a cleared target, as the benchmarks draw them.
    const auto cleared = [](auto& scene) -> auto& {
        scene.Clear();
        return scene;
    };
    for (int run = 0; run < CountedRuns; ++run) {
        CountedPlainWindow(cleared(plain));
        CountedPlainZoomedOut(cleared(plain));
        CountedStillWindow(cleared(still));
        CountedStillZoomedOut(cleared(still));
        CountedAnimatedWindow(cleared(animated));
        CountedAnimatedZoomedOut(cleared(animated));
        CountedFloorWindow(cleared(floor));
        CountedFloorZoomedOut(cleared(floor));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--callgrind") {
        RunForInstructionCounts();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    {
        Scene plain(TheWorld().Plain);
        Scene animated(TheWorld().Animated);
        Floor floor;
        CheckTheFrames(plain, animated, floor);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
