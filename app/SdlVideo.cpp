/*
 * Starts SDL's subsystems and, before SDL_Quit, stops them only if that start succeeded.
 */
#include "app/SdlVideo.hpp"

namespace app {

TSdlVideo::TSdlVideo() : FReady(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0) {}

TSdlVideo::~TSdlVideo()
{
    if (FReady)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_Quit();
}

} // namespace app
