#include "render/TiledRenderer.hpp"

#include "render/CellWalk.hpp"
#include "render/TileEdges.hpp"
#include "render/TileSheet.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/SDLCanvas.hpp"
#include "tiled/Errors.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tiled {

namespace {

// The editor reads a gid from the cell's lower 28 bits: bits 31, 30 and 29 mirror, flip and turn
// about the diagonal, bit 28 turns a hexagonal map's tile by 120 degrees.
constexpr uint32_t EditorGIDMask = 0x0FFFFFFFu;
constexpr uint32_t DiagonalBit = 0x20000000u;
// A tile's eight turnings: mirror, flip and diagonal from bit 29 up.
constexpr uint32_t EditorTurnings = 8;
constexpr int EditorFlagShift = 29;
// A table of 16 MiB at most a tileset, whatever sizes a file states; tiles beyond it are not drawn.
constexpr int64_t MaxTableTiles = int64_t{1} << 16;
// Infinite layers are laid out on one grid over all their chunks while it holds no more cells
// than this (64 MiB), so that cells are drawn in the editor's order across chunks; beyond it each
// chunk is drawn on its own, in the order of their rows and columns.
constexpr int64_t MaxJoinedCells = int64_t{1} << 24;
constexpr uint32_t Untinted = 0xFFFFFFFFu;

double Floor(double v)
{
    return std::floor(v);
}

} // namespace

// A tile as drawn from a cell: its texels, and its quad from the point the cell anchors it at.
struct TTiledRenderer::TPlacedTile {
    TEdges Source{};
    TEdges Quad{};
    const gfx::TAtlasImage* Image = nullptr;
};

struct TTiledRenderer::TVariant {
    std::vector<std::unique_ptr<gfx::TAtlasImage>> Images;
    // Per tileset, EditorTurnings entries per local index.
    std::vector<std::vector<TPlacedTile>> Tables;
};

struct TTiledRenderer::TSheets {
    std::vector<TTileSheet> Sheets;
    // How far the quads of every tile reach from their anchor, over every tileset.
    TEdges Reach{0, 0, 0, 0};
};

// Cells on a grid of their own: Width x Height of them, the first at (Column, Row).
struct TTiledRenderer::TCellGrid {
    int64_t Column = 0;
    int64_t Row = 0;
    int64_t Width = 0;
    int64_t Height = 0;
    const int32_t* Cells = nullptr;
    std::vector<int32_t> Own; // where the layer's list could not be used as it is
};

// A tile layer as it is drawn: its place in the picture, opacity and tint with its groups'
// applied, and its cells.
struct TTiledRenderer::TLayerPlan {
    std::size_t Index = 0;
    int64_t OffsetX = 0;
    int64_t OffsetY = 0;
    double Opacity = 1;
    uint32_t Tint = Untinted;
    std::vector<TCellGrid> Grids;
};

namespace {

using TPlacedTile = TTiledRenderer::TPlacedTile;
using TVariant = TTiledRenderer::TVariant;

struct TRendererFast {
    uint32_t ToLocal = 0;
    uint32_t Count = 0;
    const TPlacedTile* Table = nullptr;
};

// The renderer's choices for the shared walk: an entry holds its image and its quad from the
// cell's anchor; three bits turn a tile; every quad is drawn with the layer's opacity.
class TRendererChoices {
public:
    using TFast = TRendererFast;
    struct TRow {
        uint32_t Colour;
    };
    static constexpr uint32_t Turnings = EditorTurnings;
    static constexpr int FlagShift = EditorFlagShift;

    TRendererChoices(const TTiledMap& map, const TVariant& variant, uint32_t colour)
        : FMap(map), FVariant(variant), FRow{colour}
    {
    }
    TFast Fast() const { return FFast; }
    TRow Row() const { return FRow; }

    // Bit 28, which the fast tables leave out, ends here too: the tile is drawn unturned by it.
    [[gnu::noinline]] std::optional<TPlacedTile> Other(uint32_t cell)
    {
        const uint32_t gid = cell & EditorGIDMask;
        if (gid == 0)
            return std::nullopt;
        if (!FOwner.Contains(gid))
            Switch(gid);
        const uint32_t local = gid - FFirst;
        if (!FOwner.Tileset || local >= FTableTiles)
            return std::nullopt;
        return FTable[local * Turnings + (cell >> FlagShift)];
    }

