#include "gfx/Device.hpp"

#include <SDL.h>

namespace gfx {

namespace {

// The window device and the surface device differ only by how their renderer is made.
class TSDLDevice final : public TCustomDevice {
public:
    // `makeRenderer` returns a new renderer, or null when it cannot.
    explicit TSDLDevice(std::function<SDL_Renderer*()> makeRenderer) : FMakeRenderer(std::move(makeRenderer)) {}

    bool Initialize() override
    {
        if (FRenderer)
            return false;
        FRenderer.reset(FMakeRenderer());
        return FRenderer != nullptr;
    }

    SDL_Renderer* Renderer() const override { return FRenderer.get(); }

private:
    struct RendererDeleter {
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    };

    std::function<SDL_Renderer*()> FMakeRenderer;
    std::unique_ptr<SDL_Renderer, RendererDeleter> FRenderer;
};

} // namespace

std::unique_ptr<TCustomDevice> CreateWindowDevice(SDL_Window* window)
{
    return std::make_unique<TSDLDevice>([window]() -> SDL_Renderer* {
        if (!window)
            return nullptr;
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
    });
}

std::unique_ptr<TCustomDevice> CreateSurfaceDevice(SDL_Surface* target)
{
    return std::make_unique<TSDLDevice>(
        [target]() -> SDL_Renderer* { return target ? SDL_CreateSoftwareRenderer(target) : nullptr; });
}

} // namespace gfx
