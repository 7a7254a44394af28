// realistic/frontier.tmx: an infinite map, as the editor saves one: a meadow with a pond and a
// path around the origin, most of it left of and above it, and a lone rock far off to the
// north-east. The shared terrain TSX; both tile layers in Base64 with zstd, in chunks of
// 16 x 16 cells that exist only where a layer has a tile.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Tilesets.hpp"

namespace mktestdata {
namespace {

// The cells drawn lie in columns -32 to 31 and rows -16 to 31 of the map.
constexpr int Left = -32, Top = -16, Columns = 64, Rows = 48;
constexpr int ChunkSize = 16;

uint32_t Gid(terrain::Tile tile) { return static_cast<uint32_t>(tile) + 1; }

// A grid addressed by map column and row.
class Area {
public:
    Area() : grid_(Columns, Rows) {}
    void Set(int x, int y, uint32_t cell) { grid_.Set(x - Left, y - Top, cell); }
    void Fill(int x, int y, int w, int h, uint32_t cell) { grid_.Fill(x - Left, y - Top, w, h, cell); }
    const Grid& Cells() const { return grid_; }

private:
    Grid grid_;
};

// Grass over columns -20 to 11 and rows -12 to 7, with a pond, a sandy patch and a path.
Area Ground()
{
    using namespace terrain;
    Area a;
    a.Fill(-20, -12, 32, 20, Gid(Grass));
    a.Fill(-16, -9, 6, 5, Gid(WaterA));
    a.Fill(-15, -8, 4, 3, Gid(DeepWater));
    a.Fill(4, -12, 8, 4, Gid(Sand));
    a.Fill(-10, 0, 19, 1, Gid(PathH));
    a.Fill(0, 1, 1, 7, Gid(PathV));
    a.Set(0, 0, Gid(PathCross));
    return a;
}

Area Things()
{
    using namespace terrain;
    Area a;
    a.Set(-18, -10, Gid(Rock));
    a.Set(-5, 3, Gid(Bush));
    a.Set(6, -4, Gid(Bush) | Mirrored);
    a.Set(10, 6, Gid(Stump));
    a.Set(-1, -1, Gid(RedFlowers) | Flipped);
    a.Fill(-8, 5, 5, 1, Gid(FenceH));
    a.Set(25, -14, Gid(Rock));
    return a;
}

void WriteTileLayer(XmlWriter& w, int id, const char* name, const Area& area)
{
    // The editor writes an infinite map's own size as each layer's.
    w.Open("layer", {{"id", id}, {"name", name}, {"width", 48}, {"height", 32}});
    w.ChunkedData(area.Cells(), Left, Top, Encoding::Base64Zstd, ChunkSize);
    w.Close();
}

} // namespace

void WriteFrontier(const std::filesystem::path& root)
{
    XmlWriter w;
    w.Open("map", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"orientation", "orthogonal"},
                   {"renderorder", "right-down"}, {"width", 48}, {"height", 32}, {"tilewidth", 16},
                   {"tileheight", 16}, {"infinite", 1}, {"nextlayerid", 3}, {"nextobjectid", 1}});
    w.Leaf("tileset", {{"firstgid", 1}, {"source", "tilesets/terrain.tsx"}});
    WriteTileLayer(w, 1, "Ground", Ground());
    WriteTileLayer(w, 2, "Things", Things());
    w.Close();
    WriteFile(root / "realistic" / "frontier.tmx", w.Text());
    WriteFile(root / "realistic" / "frontier.tmj", TmxToJson(w.Text()));
}

} // namespace mktestdata