    template <typename Canvas>
    static void Draw(Canvas& canvas, const TRow& row, const TFast&, const TPlacedTile& e, float x, float y)
    {
        if (!e.Image)
            return;
        canvas.UseImagePx(e.Image, gfx::TQuad::FromLTRB(e.Source.Left, e.Source.Top, e.Source.Right, e.Source.Bottom), 0);
        canvas.TexQuad(gfx::TQuad::FromLTRB(x + e.Quad.Left, y + e.Quad.Top, x + e.Quad.Right, y + e.Quad.Bottom),
                       gfx::TColorRect::Solid(row.Colour), gfx::TBlendingEffect::Normal);
    }

private:
    void Switch(uint32_t gid)
    {
        FOwner = FMap.GIDToTilesetRange(gid);
        FFast = {};
        FTable = nullptr;
        FTableTiles = 0;
        if (!FOwner.Tileset)
            return;
        const auto index = static_cast<std::size_t>(FOwner.Tileset - FMap.Tilesets().data());
        if (index >= FVariant.Tables.size())
            return;
        const std::vector<TPlacedTile>& table = FVariant.Tables[index];
        FFirst = static_cast<uint32_t>(FOwner.Tileset->FirstGID);
        FTable = table.data();
        FTableTiles = static_cast<uint32_t>(table.size() / Turnings);
        const int64_t first = FOwner.Tileset->FirstGID;
        if (first < 1 || FOwner.Low > first)
            return;
        // Gids with bit 28 set are past the count, and so is every gid the tileset does not own.
        const int64_t count = std::min({int64_t{FTableTiles}, FOwner.High - first, int64_t{EditorGIDMask} + 1 - first});
        FFast = {0u - static_cast<uint32_t>(first), static_cast<uint32_t>(std::max<int64_t>(count, 0)), FTable};
    }

