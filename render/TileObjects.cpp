#include "render/TileObjects.hpp"

#include "render/LayerRules.hpp"
#include "render/ObjectPictures.hpp"
#include "render/ObjectShapes.hpp"
#include "render/ObjectSpace.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/SDLCanvas.hpp"
#include "tiled/Errors.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace tiled {

namespace {

using TPlacedTile = TTiledRenderer::TPlacedTile;

// The editor's colour for an object group that names none (Qt's grey, observed with tmxrasterizer).
constexpr uint32_t DefaultShapeColour = 0xFFA0A0A4u;
// Pictures of tiles drawn for objects: 256 MiB of texels at most, whatever a file asks; objects
// past it are drawn through the canvas as quads, sampled as it samples them.
constexpr int64_t MaxPicturePixels = int64_t{1} << 26;
// Pictures are packed into atlases of this side, or of the picture's where it is larger.
constexpr int AtlasSide = 4096;
// The culling grid has at most this many cells along an axis, each at least MinCell pixels.
constexpr int64_t MaxGridCells = 512;
constexpr double MinCell = 128;

enum class TDrawKind : uint8_t {
    Tile,  // Tile drawn into Box
    Shape, // Count runs from First, in the group's shape colour
    Quad,  // Tile drawn into the turned quad Quads[First], its texels turned by the flags in Count
};

struct TObjectDraw {
    // Tile: where the tile's texels land, in picture pixels; otherwise what the drawing reaches.
    TEdges Box{};
    const TPlacedTile* Tile = nullptr;
    uint32_t First = 0;
    uint32_t Count = 0;
    TDrawKind Kind = TDrawKind::Tile;
};

struct TAlignment {
    double X, Y;
};

// The part of the object's size that lies left of and above its position.
TAlignment AlignmentOf(TObjectAlignment alignment, bool isometric)
{
    switch (alignment) {
    case TObjectAlignment::oaTopLeft:
        return {0, 0};
    case TObjectAlignment::oaTop:
        return {0.5, 0};
    case TObjectAlignment::oaTopRight:
        return {1, 0};
    case TObjectAlignment::oaLeft:
        return {0, 0.5};
    case TObjectAlignment::oaCenter:
        return {0.5, 0.5};
    case TObjectAlignment::oaRight:
        return {1, 0.5};
    case TObjectAlignment::oaBottomLeft:
        return {0, 1};
    case TObjectAlignment::oaBottom:
        return {0.5, 1};
    case TObjectAlignment::oaBottomRight:
        return {1, 1};
    case TObjectAlignment::oaUnspecified:
        break;
    }
    return isometric ? TAlignment{0.5, 1} : TAlignment{0, 1};
}

TIntRect RectOf(const TEdges& e)
{
    const float left = std::min(e.Left, e.Right), top = std::min(e.Top, e.Bottom);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(std::abs(e.Right - e.Left)),
            static_cast<int32_t>(std::abs(e.Bottom - e.Top))};
}

// Where the object's tile goes, its size `tileWidth` x `tileHeight` where the object gives none.
TObjectTileShape ShapeOf(const TTiledObject& object, const TTileset& tileset, const TObjectSpace& space,
                         int32_t tileWidth, int32_t tileHeight)
{
    double w = AsWritten(object.Width), h = AsWritten(object.Height);
    if (w == 0 && h == 0) {
        w = tileWidth;
        h = tileHeight;
    }
    const TObjectPoint at = space.ToPicture(AsWritten(object.X), AsWritten(object.Y));
    const TAlignment a = AlignmentOf(tileset.ObjectAlignment, space.Isometric());
    const auto cell = static_cast<uint32_t>(object.GId);
    // The tile offset is scaled with the tile; the editor sums the centre so.
    const double scaleX = w / tileWidth, scaleY = h / tileHeight;
    TObjectTileShape shape;
    shape.CentreX = (at.X - a.X * w) + (tileset.TileOffset.Data[0] * scaleX + w / 2);
    shape.CentreY = (at.Y - a.Y * h) + (tileset.TileOffset.Data[1] * scaleY + h / 2);
    shape.Mirror = (cell & MirrorBit) != 0;
    shape.Flip = (cell & FlipBit) != 0;
    shape.Diagonal = (cell & DiagonalBit) != 0;
    // A negative size draws the tile mirrored or flipped across the same rectangle.
    if (w < 0) {
        w = -w;
        shape.Mirror = !shape.Mirror;
    }
    if (h < 0) {
        h = -h;
        shape.Flip = !shape.Flip;
    }
    shape.Width = w;
    shape.Height = h;
    shape.AnchorX = at.X;
    shape.AnchorY = at.Y;
    shape.Rotation = AsWritten(object.Rotation);
    return shape;
}

