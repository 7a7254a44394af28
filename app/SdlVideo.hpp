#pragma once
// Owners of SDL's process-wide video state and of SDL windows.

#include <SDL.h>

#include <memory>

namespace app {

// SDL's video and timer subsystems, up for as long as the object lives.
class TSdlVideo {
public:
    TSdlVideo();
    ~TSdlVideo();
    TSdlVideo(const TSdlVideo&) = delete;
    TSdlVideo& operator=(const TSdlVideo&) = delete;

    bool Ready() const { return FReady; }

private:
    bool FReady = false;
};

struct TWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using TWindowHandle = std::unique_ptr<SDL_Window, TWindowDeleter>;

} // namespace app