    const TTiledMap& FMap;
    const TVariant& FVariant;
    TRow FRow;
    TFast FFast;
    TGIDRange FOwner;
    uint32_t FFirst = 0;
    const TPlacedTile* FTable = nullptr;
    uint32_t FTableTiles = 0;
};

// The quad of a tile `w` x `h` texels from its anchor: drawn at its own size, or at the grid's
// where the tileset says so (stretched, or scaled to fit and centred in the cell), from the
// tileset's tile offset. A tile turned about the diagonal is `h` wide and `w` tall, its bottom on
// the anchor's and its centre where the unturned tile's is, as the editor turns it a quarter about
// its centre and moves it down by the difference.
TEdges QuadOf(const TTileset& tileset, const TTiledMap& map, int32_t w, int32_t h, bool diagonal)
{
    double dw = w, dh = h;
    double left = tileset.TileOffset.Data[0];
    double bottom = tileset.TileOffset.Data[1];
    if (tileset.TileRenderSize == TTileRenderSize::trsGrid && w > 0 && h > 0) {
        const double gw = map.TileWidth(), gh = map.TileHeight();
        if (tileset.FillMode == TFillMode::fmPreserveAspectFit) {
            const double scale = std::min(gw / w, gh / h);
            dw = w * scale;
            dh = h * scale;
            left += (gw - dw) / 2;
            bottom -= (gh - dh) / 2;
        } else {
            dw = gw;
            dh = gh;
        }
    }
    if (!diagonal)
        return {static_cast<float>(left), static_cast<float>(bottom - dh), static_cast<float>(left + dw),
                static_cast<float>(bottom)};
    const double turnedLeft = left + (dw - dh) / 2;
    return {static_cast<float>(turnedLeft), static_cast<float>(bottom - dw), static_cast<float>(turnedLeft + dh),
            static_cast<float>(bottom)};
}

// Every tile's eight turnings, mirror (bit 31), flip (30) and diagonal (29) as a cell's top bits
// give them: turned about the diagonal first (drawn from the sheet's diagonal copy), then mirrored
// and flipped. Without a diagonal copy the diagonal bit is left out.
std::vector<TPlacedTile> TableOf(const TTileset& tileset, const TTiledMap& map, const TTileSheet& sheet,
                                 const gfx::TAtlasImage* image)
{
    std::vector<TPlacedTile> table;
    if (sheet.Picture.Empty() || !image)
        return table;
    const int originalWidth = sheet.OriginalWidth > 0 ? sheet.OriginalWidth : sheet.Picture.Width;
    const int originalHeight = sheet.OriginalWidth > 0 ? sheet.Picture.Width - sheet.OriginalWidth : sheet.Picture.Height;
    const auto rectOf = [&](int64_t local) -> std::optional<TIntRect> {
        if (!sheet.CollectionTiles.empty()) {
            if (local >= static_cast<int64_t>(sheet.CollectionTiles.size()) || sheet.CollectionTiles[static_cast<std::size_t>(local)].Width == 0)
                return std::nullopt;
            return sheet.CollectionTiles[static_cast<std::size_t>(local)];
        }
        const TTileGeometry g = tileset.Geometry();
        const TTileGeometry::TCorner c = g.TileCorner(static_cast<int32_t>(local));
        if (c.Left < 0 || c.Top < 0 || c.Left + g.TileWidth > originalWidth || c.Top + g.TileHeight > originalHeight)
            return std::nullopt;
        return TIntRect{static_cast<int32_t>(c.Left), static_cast<int32_t>(c.Top), g.TileWidth, g.TileHeight};
    };
    int64_t count = 0;
    if (!sheet.CollectionTiles.empty()) {
        count = static_cast<int64_t>(sheet.CollectionTiles.size());
    } else {
        if (tileset.Columns <= 0 || tileset.TileWidth <= 0 || tileset.TileHeight <= 0)
            return table;
        const int64_t rows = std::max(TilesThatFit(originalHeight, tileset.TileHeight, tileset.Margin, tileset.Spacing), 0);
        count = rows * tileset.Columns;
        if (tileset.TileCount > 0)
            count = std::min<int64_t>(count, tileset.TileCount);
    }
    count = std::min(count, MaxTableTiles);
    table.reserve(static_cast<std::size_t>(count) * EditorTurnings);
    for (int64_t local = 0; local < count; ++local) {
        const std::optional<TIntRect> rect = rectOf(local);
        for (uint32_t turning = 0; turning < EditorTurnings; ++turning) {
            TPlacedTile entry;
            if (rect) {
                const bool diagonal = (turning & 1) != 0 && sheet.OriginalWidth > 0;
                const TIntRect r = diagonal ? TIntRect{sheet.OriginalWidth + rect->Top, rect->Left, rect->Height, rect->Width} : *rect;
                entry.Source = {static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Left + r.Width),
                                static_cast<float>(r.Top + r.Height)};
                if (turning & 2)
                    std::swap(entry.Source.Top, entry.Source.Bottom);
                if (turning & 4)
                    std::swap(entry.Source.Left, entry.Source.Right);
                entry.Quad = QuadOf(tileset, map, rect->Width, rect->Height, diagonal);
                entry.Image = image;
            }
            table.push_back(entry);
        }
    }
    return table;
}

bool IsTileLayer(const TLayer& layer)
{
    return layer.LayerType == TLayerType::ltLayer && !layer.IsTileCollisionGroup;
}

// A layer's offset as the editor applies it: the exact one where the reader gives it.
int64_t OffsetOf(float exact, int32_t whole)
{
    return exact != 0.0f ? std::lround(exact) : whole;
}

// The layer's offsets with its groups' added up, its opacity with theirs multiplied in, and its
// tint multiplied by theirs channel by channel. A parent that names no earlier layer counts as none.
struct TInherited {
    int64_t OffsetX = 0;
    int64_t OffsetY = 0;
    double Opacity = 1;
    uint32_t Tint = Untinted;
};