// The pixels a plain copy lands on.
TEdges CopyBox(const TObjectTileShape& shape, const TIntRect& tile)
{
    const TEditorAxis x = RowOf(shape, tile.Width);
    const TEditorAxis y = ColumnOf(shape, tile.Height);
    return {static_cast<float>(x.First()), static_cast<float>(y.First()), static_cast<float>(x.First() + tile.Width),
            static_cast<float>(y.First() + tile.Height)};
}

// The filled rectangle's corners, rotated, in TQuad's order.
gfx::TQuad TurnedCorners(const TObjectTileShape& shape)
{
    const TFilled f = FilledRectangle(shape);
    // Named, not bound: clang 14 cannot capture structured bindings.
    const std::array<double, 2> turning = TurnOf(shape.Rotation);
    const double c = turning[0], s = turning[1];
    const auto turn = [&](double x, double y) {
        const double dx = x - shape.AnchorX, dy = y - shape.AnchorY;
        return gfx::TPoint2f{static_cast<float>(shape.AnchorX + dx * c - dy * s),
                             static_cast<float>(shape.AnchorY + dx * s + dy * c)};
    };
    return {turn(f.Left, f.Top), turn(f.Right, f.Top), turn(f.Right, f.Bottom), turn(f.Left, f.Bottom)};
}

// The texel rectangle's corners for the corners of the filled rectangle: mirrored and flipped as
// drawn, then turned about the diagonal.
gfx::TQuad TurnedMapping(const TEdges& source, uint32_t flags)
{
    const TIntRect r = RectOf(source);
    const auto corner = [&](int u, int v) {
        if (flags & MirrorBit)
            u = 1 - u;
        if (flags & FlipBit)
            v = 1 - v;
        const int tx = flags & DiagonalBit ? v : u, ty = flags & DiagonalBit ? u : v;
        return gfx::TPoint2f{static_cast<float>(r.Left + tx * r.Width), static_cast<float>(r.Top + ty * r.Height)};
    };
    return {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
}

TEdges BoundsOf(const gfx::TQuad& q)
{
    const float xs[4] = {q.TopLeft.X, q.TopRight.X, q.BottomRight.X, q.BottomLeft.X};
    const float ys[4] = {q.TopLeft.Y, q.TopRight.Y, q.BottomRight.Y, q.BottomLeft.Y};
    return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
            *std::max_element(ys, ys + 4)};
}

bool Reaches(const TEdges& box, double left, double top, double right, double bottom)
{
    return box.Right > left && box.Left < right && box.Bottom > top && box.Top < bottom;
}

// The objects of the group in the order they are drawn: hidden ones left out.
std::vector<const TTiledObject*> DrawOrderOf(const TLayer& group)
{
    std::vector<const TTiledObject*> order;
    for (const TTiledObject& object : group.Objects)
        if (object.Visible)
            order.push_back(&object);
    if (group.DrawOrder == TObjectsDrawOrder::odoTopDown)
        std::stable_sort(order.begin(), order.end(), [](const TTiledObject* a, const TTiledObject* b) { return a->Y < b->Y; });
    return order;
}

// What a key of the picture cache is made of: the tint and the opacity's being full, the tileset, the
// tile's texels and the shape
// moved by whole pixels to its anchor's pixel, whose picture is the same but for its place.
std::string PictureKey(uint32_t tint, bool opaque, std::size_t tileset, const TIntRect& tile, const TObjectTileShape& moved)
{
    std::string key(sizeof tint + sizeof opaque + sizeof tileset + sizeof tile + sizeof moved, '\0');
    char* at = key.data();
    for (const auto& [data, size] : {std::pair<const void*, std::size_t>{&tint, sizeof tint}, {&opaque, sizeof opaque},
                                     {&tileset, sizeof tileset}, {&tile, sizeof tile}, {&moved, sizeof moved}}) {
        std::memcpy(at, data, size);
        at += size;
    }
    return key;
}

} // namespace

