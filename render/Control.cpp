#include "render/Control.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/SDLCanvas.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace tiled {

namespace {

// How many tiles fit along one side of a tileset image, by the rule the Tiled editor uses: the
// margin once before the first tile, the spacing only between tiles. A tile size of 0 counts none.
int32_t TilesThatFit(int32_t imageExtent, int32_t tileExtent, int32_t margin, int32_t spacing)
{
    const int64_t step = int64_t{tileExtent} + spacing;
    if (tileExtent == 0 || step == 0)
        return 0;
    return static_cast<int32_t>((int64_t{imageExtent} - margin + spacing) / step);
}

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

// A tile's source rectangle as its four edges, converted to floats.
struct TEdges {
    float Left, Top, Right, Bottom;
};

// The edges of the tile with the gid's local index (the gid less the first gid, wrapped in
// 32 bits), summed in 64 bits; false when one of them does not fit 32 bits: such a tile is not
// drawn.
bool CheckedEdges(const TTileGeometry& g, uint32_t gid, TEdges& edges)
{
    const auto localIndex = static_cast<int32_t>(gid - static_cast<uint32_t>(g.FirstGID));
    const int64_t column = localIndex % g.Columns;
    const int64_t row = localIndex / g.Columns;
    const int64_t left = column * (int64_t{g.TileWidth} + g.Spacing) + g.Margin;
    const int64_t top = row * (int64_t{g.TileHeight} + g.Spacing) + g.Margin;
    const int64_t right = left + g.TileWidth;
    const int64_t bottom = top + g.TileHeight;
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (!fits(left) || !fits(top) || !fits(right) || !fits(bottom))
        return false;
    edges = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
             static_cast<float>(bottom)};
    return true;
}

// Integers up to this size are exact in a float, and so are the sums and products of such
// integers that stay within it.
constexpr int64_t ExactInFloat = int64_t{1} << 24;

// How many local indices from 0 up have rectangles that float arithmetic works out exactly: their
// column and row, the products of those with the step, the margin and every edge all within
// 2^24 either way. Each is linear in the column and in the row, so the first and last column
// tell, and the last row follows from the step.
int64_t ExactLocalIndices(const TTileGeometry& g)
{
    const auto exact = [](int64_t v) { return v >= -ExactInFloat && v <= ExactInFloat; };
    const int64_t stepX = int64_t{g.TileWidth} + g.Spacing;
    const int64_t stepY = int64_t{g.TileHeight} + g.Spacing;
    const int64_t lastColumn = int64_t{g.Columns} - 1;
    const int64_t lastLeft = lastColumn * stepX + g.Margin;
    if (!exact(lastColumn) || !exact(lastColumn * stepX) || !exact(g.Margin) || !exact(lastLeft) ||
        !exact(int64_t{g.Margin} + g.TileWidth) || !exact(lastLeft + g.TileWidth) ||
        !exact(int64_t{g.Margin} + g.TileHeight))
        return 0;
    int64_t lastRow = ExactInFloat;
    if (stepY > 0)
        lastRow = std::min({lastRow, ExactInFloat / stepY, (ExactInFloat - g.TileHeight - g.Margin) / stepY});
    else if (stepY < 0)
        lastRow = std::min({lastRow, ExactInFloat / -stepY, (ExactInFloat + g.Margin) / -stepY});
    return (lastRow + 1) * g.Columns;
}

// What drawing the tiles of one tileset takes, copied out of the map so that it stays in registers
// across the canvas's calls.
struct TTileSource {
    TGIDRange Owner; // the gids it serves; empty at first, so the first tile looks its owner up
    TTileGeometry Geometry;
    const gfx::TAtlasImage* Image = nullptr;
    bool Drawable = false; // false also when no tileset owns the gids
    // The gids FirstGID .. FirstGID + FastCount - 1 are the owner's, and float arithmetic works out
    // their rectangles exactly from the numbers below.
    uint32_t FirstGID = 0;
    uint32_t FastCount = 0;
    uint32_t Columns = 1;
    float StepX = 0; // tile size plus spacing
    float StepY = 0;
    float Margin = 0;
    float TileWidth = 0;
    float TileHeight = 0;

    TEdges FastEdges(uint32_t localIndex) const
    {
        const auto column = static_cast<float>(static_cast<int32_t>(localIndex % Columns));
        const auto row = static_cast<float>(static_cast<int32_t>(localIndex / Columns));
        const float left = column * StepX + Margin;
        const float top = row * StepY + Margin;
        return {left, top, left + TileWidth, top + TileHeight};
    }
};

