// What a frame of the renderer that draws as the Tiled editor does costs, in each orientation: a
// map of 4 full layers drawn into the viewer's 1080 x 715 window on SDL's software renderer (as
// tmxrender draws), 256 x 256 cells and 2048 x 2048 cells, the same part of the map in view,
// against a floor that does the same job plainly: it works out the range of cells the window can
// show with the orientation's formulas, walks those cells of each layer in the editor's order,
// takes each tile's texture corners from a table made once, and hands the quads to SDL in one
// SDL_RenderGeometry call, which draws them.
//
// Instruction counts (the README's table) come from callgrind,
//   valgrind --tool=callgrind --toggle-collect='*OursFrame*' --toggle-collect='*FloorFrame*'
//     editor_render_bench --callgrind ORIENTATION SIDE
// with ORIENTATION one of orthogonal, isometric, staggered, hexagonal and SIDE 256 or 2048: each
// function's inclusive count over CountedFrames is one frame's. Without --callgrind the frames are
// timed by Google Benchmark.

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"
#include "render/TiledRenderer.hpp"
#include "testsupport/Folders.hpp"
#include "testsupport/Surfaces.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int LayerCount = 4;
constexpr int TilesetColumns = 8;
constexpr int TilesetTiles = TilesetColumns * TilesetColumns;
constexpr int WindowWidth = 1080;
constexpr int WindowHeight = 715;
// The cell whose tile has its bottom-left corner at the window's centre, whatever the map's size.
constexpr int CentreCell = 120;
constexpr int CountedFrames = 3;

using testsupport::MakeSurface;
using testsupport::SurfacePtr;

// A grid the tiles fill: tiles the size of the cell, staggered and hexagonal maps on the y axis,
// odd rows shifted.
struct Layout {
    const char* Name;
    const char* Orientation;
    int TileWidth;
    int TileHeight;
    int SideLength; // hexagonal only
};

const Layout Layouts[] = {
    {"orthogonal", "orthogonal", 32, 32, 0},
    {"isometric", "isometric", 64, 32, 0},
    {"staggered", "staggered", 64, 32, 0},
    {"hexagonal", "hexagonal", 32, 28, 14},
};

const Layout& LayoutNamed(const std::string& name)
{
    for (const Layout& l : Layouts)
        if (name == l.Name)
            return l;
    throw std::runtime_error("no layout " + name);
}

// Tiles of the first row opaque, the others partly transparent (translucent and empty texels), as
// upper layers are.
void WriteTilesetImage(const Layout& layout, const std::string& path)
{
    const int w = layout.TileWidth * TilesetColumns, h = layout.TileHeight * TilesetColumns;
    SurfacePtr image = MakeSurface(w, h);
    auto* pixels = static_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool opaqueTile = y < layout.TileHeight;
            const uint32_t alpha = opaqueTile || (x / 4 + y / 4) % 2 ? 0xFF : ((x + y) % 3 ? 0x00 : 0x80);
            pixels[y * (image->pitch / 4) + x] = alpha << 24 | static_cast<uint32_t>(x & 0xFF) << 16 |
                                                 static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
        }
    testsupport::SavePng(image.get(), path);
}

// The cell of `layer` at (column, row): a pattern that repeats every 61 columns and 59 rows, so
// that both map sizes show the same cells around the centre. Layer 0 is opaque ground; the others
// leave one cell in five empty and mirror or flip one in eight.
uint32_t CellAt(int layer, int column, int row)
{
    uint32_t h = static_cast<uint32_t>(column % 61) * 2654435761u ^ static_cast<uint32_t>(row % 59) * 2246822519u ^
                 static_cast<uint32_t>(layer) * 3266489917u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    if (layer == 0)
        return 1 + h % TilesetColumns;
    if (h % 5 == 0)
        return 0;
    return (1 + (h >> 3) % TilesetTiles) | ((h >> 9) % 8 == 0 ? 0x80000000u : 0) | ((h >> 12) % 8 == 0 ? 0x40000000u : 0);
}

// The map of `side` x `side` cells, its cells filled in after the reader has read the rest.
struct World {
    testsupport::ScratchDir Scratch;
    std::string Folder = Scratch.Path().string() + "/";