uint32_t MultiplyColours(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= ((((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) + 127) / 255) << shift;
    return result;
}

TInherited InheritedOf(const std::vector<TLayer>& layers, std::size_t index)
{
    TInherited result;
    std::size_t at = index;
    for (std::size_t steps = 0; steps <= layers.size(); ++steps) {
        const TLayer& layer = layers[at];
        result.OffsetX += OffsetOf(layer.ExactOffsetX, layer.OffsetX);
        result.OffsetY += OffsetOf(layer.ExactOffsetY, layer.OffsetY);
        result.Opacity *= layer.Opacity;
        if (layer.TintColor != 0)
            result.Tint = MultiplyColours(result.Tint, layer.TintColor);
        if (layer.Parent < 0 || static_cast<std::size_t>(layer.Parent) >= at)
            break;
        at = static_cast<std::size_t>(layer.Parent);
    }
    return result;
}

// The alpha a quad is multiplied by for an opacity, as the editor's painter gets it: the opacity
// in 256ths, applied to 255.
uint32_t OpacityColour(double opacity)
{
    const auto in256ths = static_cast<uint32_t>(std::clamp(std::lround(opacity * 256), 0L, 256L));
    return ((in256ths * 255) >> 8) << 24 | 0x00FFFFFFu;
}

// The grids of a layer: the map's own, as long as it has all its cells; an infinite layer's chunks
// joined on one grid, or each on its own.
std::vector<TTiledRenderer::TCellGrid> GridsOf(const TLayer& layer, const TTiledMap& map)
{
    using TCellGrid = TTiledRenderer::TCellGrid;
    std::vector<TCellGrid> grids;
    const auto gridOf = [](const std::vector<int32_t>& cells, int64_t column, int64_t row, int64_t width, int64_t height) {
        TCellGrid grid{column, row, std::max<int64_t>(width, 0), std::max<int64_t>(height, 0), nullptr, {}};
        const auto need = static_cast<std::size_t>(grid.Width * grid.Height);
        if (cells.size() >= need) {
            grid.Cells = cells.data();
        } else {
            grid.Own.assign(need, 0);
            std::copy(cells.begin(), cells.end(), grid.Own.begin());
            grid.Cells = grid.Own.data();
        }
        return grid;
    };
    if (!layer.Data.Data.empty() && map.Width() > 0 && map.Height() > 0)
        grids.push_back(gridOf(layer.Data.Data, 0, 0, map.Width(), map.Height()));
    const std::vector<TChunk>& chunks = layer.Data.Chunks;
    if (chunks.empty())
        return grids;
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const TChunk& c : chunks) {
        if (c.Width <= 0 || c.Height <= 0)
            continue;
        left = std::min<int64_t>(left, c.X);
        top = std::min<int64_t>(top, c.Y);
        right = std::max<int64_t>(right, int64_t{c.X} + c.Width);
        bottom = std::max<int64_t>(bottom, int64_t{c.Y} + c.Height);
    }
    if (left > right)
        return grids;
    if ((right - left) * (bottom - top) <= MaxJoinedCells) {
        TCellGrid joined{left, top, right - left, bottom - top, nullptr, {}};
        joined.Own.assign(static_cast<std::size_t>(joined.Width * joined.Height), 0);
        for (const TChunk& c : chunks) {
            if (c.Width <= 0 || c.Height <= 0)
                continue;
            const std::size_t have = std::min(c.Data.size(), static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.Height));
            for (std::size_t i = 0; i < have; ++i) {
                const int64_t x = c.X + static_cast<int64_t>(i % static_cast<std::size_t>(c.Width)) - left;
                const int64_t y = c.Y + static_cast<int64_t>(i / static_cast<std::size_t>(c.Width)) - top;
                joined.Own[static_cast<std::size_t>(y * joined.Width + x)] = c.Data[i];
            }
        }
        joined.Cells = joined.Own.data();
        grids.push_back(std::move(joined));
        return grids;
    }
    std::vector<const TChunk*> order;
    for (const TChunk& c : chunks)
        order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](const TChunk* a, const TChunk* b) {
        return a->Y != b->Y ? a->Y < b->Y : a->X < b->X;
    });
    for (const TChunk* c : order)
        grids.push_back(gridOf(c->Data, c->X, c->Y, c->Width, c->Height));
    return grids;
}

// The area of the picture the target shows, in picture pixels: [Left, Right) x [Top, Bottom).
struct TPictureArea {
    double Left, Top, Right, Bottom;
};

// Where the walk draws one layer's cells: picture positions are the geometry's anchors plus Base.
struct TLayerWalk {
    const TGridGeometry& Geometry;
    const TTiledMap& Map;
    int64_t BaseX;
    int64_t BaseY;
    // The area in which an anchor can put a tile that reaches the visible area.
    TPictureArea Anchors;
};

int64_t ClampedFloor(double v)
{
    return static_cast<int64_t>(std::clamp(Floor(v), -4.0e18, 4.0e18));
}