struct TObjectGroups::TGroup {
    uint32_t Colour = 0;
    uint32_t ShapeColour = 0;
    std::vector<TObjectDraw> Draws;
    std::vector<TEdges> Runs;
    std::vector<gfx::TQuad> Quads;
    // Draws by the cells of a grid over the picture that they reach, in their order.
    double CellSize = MinCell;
    int64_t Columns = 0;
    int64_t Rows = 0;
    std::vector<std::vector<uint32_t>> Cells;
    // The draws of the cells a view reaches, worked out per drawing (drawing is single-threaded).
    mutable std::vector<uint32_t> Scratch;
};

// Pictures of tiles for the objects that are not plain copies, packed into atlases per tint.
struct TObjectGroups::TPictures {
    struct TRequest {
        uint32_t Tint = Untinted;
        TShapePicture Shape;
        TIntRect AtlasRect{};
        std::size_t Atlas = 0;
    };
    std::vector<TRequest> Requests;
    std::map<std::string, uint32_t> Known;
    int64_t Pixels = 0;
    std::vector<std::unique_ptr<gfx::TAtlasImage>> Atlases;
    std::vector<TPlacedTile> Entries; // by request, once packed
    std::vector<std::unique_ptr<TTileAnimation>> Animations;

    // The request for the shape's picture of `tile`; none when it cannot be made.
    // A collection's tile is drawn from its own image, a tileset's from the one image.
    std::optional<uint32_t> Request(uint32_t tint, bool opaque, std::size_t tileset, const TTileSheet& sheet,
                                    const TIntRect& tile, const TObjectTileShape& shape)
    {
        const bool collection = !sheet.CollectionTiles.empty();
        TObjectTileShape moved = shape;
        const double dx = std::floor(shape.AnchorX), dy = std::floor(shape.AnchorY);
        if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) > 1e12 || std::abs(dy) > 1e12)
            return std::nullopt;
        moved.CentreX -= dx;
        moved.AnchorX -= dx;
        moved.CentreY -= dy;
        moved.AnchorY -= dy;
        const std::string key = PictureKey(tint, opaque, tileset, tile, moved);
        uint32_t index = 0;
        if (const auto known = Known.find(key); known != Known.end()) {
            index = known->second;
        } else {
            // Made from the shape where it stands, whose sums the editor makes too: moved, they
            // could round the other way at a half pixel.
            TShapePicture picture = PictureOfShape(shape, sheet.Picture, tile, collection ? 0 : tile.Left,
                                                   collection ? 0 : tile.Top, opaque, MaxPicturePixels - Pixels);
            if (picture.Picture.Empty())
                return std::nullopt;
            picture.Left -= static_cast<int64_t>(dx);
            picture.Top -= static_cast<int64_t>(dy);
            Pixels += int64_t{picture.Picture.Width} * picture.Picture.Height;
            index = static_cast<uint32_t>(Requests.size());
            Requests.push_back({tint, std::move(picture), {}, 0});
            Known.emplace(key, index);
        }
        return index;
    }

    // Where the request's picture lands for a shape whose anchor's pixel is (dx, dy).
    TEdges BoxOf(uint32_t request, const TObjectTileShape& shape) const
    {
        const TShapePicture& p = Requests[request].Shape;
        const double left = static_cast<double>(p.Left) + std::floor(shape.AnchorX);
        const double top = static_cast<double>(p.Top) + std::floor(shape.AnchorY);
        return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + p.Picture.Width),
                static_cast<float>(top + p.Picture.Height)};
    }

    // Packs every picture, tint by tint, into shelves of atlases, and makes their entries.
    void Pack(gfx::TCustomDevice& device)
    {
        std::map<uint32_t, std::vector<uint32_t>> byTint;
        for (uint32_t i = 0; i < Requests.size(); ++i)
            byTint[Requests[i].Tint].push_back(i);
        Entries.resize(Requests.size());
        for (const auto& byTintEntry : byTint) {
            const uint32_t tint = byTintEntry.first;
            const std::vector<uint32_t>& requests = byTintEntry.second;
            std::size_t begin = 0;
            while (begin < requests.size()) {
                // One atlas: shelves left to right, top to bottom, until the next would not fit.
                int width = AtlasSide, x = 0, y = 0, shelf = 0, used = 0;
                std::size_t end = begin;
                for (; end < requests.size(); ++end) {
                    const gfx::TTexelPicture& p = Requests[requests[end]].Shape.Picture;
                    if (end == begin)
                        width = std::max(AtlasSide, p.Width);
                    if (x + p.Width > width) {
                        x = 0;
                        y += shelf;
                        shelf = 0;
                    }
                    if (end > begin && y + p.Height > std::max(AtlasSide, p.Height))
                        break;
                    Requests[requests[end]].AtlasRect = {x, y, p.Width, p.Height};
                    Requests[requests[end]].Atlas = Atlases.size();
                    x += p.Width;
                    used = std::max(used, x);
                    shelf = std::max(shelf, p.Height);
                }
                gfx::TTexelPicture atlas;
                atlas.Width = used;
                atlas.Height = y + shelf;
                atlas.Texels.assign(static_cast<std::size_t>(atlas.Width) * static_cast<std::size_t>(atlas.Height), 0u);
                for (std::size_t i = begin; i < end; ++i) {
                    const TRequest& r = Requests[requests[i]];
                    for (int row = 0; row < r.AtlasRect.Height; ++row) {
                        const auto from = r.Shape.Picture.Texels.begin() + static_cast<std::ptrdiff_t>(row) * r.AtlasRect.Width;
                        std::copy(from, from + r.AtlasRect.Width,
                                  atlas.Texels.begin() +
                                      static_cast<std::ptrdiff_t>((static_cast<int64_t>(r.AtlasRect.Top) + row) * atlas.Width +
                                                                  r.AtlasRect.Left));
                    }
                }
                auto image = std::make_unique<gfx::TAtlasImage>(device, true);
                bool loaded = false;
                ReadNamingMemoryFailure("the pictures of tile objects", [&] {
                    loaded = image->LoadFromPicture(tint == Untinted ? atlas : Tinted(atlas, tint));
                });
                for (std::size_t i = begin; i < end; ++i) {
                    const TIntRect& r = Requests[requests[i]].AtlasRect;
                    TPlacedTile& entry = Entries[requests[i]];
                    entry.Source = {static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Left + r.Width),
                                    static_cast<float>(r.Top + r.Height)};
                    entry.Image = loaded ? image.get() : nullptr;
                }
                Atlases.push_back(std::move(image));
                begin = end;
            }
        }
        for (TRequest& r : Requests)
            r.Shape.Picture = {};
    }
};

