#include "render/TiledRenderer.hpp"

#include "render/CellWalk.hpp"
#include "render/ImageLayers.hpp"
#include "render/LayerRules.hpp"
#include "render/TileEdges.hpp"
#include "render/TileObjects.hpp"
#include "render/TileSheet.hpp"
#include "render/TileTables.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/QtRaster.hpp"
#include "gfx/SDLCanvas.hpp"
#include "tiled/Errors.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace tiled {

namespace {

// A table of 16 MiB at most a tileset, whatever sizes a file states; tiles beyond it are not drawn.
constexpr int64_t MaxTableTiles = int64_t{1} << 16;
// Infinite layers are laid out on one grid over all their chunks while it holds no more cells
// than this (64 MiB), so that cells are drawn in the editor's order across chunks; beyond it each
// chunk is drawn on its own, in the order of their rows and columns.
constexpr int64_t MaxJoinedCells = int64_t{1} << 24;

double Floor(double v)
{
    return std::floor(v);
}

} // namespace

// The mark drawn for a cell whose tile has no image, and the colours of its parts for one layer.
struct TTiledRenderer::TMarkerDraw {
    const TMissingTileMarker* Marker = nullptr;
    const gfx::TAtlasImage* Image = nullptr;
    uint32_t FillColour = 0;
    uint32_t LineColour = 0;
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
    // Whether some cell shows a tile that has no image.
    bool MayDrawMissing = false;
};

namespace {

using TPlacedTile = TTiledRenderer::TPlacedTile;
using TVariant = TTiledRenderer::TVariant;

struct TRendererFast {
    uint32_t ToLocal = 0;
    uint32_t Count = 0;
    const TPlacedTile* Table = nullptr;
};

// The mark for a missing tile: its fill, then its lines, each a solid colour through its coverage.
template <typename Canvas>
[[gnu::noinline]] void DrawMarker(Canvas& canvas, const TTiledRenderer::TMarkerDraw& m, float x, float y)
{
    if (!m.Marker || !m.Image)
        return;
    const TMissingTileMarker& marker = *m.Marker;
    const float top = y - static_cast<float>(marker.Height);
    const auto part = [&](const TIntRect& source, const TIntRect& place, uint32_t colour) {
        if (place.Width <= 0 || place.Height <= 0)
            return;
        canvas.UseImagePx(m.Image, gfx::TQuad::FromRect(source.Left, source.Top, source.Width, source.Height), 0);
        canvas.TexQuad(gfx::TQuad::FromLTWH(x + static_cast<float>(place.Left), top + static_cast<float>(place.Top),
                                            static_cast<float>(place.Width), static_cast<float>(place.Height)),
                       gfx::TColorRect::Solid(colour), gfx::TBlendingEffect::QtSolid);
    };
    part(marker.Fill.Source, marker.Fill.Place, m.FillColour);
    for (const TMissingTileMarker::TPiece& line : marker.Lines)
        part(line.Source, line.Place, m.LineColour);
}

template <typename Canvas>
void DrawTile(Canvas& canvas, uint32_t colour, const TPlacedTile& e, float x, float y)
{
    canvas.UseImagePx(e.Image, gfx::TQuad::FromLTRB(e.Source.Left, e.Source.Top, e.Source.Right, e.Source.Bottom), 0);
    canvas.TexQuad(gfx::TQuad::FromLTRB(x + e.Quad.Left, y + e.Quad.Top, x + e.Quad.Right, y + e.Quad.Bottom),
                   gfx::TColorRect::Solid(colour), gfx::TBlendingEffect::QtPixmap);
}

// The editor gathers the cells of a layer that show one tile, one after the other, and draws them
// together when another tile comes (or the layer ends), but draws a missing tile's mark at once: the
// mark lies beneath the run of cells before it that show the same tile (observed with
// tmxrasterizer: tile A, tile B, mark gives A, mark, B; A, A, mark gives mark, A, A). Layers with
// missing tiles are drawn so.
struct TTileRun {
    struct TCell {
        float X, Y;
        TPlacedTile Tile;
    };
    std::vector<TCell> Cells;
    uint32_t Key = 0;

