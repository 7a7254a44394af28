/*
 * Ties an SDL window to the graphics layer through a bridge that keeps SDL_image loaded while it
 * lives. CreateProvider passes on the stored window pointer, so the window must still exist then.
 */
#include "app/Bridge.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace app {

namespace {

constexpr int ImageFormats = IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_TIF | IMG_INIT_WEBP;

class TSdlBridge final : public TGraphicsBridge {
public:
    explicit TSdlBridge(SDL_Window* window) : FWindow(window), FImageFormats(IMG_Init(ImageFormats)) {}

    ~TSdlBridge() override
    {
        // IMG_Init returns the formats it could load, possibly fewer than asked; zero means there
        // is nothing to unload.
        if (FImageFormats != 0)
            IMG_Quit();
    }

    TSdlBridge(const TSdlBridge&) = delete;
    TSdlBridge& operator=(const TSdlBridge&) = delete;

    std::unique_ptr<gfx::TGraphicsDeviceProvider> CreateProvider() override
    {
        return gfx::CreateWindowProvider(FWindow);
    }

    // The window is made without high-DPI support, so SDL hands it physical pixels.
    float GetScreenScale() override { return 1.0f; }

private:
    SDL_Window* FWindow;
    int FImageFormats;
};

} // namespace

std::unique_ptr<TGraphicsBridge> CreateSdlBridge(SDL_Window* window)
{
    return std::make_unique<TSdlBridge>(window);
}

} // namespace app
