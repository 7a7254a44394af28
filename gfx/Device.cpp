#include "gfx/Device.hpp"

#include <SDL.h>

#include <cstring>
#include <string>

namespace gfx {

namespace {

// Whether an OpenGL renderer draws with one of Mesa's rasterisers on the CPU (llvmpipe, softpipe,
// swrast). They blend in 8-bit fixed point, rounding each product on its own, so a translucent
// pixel can come out a level off; SDL's software renderer with the canvas's own compositing is
// exact there, and on this kind of machine it is faster too.
bool RastersOnTheCPU(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using TGetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GL_RENDERER = 0x1F01;
    const auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    if (!name)
        return false;
    const std::string text(name);
    return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
           text.find("swrast") != std::string::npos;
}

// The window device and the surface device differ only by how their renderer is made and which
// surface SDL's software renderer draws into.
class TSDLDevice final : public TCustomDevice {
public:
    // `makeRenderer` returns a new renderer, or null when it cannot; `softwareSurface`, the surface
    // that renderer draws into should it be SDL's software renderer.
    TSDLDevice(std::function<SDL_Renderer*()> makeRenderer, std::function<SDL_Surface*()> softwareSurface)
        : FMakeRenderer(std::move(makeRenderer)), FSoftwareSurface(std::move(softwareSurface))
    {
    }

    bool Initialize() override
    {
        if (FRenderer)
            return false;
        FRenderer.reset(FMakeRenderer());
        FSoftware = FRenderer && IsSoftwareRenderer(FRenderer.get());
        return FRenderer != nullptr;
    }

    SDL_Renderer* Renderer() const override { return FRenderer.get(); }

    SDL_Surface* SoftwareTarget() const override
    {
        if (!FSoftware || SDL_GetRenderTarget(FRenderer.get()))
            return nullptr;
        return FSoftwareSurface();
    }

private:
    struct RendererDeleter {
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    };

    std::function<SDL_Renderer*()> FMakeRenderer;
    std::function<SDL_Surface*()> FSoftwareSurface;
    std::unique_ptr<SDL_Renderer, RendererDeleter> FRenderer;
    bool FSoftware = false;
};

} // namespace

bool IsSoftwareRenderer(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<TCustomDevice> CreateWindowDevice(SDL_Window* window)
{
    return std::make_unique<TSDLDevice>(
        [window]() -> SDL_Renderer* {
            if (!window)
                return nullptr;
            SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            if (renderer && RastersOnTheCPU(renderer) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
                SDL_DestroyRenderer(renderer); // a window takes one renderer at a time
                renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            }
            return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
        },
        // SDL's software renderer draws a window into the window's surface; it is asked for each
        // time, as SDL makes a new one when the window changes size.
        [window] { return SDL_GetWindowSurface(window); });
}

std::unique_ptr<TCustomDevice> CreateSurfaceDevice(SDL_Surface* target)
{
    return std::make_unique<TSDLDevice>(
        [target]() -> SDL_Renderer* { return target ? SDL_CreateSoftwareRenderer(target) : nullptr; },
        [target] { return target; });
}

} // namespace gfx