std::vector<uint32_t> TObjectGroups::TintsOf(const TTiledMap& map)
{
    std::vector<uint32_t> tints;
    const std::vector<TLayer>& layers = map.Layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const TLayer& layer = layers[i];
        if (layer.LayerType != TLayerType::ltObjectGroup || layer.IsTileCollisionGroup ||
            std::none_of(layer.Objects.begin(), layer.Objects.end(), [](const TTiledObject& o) { return o.GId != 0; }))
            continue;
        const uint32_t tint = InheritedOf(layers, i).Tint;
        if (std::find(tints.begin(), tints.end(), tint) == tints.end())
            tints.push_back(tint);
    }
    return tints;
}

namespace {

// What the groups are made from, while they are made.
struct TMaking {
    const TTiledMap& Map;
    const TPictureFrame& Frame;
    const TTiledRenderer::TSheets& Sheets;
    const TTiledRenderer::TVariant* Variant;
    uint32_t Tint;
};

// The frames' tiles of an animated tile, with their durations; empty for a tile that is not.
std::vector<TFrame> FramesOf(const TTileset& tileset, uint32_t local)
{
    for (const TTile& tile : tileset.Tiles)
        if (tile.Id >= 0 && static_cast<uint32_t>(tile.Id) == local && !tile.Animation.empty())
            return tile.Animation;
    return {};
}

} // namespace