TTileSource SourceOf(const TGIDRange& owner, const TTiledMap& map,
                     const std::vector<std::unique_ptr<gfx::TAtlasImage>>& images)
{
    TTileSource source;
    source.Owner = owner;
    if (!owner.Tileset || !CanBeDrawn(*owner.Tileset))
        return source;
    const auto index = static_cast<std::size_t>(owner.Tileset - map.Tilesets().data());
    source.Drawable = true;
    source.Image = index < images.size() ? images[index].get() : nullptr;
    source.Geometry = owner.Tileset->Geometry();
    const TTileGeometry& g = source.Geometry;
    // Only a tileset whose gids start at its own first gid has a fast range.
    if (owner.Low > g.FirstGID)
        return source;
    source.FirstGID = static_cast<uint32_t>(g.FirstGID);
    source.FastCount = static_cast<uint32_t>(std::min(owner.High - g.FirstGID, ExactLocalIndices(g)));
    source.Columns = static_cast<uint32_t>(g.Columns);
    source.StepX = static_cast<float>(int64_t{g.TileWidth} + g.Spacing);
    source.StepY = static_cast<float>(int64_t{g.TileHeight} + g.Spacing);
    source.Margin = static_cast<float>(g.Margin);
    source.TileWidth = static_cast<float>(g.TileWidth);
    source.TileHeight = static_cast<float>(g.TileHeight);
    return source;
}

// Draws one tile: its rectangle in the tileset image, Flip when the cell says so, then Mirror,
// into the cell from (x, y) to (cellRight, cellBottom). The corners that
// those exchanges give are picked at once.
template <typename Canvas>
inline void DrawTile(Canvas& canvas, const gfx::TAtlasImage* image, const TEdges& e, uint32_t cell, float x, float y,
                     float cellRight, float cellBottom)
{
    float left = e.Left;
    float top = e.Top;
    float right = e.Right;
    float bottom = e.Bottom;
    if (cell & GIDFlagFlip) [[unlikely]]
        std::swap(top, bottom);
    if (cell & GIDFlagMirror) [[unlikely]]
        std::swap(left, right);
    const gfx::TQuad mapping = gfx::TQuad::FromLTRB(left, top, right, bottom);
    canvas.UseImagePx(image, mapping, 0);
    canvas.TexQuad(gfx::TQuad::FromLTRB(x, y, cellRight, cellBottom), gfx::TColorRect::Solid(gfx::ColorWhite),
                   gfx::TBlendingEffect::Normal);
}

// Every non-empty cell of one row, left to right, the first at the left edge `firstLeft`:
// resolved to its tileset (the last one found is asked first), its rectangle and quads, and handed
// to the canvas. The cell's left edge is the 32-bit product of its map column and the tile width,
// converted; where every such product of the row is exact in a float, adding the width in floats
// gives the same numbers for less.
template <bool AddInFloats, typename Canvas>
void DrawRow(Canvas& canvas, TTileSource& source, const TTiledMap& map,
             const std::vector<std::unique_ptr<gfx::TAtlasImage>>& images, const int32_t* cells, std::size_t count,
             uint32_t firstLeft, float y, float bottom)
{
    const int32_t tileWidth = map.TileWidth();
    const auto width = static_cast<float>(tileWidth);
    uint32_t left = firstLeft;
    float x = static_cast<float>(static_cast<int32_t>(firstLeft));
    float right = 0;
    for (std::size_t column = 0; column < count; ++column, x = right) {
        if constexpr (!AddInFloats) {
            // The positions wrap in 32 bits as the products of a map that large would.
            x = static_cast<float>(static_cast<int32_t>(left));
            left += static_cast<uint32_t>(tileWidth);
        }
        right = x + width;
        const auto cell = static_cast<uint32_t>(cells[column]);
        const uint32_t gid = cell & GIDMask;
        if (gid == 0)
            continue;
        TEdges edges;
        const uint32_t localIndex = gid - source.FirstGID;
        if (localIndex < source.FastCount) [[likely]] {
            edges = source.FastEdges(localIndex);
        } else {
            if (!source.Owner.Contains(gid))
                source = SourceOf(map.GIDToTilesetRange(gid), map, images);
            if (!source.Drawable || !CheckedEdges(source.Geometry, gid, edges))
                continue;
        }
        DrawTile(canvas, source.Image, edges, cell, x, y, right, bottom);
    }
}

