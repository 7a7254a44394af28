#include "gfx/Device.hpp"

#include <SDL.h>

namespace gfx {

namespace {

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
        SDL_RendererInfo info{};
        FSoftware = FRenderer && SDL_GetRendererInfo(FRenderer.get(), &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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

std::unique_ptr<TCustomDevice> CreateWindowDevice(SDL_Window* window)
{
    return std::make_unique<TSDLDevice>(
        [window]() -> SDL_Renderer* {
            if (!window)
                return nullptr;
            SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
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
