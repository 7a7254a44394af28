#include "render/Control.hpp"

#include "render/CellWalk.hpp"
#include "render/LayerVisibility.hpp"
#include "render/TileEdges.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/SDLCanvas.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace tiled {

namespace {

// Integers up to this size are exact in a float, and so are their sums that stay within it.
constexpr int64_t ExactInFloat = int64_t{1} << 24;

void CompleteTileCounts(TTileset& tileset)
{
    if (tileset.Columns == 0)
        tileset.Columns = TilesThatFit(tileset.Image.Width, tileset.TileWidth, tileset.Margin, tileset.Spacing);
    if (tileset.TileCount == 0) {
        const int64_t rows = TilesThatFit(tileset.Image.Height, tileset.TileHeight, tileset.Margin, tileset.Spacing);
        tileset.TileCount = static_cast<int32_t>(rows * tileset.Columns);
    }
}

// An image that cannot be opened or decoded only leaves its tiles undrawn, but one too large for
// the memory there is fails the load, as a map too large would.
bool LoadImageFile(gfx::TAtlasImage& image, const std::string& fileName)
{
    bool loaded = false;
    ReadNamingMemoryFailure(fileName, [&] { loaded = image.LoadFromFile(fileName); });
    return loaded;
}

bool CanBeDrawn(const TTileset& tileset)
{
    return tileset.Columns > 0 && tileset.TileWidth > 0 && tileset.TileHeight > 0;
}

// What the tiles are drawn from: the map's tilesets, and for each its image and table of edges.
struct TTileSources {
    const TTiledMap& Map;
    const std::vector<std::unique_ptr<gfx::TAtlasImage>>& Images;
    const std::vector<std::vector<TEdges>>& Tables;
};

// A tileset's image and table of turned edges (four turnings to a tile, see TileEdgeTable), and the
// tiles drawn without being looked up: the gids FirstGID .. FirstGID + Count - 1, all of which the
// tileset serves, all in its table and all below 2^29. A cell's local index is its value plus
// ToLocal (0 - FirstGID, wrapped) in 29 bits: the flags fall away with the mask, and a gid below
// FirstGID wraps past Count.
struct TFastTiles {
    uint32_t ToLocal = 0;
    uint32_t Count = 0;
    const TEdges* Table = nullptr;
    const gfx::TAtlasImage* Image = nullptr;
};

// What drawing the tiles of one tileset takes.
struct TTileSource {
    TGIDRange Owner; // the gids it serves; empty at first, so the first tile looks its owner up
    TTileGeometry Geometry;
    bool Drawable = false; // false also when no tileset owns the gids
    TFastTiles Fast;
    // The local indices 0 .. TableCount - 1 are in Fast.Table.
    uint32_t TableCount = 0;

