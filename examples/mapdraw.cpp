// mapdraw MAP.tmx: draws the map's top-left 256 x 256 pixels with the map control and SDL's
// software renderer, in memory, and prints how many of those pixels its tiles cover.

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/Surface.hpp"
#include "render/Control.hpp"
#include "tiled/Paths.hpp"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: mapdraw MAP.tmx\n";
        return 1;
    }
    try {
        const gfx::SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888));
        const auto device = gfx::CreateSurfaceDevice(picture.get());
        const auto canvas = gfx::CreateCanvas(*device);
        if (!device->Initialize() || !canvas->Initialize()) {
            std::cerr << "no software renderer: " << SDL_GetError() << "\n";
            return 1;
        }
        tiled::TTiledMapControl control(*device, *canvas);
        const std::string folder = tiled::ExtractFilePath(argv[1]);
        control.AssetRoot(folder.empty() ? "." : folder); // tileset images lie beside the map
        control.LoadFromFile(argv[1]);
        canvas->BeginScene();
        control.Render();
        canvas->EndScene();
        SDL_RenderFlush(device->Renderer());

        int covered = 0;
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x)
                covered += static_cast<const Uint8*>(picture->pixels)[y * picture->pitch + x * 4 + 3] != 0;
        std::cout << covered << " of " << picture->w * picture->h << " pixels drawn\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
