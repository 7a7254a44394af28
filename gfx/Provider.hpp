#pragma once
// Makes the device and the canvas the viewer draws with. The window takes a provider, so a test
// can hand it one whose device or canvas fails to initialise.

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"

#include <memory>

namespace gfx {

class TGraphicsDeviceProvider {
public:
    virtual ~TGraphicsDeviceProvider() = default;
    virtual std::unique_ptr<TCustomDevice> CreateDevice() = 0;
    virtual std::unique_ptr<TCustomCanvas> CreateCanvas(TCustomDevice& device) = 0;
};

// Devices that render into `window` (not owned), and the canvas over them.
std::unique_ptr<TGraphicsDeviceProvider> CreateWindowProvider(SDL_Window* window);

} // namespace gfx