    // The edges of the cell's tile, which this source serves, turned as the cell says; none when they
    // do not fit 32 bits.
    std::optional<TEdges> EdgesOf(uint32_t cell) const
    {
        const uint32_t gid = cell & GIDMask;
        const uint32_t localIndex = gid - static_cast<uint32_t>(Geometry.FirstGID);
        if (localIndex < TableCount)
            return Fast.Table[localIndex * TurningsPerTile + (cell >> FlagShift)];
        TEdges edges;
        if (!CheckedEdges(Geometry, gid, edges))
            return std::nullopt;
        return Turned(edges, cell);
    }
};

TTileSource SourceOf(const TGIDRange& owner, const TTileSources& sources)
{
    TTileSource source;
    source.Owner = owner;
    if (!owner.Tileset || !CanBeDrawn(*owner.Tileset))
        return source;
    const auto index = static_cast<std::size_t>(owner.Tileset - sources.Map.Tilesets().data());
    source.Drawable = true;
    source.Fast.Image = index < sources.Images.size() ? sources.Images[index].get() : nullptr;
    source.Geometry = owner.Tileset->Geometry();
    if (index < sources.Tables.size()) {
        source.Fast.Table = sources.Tables[index].data();
        source.TableCount = static_cast<uint32_t>(sources.Tables[index].size() / TurningsPerTile);
    }
    // Only a tileset whose gids start at its own first gid, a gid, has fast tiles.
    const int64_t first = source.Geometry.FirstGID;
    if (first < 1 || owner.Low > first)
        return source;
    const int64_t count = std::min({int64_t{source.TableCount}, owner.High - first, int64_t{GIDMask} + 1 - first});
    source.Fast.ToLocal = 0u - static_cast<uint32_t>(first);
    source.Fast.Count = static_cast<uint32_t>(count);
    return source;
}

// Draws one tile: the rectangle with edges `e` in the tileset image into the cell from (x, y) to
// (cellRight, cellBottom).
template <typename Canvas>
inline void DrawTile(Canvas& canvas, const gfx::TAtlasImage* image, const TEdges& e, float x, float y,
                     float cellRight, float cellBottom)
{
    canvas.UseImagePx(image, gfx::TQuad::FromLTRB(e.Left, e.Top, e.Right, e.Bottom), 0);
    canvas.TexQuad(gfx::TQuad::FromLTRB(x, y, cellRight, cellBottom), gfx::TColorRect::Solid(gfx::ColorWhite),
                   gfx::TBlendingEffect::Normal);
}

// The edges of a cell outside the fast tiles, turned; none when the cell is empty or its tile is
// not drawn. Looks up the owner of the gid when `source` does not serve it.
[[gnu::noinline]] std::optional<TEdges> OtherCellEdges(uint32_t cell, TTileSource& source,
                                                       const TTileSources& sources)
{
    const uint32_t gid = cell & GIDMask;
    if (gid == 0)
        return std::nullopt;
    if (!source.Owner.Contains(gid))
        source = SourceOf(sources.Map.GIDToTilesetRange(gid), sources);
    if (!source.Drawable)
        return std::nullopt;
    return source.EdgesOf(cell);
}

// The map control's choices for the shared walk: a tile fills its cell, whatever its own size, and
// only the mirror and flip bits turn it (bit 29 is ignored). The cell's right edge is the next
// cell's x, its bottom edge the row's.
class TControlChoices {
public:
    using TFast = TFastTiles;
    struct TRow {
        float Bottom;
    };
    static constexpr uint32_t Turnings = TurningsPerTile;
    static constexpr int FlagShift = tiled::FlagShift;
    static constexpr uint32_t IndexMask = GIDMask;

