#pragma once
// An SDL surface owned by a handle, freed when the handle goes.

#include <SDL.h>

#include <memory>

namespace gfx {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace gfx
