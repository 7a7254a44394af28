// tmxdump FILE: loads a TMX map and prints its whole model as JSON.

#include "tiled/Map.hpp"
#include "tools/MapJson.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tmxdump FILE.tmx\n");
        return 1;
    }
    try {
        tiled::TTiledMap map;
        map.LoadFromTMX(argv[1]);
        const std::string json = tiled::MapToJson(map);
        std::fwrite(json.data(), 1, json.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
