// mktestdata FOLDER: writes all of the project's test data (maps, tilesets, tileset images)
// into FOLDER, the same bytes on every run.

#include "tools/mktestdata/Generator.hpp"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mktestdata FOLDER\n");
        return 1;
    }
    try {
        const std::filesystem::path root(argv[1]);
        mktestdata::WriteDesert(root);
        mktestdata::WriteSharedTilesets(root);
        mktestdata::WriteTown(root);
        mktestdata::WriteDungeon(root);
        mktestdata::WriteIslands(root);
        mktestdata::WriteFrontier(root);
        mktestdata::WriteViewerMaps(root);
        mktestdata::WriteRenderMaps(root);
        mktestdata::WriteObjectMaps(root);
        mktestdata::WriteFormat(root);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mktestdata: %s\n", e.what());
        return 1;
    }
}
