#pragma once
// The objects the viewer window makes for itself, one factory call each. The defaults make the
// real ones; a test derives to hand the window its own (a device that cannot be initialised, a
// canvas that counts quads, a clock the test sets) and to see what is made and freed, and in which order.

#include "app/Bridge.hpp"
#include "app/FrameClock.hpp"
#include "gfx/Timer.hpp"
#include "render/Control.hpp"

#include <memory>

namespace app {

class TViewerParts {
public:
    virtual ~TViewerParts() = default;
    virtual std::unique_ptr<TGraphicsBridge> CreateBridge(SDL_Window* window);
    virtual std::unique_ptr<tiled::TTiledMapControl> CreateMapControl(gfx::TCustomDevice& device,
                                                                      gfx::TCustomCanvas& canvas);
    virtual std::unique_ptr<gfx::TMultimediaTimer> CreateEngineTimer();
    // The clock animations play from; made with the engine timer.
    virtual std::unique_ptr<TFrameClock> CreateFrameClock();
};

} // namespace app
