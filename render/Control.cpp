#include "render/Control.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Canvas.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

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

bool FitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Absurd sizes in a malformed tileset put a tile's rectangle past what 32 bits hold; such a tile
// is not drawn rather than drawn from a wrapped rectangle. The products fit 64 bits for every value
// the fields can hold.
bool SourceRectFits(const TTileGeometry& tileset, int32_t localIndex)
{
    const int64_t column = localIndex % tileset.Columns;
    const int64_t row = localIndex / tileset.Columns;
    const int64_t left = column * (int64_t{tileset.TileWidth} + tileset.Spacing) + tileset.Margin;
    const int64_t top = row * (int64_t{tileset.TileHeight} + tileset.Spacing) + tileset.Margin;
    return FitsInt32(left) && FitsInt32(left + tileset.TileWidth) && FitsInt32(top) &&
           FitsInt32(top + tileset.TileHeight);
}

int32_t LocalIndex(const TTileGeometry& tileset, uint32_t gid)
{
    return static_cast<int32_t>(gid - static_cast<uint32_t>(tileset.FirstGID));
}

// The tile's rectangle as a quad, then Flip when the cell says so, then Mirror: the corners those
// exchanges give are picked in one step, which keeps the quad out of memory until it is passed on.
gfx::TQuad SourceQuad(const TTileGeometry& tileset, uint32_t gid, uint32_t cell)
{
    const TIntRect r = tileset.ChunkRenderRect(LocalIndex(tileset, gid));
    const gfx::TQuad plain = gfx::TQuad::FromRect(r.Left, r.Top, r.Width, r.Height);
    const bool flip = cell & GIDFlagFlip;
    const bool mirror = cell & GIDFlagMirror;
    const float left = mirror ? plain.TopRight.X : plain.TopLeft.X;
    const float right = mirror ? plain.TopLeft.X : plain.TopRight.X;
    const float top = flip ? plain.BottomLeft.Y : plain.TopLeft.Y;
    const float bottom = flip ? plain.TopLeft.Y : plain.BottomLeft.Y;
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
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
    FTiledMap->LoadFromTMX(fileName);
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

void TTiledMapControl::RenderOrthogonal()
{
    for (const TLayer& layer : FTiledMap->Layers()) {
        if (!layer.Visible || layer.LayerType == TLayerType::ltObjectGroup ||
            layer.LayerType == TLayerType::ltImageLayer)
            continue;
        RenderTileLayer(layer);
    }
}

const gfx::TAtlasImage* TTiledMapControl::TilesetImage(std::size_t index) const
{
    return index < FImages.size() ? FImages[index].get() : nullptr;
}

void TTiledMapControl::RenderTileLayer(const TLayer& layer)
{
    const auto width = static_cast<std::size_t>(std::max(FTiledMap->Width(), 0));
    const auto height = static_cast<std::size_t>(std::max(FTiledMap->Height(), 0));
    TTileSource source;
    RenderCells(layer.Data.Data, width, height, 0, 0, source);
    for (const TChunk& chunk : layer.Data.Chunks) {
        RenderCells(chunk.Data, static_cast<std::size_t>(std::max(chunk.Width, 0)),
                    static_cast<std::size_t>(std::max(chunk.Height, 0)), chunk.X, chunk.Y, source);
    }
}

void TTiledMapControl::RenderCells(const std::vector<int32_t>& cells, std::size_t width, std::size_t height,
                                   int32_t firstColumn, int32_t firstRow, TTileSource& source)
{
    const TTiledMap& map = *FTiledMap;
    gfx::TCustomCanvas& canvas = FCanvas;
    const int32_t tileWidth = map.TileWidth();
    const int32_t tileHeight = map.TileHeight();
    // Cells a short list does not have are empty; cells beyond its grid are not drawn.
    const std::size_t cellCount = std::min(cells.size(), width * height);
    const gfx::TColorRect white = gfx::TColorRect::Solid(gfx::ColorWhite);
    // The positions wrap in 32 bits as the products of a map that large would.
    const uint32_t firstLeft = static_cast<uint32_t>(firstColumn) * static_cast<uint32_t>(tileWidth);
    uint32_t top = static_cast<uint32_t>(firstRow) * static_cast<uint32_t>(tileHeight);
    for (std::size_t row = 0; row * width < cellCount; ++row, top += static_cast<uint32_t>(tileHeight)) {
        const int32_t* rowCells = cells.data() + row * width;
        const std::size_t columns = std::min(width, cellCount - row * width);
        uint32_t left = firstLeft;
        for (std::size_t column = 0; column < columns; ++column, left += static_cast<uint32_t>(tileWidth)) {
            const uint32_t cell = static_cast<uint32_t>(rowCells[column]);
            const uint32_t gid = cell & GIDMask;
            if (gid == 0)
                continue;
            if (!source.Owner.Contains(gid))
                source = SourceOf(map.GIDToTilesetRange(gid));
            if (!source.Drawable || !SourceRectFits(source.Geometry, LocalIndex(source.Geometry, gid)))
                continue;
            canvas.UseImagePx(source.Image, SourceQuad(source.Geometry, gid, cell), 0);
            canvas.TexQuad(gfx::TQuad::FromLTWH(static_cast<float>(static_cast<int32_t>(left)),
                                                static_cast<float>(static_cast<int32_t>(top)),
                                                static_cast<float>(tileWidth), static_cast<float>(tileHeight)),
                           white, gfx::TBlendingEffect::Normal);
        }
    }
}

TTiledMapControl::TTileSource TTiledMapControl::SourceOf(const TGIDRange& owner) const
{
    TTileSource source;
    source.Owner = owner;
    if (!owner.Tileset || !CanBeDrawn(*owner.Tileset))
        return source;
    source.Drawable = true;
    source.Image = TilesetImage(static_cast<std::size_t>(owner.Tileset - FTiledMap->Tilesets().data()));
    source.Geometry = owner.Tileset->Geometry();
    return source;
}

// Only orthogonal maps and no objects are drawn; these passes exist for the other layouts.
void TTiledMapControl::RenderIsometric() {}
void TTiledMapControl::RenderStaggered() {}
void TTiledMapControl::RenderObjects() {}

} // namespace tiled
