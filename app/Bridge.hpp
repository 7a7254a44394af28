#pragma once
// What joins the window to the graphics layer: it readies image decoding for the devices it
// provides, and its provider makes devices that render into the window itself, so that the
// engine's drawing lands in the frame the window presents.

#include "gfx/Provider.hpp"

#include <memory>

struct SDL_Window;

namespace app {

class TGraphicsBridge {
public:
    virtual ~TGraphicsBridge() = default;
    // A new provider, owned by the caller.
    virtual std::unique_ptr<gfx::TGraphicsDeviceProvider> CreateProvider() = 0;
    // Physical pixels per logical pixel of the screen the window is on.
    virtual float GetScreenScale() = 0;
};

// The bridge for an SDL window (not owned).
std::unique_ptr<TGraphicsBridge> CreateSdlBridge(SDL_Window* window);

} // namespace app