    template <typename Canvas>
    void Draw(Canvas& canvas, uint32_t colour)
    {
        for (const TCell& c : Cells)
            DrawTile(canvas, colour, c.Tile, c.X, c.Y);
        Cells.clear();
    }
};

TPlacedTile EntryOf(const TTileset& tileset, const TTiledMap& map, const TTileSheet& sheet, const gfx::TAtlasImage* image,
                    uint32_t key, int64_t local, uint32_t turning, const std::optional<TIntRect>& rect);

// The renderer's choices for the shared walk: an entry holds its image and its quad from the
// cell's anchor (no image: the tile is missing); three bits turn a tile; every quad is drawn with
// the layer's opacity.
class TRendererChoices {
public:
    using TFast = TRendererFast;
    struct TRow {
        uint32_t Colour;
        const TTiledRenderer::TMarkerDraw* Marker;
        // Where the layer may draw missing tiles: the run the next tiles join.
        TTileRun* Run;
        TAnimationMoment* Moment;
    };
    static constexpr uint32_t Turnings = EditorTurnings;
    static constexpr int FlagShift = EditorFlagShift;
    static constexpr uint32_t IndexMask = EditorGIDMask;

    TRendererChoices(const TTiledMap& map, const TVariant& variant, uint32_t colour,
                     const TTiledRenderer::TMarkerDraw& marker, TTileRun* run, TAnimationMoment& moment)
        : FMap(map), FVariant(variant), FRow{colour, &marker, run, &moment}
    {
    }
    TFast Fast() const { return FFast; }
    TRow Row() const { return FRow; }

    [[gnu::noinline]] std::optional<TPlacedTile> Other(uint32_t cell)
    {
        const uint32_t gid = cell & EditorGIDMask;
        if (gid == 0)
            return std::nullopt;
        if (!FOwner.Contains(gid))
            Switch(gid);
        const uint32_t local = gid - FFirst;
        if (!FOwner.Tileset)
            return std::nullopt;
        if (local >= FTableTiles) {
            if (local >= FTileCount)
                return TPlacedTile{};
            const TTileSheet& sheet = *FVariant.Sheets[FIndex];
            return EntryOf(*FOwner.Tileset, FMap, sheet, FVariant.Images[FIndex].get(), FVariant.FirstKeys[FIndex] + local,
                           local, cell >> FlagShift, TileRectOf(sheet, *FOwner.Tileset, local));
        }
        return FTable[local * Turnings + (cell >> FlagShift)];
    }

    // An animated tile, whose entry has no image, is drawn by its frame, out of the common turn; a
    // frame without an image is missing.
    template <typename Canvas>
    static void Draw(Canvas& canvas, const TRow& row, const TFast& fast, const TPlacedTile& e, float x, float, float y)
    {
        if (!row.Run) [[likely]] {
            if (!e.Image) [[unlikely]]
                return DrawOther(canvas, row, fast, e, x, y);
            return DrawTile(canvas, row.Colour, e, x, y);
        }
        JoinRun(canvas, row, e, x, y);
    }

private:
    template <typename Canvas>
    [[gnu::noinline]] static void DrawOther(Canvas& canvas, const TRow& row, const TFast&, const TPlacedTile& e, float x,
                                            float y)
    {
        const TPlacedTile* shown = e.Animation ? &e.Animation->At(row.Moment->Time) : nullptr;
        if (e.Animation)
            row.Moment->Animated = true;
        if (shown && shown->Image)
            return DrawTile(canvas, row.Colour, *shown, x, y);
        DrawMarker(canvas, *row.Marker, x, y);
    }