    TControlChoices(TTileSource& source, const TTileSources& sources, float bottom)
        : FSource(source), FSources(sources), FRow{bottom}
    {
    }
    TFast Fast() const { return FSource.Fast; }
    TRow Row() const { return FRow; }
    std::optional<TEdges> Other(uint32_t cell) { return OtherCellEdges(cell, FSource, FSources); }
    template <typename Canvas>
    static void Draw(Canvas& canvas, const TRow& row, const TFast& fast, const TEdges& e, float x, float right, float y)
    {
        DrawTile(canvas, fast.Image, e, x, y, right, row.Bottom);
    }

private:
    TTileSource& FSource;
    const TTileSources& FSources;
    TRow FRow;
};

// The cells of a list, `width` to a row and at most `height` rows, the first at map column
// `firstColumn`, row `firstRow`, top row first. Cells a short list does not have are empty; cells
// beyond its grid are not drawn. Written once for any canvas; for the SDL canvas its per-quad calls
// are inline.
// The map cells [Left, Right) x [Top, Bottom) that can show on the target; all of them when none is
// set.
struct TCellWindow {
    // Beyond any cell of a list (whose positions are 32-bit numbers), with room to subtract one.
    static constexpr int64_t Unbounded = int64_t{1} << 40;
    int64_t Left = -Unbounded;
    int64_t Top = -Unbounded;
    int64_t Right = Unbounded;
    int64_t Bottom = Unbounded;
};

// Only the cells inside `window` are walked; where the positions of the list would wrap in 32 bits
// (a map that large) all of them are, as they would be drawn.
template <typename Canvas>
void DrawCells(Canvas& canvas, TTileSource& source, const TTileSources& sources, const std::vector<int32_t>& cells,
               std::size_t width, std::size_t height, int32_t firstColumn, int32_t firstRow, const TCellWindow& window)
{
    const int32_t tileWidth = sources.Map.TileWidth();
    const int32_t tileHeight = sources.Map.TileHeight();
    const std::size_t cellCount = std::min(cells.size(), width * height);
    // The positions wrap in 32 bits as the products of a map that large would.
    const uint32_t firstLeft = static_cast<uint32_t>(firstColumn) * static_cast<uint32_t>(tileWidth);
    const int64_t exactLeft = int64_t{firstColumn} * tileWidth;
    const int64_t exactEnd = exactLeft + static_cast<int64_t>(std::min(width, cellCount)) * tileWidth;
    const bool addInFloats = std::max(std::abs(exactLeft), std::abs(exactEnd)) <= ExactInFloat;
    const auto cellHeight = static_cast<float>(tileHeight);
    if (width == 0)
        return;
    const std::size_t rows = (cellCount + width - 1) / width;
    // The rows and columns of the list inside the window.
    std::size_t firstRowShown = 0;
    std::size_t endRow = rows;
    std::size_t firstColumnShown = 0;
    std::size_t endColumn = width;
    const int64_t exactTop = int64_t{firstRow} * tileHeight;
    const int64_t exactBottom = exactTop + static_cast<int64_t>(rows) * tileHeight;
    const auto inInt32 = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (inInt32(exactLeft) && inInt32(exactEnd) && inInt32(exactTop) && inInt32(exactBottom)) {
        const auto clamp = [](int64_t v, std::size_t end) {
            return static_cast<std::size_t>(std::clamp<int64_t>(v, 0, static_cast<int64_t>(end)));
        };
        firstRowShown = clamp(window.Top - firstRow, rows);
        endRow = std::max(firstRowShown, clamp(window.Bottom - firstRow, rows));
        firstColumnShown = clamp(window.Left - firstColumn, width);
        endColumn = std::max(firstColumnShown, clamp(window.Right - firstColumn, width));
    }
    const uint32_t runLeft =
        firstLeft + static_cast<uint32_t>(firstColumnShown) * static_cast<uint32_t>(tileWidth);
    uint32_t top = static_cast<uint32_t>(firstRow) * static_cast<uint32_t>(tileHeight) +
                   static_cast<uint32_t>(firstRowShown) * static_cast<uint32_t>(tileHeight);
    for (std::size_t row = firstRowShown; row < endRow; ++row, top += static_cast<uint32_t>(tileHeight)) {
        const std::size_t rowLength = std::min(std::min(width, cellCount - row * width), endColumn);
        if (rowLength <= firstColumnShown)
            continue;
        const int32_t* rowCells = cells.data() + row * width + firstColumnShown;
        const std::size_t count = rowLength - firstColumnShown;
        const auto y = static_cast<float>(static_cast<int32_t>(top));
        const float bottom = y + cellHeight;
        TControlChoices choices(source, sources, bottom);
        if (addInFloats)
            WalkCells<TControlChoices, true>(canvas, choices, rowCells, 1, count, runLeft, tileWidth, y);
        else
            WalkCells<TControlChoices, false>(canvas, choices, rowCells, 1, count, runLeft, tileWidth, y);
    }
}

// The layer's cells on the map's grid, then those of each of its chunks at their own place.
template <typename Canvas>
void DrawLayer(Canvas& canvas, const TTileSources& sources, const TLayer& layer, const TCellWindow& window)
{
    const auto width = static_cast<std::size_t>(std::max(sources.Map.Width(), 0));
    const auto height = static_cast<std::size_t>(std::max(sources.Map.Height(), 0));
    TTileSource source;
    DrawCells(canvas, source, sources, layer.Data.Data, width, height, 0, 0, window);
    for (const TChunk& chunk : layer.Data.Chunks)
        DrawCells(canvas, source, sources, chunk.Data, static_cast<std::size_t>(std::max(chunk.Width, 0)),
                  static_cast<std::size_t>(std::max(chunk.Height, 0)), chunk.X, chunk.Y, window);
}

template <typename Canvas>
void DrawTileLayers(Canvas& canvas, const TTileSources& sources, const TLayerVisibility& visibility,
                    const TCellWindow& window)
{
    const std::vector<TLayer>& layers = sources.Map.Layers();
    const std::vector<bool> drawn = DrawnLayers(sources.Map, visibility);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].LayerType != TLayerType::ltLayer || !drawn[i])
            continue;
        DrawLayer(canvas, sources, layers[i], window);
    }
}

// A tile fills its cell exactly, so the cells that can show are those holding a map pixel that some
// target pixel shows: from the one under the target's first pixel to the one under its last.
TCellWindow WindowOf(const gfx::TView& view, int32_t targetWidth, int32_t targetHeight, int32_t tileWidth,
                     int32_t tileHeight)
{
    TCellWindow window;
    if (targetWidth <= 0 || targetHeight <= 0 || tileWidth <= 0 || tileHeight <= 0 || !view.IsValid())
        return window;
    window.Left = gfx::FloorDiv(gfx::PictureOf(0, view.OriginX, view), tileWidth);
    window.Right = gfx::FloorDiv(gfx::PictureOf(targetWidth - 1, view.OriginX, view), tileWidth) + 1;
    window.Top = gfx::FloorDiv(gfx::PictureOf(0, view.OriginY, view), tileHeight);
    window.Bottom = gfx::FloorDiv(gfx::PictureOf(targetHeight - 1, view.OriginY, view), tileHeight) + 1;
    return window;
}

} // namespace

