// maplist MAP.tmx: loads a map and prints its tilesets and its layers.

#include "tiled/EnumNames.hpp"
#include "tiled/Map.hpp"

#include <exception>
#include <iostream>

// Exits with 0 after a full listing, and with 1 for a wrong argument count or for an exception,
// whose text goes to stderr.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: maplist MAP.tmx\n";
        return 1;
    }
    try {
        tiled::TTiledMap map;
        // Loading finishes before the first line is printed, so a load that throws leaves standard
        // output empty.
        map.LoadFromTMX(argv[1]);
        for (const tiled::TTileset& tileset : map.Tilesets())
            std::cout << "tileset " << tileset.Name << ": gids from " << tileset.FirstGID << ", " << tileset.TileCount
                      << " tiles of " << tileset.TileWidth << " x " << tileset.TileHeight << "\n";
        for (const tiled::TLayer& layer : map.Layers())
            std::cout << tiled::ToString(layer.LayerType) << " " << layer.Name << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
