/*
 * Makes, loads and saves surfaces through SDL and SDL_image, raising when one cannot be made or
 * written but giving null for a picture that cannot be loaded.
 */
#include "testsupport/Surfaces.hpp"

#include <SDL_image.h>

#include <filesystem>
#include <stdexcept>

namespace testsupport {

SurfacePtr MakeSurface(int width, int height, uint32_t fill, uint32_t format)
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    if (!surface)
        throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    // The null rectangle fills the whole surface; `fill` goes in as a raw pixel value, so it must
    // already be in `format`.
    SDL_FillRect(surface.get(), nullptr, fill);
    return surface;
}

SurfacePtr LoadPicture(const std::string& path, uint32_t format)
{
    const SurfacePtr loaded(IMG_Load(path.c_str()));
    // A failed conversion gives null too, just as a failed load does.
    return loaded ? SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), format, 0)) : nullptr;
}

void SavePng(SDL_Surface* surface, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (IMG_SavePNG(surface, path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

} // namespace testsupport
