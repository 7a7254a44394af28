// objects/: small maps that the pixel tests draw with the renderer that draws as the Tiled editor
// does and compare with the editor's own picture (tmxrasterizer): image layers, tile objects of
// every alignment, size, flip and quarter turn on orthogonal and isometric maps, in groups, and
// animated tiles. Every image has texels of every alpha from 1 to 254, and the tiles are larger
// than the maps' grid. The maps hold no shapes, which the editor draws in its own way.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Painter.hpp"

#include <string>
#include <vector>

namespace mktestdata {
namespace {

constexpr uint32_t Diagonal = 0x20000000u;

// 20 x 28 tiles, 4 columns, 2 rows, margin 1, spacing 1.
constexpr int PieceWidth = 20, PieceHeight = 28, PieceColumns = 4, PieceRows = 2;

// Translucent texels, each alpha from 1 to 254 somewhere in every tile, some opaque and some left
// transparent, colours that tell texels apart, and the orientation mark.
void PaintPiece(TilePainter p, int tile)
{
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            const uint32_t h = Hash(x, y, static_cast<uint32_t>(tile) * 104729u + 7u);
            if (h % 13 == 0)
                continue;
            const int i = y * p.Width() + x;
            const auto alpha = static_cast<uint8_t>(h % 5 == 0 ? 255 : 1 + (i * 53 + tile * 17) % 254);
            p.Put(x, y, {static_cast<uint8_t>(20 + x * 11), static_cast<uint8_t>(15 + y * 8),
                         static_cast<uint8_t>(30 + tile * 28 + (h >> 9) % 20), alpha});
        }
    }
    p.Marker({255, 250, static_cast<uint8_t>(tile * 30), 255});
}

void WritePieces(const std::filesystem::path& root)
{
    TileSheet sheet(PieceWidth, PieceHeight, PieceColumns, PieceRows, 1, 1);
    for (int tile = 0; tile < sheet.TileCount(); ++tile)
        PaintPiece(sheet.Tile(tile), tile);
    sheet.Save((root / "objects" / "pieces.png").string());
}

// An image for image layers: translucent bands of every alpha, and a picture frame of opaque
// texels; the badge's corners are magenta, its transparent colour.
void WriteImages(const std::filesystem::path& root)
{
    TileSheet sky(44, 26, 1, 1, 0, 0);
    TilePainter s = sky.Tile(0);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            s.Put(x, y, {static_cast<uint8_t>(60 + x * 4), static_cast<uint8_t>(90 + y * 6), 200,
                         static_cast<uint8_t>(1 + (y * 44 + x) % 254)});
    s.Rect(0, 0, 44, 1, {250, 250, 250, 255});
    s.Rect(0, 0, 1, 26, {10, 10, 10, 255});
    sky.Save((root / "objects" / "sky.png").string());
    TileSheet badge(24, 20, 1, 1, 0, 0);
    TilePainter b = badge.Tile(0);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.Put(x, y, {static_cast<uint8_t>(200 - x * 5), static_cast<uint8_t>(40 + y * 9), 90,
                         static_cast<uint8_t>(255 - (y * 24 + x) % 200)});
    for (const auto& [x, y] : {std::pair{0, 0}, {23, 0}, {0, 19}, {23, 19}})
        b.Rect(static_cast<float>(x), static_cast<float>(y), 1, 1, {255, 0, 255, 255});
    badge.Save((root / "objects" / "badge.png").string());
}

Attrs MapAttrs(const char* orientation, int width, int height, int tileWidth, int tileHeight)
{
    return {{"version", "1.8"}, {"tiledversion", "1.8.2"}, {"orientation", orientation}, {"renderorder", "right-down"},
            {"width", width},   {"height", height},        {"tilewidth", tileWidth},     {"tileheight", tileHeight},
            {"infinite", 0}};
}

// The pieces, under a name and with attributes of its own (an alignment, a tile offset), and a
// child such as an animation.
void PiecesTileset(XmlWriter& w, int firstGid, const std::string& name, Attrs more = {},
                   void (*children)(XmlWriter&) = nullptr)
{
    Attrs attrs = {{"firstgid", firstGid}, {"name", name},   {"tilewidth", PieceWidth}, {"tileheight", PieceHeight},
                   {"spacing", 1},         {"margin", 1},    {"tilecount", PieceColumns * PieceRows},
                   {"columns", PieceColumns}};
    attrs.insert(attrs.end(), more.begin(), more.end());
    w.Open("tileset", attrs);
    w.Leaf("image", {{"source", "pieces.png"}, {"width", 1 + PieceColumns * (PieceWidth + 1)},
                     {"height", 1 + PieceRows * (PieceHeight + 1)}});
    if (children)
        children(w);
    w.Close();
}

