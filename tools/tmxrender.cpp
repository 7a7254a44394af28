// tmxrender MAP OUT.png [--asset-root DIR]: draws the whole map (TMX, or JSON by its name or its
// first character), as the viewer would, onto a transparent picture with SDL's software renderer
// and writes it as PNG.

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/Surface.hpp"
#include "render/Control.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"
#include "tiled/Paths.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

struct Arguments {
    std::string Map;
    tiled::TMapFormat Format = tiled::TMapFormat::mfTMX;
    std::string Output;
    std::optional<std::string> AssetRoot;
};

std::optional<Arguments> ParseArguments(int argc, char** argv)
{
    Arguments args;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--asset-root" && i + 1 < argc)
            args.AssetRoot = argv[++i];
        else if (arg.starts_with("--") || positional == 2)
            return std::nullopt;
        else
            (positional++ == 0 ? args.Map : args.Output) = arg;
    }
    if (positional != 2)
        return std::nullopt;
    args.Format = tiled::DetectMapFormat(args.Map);
    return args;
}

using gfx::SurfacePtr;

// The control is made before its map is loaded, so the map is read once on its own for its size.
SurfacePtr MakeTransparentPicture(const Arguments& args)
{
    tiled::TTiledMap map;
    tiled::LoadMap(map, args.Map, args.Format);
    const int64_t width = int64_t{map.Width()} * map.TileWidth();
    const int64_t height = int64_t{map.Height()} * map.TileHeight();
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0)
        throw tiled::Error("The map is " + size + " pixels: nothing to render");
    if (width > INT32_MAX || height > INT32_MAX)
        throw tiled::Error("The map is " + size + " pixels: too large to render");
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32,
                                                      SDL_PIXELFORMAT_ARGB8888));
    if (!picture)
        throw tiled::Error("Cannot make a picture of " + size + " pixels: " + SDL_GetError());
    SDL_FillRect(picture.get(), nullptr, 0);
    return picture;
}

void DrawMap(SDL_Surface* picture, const Arguments& args)
{
    const auto device = gfx::CreateSurfaceDevice(picture);
    if (!device->Initialize())
        throw tiled::Error(std::string("Cannot render with SDL's software renderer: ") + SDL_GetError());
    const auto canvas = gfx::CreateCanvas(*device);
    if (!canvas->Initialize())
        throw tiled::Error("Cannot make the canvas");
    tiled::TTiledMapControl control(*device, *canvas);
    const std::string folder = tiled::ExtractFilePath(args.Map);
    control.AssetRoot(args.AssetRoot.value_or(folder.empty() ? "." : folder));
    control.LoadFromFile(args.Map, args.Format);
    canvas->BeginScene();
    control.Render();
    canvas->EndScene();
    SDL_RenderFlush(device->Renderer());
}

// SDL's blending leaves colours multiplied by the alpha it accumulates (its colour equation is
// the one for premultiplied targets); a PNG holds straight colours, so they are divided back.
void StraightenColours(SDL_Surface* picture)
{
    for (int y = 0; y < picture->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 0 || a == 255)
                continue;
            uint32_t straight = p & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t c = (p >> shift) & 0xFF;
                straight |= std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
            }
            row[x] = straight;
        }
    }
}

// Written under another name first, so a failed write leaves no file under the asked name.
void SavePng(SDL_Surface* picture, const std::string& output)
{
    const std::string partial = output + ".partial";
    if (IMG_SavePNG(picture, partial.c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw tiled::FileError("Cannot write " + output + ": " + IMG_GetError());
    }
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw tiled::FileError("Cannot write " + output + ": " + error.message());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> args = ParseArguments(argc, argv);
    if (!args) {
        std::fprintf(stderr, "usage: tmxrender MAP OUT.png [--asset-root DIR]\n");
        return 1;
    }
    try {
        const SurfacePtr picture = MakeTransparentPicture(*args);
        DrawMap(picture.get(), *args);
        StraightenColours(picture.get());
        SavePng(picture.get(), args->Output);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
