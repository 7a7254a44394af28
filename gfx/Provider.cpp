/*
 * Hands out window devices and the canvases over them, passing one stored window pointer to each
 * device it makes.
 */
#include "gfx/Provider.hpp"

namespace gfx {

namespace {

class TWindowProvider final : public TGraphicsDeviceProvider {
public:
    explicit TWindowProvider(SDL_Window* window) : FWindow(window) {}

    std::unique_ptr<TCustomDevice> CreateDevice() override { return CreateWindowDevice(FWindow); }
    std::unique_ptr<TCustomCanvas> CreateCanvas(TCustomDevice& device) override
    {
        // Qualified, since the bare name would find this method and recurse without end.
        return gfx::CreateCanvas(device);
    }

private:
    SDL_Window* FWindow;
};

} // namespace

std::unique_ptr<TGraphicsDeviceProvider> CreateWindowProvider(SDL_Window* window)
{
    return std::make_unique<TWindowProvider>(window);
}

} // namespace gfx
