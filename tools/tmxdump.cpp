// tmxdump FILE: loads a map (TMX, or JSON by its name or its first character) and prints its whole
// model as JSON.

#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"
#include "tools/MapJson.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tmxdump MAP.tmx|MAP.tmj\n");
        return 1;
    }
    try {
        tiled::TTiledMap map;
        tiled::LoadMap(map, argv[1], tiled::DetectMapFormat(argv[1]));
        const std::string json = tiled::MapToJson(map);
        std::fwrite(json.data(), 1, json.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