    std::unique_ptr<tiled::TTiledMap> Map(const Layout& layout, int side) const
    {
        WriteTilesetImage(layout, Folder + layout.Name + ".png");
        std::string tmx = "<map orientation=\"" + std::string(layout.Orientation) + "\" width=\"" + std::to_string(side) +
                          "\" height=\"" + std::to_string(side) + "\" tilewidth=\"" + std::to_string(layout.TileWidth) +
                          "\" tileheight=\"" + std::to_string(layout.TileHeight) +
                          "\" staggeraxis=\"y\" staggerindex=\"odd\" hexsidelength=\"" + std::to_string(layout.SideLength) +
                          "\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"" + std::to_string(layout.TileWidth) +
                          "\" tileheight=\"" + std::to_string(layout.TileHeight) + "\"><image source=\"" + layout.Name +
                          ".png\"/></tileset>";
        for (int l = 0; l < LayerCount; ++l)
            tmx += "<layer name=\"l" + std::to_string(l) + "\"><data encoding=\"csv\">0</data></layer>";
        tmx += "</map>";
        const std::string file = Scratch.Write(std::string(layout.Name) + ".tmx", tmx);
        auto map = std::make_unique<tiled::TTiledMap>();
        map->LoadFromTMX(file);
        for (int l = 0; l < LayerCount; ++l) {
            std::vector<int32_t>& cells = map->Layers()[static_cast<std::size_t>(l)].Data.Data;
            cells.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
            for (int r = 0; r < side; ++r)
                for (int c = 0; c < side; ++c)
                    cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(side) + static_cast<std::size_t>(c)] =
                        static_cast<int32_t>(CellAt(l, c, r));
        }
        return map;
    }
};

const World& TheWorld()
{
    static const World world;
    return world;
}

// A surface with SDL's software renderer, cleared to opaque white before each frame.
struct Output {
    SurfacePtr Surface = MakeSurface(WindowWidth, WindowHeight);
    std::unique_ptr<gfx::TCustomDevice> Device = gfx::CreateSurfaceDevice(Surface.get());

    Output()
    {
        if (!Device->Initialize())
            throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
    }
    SDL_Renderer* Renderer() const { return Device->Renderer(); }
    void Clear() const
    {
        SDL_SetRenderDrawColor(Renderer(), 255, 255, 255, 255);
        SDL_RenderClear(Renderer());
    }
    uint32_t Pixel(int x, int y) const { return static_cast<const uint32_t*>(Surface->pixels)[y * (Surface->pitch / 4) + x]; }
};

// Where the window's centre lies in the picture: the anchor of the centre cell, for our renderer's
// view and for the floor's.
struct CellPlace {
    double X, Y;
};

// The renderer loaded with the map, drawing the window's part of it.
struct Ours {
    Output Out;
    gfx::TSDLCanvas Canvas{*Out.Device};
    tiled::TTiledRenderer Renderer{*Out.Device};
    gfx::TView View;

    Ours(const Layout& layout, int side)
    {
        Canvas.Initialize();
        Renderer.Load(TheWorld().Map(layout, side), TheWorld().Folder);
        const auto anchor = Renderer.AnchorOf(0, CentreCell, CentreCell);
        View = {static_cast<int32_t>(WindowWidth / 2 - anchor->X), static_cast<int32_t>(WindowHeight / 2 - anchor->Y), 1, 1};
    }
    void Frame()
    {
        Out.Clear();
        Canvas.BeginScene();
        Renderer.Render(Canvas, View, WindowWidth, WindowHeight);
        Canvas.EndScene();
        SDL_RenderFlush(Out.Renderer());
    }
};

// The floor (see the top of the file). Cell positions are the orientation's plain formulas with
// the centre cell's anchor at the window's centre; tiles are drawn at their bottom-left anchor.
struct Floor {
    struct Corners {
        SDL_FPoint TopLeft, TopRight, BottomRight, BottomLeft;
    };

    Output Out;
    const Layout& Grid;
    std::unique_ptr<tiled::TTiledMap> Map;
    int Side;
    SDL_Texture* Texture = nullptr;
    std::vector<Corners> Mappings;
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;

