// tmxrender MAP OUT.png [--asset-root DIR]: draws the whole map, as the viewer would, onto a
// transparent picture with SDL's software renderer and writes it as PNG. The canvas composites
// straight colours there, which is what a PNG holds.

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/Surface.hpp"
#include "render/Control.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"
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
    return args;
}

using gfx::SurfacePtr;

// The control is made before its map is loaded, so the map is read once on its own for its size.
SurfacePtr MakeTransparentPicture(const std::string& mapFile)
{
    tiled::TTiledMap map;
    map.LoadFromTMX(mapFile);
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
    control.LoadFromFile(args.Map);
    canvas->BeginScene();
    control.Render();
    canvas->EndScene();
    SDL_RenderFlush(device->Renderer());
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
        const SurfacePtr picture = MakeTransparentPicture(args->Map);
        DrawMap(picture.get(), *args);
        SavePng(picture.get(), args->Output);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