TObjectGroups::TObjectGroups(gfx::TCustomDevice& device, const TTiledMap& map, const TPictureFrame& frame,
                             const TTiledRenderer::TSheets& sheets, const TVariants& variants)
    : FPictures(std::make_unique<TPictures>())
{
    const std::vector<TLayer>& layers = map.Layers();
    const std::vector<TTileset>& tilesets = map.Tilesets();
    FGroups.resize(layers.size());
    // Draws whose tile is a picture still to be packed: the group, the draw, and the pictures of its
    // frames (one for a tile that is not animated) with their durations.
    struct TPending {
        TGroup* Group;
        std::size_t Draw;
        std::vector<uint32_t> Requests;
        std::vector<int64_t> Durations;
        bool Animated;
    };
    std::vector<TPending> pending;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const TLayer& layer = layers[i];
        if (layer.LayerType != TLayerType::ltObjectGroup || layer.IsTileCollisionGroup)
            continue;
        const TInherited inherited = InheritedOf(layers, i);
        auto group = std::make_unique<TGroup>();
        group->Colour = OpacityColour(inherited.Opacity);
        const uint32_t shapeColour = layer.ObjectColor != 0 ? layer.ObjectColor : DefaultShapeColour;
        group->ShapeColour = (((shapeColour >> 24) * (group->Colour >> 24) + 127) / 255) << 24 | (shapeColour & 0x00FFFFFFu);
        const auto variant = variants.find(inherited.Tint);
        const TObjectSpace space(map, static_cast<double>(frame.OriginX) + inherited.ExactX,
                                 static_cast<double>(frame.OriginY) + inherited.ExactY);
        for (const TTiledObject* object : DrawOrderOf(layer)) {
            TObjectDraw draw;
            if (object->GId == 0) {
                const std::vector<TEdges> runs = OutlineOf(*object, space, frame.Width, frame.Height);
                if (runs.empty())
                    continue;
                draw.Kind = TDrawKind::Shape;
                draw.First = static_cast<uint32_t>(group->Runs.size());
                draw.Count = static_cast<uint32_t>(runs.size());
                draw.Box = {runs.front().Left, runs.front().Top, runs.front().Right, runs.back().Bottom};
                for (const TEdges& r : runs) {
                    draw.Box.Left = std::min(draw.Box.Left, r.Left);
                    draw.Box.Right = std::max(draw.Box.Right, r.Right);
                }
                group->Runs.insert(group->Runs.end(), runs.begin(), runs.end());
                group->Draws.push_back(draw);
                continue;
            }
            const auto cell = static_cast<uint32_t>(object->GId);
            const TGIDRange owner = map.GIDToTilesetRange(cell & EditorGIDMask);
            if (!owner.Tileset || variant == variants.end())
                continue;
            const auto t = static_cast<std::size_t>(owner.Tileset - tilesets.data());
            const std::vector<TPlacedTile>& table = variant->second->Tables[t];
            const int64_t local = int64_t{cell & EditorGIDMask} - owner.Tileset->FirstGID;
            if (local < 0 || static_cast<std::size_t>(local + 1) * EditorTurnings > table.size())
                continue;
            const TPlacedTile& still = table[static_cast<std::size_t>(local) * EditorTurnings];
            const TIntRect tile = RectOf(still.Source);
            if (tile.Width <= 0 || tile.Height <= 0)
                continue;
            const TObjectTileShape shape = ShapeOf(*object, *owner.Tileset, space, tile.Width, tile.Height);
            if (!(shape.Width > 0) || !(shape.Height > 0))
                continue;
            // The tiles it shows: its own, or each frame's.
            std::vector<TFrame> frames = FramesOf(*owner.Tileset, static_cast<uint32_t>(local));
            const bool animated = !frames.empty();
            std::vector<std::optional<TIntRect>> shown;
            bool plain = true;
            if (!animated)
                frames.push_back({static_cast<int32_t>(local), 0});
            for (const TFrame& f : frames) {
                const bool known = f.TileId >= 0 && static_cast<std::size_t>(f.TileId + 1) * EditorTurnings <= table.size();
                shown.push_back(known ? std::optional<TIntRect>(RectOf(table[static_cast<std::size_t>(f.TileId) * EditorTurnings].Source))
                                      : std::nullopt);
                plain = plain && (!shown.back() || (shown.back()->Width == tile.Width && shown.back()->Height == tile.Height));
            }
            if (plain && IsPlainCopy(shape, tile.Width, tile.Height)) {
                const uint32_t turning = (shape.Mirror ? TurnMirror : 0u) | (shape.Flip ? TurnFlip : 0u);
                draw.Tile = &table[static_cast<std::size_t>(local) * EditorTurnings + turning];
                draw.Box = CopyBox(shape, tile);
                group->Draws.push_back(draw);
                continue;
            }
            TPending wait{group.get(), group->Draws.size(), {}, {}, animated};
            bool made = true;
            for (std::size_t k = 0; k < frames.size() && made; ++k) {
                std::optional<uint32_t> request;
                if (shown[k])
                    request = FPictures->Request(inherited.Tint, (group->Colour >> 24) == 255, t, sheets.Sheets[t],
                                                 *shown[k], shape);
                made = request.has_value();
                wait.Requests.push_back(request.value_or(0));
                wait.Durations.push_back(frames[k].Duration);
            }
            if (made) {
                draw.Box = FPictures->BoxOf(wait.Requests.front(), shape);
                pending.push_back(std::move(wait));
            } else {
                // Past what pictures may hold: the canvas turns the tile itself.
                draw.Kind = TDrawKind::Quad;
                draw.Tile = &still;
                draw.First = static_cast<uint32_t>(group->Quads.size());
                draw.Count = (shape.Mirror ? MirrorBit : 0u) | (shape.Flip ? FlipBit : 0u) | (shape.Diagonal ? DiagonalBit : 0u);
                group->Quads.push_back(TurnedCorners(shape));
                draw.Box = BoundsOf(group->Quads.back());
            }
            group->Draws.push_back(draw);
        }
        FGroups[i] = std::move(group);
    }
    FPictures->Pack(device);
    // The entries of animated draws join the list, which no longer moves once they are counted.
    std::vector<TPlacedTile>& entries = FPictures->Entries;
    entries.reserve(entries.size() + static_cast<std::size_t>(std::count_if(
                                         pending.begin(), pending.end(), [](const TPending& p) { return p.Animated; })));
    for (const TPending& p : pending) {
        TObjectDraw& draw = p.Group->Draws[p.Draw];
        if (!p.Animated) {
            draw.Tile = &entries[p.Requests.front()];
            continue;
        }
        auto animation = std::make_unique<TTileAnimation>(TTileAnimation{TFrameClock(p.Durations), {}});
        for (const uint32_t r : p.Requests)
            animation->Frames.push_back(entries[r]);
        TPlacedTile& entry = entries.emplace_back();
        entry.Animation = animation.get();
        draw.Tile = &entries.back();
        FPictures->Animations.push_back(std::move(animation));
    }
    for (const std::unique_ptr<TGroup>& group : FGroups) {
        if (!group)
            continue;
        // Only what reaches the picture is ever seen.
        const auto frameWidth = static_cast<double>(frame.Width), frameHeight = static_cast<double>(frame.Height);
        std::erase_if(group->Draws, [&](const TObjectDraw& d) { return !Reaches(d.Box, 0, 0, frameWidth, frameHeight); });
        // A picture without area (a map without rows or columns) shows nothing, even of a box that
        // reaches across its only edge, and has no cells to file draws in.
        if (!(frameWidth > 0 && frameHeight > 0)) {
            group->Draws.clear();
            continue;
        }
        group->CellSize = std::max({MinCell, frameWidth / MaxGridCells, frameHeight / MaxGridCells});
        group->Columns = static_cast<int64_t>(std::ceil(frameWidth / group->CellSize));
        group->Rows = static_cast<int64_t>(std::ceil(frameHeight / group->CellSize));
        group->Cells.assign(static_cast<std::size_t>(group->Columns * group->Rows), {});
        for (uint32_t d = 0; d < group->Draws.size(); ++d) {
            const TEdges& b = group->Draws[d].Box;
            const auto cellOf = [&](float v, int64_t count) {
                return std::clamp<int64_t>(static_cast<int64_t>(std::floor(v / group->CellSize)), 0, count - 1);
            };
            for (int64_t r = cellOf(b.Top, group->Rows); r <= cellOf(b.Bottom, group->Rows); ++r)
                for (int64_t c = cellOf(b.Left, group->Columns); c <= cellOf(b.Right, group->Columns); ++c)
                    group->Cells[static_cast<std::size_t>(r * group->Columns + c)].push_back(d);
        }
    }
    gfx::TTexelPicture white;
    white.Width = white.Height = 1;
    white.Texels = {0xFFFFFFFFu};
    FWhite = std::make_unique<gfx::TAtlasImage>(device, true);
    FWhite->LoadFromPicture(white);
}

