#pragma once
// A graphics device: the SDL renderer everything is drawn with. The viewer's device renders into
// its window with an accelerated renderer; tests and the render tool use a software renderer on
// a surface, so their pixels can be read back exactly.

#include <functional>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;

namespace gfx {

class TCustomDevice {
public:
    virtual ~TCustomDevice() = default;
    // Makes the renderer. False when SDL cannot give one, and on a second call.
    virtual bool Initialize() = 0;
    // The renderer; null until Initialize has succeeded.
    virtual SDL_Renderer* Renderer() const = 0;
    // The surface that SDL's software renderer draws into when the device renders with it (and no
    // render target is set); null for every other renderer.
    virtual SDL_Surface* SoftwareTarget() const = 0;

    // The canvas that draws with this device may still hold one of its textures in a batch not
    // yet submitted: it hears of a texture before the texture is destroyed.
    using TTextureReleaseHandler = std::function<void(SDL_Texture*)>;
    void OnTextureRelease(TTextureReleaseHandler handler) { FOnTextureRelease = std::move(handler); }
    void NotifyTextureRelease(SDL_Texture* texture) const
    {
        if (FOnTextureRelease)
            FOnTextureRelease(texture);
    }

private:
    TTextureReleaseHandler FOnTextureRelease;
};

// Whether `renderer` is SDL's software renderer, which the canvas composites on itself.
bool IsSoftwareRenderer(SDL_Renderer* renderer);

// Renders into a window (not owned) with the best renderer SDL offers for it; where that is OpenGL
// on one of Mesa's CPU rasterisers and no render driver is asked for by hint, with SDL's software
// renderer instead, which the canvas composites on exactly.
std::unique_ptr<TCustomDevice> CreateWindowDevice(SDL_Window* window);
// Renders into a surface (not owned) with SDL's software renderer.
std::unique_ptr<TCustomDevice> CreateSurfaceDevice(SDL_Surface* target);

} // namespace gfx