// A tile layer of a few cells under everything, so that what is drawn over tiles shows too.
void Ground(XmlWriter& w, int id, int width, int height, uint32_t firstGid)
{
    Grid grid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Hash(x, y, 77) % 3 == 0)
                grid.Set(x, y, firstGid + Hash(x, y, 5) % (PieceColumns * PieceRows));
    w.Open("layer", {{"id", id}, {"name", "Ground"}, {"width", width}, {"height", height}});
    w.Data(grid, Encoding::Csv);
    w.Close();
}

struct Object {
    uint32_t Gid;
    std::string X, Y;
    std::string Width = "", Height = "";
    int Rotation = 0;
    bool Hidden = false;
};

void Objects(XmlWriter& w, int& id, const std::vector<Object>& objects)
{
    for (const Object& o : objects) {
        Attrs attrs = {{"id", id++}, {"gid", std::to_string(o.Gid)}, {"x", o.X}, {"y", o.Y}};
        if (!o.Width.empty())
            attrs.insert(attrs.end(), {{"width", o.Width}, {"height", o.Height}});
        if (o.Rotation != 0)
            attrs.emplace_back("rotation", o.Rotation);
        if (o.Hidden)
            attrs.emplace_back("visible", 0);
        w.Leaf("object", attrs);
    }
}

// Image layers: repeated along both axes and along one, translucent and tinted, partly outside the
// picture, in a group, placed by an older editor's x and y, and hidden.
void WriteImageLayers(const std::filesystem::path& root)
{
    XmlWriter w;
    w.Open("map", MapAttrs("orthogonal", 8, 6, 16, 16));
    PiecesTileset(w, 1, "pieces");
    Ground(w, 1, 8, 6, 1);
    w.Open("imagelayer", {{"id", 2}, {"name", "Sky"}, {"opacity", "0.6"}, {"offsetx", -7}, {"offsety", 5}, {"repeatx", 1},
                          {"repeaty", 1}});
    w.Leaf("image", {{"source", "sky.png"}, {"width", 44}, {"height", 26}});
    w.Close();
    w.Open("imagelayer", {{"id", 3}, {"name", "Band"}, {"tintcolor", "#ff8040"}, {"offsetx", 9}, {"offsety", 60}, {"repeatx", 1}});
    w.Leaf("image", {{"source", "sky.png"}, {"width", 44}, {"height", 26}});
    w.Close();
    w.Open("imagelayer", {{"id", 4}, {"name", "Edge"}, {"offsetx", 115}, {"offsety", -6}});
    w.Leaf("image", {{"source", "badge.png"}, {"trans", "ff00ff"}, {"width", 24}, {"height", 20}});
    w.Close();
    w.Open("group", {{"id", 5}, {"name", "Framed"}, {"offsetx", 3}, {"offsety", 2}, {"opacity", "0.5"}});
    w.Open("imagelayer", {{"id", 6}, {"name", "Older"}, {"x", 10}, {"y", 20}});
    w.Leaf("image", {{"source", "badge.png"}, {"width", 24}, {"height", 20}});
    w.Close();
    w.Close();
    w.Open("imagelayer", {{"id", 7}, {"name", "Hidden"}, {"visible", 0}, {"repeatx", 1}, {"repeaty", 1}});
    w.Leaf("image", {{"source", "badge.png"}, {"width", 24}, {"height", 20}});
    w.Close();
    w.Close();
    WriteFile(root / "objects" / "image-layers.tmx", w.Text());
}

const char* const Alignments[] = {"",     "topleft", "top",        "topright", "left",
                                  "center", "right", "bottomleft", "bottom",   "bottomright"};
constexpr uint32_t Pieces = PieceColumns * PieceRows;

void TileOffset(XmlWriter& w)
{
    w.Leaf("tileoffset", {{"x", 3}, {"y", -2}});
}

// One tileset of the pieces per alignment, the first with none, the last with a tile offset too.
void AlignmentTilesets(XmlWriter& w)
{
    for (int a = 0; a < 10; ++a) {
        Attrs more;
        if (*Alignments[a])
            more.emplace_back("objectalignment", Alignments[a]);
        PiecesTileset(w, 1 + a * static_cast<int>(Pieces),
                      std::string("pieces-") + (*Alignments[a] ? Alignments[a] : "unspecified"), more,
                      a == 9 ? TileOffset : nullptr);
    }
}

// The first gid of the tileset with alignment `a`.
uint32_t AlignedGid(int a, uint32_t tile)
{
    return 1 + static_cast<uint32_t>(a) * Pieces + tile;
}

