/*
 * Supplies the default parts of the viewer window. Each factory makes a new object and hands its
 * ownership to the caller.
 */
#include "app/ViewerParts.hpp"

namespace app {

std::unique_ptr<TGraphicsBridge> TViewerParts::CreateBridge(SDL_Window* window)
{
    return CreateSdlBridge(window);
}

// The control gets the device and canvas by reference; the window frees it before either of them.
std::unique_ptr<tiled::TTiledMapControl> TViewerParts::CreateMapControl(gfx::TCustomDevice& device,
                                                                         gfx::TCustomCanvas& canvas)
{
    return std::make_unique<tiled::TTiledMapControl>(device, canvas);
}

std::unique_ptr<gfx::TMultimediaTimer> TViewerParts::CreateEngineTimer()
{
    return std::make_unique<gfx::TMultimediaTimer>();
}

std::unique_ptr<TFrameClock> TViewerParts::CreateFrameClock()
{
    return CreateSteadyClock();
}

} // namespace app
