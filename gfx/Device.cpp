#include "gfx/Device.hpp"

#include <SDL.h>

#include <algorithm>

namespace gfx {

int TCustomDevice::SubscribeTextureRelease(TTextureReleaseHandler handler)
{
    const int id = FNextSubscriptionId++;
    FReleaseSubscriptions.push_back({id, std::move(handler)});
    return id;
}

void TCustomDevice::UnsubscribeTextureRelease(int id)
{
    std::erase_if(FReleaseSubscriptions, [id](const TSubscription& s) { return s.Id == id; });
}

void TCustomDevice::NotifyTextureRelease(SDL_Texture* texture) const
{
    for (const TSubscription& subscription : FReleaseSubscriptions)
        subscription.Handler(texture);
}

namespace {

struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

class TWindowDevice final : public TCustomDevice {
public:
    explicit TWindowDevice(SDL_Window* window) : FWindow(window) {}

    bool Initialize() override
    {
        if (FRenderer || !FWindow)
            return false;
        FRenderer.reset(SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_ACCELERATED));
        if (!FRenderer)
            FRenderer.reset(SDL_CreateRenderer(FWindow, -1, 0));
        return FRenderer != nullptr;
    }

    SDL_Renderer* Renderer() const override { return FRenderer.get(); }

private:
    SDL_Window* FWindow;
    RendererPtr FRenderer;
};

class TSurfaceDevice final : public TCustomDevice {
public:
    explicit TSurfaceDevice(SDL_Surface* target) : FTarget(target) {}

    bool Initialize() override
    {
        if (FRenderer || !FTarget)
            return false;
        FRenderer.reset(SDL_CreateSoftwareRenderer(FTarget));
        return FRenderer != nullptr;
    }

    SDL_Renderer* Renderer() const override { return FRenderer.get(); }

private:
    SDL_Surface* FTarget;
    RendererPtr FRenderer;
};

} // namespace

std::unique_ptr<TCustomDevice> CreateWindowDevice(SDL_Window* window)
{
    return std::make_unique<TWindowDevice>(window);
}

std::unique_ptr<TCustomDevice> CreateSurfaceDevice(SDL_Surface* target)
{
    return std::make_unique<TSurfaceDevice>(target);
}

} // namespace gfx