template <typename Canvas>
void WalkRun(Canvas& canvas, TRendererChoices& choices, const TTiledRenderer::TCellGrid& grid, int64_t column,
             int64_t row, std::ptrdiff_t stride, int64_t count, int64_t x, int32_t step, int64_t y)
{
    if (count <= 0)
        return;
    const int32_t* first = grid.Cells + (row - grid.Row) * grid.Width + (column - grid.Column);
    const int64_t lastX = x + (count - 1) * step;
    // Positions of a run are exact in a float when they stay within 2^24.
    constexpr int64_t exact = int64_t{1} << 24;
    const auto firstX = static_cast<uint32_t>(x);
    const auto fy = static_cast<float>(y);
    if (std::max(std::abs(x), std::abs(lastX)) <= exact)
        WalkCells<TRendererChoices, true>(canvas, choices, first, stride, static_cast<std::size_t>(count), firstX, step, fy);
    else
        WalkCells<TRendererChoices, false>(canvas, choices, first, stride, static_cast<std::size_t>(count), firstX, step, fy);
}

// Orthogonal maps: rows and columns in the map's render order, those whose tiles can be seen.
template <typename Canvas>
void WalkOrthogonal(Canvas& canvas, TRendererChoices& choices, const TTiledRenderer::TCellGrid& grid, const TLayerWalk& w)
{
    const int64_t tw = w.Geometry.TileWidth(), th = w.Geometry.TileHeight();
    if (tw <= 0 || th <= 0)
        return;
    const int64_t c0 = std::max(grid.Column, ClampedFloor((w.Anchors.Left - w.BaseX) / tw));
    const int64_t c1 = std::min(grid.Column + grid.Width - 1, ClampedFloor((w.Anchors.Right - w.BaseX) / tw));
    const int64_t r0 = std::max(grid.Row, ClampedFloor((w.Anchors.Top - w.BaseY) / th) - 1);
    const int64_t r1 = std::min(grid.Row + grid.Height - 1, ClampedFloor((w.Anchors.Bottom - w.BaseY) / th));
    if (c0 > c1 || r0 > r1)
        return;
    const TMapRenderOrder order = w.Map.RenderOrder();
    const bool up = order == TMapRenderOrder::mroRightUp || order == TMapRenderOrder::mroLeftUp;
    const bool left = order == TMapRenderOrder::mroLeftDown || order == TMapRenderOrder::mroLeftUp;
    const int64_t count = c1 - c0 + 1;
    for (int64_t i = 0; i <= r1 - r0; ++i) {
        const int64_t r = up ? r1 - i : r0 + i;
        const TPixelPoint a = w.Geometry.Anchor(left ? c1 : c0, r);
        WalkRun(canvas, choices, grid, left ? c1 : c0, r, left ? -1 : 1, count, a.X + w.BaseX,
                static_cast<int32_t>(left ? -tw : tw), a.Y + w.BaseY);
    }
}

// Isometric maps: the editor's rows of the screen (column + row the same), top to bottom, each
// left to right (column up, row down).
template <typename Canvas>
void WalkIsometric(Canvas& canvas, TRendererChoices& choices, const TTiledRenderer::TCellGrid& grid, const TLayerWalk& w)
{
    const int64_t tw = w.Geometry.TileWidth(), th = w.Geometry.TileHeight();
    if (tw <= 0 || th <= 0)
        return;
    // The anchor of (c, r) is at y = (c + r) x th / 2 + th, x = (c - r) x tw / 2 + the anchor of (0, 0).
    const TPixelPoint origin = w.Geometry.Anchor(0, 0);
    const double y0 = w.Anchors.Top - w.BaseY - origin.Y, y1 = w.Anchors.Bottom - w.BaseY - origin.Y;
    const int64_t k0 = std::max(grid.Column + grid.Row, ClampedFloor(2 * y0 / th) - 1);
    const int64_t k1 = std::min(grid.Column + grid.Width - 1 + grid.Row + grid.Height - 1, ClampedFloor(2 * y1 / th) + 1);
    const double x0 = w.Anchors.Left - w.BaseX - origin.X, x1 = w.Anchors.Right - w.BaseX - origin.X;
    for (int64_t k = k0; k <= k1; ++k) {
        // x = (2c - k) x tw / 2: c from (2x / tw + k) / 2.
        int64_t c0 = ClampedFloor((2 * x0 / tw + static_cast<double>(k)) / 2) - 1;
        int64_t c1 = ClampedFloor((2 * x1 / tw + static_cast<double>(k)) / 2) + 1;
        c0 = std::max({c0, grid.Column, k - (grid.Row + grid.Height - 1)});
        c1 = std::min({c1, grid.Column + grid.Width - 1, k - grid.Row});
        if (c0 > c1)
            continue;
        const TPixelPoint a = w.Geometry.Anchor(c0, k - c0);
        WalkRun(canvas, choices, grid, c0, k - c0, 1 - static_cast<std::ptrdiff_t>(grid.Width), c1 - c0 + 1,
                a.X + w.BaseX, static_cast<int32_t>(tw), a.Y + w.BaseY);
    }
}