    template <typename Canvas>
    [[gnu::noinline]] static void JoinRun(Canvas& canvas, const TRow& row, const TPlacedTile& entry, float x, float y)
    {
        TTileRun& run = *row.Run;
        if (entry.Animation)
            row.Moment->Animated = true;
        const TPlacedTile& e = entry.Animation ? entry.Animation->At(row.Moment->Time) : entry;
        if (!e.Image)
            return DrawMarker(canvas, *row.Marker, x, y);
        if (e.Key != run.Key)
            run.Draw(canvas, row.Colour);
        run.Key = e.Key;
        run.Cells.push_back({x, y, e});
    }

    void Switch(uint32_t gid)
    {
        FOwner = FMap.GIDToTilesetRange(gid);
        FFast = {};
        FTable = nullptr;
        FTableTiles = 0;
        FTileCount = 0;
        if (!FOwner.Tileset)
            return;
        const auto index = static_cast<std::size_t>(FOwner.Tileset - FMap.Tilesets().data());
        FFirst = static_cast<uint32_t>(FOwner.Tileset->FirstGID);
        if (index >= FVariant.Tables.size())
            return;
        FIndex = index;
        const std::vector<TPlacedTile>& table = FVariant.Tables[index];
        FTileCount = static_cast<uint64_t>(std::max<int64_t>(FVariant.TileCounts[index], 0));
        FTable = table.data();
        FTableTiles = static_cast<uint32_t>(table.size() / Turnings);
        const int64_t first = FOwner.Tileset->FirstGID;
        if (first < 1 || FOwner.Low > first)
            return;
        // Every gid the tileset does not own is past the count.
        const int64_t count = std::min({int64_t{FTableTiles}, FOwner.High - first, int64_t{EditorGIDMask} + 1 - first});
        FFast = {0u - static_cast<uint32_t>(first), static_cast<uint32_t>(std::max<int64_t>(count, 0)), FTable};
    }

    const TTiledMap& FMap;
    const TVariant& FVariant;
    TRow FRow;
    TFast FFast;
    TGIDRange FOwner;
    uint32_t FFirst = 0;
    std::size_t FIndex = 0;
    const TPlacedTile* FTable = nullptr;
    uint32_t FTableTiles = 0;
    uint64_t FTileCount = 0;
};

// The quad of a tile `w` x `h` texels from its anchor: drawn at its own size, or at the grid's
// where the tileset says so (stretched, or scaled to fit and centred in the cell), from the
// tileset's tile offset. A tile turned about the diagonal is `h` wide and `w` tall with its
// bottom-left corner in the same place: the editor turns it a quarter about its centre and moves
// it by the difference of its sides on both axes (observed with a 24 x 32 tile).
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
    return {static_cast<float>(left), static_cast<float>(bottom - dw), static_cast<float>(left + dh),
            static_cast<float>(bottom)};
}

// A tileset's table: every tile's sixteen turnings as a cell's top bits give them. Turned about the
// diagonal first (drawn from the sheet's diagonal copy), then mirrored and flipped; on a hexagonal
// map turned by 60 or 120 degrees instead (drawn from the sheet's turned pieces), and by 180 as a
// mirror and a flip; elsewhere bit 28 changes nothing. Without a diagonal copy or a turned piece the
// tile is drawn unturned. And how many tiles the editor finds (TileCountOf).
struct TTable {
    std::vector<TPlacedTile> Entries;
    int64_t TileCount = 0;
};