TTiledMapControl::TTiledMapControl(gfx::TCustomDevice& device, gfx::TCustomCanvas& canvas)
    : FDevice(device), FCanvas(canvas), FTiledMap(std::make_unique<TTiledMap>())
{
}

TTiledMapControl::~TTiledMapControl()
{
    FTiledMap.reset();
    FImages.clear();
}

void TTiledMapControl::AssetRoot(const std::string& root)
{
    FAssetRoot = !root.empty() && root.back() == '\\' ? root : root + '\\';
}

void TTiledMapControl::LoadFromFile(const std::string& fileName)
{
    LoadFromFile(fileName, MapFormatByName(fileName));
}

void TTiledMapControl::LoadFromFile(const std::string& fileName, TMapFormat format)
{
    LoadMap(*FTiledMap, fileName, format);
    LoadTilesetImages();
}

void TTiledMapControl::LoadTilesetImages()
{
    std::vector<TTileset>& tilesets = FTiledMap->Tilesets();
    FImages.resize(std::min(FImages.size(), tilesets.size()));
    while (FImages.size() < tilesets.size())
        FImages.push_back(std::make_unique<gfx::TAtlasImage>(FDevice, true));
    // Tables of the last load would not match the tilesets whose load fails.
    FTileEdges.assign(tilesets.size(), {});
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        CompleteTileCounts(tilesets[i]);
        LoadTilesetImage(tilesets[i], *FImages[i]);
        if (FImages[i]->TextureCount() > 0)
            FTileEdges[i] = TileEdgeTable(tilesets[i].Geometry(), FImages[i]->Height(0));
    }
}

// The image path is taken under AssetRoot first. Maps often name an image relative to the file
// that holds the tileset instead (the TSX, or the map for an embedded tileset): that is the
// second place looked at.
void TTiledMapControl::LoadTilesetImage(const TTileset& tileset, gfx::TAtlasImage& image) const
{
    if (LoadImageFile(image, NativePath(FAssetRoot + tileset.Image.Source)))
        return;
    const std::string besideTileset = FTiledMap->SourceRoot() + ExtractFilePath(tileset.Source) + tileset.Image.Source;
    LoadImageFile(image, NativePath(besideTileset));
}

// The view is the canvas's while the map is drawn; what the caller draws after it keeps the
// identity view.
void TTiledMapControl::Render()
{
    if (!FTiledMap->Active())
        return;
    const bool viewed = !FView.IsIdentity();
    if (viewed)
        FCanvas.SetView(FView);
    RenderLayers();
    if (viewed)
        FCanvas.SetView({});
}

void TTiledMapControl::RenderLayers()
{
    switch (FTiledMap->Orientation()) {
    case TMapOrientation::moOrthogonal:
        RenderOrthogonal();
        break;
    case TMapOrientation::moIsometric:
        RenderIsometric();
        break;
    case TMapOrientation::moStaggered:
        RenderStaggered();
        break;
    case TMapOrientation::moHexagonal:
        // Hexagonal maps are not drawn by the control, as the other non-orthogonal layouts are not.
        break;
    }
    if (FObjectsVisible)
        RenderObjects();
}

// The canvas is looked at once per frame: the SDL canvas is drawn on without virtual calls.
void TTiledMapControl::RenderOrthogonal()
{
    const TTileSources sources{*FTiledMap, FImages, FTileEdges};
    const TCellWindow window =
        WindowOf(FView, FTargetWidth, FTargetHeight, FTiledMap->TileWidth(), FTiledMap->TileHeight());
    if (auto* sdlCanvas = dynamic_cast<gfx::TSDLCanvas*>(&FCanvas))
        DrawTileLayers(*sdlCanvas, sources, FVisibility, window);
    else
        DrawTileLayers(FCanvas, sources, FVisibility, window);
}

// Only orthogonal maps and no objects are drawn; these passes exist for the other layouts.
void TTiledMapControl::RenderIsometric() {}
void TTiledMapControl::RenderStaggered() {}
void TTiledMapControl::RenderObjects() {}

} // namespace tiled
