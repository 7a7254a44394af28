// format/hexagonal_x.tmx, hexagonal_y.tmx, staggered.tmx and isometric.tmx: the hexagonal maps of
// each stagger axis (flat-topped hexagons staggered along x, odd columns shifted; pointed-top ones
// along y, even rows shifted), a staggered isometric map staggered along x, even columns shifted,
// and an isometric map of the same diamonds. Each holds one tile layer of its own encoding whose
// cells are worked out from their row and column.

#include "tools/mktestdata/FormatTilesets.hpp"

namespace mktestdata {
namespace {

struct Geometry {
    const char* file;
    const char* orientation;
    int width, height, tileWidth, tileHeight, hexSide; // hexSide 0: none written
    const char* staggerAxis; // nullptr: none written (isometric)
    const char* staggerIndex;
    const char* tileset;
    Encoding encoding;
};

// Land by position: a lake in the middle, desert in the east, mountains along the top row.
Grid Land(int width, int height)
{
    Grid g(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            hexes::Tile t = hexes::Meadow;
            if (y == 0)
                t = hexes::Mountain;
            else if (x == width / 2 && y == height / 2)
                t = hexes::Lake;
            else if (x == width - 1)
                t = hexes::Desert;
            g.Set(x, y, static_cast<uint32_t>(t) + 1);
        }
    }
    g.Set(0, height - 1, (hexes::Lake + 1u) | Mirrored);
    return g;
}

void WriteMap(const std::filesystem::path& folder, const Geometry& m)
{
    XmlWriter w;
    Attrs attrs{{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"orientation", m.orientation},
                {"renderorder", "right-down"}, {"width", m.width}, {"height", m.height},
                {"tilewidth", m.tileWidth}, {"tileheight", m.tileHeight}, {"infinite", 0}};
    if (m.hexSide > 0)
        attrs.push_back({"hexsidelength", m.hexSide});
    if (m.staggerAxis)
        attrs.insert(attrs.end(), {{"staggeraxis", m.staggerAxis}, {"staggerindex", m.staggerIndex}});
    attrs.insert(attrs.end(), {{"nextlayerid", 2}, {"nextobjectid", 1}});
    w.Open("map", attrs);
    w.Leaf("tileset", {{"firstgid", 1}, {"source", m.tileset}});
    w.Open("layer", {{"id", 1}, {"name", "Land"}, {"width", m.width}, {"height", m.height}});
    w.Data(Land(m.width, m.height), m.encoding);
    w.Close();
    w.Close();
    WriteFile(folder / (std::string(m.file) + ".tmx"), w.Text());
    WriteFile(folder / (std::string(m.file) + ".tmj"), TmxToJson(w.Text()));
}

} // namespace

void WriteHexagonalAndStaggered(const std::filesystem::path& folder)
{
    using namespace hexes;
    const Geometry maps[] = {
        {"hexagonal_x", "hexagonal", 6, 5, FlatWidth, FlatHeight, 16, "x", "odd", "tilesets/hex_flat.tsx",
         Encoding::Csv},
        {"hexagonal_y", "hexagonal", 5, 6, PointedWidth, PointedHeight, 16, "y", "even",
         "tilesets/hex_pointed.tsx", Encoding::Base64Zstd},
        {"staggered", "staggered", 6, 8, DiamondWidth, DiamondHeight, 0, "x", "even", "tilesets/diamonds.tsx",
         Encoding::Base64Gzip},
        {"isometric", "isometric", 7, 7, DiamondWidth, DiamondHeight, 0, nullptr, nullptr, "tilesets/diamonds.tsx",
         Encoding::Base64Zlib},
    };
    for (const Geometry& m : maps)
        WriteMap(folder, m);
}

} // namespace mktestdata