// Tile `local`'s entry for one turning (`rect` is its rectangle, TileRectOf's).
TPlacedTile EntryOf(const TTileset& tileset, const TTiledMap& map, const TTileSheet& sheet, const gfx::TAtlasImage* image,
                    uint32_t key, int64_t local, uint32_t turning, const std::optional<TIntRect>& rect)
{
    TPlacedTile entry;
    entry.Key = key;
    if (!rect)
        return entry;
    entry.Image = image;
    const bool hexagonal = map.Orientation() == TMapOrientation::moHexagonal;
    bool flip = (turning & TurnFlip) != 0, mirror = (turning & TurnMirror) != 0;
    uint32_t hexTurn = hexagonal ? turning & (Turn120 | TurnDiagonal) : 0;
    if (hexTurn == (Turn120 | TurnDiagonal)) {
        flip = !flip;
        mirror = !mirror;
        hexTurn = 0;
    }
    if (hexTurn) {
        const auto turned = std::lower_bound(sheet.Turned.begin(), sheet.Turned.end(), std::pair{local, turning},
                                             [](const TTileSheet::TTurned& t, const std::pair<int64_t, uint32_t>& p) {
                                                 return std::pair{t.Local, t.Turning} < p;
                                             });
        if (turned != sheet.Turned.end() && turned->Local == local && turned->Turning == turning) {
            const TIntRect& r = turned->Source;
            const TIntRect& at = turned->Place;
            entry.Source = {static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Left + r.Width),
                            static_cast<float>(r.Top + r.Height)};
            entry.Quad = {static_cast<float>(at.Left), static_cast<float>(at.Top), static_cast<float>(at.Left + at.Width),
                          static_cast<float>(at.Top + at.Height)};
            return entry;
        }
    }
    const bool diagonal = !hexagonal && (turning & TurnDiagonal) != 0 && sheet.TransposedLeft > 0;
    const TIntRect r = diagonal ? TIntRect{sheet.TransposedLeft + rect->Top, rect->Left, rect->Height, rect->Width} : *rect;
    entry.Source = {static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Left + r.Width),
                    static_cast<float>(r.Top + r.Height)};
    if (flip)
        std::swap(entry.Source.Top, entry.Source.Bottom);
    if (mirror)
        std::swap(entry.Source.Left, entry.Source.Right);
    entry.Quad = QuadOf(tileset, map, rect->Width, rect->Height, diagonal);
    return entry;
}

TTable TableOf(const TTileset& tileset, const TTiledMap& map, const TTileSheet& sheet, const gfx::TAtlasImage* image,
               uint32_t firstKey)
{
    TTable table;
    if (sheet.Picture.Empty() || !image)
        return table;
    table.TileCount = TileCountOf(sheet, tileset);
    int64_t count = std::min(table.TileCount, MaxTableTiles);
    // A collection's table ends with its last tile below that.
    if (!sheet.CollectionTiles.empty()) {
        const auto past = std::lower_bound(sheet.CollectionTiles.begin(), sheet.CollectionTiles.end(), count,
                                           [](const TTileSheet::TCollectionTile& t, int64_t id) { return t.Id < id; });
        count = past == sheet.CollectionTiles.begin() ? 0 : std::prev(past)->Id + 1;
    }
    std::vector<TPlacedTile>& entries = table.Entries;
    entries.reserve(static_cast<std::size_t>(count) * EditorTurnings);
    for (int64_t local = 0; local < count; ++local) {
        const std::optional<TIntRect> rect = TileRectOf(sheet, tileset, local);
        for (uint32_t turning = 0; turning < EditorTurnings; ++turning)
            entries.push_back(EntryOf(tileset, map, sheet, image, firstKey + static_cast<uint32_t>(local), local, turning, rect));
    }
    return table;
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
    FObjectGroups.reset();
    FImageLayers.reset();
    FVariants.clear();
}

void TTiledRenderer::LoadFromFile(const std::string& fileName, TMapFormat format, const std::string& assetRoot)
{
    auto map = std::make_unique<TTiledMap>();
    try {
        LoadMap(*map, fileName, format);
    } catch (...) {
        FObjectGroups.reset();
        FImageLayers.reset();
        FVariants.clear();
        FLayers.clear();
        FUnreadable.clear();
        FMap = std::move(map);
        FGeometry = std::make_unique<TGridGeometry>(*FMap);
        FFrame = {};
        throw;
    }
    Load(std::move(map), assetRoot);
}