// Staggered and hexagonal maps: row by row; where the x axis is staggered, each row's unshifted
// columns, then its shifted ones, which lie half a row lower.
template <typename Canvas>
void WalkStaggered(Canvas& canvas, TRendererChoices& choices, const TTiledRenderer::TCellGrid& grid, const TLayerWalk& w)
{
    const TGridGeometry& g = w.Geometry;
    const int64_t columnStep = g.StaggerX() ? g.ColumnWidth() : g.TileWidth() + g.SideLengthX();
    const int64_t rowStep = g.StaggerX() ? g.TileHeight() + g.SideLengthY() : g.RowHeight();
    if (columnStep <= 0 || rowStep <= 0)
        return;
    const TPixelPoint origin = g.Anchor(0, 0);
    const double x0 = w.Anchors.Left - w.BaseX - origin.X, x1 = w.Anchors.Right - w.BaseX - origin.X;
    const double y0 = w.Anchors.Top - w.BaseY - origin.Y, y1 = w.Anchors.Bottom - w.BaseY - origin.Y;
    const int64_t c0 = std::max(grid.Column, ClampedFloor(x0 / columnStep) - 2);
    const int64_t c1 = std::min(grid.Column + grid.Width - 1, ClampedFloor(x1 / columnStep) + 1);
    const int64_t r0 = std::max(grid.Row, ClampedFloor(y0 / rowStep) - 2);
    const int64_t r1 = std::min(grid.Row + grid.Height - 1, ClampedFloor(y1 / rowStep) + 1);
    if (c0 > c1 || r0 > r1)
        return;
    for (int64_t r = r0; r <= r1; ++r) {
        if (!g.StaggerX()) {
            const TPixelPoint a = g.Anchor(c0, r);
            WalkRun(canvas, choices, grid, c0, r, 1, c1 - c0 + 1, a.X + w.BaseX, static_cast<int32_t>(columnStep),
                    a.Y + w.BaseY);
            continue;
        }
        for (const bool shifted : {false, true}) {
            const int64_t first = g.Shifted(c0) == shifted ? c0 : c0 + 1;
            if (first > c1)
                continue;
            const TPixelPoint a = g.Anchor(first, r);
            WalkRun(canvas, choices, grid, first, r, 2, (c1 - first) / 2 + 1, a.X + w.BaseX,
                    static_cast<int32_t>(2 * columnStep), a.Y + w.BaseY);
        }
    }
}

} // namespace

TTiledRenderer::TTiledRenderer(gfx::TCustomDevice& device)
    : FDevice(device), FMap(std::make_unique<TTiledMap>()), FGeometry(std::make_unique<TGridGeometry>(*FMap)),
      FSheets(std::make_unique<TSheets>())
{
}

TTiledRenderer::~TTiledRenderer()
{
    FVariants.clear();
}

void TTiledRenderer::LoadFromFile(const std::string& fileName, TMapFormat format, const std::string& assetRoot)
{
    auto map = std::make_unique<TTiledMap>();
    try {
        LoadMap(*map, fileName, format);
    } catch (...) {
        FVariants.clear();
        FLayers.clear();
        FMap = std::move(map);
        FGeometry = std::make_unique<TGridGeometry>(*FMap);
        FFrame = {};
        throw;
    }
    Load(std::move(map), assetRoot);
}

void TTiledRenderer::Load(std::unique_ptr<TTiledMap> map, const std::string& assetRoot)
{
    FVariants.clear();
    FLayers.clear();
    FSheets = std::make_unique<TSheets>();
    FMap = map ? std::move(map) : std::make_unique<TTiledMap>();
    FGeometry = std::make_unique<TGridGeometry>(*FMap);
    FFrame = PictureFrameOf(*FMap);
    LoadSheets(assetRoot);
    PlanLayers();
}