TObjectGroups::~TObjectGroups() = default;

template <typename Canvas>
void TObjectGroups::DrawGroup(Canvas& canvas, const TGroup& group, const TPictureArea& visible,
                              TAnimationMoment& moment, bool shapes) const
{
    if (group.Cells.empty() || (group.Colour >> 24) == 0)
        return;
    const auto cellOf = [&](double v, int64_t count) {
        return std::clamp<int64_t>(static_cast<int64_t>(std::floor(std::clamp(v / group.CellSize, -1.0, 1e9))), 0, count - 1);
    };
    const int64_t c0 = cellOf(visible.Left, group.Columns), c1 = cellOf(visible.Right, group.Columns);
    const int64_t r0 = cellOf(visible.Top, group.Rows), r1 = cellOf(visible.Bottom, group.Rows);
    // A view of most of the picture walks every draw; a smaller one only those of its cells.
    const bool all = (c1 - c0 + 1) * (r1 - r0 + 1) * 2 >= group.Columns * group.Rows;
    std::vector<uint32_t>& order = group.Scratch;
    order.clear();
    if (!all) {
        for (int64_t r = r0; r <= r1; ++r)
            for (int64_t c = c0; c <= c1; ++c) {
                const std::vector<uint32_t>& cell = group.Cells[static_cast<std::size_t>(r * group.Columns + c)];
                order.insert(order.end(), cell.begin(), cell.end());
            }
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end()), order.end());
    }
    const std::size_t count = all ? group.Draws.size() : order.size();
    const gfx::TColorRect colour = gfx::TColorRect::Solid(group.Colour);
    for (std::size_t k = 0; k < count; ++k) {
        const TObjectDraw& d = group.Draws[all ? k : order[k]];
        if (!Reaches(d.Box, visible.Left, visible.Top, visible.Right, visible.Bottom))
            continue;
        if (d.Kind == TDrawKind::Shape) {
            if (!shapes)
                continue;
            canvas.UseImagePx(FWhite.get(), gfx::TQuad::FromLTRB(0, 0, 1, 1), 0);
            for (uint32_t r = d.First; r < d.First + d.Count; ++r) {
                const TEdges& run = group.Runs[r];
                canvas.TexQuad(gfx::TQuad::FromLTRB(run.Left, run.Top, run.Right, run.Bottom),
                               gfx::TColorRect::Solid(group.ShapeColour), gfx::TBlendingEffect::Normal);
            }
            continue;
        }
        const TPlacedTile* tile = ShownAt(*d.Tile, moment);
        if (!tile)
            continue;
        if (d.Kind == TDrawKind::Quad) {
            canvas.UseImagePx(tile->Image, TurnedMapping(tile->Source, d.Count), 0);
            canvas.TexQuad(group.Quads[d.First], colour, gfx::TBlendingEffect::QtPixmap);
            continue;
        }
        const TEdges& s = tile->Source;
        canvas.UseImagePx(tile->Image, gfx::TQuad::FromLTRB(s.Left, s.Top, s.Right, s.Bottom), 0);
        canvas.TexQuad(gfx::TQuad::FromLTRB(d.Box.Left, d.Box.Top, d.Box.Right, d.Box.Bottom), colour,
                       gfx::TBlendingEffect::QtPixmap);
    }
}

void TObjectGroups::Draw(gfx::TCustomCanvas& canvas, std::size_t layer, const TPictureArea& visible,
                         TAnimationMoment& moment, bool shapes) const
{
    if (layer < FGroups.size() && FGroups[layer])
        DrawGroup(canvas, *FGroups[layer], visible, moment, shapes);
}

void TObjectGroups::Draw(gfx::TSDLCanvas& canvas, std::size_t layer, const TPictureArea& visible,
                         TAnimationMoment& moment, bool shapes) const
{
    if (layer < FGroups.size() && FGroups[layer])
        DrawGroup(canvas, *FGroups[layer], visible, moment, shapes);
}

} // namespace tiled