// Tile objects on an orthogonal map: each alignment; sizes other than the tile's, whole and with
// fractions; flips and turns about the diagonal; quarter turns about whole pixels; hidden objects
// and a hidden group; both draw orders over the same place; groups in a group passing on their
// opacity, offsets and tint.
void WriteOrthogonalObjects(const std::filesystem::path& root)
{
    XmlWriter w;
    w.Open("map", MapAttrs("orthogonal", 10, 8, 16, 16));
    AlignmentTilesets(w);
    Ground(w, 1, 10, 8, 1);
    int id = 1;
    w.Open("objectgroup", {{"id", 2}, {"name", "Alignments"}});
    std::vector<Object> aligned;
    for (int a = 0; a < 10; ++a)
        aligned.push_back({AlignedGid(a, static_cast<uint32_t>(a) % Pieces), std::to_string(24 + (a % 5) * 30),
                           std::to_string(36 + (a / 5) * 44), "20", "28"});
    Objects(w, id, aligned);
    w.Close();
    w.Open("objectgroup", {{"id", 3}, {"name", "Sizes and flips"}, {"draworder", "index"}});
    Objects(w, id, {{AlignedGid(0, 1), "8", "126", "40", "56"},
                    {AlignedGid(0, 2), "52.25", "120.5", "10", "14"},
                    {AlignedGid(0, 3), "66.4", "110.7", "33", "21.5"},
                    {AlignedGid(0, 4) | Mirrored, "100", "126"},
                    {AlignedGid(0, 5) | Flipped, "118", "126", "27", "35"},
                    {AlignedGid(0, 6) | Mirrored | Flipped, "140.5", "96", "20", "28"},
                    {AlignedGid(5, 7) | Diagonal, "60", "70", "20", "28"},
                    {AlignedGid(0, 0) | Diagonal | Mirrored, "126", "62", "20", "28"}});
    w.Close();
    w.Open("objectgroup", {{"id", 4}, {"name", "Quarter turns"}});
    Objects(w, id, {{AlignedGid(0, 1), "12", "4", "20", "28", 90},
                    {AlignedGid(0, 2), "80", "18", "20", "28", 180},
                    {AlignedGid(7, 3) | Mirrored, "98", "30", "20", "28", 270},
                    {AlignedGid(5, 4), "140", "40", "20", "28", 90},
                    {AlignedGid(0, 5) | Diagonal, "36", "92", "20", "28", 90},
                    {AlignedGid(3, 6), "122", "104", "20", "28", 180}});
    w.Close();
    w.Open("objectgroup", {{"id", 5}, {"name", "Hidden objects"}});
    Objects(w, id, {{AlignedGid(0, 0), "30", "60", "20", "28", 0, true}, {AlignedGid(5, 1), "90", "90", "", "", 0, true}});
    w.Close();
    w.Open("objectgroup", {{"id", 6}, {"name", "Hidden group"}, {"visible", 0}});
    Objects(w, id, {{AlignedGid(0, 2), "20", "100"}});
    w.Close();
    // The same objects over the same place in both orders: by index the later one is on top, top
    // down the lower one (ties in the file's order).
    const std::vector<Object> stack = {{AlignedGid(0, 4), "20", "90"}, {AlignedGid(0, 5), "26", "84"},
                                       {AlignedGid(0, 6), "32", "84"}};
    w.Open("objectgroup", {{"id", 7}, {"name", "By index"}, {"draworder", "index"}, {"offsetx", 110}});
    Objects(w, id, {stack.rbegin(), stack.rend()});
    w.Close();
    w.Open("objectgroup", {{"id", 8}, {"name", "Top down"}, {"draworder", "topdown"}, {"offsetx", 110}, {"offsety", 30}});
    Objects(w, id, {stack.rbegin(), stack.rend()});
    w.Close();
    w.Open("group", {{"id", 9}, {"name", "Tinted"}, {"offsetx", 5}, {"offsety", -3}, {"opacity", "0.7"}, {"tintcolor", "#c0ff80"}});
    w.Open("objectgroup", {{"id", 10}, {"name", "Inside"}, {"offsetx", -2}, {"offsety", 4}, {"opacity", "0.8"},
                           {"tintcolor", "#8080ff"}});
    Objects(w, id, {{AlignedGid(0, 7), "70", "60"}, {AlignedGid(4, 0) | Mirrored, "44", "40", "26", "20"}});
    w.Close();
    w.Close();
    w.Close();
    WriteFile(root / "objects" / "tile-objects.tmx", w.Text());
}