TPictureFrame PictureFrameOf(const TTiledMap& map)
{
    const TGridGeometry geometry(map);
    const std::vector<TLayer>& layers = map.Layers();
    int64_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    TPixelRect bounds;
    bool any = false;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const TInherited inherited = InheritedOf(layers, i);
        marginLeft = std::max(marginLeft, -inherited.OffsetX);
        marginTop = std::max(marginTop, -inherited.OffsetY);
        marginRight = std::max(marginRight, inherited.OffsetX);
        marginBottom = std::max(marginBottom, inherited.OffsetY);
        if (!map.Infinite() || !IsTileLayer(layers[i]))
            continue;
        for (const TChunk& c : layers[i].Data.Chunks) {
            if (c.Width <= 0 || c.Height <= 0)
                continue;
            const TPixelRect r = geometry.BoundsOfCells(c.X, c.Y, c.Width, c.Height);
            if (!any) {
                bounds = r;
                any = true;
                continue;
            }
            const int64_t right = std::max(bounds.Left + bounds.Width, r.Left + r.Width);
            const int64_t bottom = std::max(bounds.Top + bounds.Height, r.Top + r.Height);
            bounds.Left = std::min(bounds.Left, r.Left);
            bounds.Top = std::min(bounds.Top, r.Top);
            bounds.Width = right - bounds.Left;
            bounds.Height = bottom - bounds.Top;
        }
    }
    if (!map.Infinite())
        bounds = geometry.BoundsOfCells(0, 0, std::max(map.Width(), 0), std::max(map.Height(), 0));
    return {bounds.Width + marginLeft + marginRight, bounds.Height + marginTop + marginBottom,
            marginLeft - bounds.Left, marginTop - bounds.Top};
}

// The diagonal copy is made for every tileset when some cell of a tile layer turns a tile about the
// diagonal, on maps other than hexagonal ones (where that bit turns by 60 degrees, which is not
// drawn).
void TTiledRenderer::LoadSheets(const std::string& assetRoot)
{
    bool diagonal = false;
    if (FMap->Orientation() != TMapOrientation::moHexagonal) {
        for (const TLayer& layer : FMap->Layers()) {
            if (!IsTileLayer(layer))
                continue;
            const auto has = [](const std::vector<int32_t>& cells) {
                return std::any_of(cells.begin(), cells.end(),
                                   [](int32_t c) { return (static_cast<uint32_t>(c) & DiagonalBit) != 0; });
            };
            diagonal = diagonal || has(layer.Data.Data) ||
                       std::any_of(layer.Data.Chunks.begin(), layer.Data.Chunks.end(),
                                   [&](const TChunk& c) { return has(c.Data); });
        }
    }
    TEdges& reach = FSheets->Reach;
    for (const TTileset& tileset : FMap->Tilesets()) {
        TTileSheet sheet = LoadTileSheet(tileset, assetRoot, FMap->SourceRoot());
        if (diagonal)
            AddTransposedCopy(sheet);
        int32_t largestW = tileset.TileWidth, largestH = tileset.TileHeight;
        for (const TIntRect& r : sheet.CollectionTiles) {
            largestW = std::max(largestW, r.Width);
            largestH = std::max(largestH, r.Height);
        }
        const int32_t largest = std::max(largestW, largestH);
        for (const TEdges& q : {QuadOf(tileset, *FMap, largest, largest, false), QuadOf(tileset, *FMap, largestW, largestH, false),
                                QuadOf(tileset, *FMap, largestW, largestH, true)}) {
            reach.Left = std::min(reach.Left, q.Left);
            reach.Top = std::min(reach.Top, q.Top);
            reach.Right = std::max(reach.Right, q.Right);
            reach.Bottom = std::max(reach.Bottom, q.Bottom);
        }
        FSheets->Sheets.push_back(std::move(sheet));
    }
}

void TTiledRenderer::PlanLayers()
{
    const std::vector<TLayer>& layers = FMap->Layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!IsTileLayer(layers[i]))
            continue;
        const TInherited inherited = InheritedOf(layers, i);
        TLayerPlan plan;
        plan.Index = i;
        plan.OffsetX = inherited.OffsetX;
        plan.OffsetY = inherited.OffsetY;
        plan.Opacity = inherited.Opacity;
        plan.Tint = inherited.Tint;
        plan.Grids = GridsOf(layers[i], *FMap);
        FLayers.push_back(std::move(plan));
    }
    for (const TLayerPlan& plan : FLayers) {
        if (FVariants.contains(plan.Tint))
            continue;
        auto variant = std::make_unique<TVariant>();
        const std::vector<TTileset>& tilesets = FMap->Tilesets();
        for (std::size_t t = 0; t < tilesets.size(); ++t) {
            const TTileSheet& sheet = FSheets->Sheets[t];
            auto image = std::make_unique<gfx::TAtlasImage>(FDevice, true);
            bool loaded = false;
            if (!sheet.Picture.Empty()) {
                ReadNamingMemoryFailure(tilesets[t].Name, [&] {
                    loaded = plan.Tint == Untinted ? image->LoadFromPicture(sheet.Picture)
                                                   : image->LoadFromPicture(Tinted(sheet.Picture, plan.Tint));
                });
            }
            variant->Tables.push_back(TableOf(tilesets[t], *FMap, sheet, loaded ? image.get() : nullptr));
            variant->Images.push_back(std::move(image));
        }
        FVariants.emplace(plan.Tint, std::move(variant));
    }
}

