// mappicture MAP ASSET_ROOT OUT.png WIDTH HEIGHT BACKGROUND: the picture a window of WIDTH x HEIGHT
// pixels with the colour BACKGROUND (hexadecimal 0xAARRGGBB) must show once MAP is drawn at its
// top-left corner, worked out without the renderer: the map is read with the map reader, each
// tileset image decoded by SDL_image from ASSET_ROOT, and every texel of every cell copied with
// integer arithmetic and put over the picture with the rounded Porter-Duff source-over. Only maps
// whose tiles are the map's tile size are taken. The end-to-end viewer test compares the window
// with it.

#include "tests/ExactPixels.hpp"
#include "tiled/Map.hpp"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The tileset that owns a gid: walking the list, the one before the first whose first gid is
// above it, or the last; none before the first tileset.
const tiled::TTileset* Owner(const std::vector<tiled::TTileset>& tilesets, uint32_t gid)
{
    for (std::size_t i = 0; i < tilesets.size(); ++i)
        if (static_cast<int64_t>(gid) < tilesets[i].FirstGID)
            return i == 0 ? nullptr : &tilesets[i - 1];
    return tilesets.empty() ? nullptr : &tilesets.back();
}

int ColumnsOf(const tiled::TTileset& t)
{
    return t.Columns > 0 ? t.Columns : (t.Image.Width - t.Margin + t.Spacing) / (t.TileWidth + t.Spacing);
}

void DrawCell(exact::Picture& picture, const exact::Picture& image, const tiled::TTileset& tileset, uint32_t cell,
              int cellLeft, int cellTop)
{
    const int local = static_cast<int>((cell & 0x1FFFFFFFu) - static_cast<uint32_t>(tileset.FirstGID));
    const int columns = ColumnsOf(tileset);
    const int left = local % columns * (tileset.TileWidth + tileset.Spacing) + tileset.Margin;
    const int top = local / columns * (tileset.TileHeight + tileset.Spacing) + tileset.Margin;
    exact::PutTile(picture, image, left, top, tileset.TileWidth, tileset.TileHeight, cell, cellLeft, cellTop);
}

exact::Picture MapPicture(const std::string& mapFile, const std::string& assetRoot, int width, int height,
                          uint32_t background)
{
    tiled::TTiledMap map;
    map.LoadFromTMX(mapFile);
    std::vector<exact::Picture> images;
    for (const tiled::TTileset& tileset : map.Tilesets()) {
        if (tileset.TileWidth != map.TileWidth() || tileset.TileHeight != map.TileHeight())
            throw std::runtime_error("tileset " + tileset.Name + " has another tile size than the map");
        images.push_back(exact::LoadPng(assetRoot + "/" + tileset.Image.Source));
    }
    exact::Picture picture(width, height, background);
    for (const tiled::TLayer& layer : map.Layers()) {
        if (!layer.Visible || layer.LayerType != tiled::TLayerType::ltLayer)
            continue;
        const std::vector<int32_t>& cells = layer.Data.Data;
        for (std::size_t k = 0; k < cells.size() && k < static_cast<std::size_t>(map.Width() * map.Height()); ++k) {
            const auto cell = static_cast<uint32_t>(cells[k]);
            const tiled::TTileset* owner = (cell & 0x1FFFFFFFu) ? Owner(map.Tilesets(), cell & 0x1FFFFFFFu) : nullptr;
            if (!owner)
                continue;
            const int column = static_cast<int>(k) % map.Width();
            const int row = static_cast<int>(k) / map.Width();
            DrawCell(picture, images[static_cast<std::size_t>(owner - map.Tilesets().data())], *owner, cell,
                     column * map.TileWidth(), row * map.TileHeight());
        }
    }
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: mappicture MAP ASSET_ROOT OUT.png WIDTH HEIGHT BACKGROUND\n");
        return 1;
    }
    try {
        const exact::Picture picture = MapPicture(argv[1], argv[2], std::stoi(argv[4]), std::stoi(argv[5]),
                                                  static_cast<uint32_t>(std::stoul(argv[6], nullptr, 16)));
        exact::SavePng(picture, argv[3]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