void TTiledRenderer::Load(std::unique_ptr<TTiledMap> map, const std::string& assetRoot)
{
    FObjectGroups.reset();
    FImageLayers.reset();
    FVariants.clear();
    FLayers.clear();
    FUnreadable.clear();
    FSheets = std::make_unique<TSheets>();
    FMap = map ? std::move(map) : std::make_unique<TTiledMap>();
    FGeometry = std::make_unique<TGridGeometry>(*FMap);
    FFrame = PictureFrameOf(*FMap);
    LoadSheets(assetRoot);
    PlanLayers();
    FImageLayers = std::make_unique<TImageLayers>(FDevice, *FMap, FFrame, assetRoot);
    FObjectGroups = std::make_unique<TObjectGroups>(FDevice, *FMap, FFrame, *FSheets, FVariants);
    FAnimated = std::any_of(FMap->Tilesets().begin(), FMap->Tilesets().end(), [](const TTileset& t) {
        return std::any_of(t.Tiles.begin(), t.Tiles.end(), [](const TTile& tile) { return !tile.Animation.empty(); });
    });
}

namespace {

// The editor keeps an infinite layer's cells in blocks of 16 x 16, aligned to multiples of 16,
// made where a cell holds a tile; the map's picture covers the blocks of every tile layer, shown or
// not (observed with tmxrasterizer: a layer whose chunks are 4 x 4 cells is drawn on 16 x 16).
constexpr int64_t EditorChunk = 16;

struct TBlockBounds {
    int64_t Left = INT64_MAX, Top = INT64_MAX, Right = INT64_MIN, Bottom = INT64_MIN;
    bool Empty() const { return Left > Right; }
};

void AddEditorChunks(const TLayer& layer, TBlockBounds& blocks)
{
    for (const TChunk& c : layer.Data.Chunks) {
        if (c.Width <= 0 || c.Height <= 0)
            continue;
        const std::size_t have = std::min(c.Data.size(), static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.Height));
        for (std::size_t i = 0; i < have; ++i) {
            if ((static_cast<uint32_t>(c.Data[i]) & EditorGIDMask) == 0)
                continue;
            const int64_t x = gfx::FloorDiv(c.X + static_cast<int64_t>(i % static_cast<std::size_t>(c.Width)), EditorChunk);
            const int64_t y = gfx::FloorDiv(c.Y + static_cast<int64_t>(i / static_cast<std::size_t>(c.Width)), EditorChunk);
            blocks.Left = std::min(blocks.Left, x);
            blocks.Right = std::max(blocks.Right, x);
            blocks.Top = std::min(blocks.Top, y);
            blocks.Bottom = std::max(blocks.Bottom, y);
        }
    }
}

} // namespace

TPictureFrame PictureFrameOf(const TTiledMap& map)
{
    const TGridGeometry geometry(map);
    const std::vector<TLayer>& layers = map.Layers();
    int64_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    TPixelRect bounds;
    TBlockBounds blocks;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // A group draws nothing of its own: its offsets count in what it holds (observed: a group
        // moved up by 3 whose layer moves down by 4 adds no rows).
        if (layers[i].LayerType == TLayerType::ltGroup)
            continue;
        const TInherited inherited = InheritedOf(layers, i);
        // Fractional offsets round the margins up (observed: an offset of -64.1731 adds 65 rows).
        marginLeft = std::max(marginLeft, static_cast<int64_t>(std::ceil(-inherited.ExactX)));
        marginTop = std::max(marginTop, static_cast<int64_t>(std::ceil(-inherited.ExactY)));
        marginRight = std::max(marginRight, static_cast<int64_t>(std::ceil(inherited.ExactX)));
        marginBottom = std::max(marginBottom, static_cast<int64_t>(std::ceil(inherited.ExactY)));
        if (map.Infinite() && IsTileLayer(layers[i]))
            AddEditorChunks(layers[i], blocks);
    }
    if (!map.Infinite())
        bounds = geometry.BoundsOfCells(0, 0, std::max(map.Width(), 0), std::max(map.Height(), 0));
    else if (!blocks.Empty())
        bounds = geometry.BoundsOfCells(blocks.Left * EditorChunk, blocks.Top * EditorChunk,
                                        (blocks.Right - blocks.Left + 1) * EditorChunk,
                                        (blocks.Bottom - blocks.Top + 1) * EditorChunk);
    // The editor's picture of an infinite isometric map starts further left by the x of the cells'
    // origin, the map's height in half tiles, as if the blocks were laid out without it (observed:
    // 160 pixels for a map 10 cells high of 32-pixel tiles).
    if (map.Infinite() && map.Orientation() == TMapOrientation::moIsometric)
        bounds.Left -= int64_t{map.Height()} * map.TileWidth() / 2;
    return {bounds.Width + marginLeft + marginRight, bounds.Height + marginTop + marginBottom,
            marginLeft - bounds.Left, marginTop - bounds.Top};
}