const TTiledRenderer::TVariant& TTiledRenderer::VariantFor(uint32_t tint) const
{
    return *FVariants.at(tint);
}

void TTiledRenderer::Render(gfx::TCustomCanvas& canvas, const gfx::TView& view, int32_t targetWidth,
                            int32_t targetHeight, const TLayerVisibility& visibility) const
{
    canvas.SetView(view);
    if (!FMap->Active() || !view.IsValid() || targetWidth <= 0 || targetHeight <= 0)
        return;
    const std::vector<bool> drawn = DrawnLayers(*FMap, visibility);
    const auto picture = [&](int64_t target, int32_t origin) {
        return static_cast<double>(gfx::PictureOf(target, origin, view));
    };
    const TPictureArea visible{picture(0, view.OriginX), picture(0, view.OriginY),
                               picture(targetWidth - 1, view.OriginX) + 1, picture(targetHeight - 1, view.OriginY) + 1};
    const TEdges& reach = FSheets->Reach;
    // An anchor whose tiles can reach the area lies within it moved by the reach, a pixel more.
    const TPictureArea anchors{visible.Left - reach.Right - 1, visible.Top - reach.Bottom - 1,
                               visible.Right - reach.Left + 1, visible.Bottom - reach.Top + 1};
    auto* sdlCanvas = dynamic_cast<gfx::TSDLCanvas*>(&canvas);
    for (const TLayerPlan& plan : FLayers) {
        if (!drawn[plan.Index])
            continue;
        const uint32_t colour = OpacityColour(plan.Opacity);
        if ((colour >> 24) == 0)
            continue;
        TRendererChoices choices(*FMap, VariantFor(plan.Tint), colour);
        const TLayerWalk walk{*FGeometry, *FMap, FFrame.OriginX + plan.OffsetX, FFrame.OriginY + plan.OffsetY, anchors};
        for (const TCellGrid& grid : plan.Grids) {
            const auto draw = [&](auto& target) {
                switch (FMap->Orientation()) {
                case TMapOrientation::moOrthogonal:
                    WalkOrthogonal(target, choices, grid, walk);
                    break;
                case TMapOrientation::moIsometric:
                    WalkIsometric(target, choices, grid, walk);
                    break;
                case TMapOrientation::moStaggered:
                case TMapOrientation::moHexagonal:
                    WalkStaggered(target, choices, grid, walk);
                    break;
                }
            };
            if (sdlCanvas)
                draw(*sdlCanvas);
            else
                draw(canvas);
        }
    }
}

std::optional<TCellPosition> TTiledRenderer::CellUnder(std::size_t layer, int64_t x, int64_t y) const
{
    const std::vector<TLayer>& layers = FMap->Layers();
    if (layer >= layers.size() || !IsTileLayer(layers[layer]))
        return std::nullopt;
    const TInherited inherited = InheritedOf(layers, layer);
    return FGeometry->CellAt(x - FFrame.OriginX - inherited.OffsetX, y - FFrame.OriginY - inherited.OffsetY);
}

std::optional<TPixelPoint> TTiledRenderer::AnchorOf(std::size_t layer, int64_t column, int64_t row) const
{
    const std::vector<TLayer>& layers = FMap->Layers();
    if (layer >= layers.size() || !IsTileLayer(layers[layer]))
        return std::nullopt;
    const TInherited inherited = InheritedOf(layers, layer);
    const TPixelPoint a = FGeometry->Anchor(column, row);
    return TPixelPoint{a.X + FFrame.OriginX + inherited.OffsetX, a.Y + FFrame.OriginY + inherited.OffsetY};
}

} // namespace tiled
