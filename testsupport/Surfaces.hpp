#pragma once
// Pictures made and read back pixel by pixel: surfaces of one 32-bit pixel per word, and PNG files.

#include "gfx/Surface.hpp"

#include <cstdint>
#include <string>

namespace testsupport {

using gfx::SurfacePtr;

// A `width` x `height` surface with every pixel `fill`. Raises when SDL cannot make it.
SurfacePtr MakeSurface(int width, int height, uint32_t fill = 0, uint32_t format = SDL_PIXELFORMAT_ARGB8888);

inline uint32_t& PixelRef(const SDL_Surface* surface, int x, int y)
{
    return static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
}

inline uint32_t PixelAt(const SDL_Surface* surface, int x, int y) { return PixelRef(surface, x, y); }

// The picture in the file, in `format`; null when it cannot be read (IMG_GetError tells why).
SurfacePtr LoadPicture(const std::string& path, uint32_t format = SDL_PIXELFORMAT_ARGB8888);

// Writes the surface as a PNG file, making its folder first. Raises when it cannot.
void SavePng(SDL_Surface* surface, const std::string& path);

} // namespace testsupport