    Floor(const Layout& layout, int side) : Grid(layout), Map(TheWorld().Map(layout, side)), Side(side)
    {
        SurfacePtr image(IMG_Load((TheWorld().Folder + layout.Name + ".png").c_str()));
        Texture = SDL_CreateTextureFromSurface(Out.Renderer(), image.get());
        SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
        const auto w = static_cast<float>(image->w), h = static_cast<float>(image->h);
        for (int tile = 0; tile < TilesetTiles; ++tile) {
            for (uint32_t flags = 0; flags < 4; ++flags) {
                const auto left = static_cast<float>(tile % TilesetColumns * layout.TileWidth);
                const auto top = static_cast<float>(tile / TilesetColumns * layout.TileHeight);
                float u0 = left / w, v0 = top / h;
                float u1 = (left + static_cast<float>(layout.TileWidth)) / w, v1 = (top + static_cast<float>(layout.TileHeight)) / h;
                if (flags & 1)
                    std::swap(v0, v1);
                if (flags & 2)
                    std::swap(u0, u1);
                Mappings.push_back({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
            }
        }
    }
    ~Floor() { SDL_DestroyTexture(Texture); }

    // The anchor of cell (c, r) before the move that centres the window.
    CellPlace AnchorOf(int c, int r) const
    {
        const double tw = Grid.TileWidth, th = Grid.TileHeight;
        switch (Grid.Name[0]) {
        case 'o':
            return {c * tw, (r + 1) * th};
        case 'i':
            return {(c - r) * tw / 2 + Side * tw / 2 - tw / 2, (c + r) * th / 2 + th};
        case 's':
            return {c * tw + (r % 2 ? tw / 2 : 0), r * th / 2 + th};
        default:
            return {c * tw + (r % 2 ? tw / 2 : 0), r * std::floor((th + Grid.SideLength) / 2) + th};
        }
    }

    // One quad for the cell at anchor (x, y), if it reaches the window.
    SDL_Vertex* Quad(SDL_Vertex* v, uint32_t cell, float x, float y) const
    {
        const auto tw = static_cast<float>(Grid.TileWidth), th = static_cast<float>(Grid.TileHeight);
        if (x + tw <= 0 || y <= 0 || x >= WindowWidth || y - th >= WindowHeight)
            return v;
        const uint32_t gid = cell & 0x1FFFFFFFu;
        const Corners& uv = Mappings[(gid - 1) * 4 + (cell >> 30 & 1) + (cell >> 31) * 2];
        const SDL_Color white = {255, 255, 255, 255};
        v[0] = {{x, y - th}, white, uv.TopLeft};
        v[1] = {{x + tw, y - th}, white, uv.TopRight};
        v[2] = {{x + tw, y}, white, uv.BottomRight};
        v[3] = {{x, y}, white, uv.BottomLeft};
        return v + 4;
    }

    // The visible cells of every layer, in the editor's order, written as quads: those whose anchor
    // can put a tile in the window, x in (-tile width, window width) and y in (0, window height + tile
    // height), a cell more on every side.
    int WriteVisibleQuads()
    {
        const CellPlace centre = AnchorOf(CentreCell, CentreCell);
        const double dx = WindowWidth / 2 - centre.X, dy = WindowHeight / 2 - centre.Y;
        const double tw = Grid.TileWidth, th = Grid.TileHeight;
        const double x0 = -tw - dx, x1 = WindowWidth - dx, y0 = -dy, y1 = WindowHeight + th - dy;
        const auto clamp = [this](double v) { return static_cast<int>(std::clamp(v, -1.0, static_cast<double>(Side))); };
        const std::size_t most = static_cast<std::size_t>(LayerCount) * Map->Layers()[0].Data.Data.size();
        if (Vertices.empty()) {
            const std::size_t quads = std::min<std::size_t>(most, 1 << 16);
            Vertices.resize(quads * 4);
            for (std::size_t q = 0; q < quads; ++q) {
                const int b = static_cast<int>(4 * q);
                Indices.insert(Indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
        }
        SDL_Vertex* v = Vertices.data();
        const auto draw = [&](const int32_t* cells, int c, int r) {
            const auto cell = static_cast<uint32_t>(cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(Side) + static_cast<std::size_t>(c)]);
            if (cell & 0x1FFFFFFFu) {
                const CellPlace a = AnchorOf(c, r);
                v = Quad(v, cell, static_cast<float>(a.X + dx), static_cast<float>(a.Y + dy));
            }
        };
        for (const tiled::TLayer& layer : Map->Layers()) {
            const int32_t* cells = layer.Data.Data.data();
            if (Grid.Name[0] == 'i') {
                // Rows of the screen (column + row) top to bottom, each with the column rising:
                // y = k x th / 2 + th, x = (2c - k) x tw / 2 + the x of cell (0, 0).
                const double origin = Side * tw / 2 - tw / 2;
                const int k0 = std::max(0, static_cast<int>(std::floor((y0 - th) * 2 / th)) - 1);
                const int k1 = std::min(2 * Side - 2, static_cast<int>(std::floor(y1 * 2 / th)) + 1);
                for (int k = k0; k <= k1; ++k) {
                    const int c0 = std::max({0, k - (Side - 1), static_cast<int>(std::floor(((x0 - origin) * 2 / tw + k) / 2)) - 1});
                    const int c1 = std::min({Side - 1, k, static_cast<int>(std::floor(((x1 - origin) * 2 / tw + k) / 2)) + 1});
                    for (int c = c0; c <= c1; ++c)
                        draw(cells, c, k - c);
                }
                continue;
            }
            // Rows top to bottom, each left to right: y = (r + 1) x th on an orthogonal map, r x the
            // row height + th on the staggered ones, whose odd rows are shifted by half a tile.
            const double rowHeight = Grid.Name[0] == 'o' ? th : Grid.Name[0] == 's' ? th / 2 : std::floor((th + Grid.SideLength) / 2);
            const double shift = Grid.Name[0] == 'o' ? 0 : tw / 2;
            const int r0 = std::max(0, clamp(std::floor((y0 - th) / rowHeight) - 1));
            const int r1 = std::min(Side - 1, clamp(std::floor(y1 / rowHeight) + 1));
            const int c0 = std::max(0, clamp(std::floor((x0 - shift) / tw) - 1));
            const int c1 = std::min(Side - 1, clamp(std::floor(x1 / tw) + 1));
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    draw(cells, c, r);
        }
        return static_cast<int>(v - Vertices.data());
    }

    void Frame()
    {
        Out.Clear();
        const int count = WriteVisibleQuads();
        SDL_RenderGeometry(Out.Renderer(), Texture, Vertices.data(), count, Indices.data(), count / 4 * 6);
        SDL_RenderFlush(Out.Renderer());
    }
};

[[gnu::noinline]] void OursFrame(Ours& ours)
{
    ours.Frame();
}

[[gnu::noinline]] void FloorFrame(Floor& floor)
{
    floor.Frame();
}

// The floor must draw what the renderer draws, or it does less work: every pixel within a few
// levels (SDL composites in steps of its own).
void CheckTheFloor(Ours& ours, Floor& floor, const Layout& layout)
{
    ours.Frame();
    floor.Frame();
    int differing = 0;
    for (int y = 0; y < WindowHeight; ++y)
        for (int x = 0; x < WindowWidth; ++x) {
            const uint32_t a = ours.Out.Pixel(x, y), b = floor.Out.Pixel(x, y);
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 4) {
                    ++differing;
                    break;
                }
        }
    if (differing > 0)
        throw std::runtime_error(std::to_string(differing) + " pixels of the floor's " + layout.Name +
                                 " frame differ from the renderer's");
}

void RunForInstructionCounts(const Layout& layout, int side)
{
    Ours ours(layout, side);
    Floor floor(layout, side);
    CheckTheFloor(ours, floor, layout);
    for (int run = 0; run < CountedFrames; ++run) {
        OursFrame(ours);
        FloorFrame(floor);
    }
}

void BM_Ours(benchmark::State& state, const Layout* layout, int side)
{
    Ours ours(*layout, side);
    for (auto _ : state)
        ours.Frame();
}

void BM_Floor(benchmark::State& state, const Layout* layout, int side)
{
    Floor floor(*layout, side);
    for (auto _ : state)
        floor.Frame();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::string(argv[1]) == "--callgrind") {
            RunForInstructionCounts(LayoutNamed(argv[2]), std::atoi(argv[3]));
            return 0;
        }
        for (const Layout& layout : Layouts) {
            Ours ours(layout, 256);
            Floor floor(layout, 256);
            CheckTheFloor(ours, floor, layout);
            for (const int side : {256, 2048}) {
                std::string name = layout.Name;
                name += '/';
                name += std::to_string(side);
                benchmark::RegisterBenchmark(("Ours/" + name).c_str(), BM_Ours, &layout, side)->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("Floor/" + name).c_str(), BM_Floor, &layout, side)->Unit(benchmark::kMillisecond);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