namespace {

// Every cell of the map's tile layers.
template <typename Visit>
void ForEachCell(const TTiledMap& map, Visit visit)
{
    for (const TLayer& layer : map.Layers()) {
        if (!IsTileLayer(layer))
            continue;
        for (const int32_t c : layer.Data.Data)
            visit(static_cast<uint32_t>(c));
        for (const TChunk& chunk : layer.Data.Chunks)
            for (const int32_t c : chunk.Data)
                visit(static_cast<uint32_t>(c));
    }
}

} // namespace

// The diagonal copy is made for every tileset when some cell of a tile layer turns a tile about the
// diagonal, on maps other than hexagonal ones; there the tiles that cells turn by 60 or 120
// degrees are made, each once.
void TTiledRenderer::LoadSheets(const std::string& assetRoot)
{
    const std::vector<TTileset>& tilesets = FMap->Tilesets();
    const bool hexagonal = FMap->Orientation() == TMapOrientation::moHexagonal;
    bool diagonal = false;
    std::vector<std::vector<std::pair<int64_t, uint32_t>>> turned(tilesets.size());
    TGIDRange owner;
    ForEachCell(*FMap, [&](uint32_t cell) {
        if (!hexagonal) {
            diagonal = diagonal || (cell & DiagonalBit) != 0;
            return;
        }
        const uint32_t turning = cell >> EditorFlagShift;
        const uint32_t hexTurn = turning & (Turn120 | TurnDiagonal);
        const uint32_t gid = cell & EditorGIDMask;
        if (hexTurn == 0 || hexTurn == (Turn120 | TurnDiagonal) || gid == 0)
            return;
        if (!owner.Contains(gid))
            owner = FMap->GIDToTilesetRange(gid);
        if (owner.Tileset)
            turned[static_cast<std::size_t>(owner.Tileset - tilesets.data())].push_back({gid - owner.Tileset->FirstGID, turning});
    });
    TEdges& reach = FSheets->Reach;
    for (std::size_t t = 0; t < tilesets.size(); ++t) {
        const TTileset& tileset = tilesets[t];
        std::vector<std::string> unreadable;
        TTileSheet sheet = LoadTileSheet(tileset, assetRoot, FMap->SourceRoot(), unreadable);
        for (std::string& source : unreadable)
            FUnreadable.push_back({tileset.Name, std::move(source)});
        if (diagonal)
            AddTransposedCopy(sheet);
        AddTurnedPieces(sheet, tileset, std::move(turned[t]));
        for (const TTileSheet::TTurned& piece : sheet.Turned) {
            reach.Left = std::min(reach.Left, static_cast<float>(piece.Place.Left));
            reach.Top = std::min(reach.Top, static_cast<float>(piece.Place.Top));
            reach.Right = std::max(reach.Right, static_cast<float>(piece.Place.Left + piece.Place.Width));
            reach.Bottom = std::max(reach.Bottom, static_cast<float>(piece.Place.Top + piece.Place.Height));
        }
        int32_t largestW = tileset.TileWidth, largestH = tileset.TileHeight;
        for (const TTileSheet::TCollectionTile& t : sheet.CollectionTiles) {
            largestW = std::max(largestW, t.Rect.Width);
            largestH = std::max(largestH, t.Rect.Height);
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
    // A missing tile's mark covers the grid cell above its anchor.
    reach.Left = std::min(reach.Left, 0.0f);
    reach.Top = std::min(reach.Top, -static_cast<float>(FMap->TileHeight()));
    reach.Right = std::max(reach.Right, static_cast<float>(FMap->TileWidth()));
    reach.Bottom = std::max(reach.Bottom, 0.0f);
    FMarker = MissingTileMarker(FMap->TileWidth(), FMap->TileHeight());
    FMarkerImage = std::make_unique<gfx::TAtlasImage>(FDevice, true);
    if (!FMarker.Picture.Empty())
        FMarkerImage->LoadFromPicture(FMarker.Picture);
}

namespace {

// Whether a cell of the layer shows a tile the editor has no image for.
bool DrawsMissingTiles(const TTiledRenderer::TLayerPlan& plan, const TTiledMap& map, const TVariant& variant)
{
    TGIDRange owner;
    for (const TTiledRenderer::TCellGrid& grid : plan.Grids) {
        const int32_t* cells = grid.Cells;
        const auto count = static_cast<std::size_t>(grid.Width * grid.Height);
        for (std::size_t i = 0; i < count; ++i) {
            const uint32_t gid = static_cast<uint32_t>(cells[i]) & EditorGIDMask;
            if (gid == 0)
                continue;
            if (!owner.Contains(gid))
                owner = map.GIDToTilesetRange(gid);
            if (!owner.Tileset)
                continue;
            const auto t = static_cast<std::size_t>(owner.Tileset - map.Tilesets().data());
            const int64_t local = int64_t{gid} - owner.Tileset->FirstGID;
            const std::vector<TPlacedTile>& table = variant.Tables[t];
            if (local >= variant.TileCounts[t])
                return true;
            if (local < static_cast<int64_t>(table.size() / EditorTurnings)) {
                const TPlacedTile& entry = table[static_cast<std::size_t>(local) * EditorTurnings];
                if (!entry.Image && !entry.Animation)
                    return true;
            } else if (!TileRectOf(*variant.Sheets[t], *owner.Tileset, local)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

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
    // A variant for every tint of a tile layer or of an object group's tiles.
    std::vector<uint32_t> tints = TObjectGroups::TintsOf(*FMap);
    for (const TLayerPlan& plan : FLayers)
        tints.push_back(plan.Tint);
    for (const uint32_t tint : tints) {
        if (FVariants.contains(tint))
            continue;
        auto variant = std::make_unique<TVariant>();
        const std::vector<TTileset>& tilesets = FMap->Tilesets();
        uint32_t firstKey = 0;
        for (std::size_t t = 0; t < tilesets.size(); ++t) {
            const TTileSheet& sheet = FSheets->Sheets[t];
            auto image = std::make_unique<gfx::TAtlasImage>(FDevice, true);
            bool loaded = false;
            if (!sheet.Picture.Empty()) {
                ReadNamingMemoryFailure(tilesets[t].Name, [&] {
                    loaded = tint == Untinted ? image->LoadFromPicture(sheet.Picture)
                                              : image->LoadFromPicture(Tinted(sheet.Picture, tint));
                });
            }
            TTable table = TableOf(tilesets[t], *FMap, sheet, loaded ? image.get() : nullptr, firstKey);
            variant->FirstKeys.push_back(firstKey);
            firstKey += static_cast<uint32_t>(table.TileCount);
            AnimateTable(tilesets[t], table.Entries, variant->Animations);
            variant->Tables.push_back(std::move(table.Entries));
            variant->TileCounts.push_back(table.TileCount);
            variant->Sheets.push_back(&sheet);
            variant->Images.push_back(std::move(image));
        }
        FVariants.emplace(tint, std::move(variant));
    }
    for (TLayerPlan& plan : FLayers)
        plan.MayDrawMissing = DrawsMissingTiles(plan, *FMap, VariantFor(plan.Tint));
}

const TTiledRenderer::TVariant& TTiledRenderer::VariantFor(uint32_t tint) const
{
    return *FVariants.at(tint);
}

bool TTiledRenderer::Render(gfx::TCustomCanvas& canvas, const gfx::TView& view, int32_t targetWidth,
                            int32_t targetHeight, const TLayerVisibility& visibility, const TDrawChoices& choices) const
{
    // The picture is cut to its frame, as the editor's exported picture is.
    gfx::TView clipped = view;
    clipped.ClipWidth = static_cast<int32_t>(std::clamp<int64_t>(FFrame.Width, 1, INT32_MAX));
    clipped.ClipHeight = static_cast<int32_t>(std::clamp<int64_t>(FFrame.Height, 1, INT32_MAX));
    canvas.SetView(clipped);
    if (!FMap->Active() || !view.IsValid() || targetWidth <= 0 || targetHeight <= 0)
        return false;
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
    TAnimationMoment moment{std::max<int64_t>(choices.Time, 0), false};
    const auto drawTiles = [&](const TLayerPlan& plan) {
        const uint32_t colour = OpacityColour(plan.Opacity);
        if ((colour >> 24) == 0)
            return;
        const auto opacity256 = static_cast<uint32_t>(std::clamp(plan.Opacity, 0.0, 1.0) * 256);
        const TMarkerDraw marker{&FMarker, FMarkerImage.get(), MarkerFillColour(opacity256), MarkerLineColour(opacity256)};
        TTileRun run;
        TRendererChoices walked(*FMap, VariantFor(plan.Tint), colour, marker, plan.MayDrawMissing ? &run : nullptr, moment);
        const TLayerWalk walk{*FGeometry, *FMap, FFrame.OriginX + plan.OffsetX, FFrame.OriginY + plan.OffsetY, anchors};
        for (const TCellGrid& grid : plan.Grids) {
            const auto draw = [&](auto& target) {
                switch (FMap->Orientation()) {
                case TMapOrientation::moOrthogonal:
                    WalkOrthogonal(target, walked, grid, walk);
                    break;
                case TMapOrientation::moIsometric:
                    WalkIsometric(target, walked, grid, walk);
                    break;
                case TMapOrientation::moStaggered:
                case TMapOrientation::moHexagonal:
                    WalkStaggered(target, walked, grid, walk);
                    break;
                }
            };
            if (sdlCanvas)
                draw(*sdlCanvas);
            else
                draw(canvas);
        }
        run.Draw(canvas, colour);
    };
    // The layers in the map's order: tile layers by their plans, which follow that order too.
    const std::vector<TLayer>& layers = FMap->Layers();
    auto plan = FLayers.begin();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const bool tiles = plan != FLayers.end() && plan->Index == i;
        if (!drawn[i]) {
            plan += tiles;
            continue;
        }
        if (tiles)
            drawTiles(*plan++);
        else if (layers[i].LayerType == TLayerType::ltImageLayer)
            FImageLayers->Draw(canvas, i, visible);
        else if (layers[i].LayerType == TLayerType::ltObjectGroup && sdlCanvas)
            FObjectGroups->Draw(*sdlCanvas, i, visible, moment, choices.Shapes);
        else if (layers[i].LayerType == TLayerType::ltObjectGroup)
            FObjectGroups->Draw(canvas, i, visible, moment, choices.Shapes);
    }
    return moment.Animated;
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