// Tile objects on an isometric map, in its isometric pixels: where x + y is even, so that the
// objects stand on whole pixels; each alignment, flips, a turn about the diagonal, quarter turns.
void WriteIsometricObjects(const std::filesystem::path& root)
{
    XmlWriter w;
    w.Open("map", MapAttrs("isometric", 8, 8, 32, 16));
    AlignmentTilesets(w);
    Ground(w, 1, 8, 8, 1);
    int id = 1;
    w.Open("objectgroup", {{"id", 2}, {"name", "Alignments"}});
    std::vector<Object> aligned;
    for (int a = 0; a < 10; ++a)
        aligned.push_back({AlignedGid(a, static_cast<uint32_t>(a) % Pieces), std::to_string(16 + (a % 5) * 24),
                           std::to_string(20 + (a / 5) * 60 + (a % 5) * 2)});
    Objects(w, id, aligned);
    w.Close();
    w.Open("objectgroup", {{"id", 3}, {"name", "Turned"}, {"draworder", "index"}, {"offsetx", 4}});
    Objects(w, id, {{AlignedGid(0, 1) | Mirrored, "100", "20", "30", "21"},
                    {AlignedGid(0, 2) | Flipped, "40", "110"},
                    {AlignedGid(5, 3) | Diagonal, "90", "60"},
                    {AlignedGid(0, 4), "60", "100", "20", "28", 90},
                    {AlignedGid(8, 5), "110", "90", "20", "28", 180}});
    w.Close();
    w.Close();
    WriteFile(root / "objects" / "isometric-objects.tmx", w.Text());
}

// Animated tiles in a tile layer and as tile objects: tile 0 shows tiles 1, 2 and 3 for 100, 250
// and 50 ms; tile 5 shows 6 and 7 for 40 ms each.
void WriteAnimation(const std::filesystem::path& root)
{
    XmlWriter w;
    w.Open("map", MapAttrs("orthogonal", 6, 4, 16, 16));
    PiecesTileset(w, 1, "animated", {}, [](XmlWriter& x) {
        x.Open("tile", {{"id", 0}});
        x.Open("animation");
        x.Leaf("frame", {{"tileid", 1}, {"duration", 100}});
        x.Leaf("frame", {{"tileid", 2}, {"duration", 250}});
        x.Leaf("frame", {{"tileid", 3}, {"duration", 50}});
        x.Close();
        x.Close();
        x.Open("tile", {{"id", 5}});
        x.Open("animation");
        x.Leaf("frame", {{"tileid", 6}, {"duration", 40}});
        x.Leaf("frame", {{"tileid", 7}, {"duration", 40}});
        x.Close();
        x.Close();
    });
    Grid grid(6, 4);
    grid.Set(0, 1, 1);
    grid.Set(2, 1, 1 | Mirrored);
    grid.Set(4, 1, 6);
    grid.Set(1, 3, 1 | Flipped | Diagonal);
    grid.Set(3, 3, 5);
    grid.Set(5, 3, 6 | Mirrored);
    w.Open("layer", {{"id", 1}, {"name", "Animated cells"}, {"width", 6}, {"height", 4}});
    w.Data(grid, Encoding::Csv);
    w.Close();
    int id = 1;
    w.Open("objectgroup", {{"id", 2}, {"name", "Animated objects"}, {"opacity", "0.75"}});
    Objects(w, id, {{1, "10", "30"}, {1 | Flipped, "40", "60", "30", "24"}, {6, "70", "40", "20", "28", 90}});
    w.Close();
    w.Close();
    WriteFile(root / "objects" / "animation.tmx", w.Text());
}

// Tile objects rotated by other angles than quarter turns, scaled, mirrored, flipped and turned
// about the diagonal too.
void WriteRotatedObjects(const std::filesystem::path& root)
{
    XmlWriter w;
    w.Open("map", MapAttrs("orthogonal", 10, 8, 16, 16));
    AlignmentTilesets(w);
    int id = 1;
    w.Open("objectgroup", {{"id", 1}, {"name", "Rotated"}, {"draworder", "index"}});
    Objects(w, id, {{AlignedGid(0, 1), "20", "40", "20", "28", 30},
                    {AlignedGid(5, 2) | Mirrored, "70", "40", "32", "40", 135},
                    {AlignedGid(8, 3) | Diagonal, "120", "50", "20", "28", 300},
                    {AlignedGid(0, 4) | Flipped, "30", "110", "24", "18", 200},
                    {AlignedGid(0, 5) | Diagonal | Mirrored, "90", "100", "30", "42", 10},
                    {AlignedGid(5, 6), "130", "100", "17", "33", 55}});
    w.Close();
    w.Close();
    WriteFile(root / "objects" / "rotated-objects.tmx", w.Text());
}

} // namespace

void WriteObjectMaps(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root / "objects");
    WritePieces(root);
    WriteImages(root);
    WriteImageLayers(root);
    WriteOrthogonalObjects(root);
    WriteIsometricObjects(root);
    WriteRotatedObjects(root);
    WriteAnimation(root);
}

} // namespace mktestdata
