#pragma once
// A graphics device: the SDL renderer everything is drawn with. The viewer's device renders into
// its window with an accelerated renderer; tests and the render tool use a software renderer on
// a surface, so their pixels can be read back exactly.

#include <functional>
#include <memory>
#include <vector>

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

    // Whoever may still hold a texture of this device (a canvas with quads not yet submitted)
    // hears of it before the texture is destroyed. The id returned unsubscribes.
    using TTextureReleaseHandler = std::function<void(SDL_Texture*)>;
    int SubscribeTextureRelease(TTextureReleaseHandler handler);
    void UnsubscribeTextureRelease(int id);
    void NotifyTextureRelease(SDL_Texture* texture) const;

private:
    struct TSubscription {
        int Id;
        TTextureReleaseHandler Handler;
    };
    std::vector<TSubscription> FReleaseSubscriptions;
    int FNextSubscriptionId = 1;
};

// Renders into a window (not owned) with the best renderer SDL offers for it.
std::unique_ptr<TCustomDevice> CreateWindowDevice(SDL_Window* window);
// Renders into a surface (not owned) with SDL's software renderer.
std::unique_ptr<TCustomDevice> CreateSurfaceDevice(SDL_Surface* target);

} // namespace gfx