// The cells of a list, `width` to a row and at most `height` rows, the first at map column
// `firstColumn`, row `firstRow`, top row first. Cells a short list does not have are empty; cells
// beyond its grid are not drawn. Written once for any canvas; for the SDL canvas its per-quad calls
// are inline.
template <typename Canvas>
void DrawCells(Canvas& canvas, TTileSource& source, const TTiledMap& map,
               const std::vector<std::unique_ptr<gfx::TAtlasImage>>& images, const std::vector<int32_t>& cells,
               std::size_t width, std::size_t height, int32_t firstColumn, int32_t firstRow)
{
    const int32_t tileWidth = map.TileWidth();
    const int32_t tileHeight = map.TileHeight();
    const std::size_t cellCount = std::min(cells.size(), width * height);
    // The positions wrap in 32 bits as the products of a map that large would.
    const uint32_t firstLeft = static_cast<uint32_t>(firstColumn) * static_cast<uint32_t>(tileWidth);
    const int64_t exactLeft = int64_t{firstColumn} * tileWidth;
    const int64_t exactEnd = exactLeft + static_cast<int64_t>(std::min(width, cellCount)) * tileWidth;
    const bool addInFloats = std::max(std::abs(exactLeft), std::abs(exactEnd)) <= ExactInFloat;
    const auto cellHeight = static_cast<float>(tileHeight);
    uint32_t top = static_cast<uint32_t>(firstRow) * static_cast<uint32_t>(tileHeight);
    for (std::size_t row = 0; row * width < cellCount; ++row, top += static_cast<uint32_t>(tileHeight)) {
        const int32_t* rowCells = cells.data() + row * width;
        const std::size_t rowLength = std::min(width, cellCount - row * width);
        const auto y = static_cast<float>(static_cast<int32_t>(top));
        const float bottom = y + cellHeight;
        if (addInFloats)
            DrawRow<true>(canvas, source, map, images, rowCells, rowLength, firstLeft, y, bottom);
        else
            DrawRow<false>(canvas, source, map, images, rowCells, rowLength, firstLeft, y, bottom);
    }
}

// The layer's cells on the map's grid, then those of each of its chunks at their own place.
template <typename Canvas>
void DrawLayer(Canvas& canvas, const TTiledMap& map, const std::vector<std::unique_ptr<gfx::TAtlasImage>>& images,
               const TLayer& layer)
{
    const auto width = static_cast<std::size_t>(std::max(map.Width(), 0));
    const auto height = static_cast<std::size_t>(std::max(map.Height(), 0));
    TTileSource source;
    DrawCells(canvas, source, map, images, layer.Data.Data, width, height, 0, 0);
    for (const TChunk& chunk : layer.Data.Chunks)
        DrawCells(canvas, source, map, images, chunk.Data, static_cast<std::size_t>(std::max(chunk.Width, 0)),
                  static_cast<std::size_t>(std::max(chunk.Height, 0)), chunk.X, chunk.Y);
}

template <typename Canvas>
void DrawTileLayers(Canvas& canvas, const TTiledMap& map, const std::vector<std::unique_ptr<gfx::TAtlasImage>>& images)
{
    for (const TLayer& layer : map.Layers()) {
        if (!layer.Visible || layer.LayerType == TLayerType::ltObjectGroup ||
            layer.LayerType == TLayerType::ltImageLayer)
            continue;
        DrawLayer(canvas, map, images, layer);
    }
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
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        CompleteTileCounts(tilesets[i]);
        LoadTilesetImage(tilesets[i], *FImages[i]);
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

void TTiledMapControl::Render()
{
    if (!FTiledMap->Active())
        return;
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
    }
    if (FObjectsVisible)
        RenderObjects();
}

// The canvas is looked at once per frame: the SDL canvas is drawn on without virtual calls.
void TTiledMapControl::RenderOrthogonal()
{
    if (auto* sdlCanvas = dynamic_cast<gfx::TSDLCanvas*>(&FCanvas))
        DrawTileLayers(*sdlCanvas, *FTiledMap, FImages);
    else
        DrawTileLayers(FCanvas, *FTiledMap, FImages);
}

// Only orthogonal maps and no objects are drawn; these passes exist for the other layouts.
void TTiledMapControl::RenderIsometric() {}
void TTiledMapControl::RenderStaggered() {}
void TTiledMapControl::RenderObjects() {}

} // namespace tiled
