/*
 * Reads a tileset's texels into one picture, finds the rectangle of each tile in it, and derives
 * the turned and tinted texels that drawing needs. LoadTileSheet comes first and either reads the
 * single image or packs a collection. TileRectOf and TileCountOf then work from ImageWidth and
 * ImageHeight, which stay at the loaded size when AddTransposedCopy or AddTurnedPieces enlarges
 * the picture. Those two exclude each other: each returns at once on a sheet that the other has
 * extended. Tinted leaves its input alone and returns a new picture of the same size, so
 * rectangles found before tinting hold for the tinted copy too.
 */
#include "render/TileSheet.hpp"

#include "gfx/QtRaster.hpp"
#include "render/TurnedTiles.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>

namespace tiled {

namespace {

// Tiles are packed in shelves no wider than this, or than the widest tile.
constexpr int ShelfWidth = 4096;

// The image beside the file that holds the tileset (the TSX, or the map for an embedded tileset).
gfx::TTexelPicture LoadPicture(const std::string& source, const TTileset& tileset, const std::string& assetRoot,
                               const std::string& sourceRoot)
{
    return LoadNamedPicture(source, assetRoot, sourceRoot + ExtractFilePath(tileset.Source));
}

// The part of a tile's image it shows: its rectangle where it has one within the image, else all of
// it.
TIntRect ShownPart(const TTile& tile, const gfx::TTexelPicture& image)
{
    const TIntRect& r = tile.ImageRect;
    // The sums are made in 64 bits, since a left edge and width taken from the file could overflow
    // 32 bits and pass the test.
    if (r.Width > 0 && r.Height > 0 && r.Left >= 0 && r.Top >= 0 && int64_t{r.Left} + r.Width <= image.Width &&
        int64_t{r.Top} + r.Height <= image.Height)
        return r;
    return {0, 0, image.Width, image.Height};
}

// Reads every tile's image, puts the tiles in order of id, lays out their rectangles, and only
// then allocates the picture and copies the texels, because its size is known only once all are
// placed. Tiles with a negative id or no image name are skipped without a report; an image that
// cannot be read is reported.
TTileSheet LoadCollection(const TTileset& tileset, const std::string& assetRoot, const std::string& sourceRoot,
                          std::vector<std::string>& unreadable)
{
    TTileSheet sheet;
    struct Part {
        int32_t Id;
        gfx::TTexelPicture Image;
        TIntRect Shown;
    };
    std::vector<Part> parts;
    for (const TTile& tile : tileset.Tiles) {
        if (tile.Id < 0 || tile.Image.Source.empty())
            continue;
        gfx::TTexelPicture image = LoadPicture(tile.Image.Source, tileset, assetRoot, sourceRoot);
        if (image.Empty()) {
            unreadable.push_back(tile.Image.Source);
            continue;
        }
        const TIntRect shown = ShownPart(tile, image);
        parts.push_back({tile.Id, std::move(image), shown});
    }
    if (parts.empty())
        return sheet;
    // In order of ids; of two tiles with one id, the later one.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.Id < b.Id; });
    std::vector<Part> kept;
    kept.reserve(parts.size());
    // Keeps the last of each run of equal ids; the stable sort left such tiles in file order. Ids
    // 5, 2, 5 sort to 2, 5, 5, and the second 5 stays. TileRectOf's binary search relies on this
    // order.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (i + 1 == parts.size() || parts[i + 1].Id != parts[i].Id)
            kept.push_back(std::move(parts[i]));
    parts = std::move(kept);
    int shelf = ShelfWidth;
    for (const Part& part : parts)
        shelf = std::max(shelf, part.Shown.Width);
    sheet.CollectionTiles.reserve(parts.size());
    // Shelves, left to right and top to bottom.
    int x = 0, y = 0, shelfHeight = 0, width = 0;
    for (const Part& part : parts) {
        // With a shelf of 4096, widths 3000, 1000 and 200 put the third tile on a new shelf, as
        // 4000 + 200 passes the limit. A tile at x = 0 never wraps, because the shelf is at least
        // as wide as the widest tile.
        if (x + part.Shown.Width > shelf) {
            x = 0;
            y += shelfHeight;
            shelfHeight = 0;
        }
        sheet.CollectionTiles.push_back({part.Id, {x, y, part.Shown.Width, part.Shown.Height}});
        x += part.Shown.Width;
        width = std::max(width, x);
        shelfHeight = std::max(shelfHeight, part.Shown.Height);
    }
    gfx::TTexelPicture& picture = sheet.Picture;
    picture.Width = width;
    picture.Height = y + shelfHeight;
    // Zeroed texels are transparent, so the gaps beside and under smaller tiles show nothing.
    picture.Texels.assign(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height), 0u);
    sheet.ImageWidth = picture.Width;
    sheet.ImageHeight = picture.Height;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        // Rectangles were added in the order of `parts`, so one index serves both.
        const TIntRect& at = sheet.CollectionTiles[i].Rect;
        for (int row = 0; row < at.Height; ++row) {
            // Rows are stepped by the whole image's width, not the shown part's, which may be
            // narrower.
            const uint32_t* from = part.Image.Texels.data() +
                                   static_cast<std::size_t>(part.Shown.Top + row) * static_cast<std::size_t>(part.Image.Width) +
                                   static_cast<std::size_t>(part.Shown.Left);
            std::copy(from, from + at.Width,
                      picture.Texels.begin() +
                          static_cast<std::ptrdiff_t>((static_cast<int64_t>(at.Top) + row) * picture.Width + at.Left));
        }
    }
    return sheet;
}

} // namespace

// As the map control looks for an image, and as the editor writes one outside the map's tree: by
// its whole path, which names it alone.
std::vector<std::string> PlacesOfImage(const std::string& source, const std::string& assetRoot,
                                       const std::string& folder)
{
    if (source.empty())
        return {};
    std::string native = NativePath(source);
    if (!native.empty() && native.front() == '/')
        return {std::move(native)};
    // The names are joined as they stand, so both prefixes must bring their own trailing
    // separator.
    return {NativePath(assetRoot + source), NativePath(folder + source)};
}

// One too large for the memory there is fails the load, as a map too large would.
gfx::TTexelPicture LoadNamedPicture(const std::string& source, const std::string& assetRoot, const std::string& folder)
{
    gfx::TTexelPicture picture;
    for (const std::string& place : PlacesOfImage(source, assetRoot, folder)) {
        ReadNamingMemoryFailure(place, [&] { picture = gfx::DecodePicture(place); });
        // A place that gives no picture is passed over for the next; if the last fails too, the
        // empty picture is returned.
        if (!picture.Empty())
            break;
    }
    return picture;
}

TTileSheet LoadTileSheet(const TTileset& tileset, const std::string& assetRoot, const std::string& sourceRoot,
                         std::vector<std::string>& unreadable)
{
    // A tileset is a collection when it names no image of its own but lists tiles. One with
    // neither gives an empty sheet and reports nothing as unreadable.
    if (tileset.Image.Source.empty() && !tileset.Tiles.empty())
        return LoadCollection(tileset, assetRoot, sourceRoot, unreadable);
    TTileSheet sheet;
    sheet.Picture = LoadPicture(tileset.Image.Source, tileset, assetRoot, sourceRoot);
    if (sheet.Picture.Empty() && !tileset.Image.Source.empty())
        unreadable.push_back(tileset.Image.Source);
    sheet.ImageWidth = sheet.Picture.Width;
    sheet.ImageHeight = sheet.Picture.Height;
    return sheet;
}

std::optional<TIntRect> TileRectOf(const TTileSheet& sheet, const TTileset& tileset, int64_t local)
{
    if (local < 0 || sheet.Picture.Empty())
        return std::nullopt;
    if (!sheet.CollectionTiles.empty()) {
        const auto tile = std::lower_bound(sheet.CollectionTiles.begin(), sheet.CollectionTiles.end(), local,
                                           [](const TTileSheet::TCollectionTile& t, int64_t id) { return t.Id < id; });
        if (tile == sheet.CollectionTiles.end() || tile->Id != local)
            return std::nullopt;
        return tile->Rect;
    }
    // This also bounds `local` before it is narrowed to 32 bits below.
    if (local >= TileCountOf(sheet, tileset))
        return std::nullopt;
    TTileGeometry g = tileset.Geometry();
    // The columns come from the image's real width, replacing what the tileset states, so that the
    // corner agrees with TileCountOf.
    g.Columns = TilesThatFit(sheet.ImageWidth, tileset.TileWidth, tileset.Margin, tileset.Spacing);
    const TTileGeometry::TCorner c = g.TileCorner(static_cast<int32_t>(local));
    if (c.Left < 0 || c.Top < 0 || c.Left + g.TileWidth > sheet.ImageWidth || c.Top + g.TileHeight > sheet.ImageHeight)
        return std::nullopt;
    return TIntRect{static_cast<int32_t>(c.Left), static_cast<int32_t>(c.Top), g.TileWidth, g.TileHeight};
}

int64_t TileCountOf(const TTileSheet& sheet, const TTileset& tileset)
{
    if (sheet.Picture.Empty())
        return 0;
    // One past the highest id, not the number of tiles: ids 0, 3 and 7 give 8. An id in a gap,
    // such as 5, is below the count, yet TileRectOf finds nothing for it.
    if (!sheet.CollectionTiles.empty())
        return int64_t{sheet.CollectionTiles.back().Id} + 1;
    if (tileset.TileWidth <= 0 || tileset.TileHeight <= 0)
        return 0;
    // Clamped at 0 so that two negative results cannot multiply into a positive count.
    const int64_t columns = std::max(TilesThatFit(sheet.ImageWidth, tileset.TileWidth, tileset.Margin, tileset.Spacing), 0);
    const int64_t rows = std::max(TilesThatFit(sheet.ImageHeight, tileset.TileHeight, tileset.Margin, tileset.Spacing), 0);
    return columns * rows;
}

void AddTransposedCopy(TTileSheet& sheet)
{
    gfx::TTexelPicture& from = sheet.Picture;
    if (from.Empty() || sheet.TransposedLeft > 0 || !sheet.Turned.empty())
        return;
    gfx::TTexelPicture both;
    // The transposed copy is as wide as the image is high. A 4 by 3 image gives a picture 7 wide
    // and 4 high, where texel (1, 2) is also found at (4 + 2, 1).
    both.Width = from.Width + from.Height;
    both.Height = std::max(from.Width, from.Height);
    both.Texels.assign(static_cast<std::size_t>(both.Width) * static_cast<std::size_t>(both.Height), 0u);
    const auto at = [&](int x, int y) -> uint32_t& {
        return both.Texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(both.Width) + static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < from.Height; ++y) {
        for (int x = 0; x < from.Width; ++x) {
            const uint32_t texel = from.Texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(from.Width) + static_cast<std::size_t>(x)];
            at(x, y) = texel;
            at(from.Width + y, x) = texel;
        }
    }
    // Must be taken before the move below, since `from` is the sheet's own picture and then has
    // the combined width.
    sheet.TransposedLeft = from.Width;
    from = std::move(both);
}

// Pass all the pairs in one call: the pieces are sorted within a call but appended to Turned, so a
// second call would break its order by local index and turning.
void AddTurnedPieces(TTileSheet& sheet, const TTileset& tileset, std::vector<std::pair<int64_t, uint32_t>> wanted)
{
    if (sheet.Picture.Empty() || sheet.TransposedLeft > 0)
        return;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    struct Made {
        TTileSheet::TTurned Turned;
        TTurnedPiece Piece;
    };
    std::vector<Made> made;
    for (const auto& [local, turning] : wanted) {
        // Bit 2 stands for 60 degrees and bit 1 for 120. Turning 10 (8 + 2) gives 60 degrees with
        // the flag of bit 8; turning 3 gives 180, which is skipped below, as is 0.
        const int degrees = (turning & 2 ? 60 : 0) + (turning & 1 ? 120 : 0);
        const std::optional<TIntRect> rect = TileRectOf(sheet, tileset, local);
        if (!rect || (degrees != 60 && degrees != 120))
            continue;
        // A collection's tile is drawn from its own image; a tileset's from the one image.
        const bool collection = !sheet.CollectionTiles.empty();
        TTurnedPiece piece = TurnedPiece(sheet.Picture, *rect, collection ? 0 : rect->Left, collection ? 0 : rect->Top,
                                         tileset.TileOffset.Data[0], tileset.TileOffset.Data[1], degrees,
                                         (turning & 8) != 0, (turning & 4) != 0);
        if (piece.Picture.Empty())
            continue;
        made.push_back({{local, turning, {}, piece.Place}, std::move(piece)});
    }
    if (made.empty())
        return;
    // Shelves below the picture.
    gfx::TTexelPicture& picture = sheet.Picture;
    int shelf = std::max(ShelfWidth, picture.Width);
    for (const Made& m : made)
        shelf = std::max(shelf, m.Piece.Picture.Width);
    // Starting at the picture's height and width keeps the old texels at the top-left corner, so
    // rectangles found earlier stay valid.
    int x = 0, y = picture.Height, shelfHeight = 0, width = picture.Width;
    for (Made& m : made) {
        if (x + m.Piece.Picture.Width > shelf) {
            x = 0;
            y += shelfHeight;
            shelfHeight = 0;
        }
        m.Turned.Source = {x, y, m.Piece.Picture.Width, m.Piece.Picture.Height};
        x += m.Piece.Picture.Width;
        width = std::max(width, x);
        shelfHeight = std::max(shelfHeight, m.Piece.Picture.Height);
    }
    gfx::TTexelPicture grown;
    grown.Width = width;
    grown.Height = y + shelfHeight;
    grown.Texels.assign(static_cast<std::size_t>(grown.Width) * static_cast<std::size_t>(grown.Height), 0u);
    // Copied row by row, because the source and the grown picture differ in width.
    const auto copy = [&](const gfx::TTexelPicture& from, int left, int top) {
        for (int row = 0; row < from.Height; ++row)
            std::copy_n(from.Texels.begin() + static_cast<std::ptrdiff_t>(row) * from.Width, from.Width,
                        grown.Texels.begin() + (static_cast<std::ptrdiff_t>(top) + row) * grown.Width + left);
    };
    copy(picture, 0, 0);
    for (const Made& m : made) {
        copy(m.Piece.Picture, m.Turned.Source.Left, m.Turned.Source.Top);
        sheet.Turned.push_back(m.Turned);
    }
    // Replaced only after the old texels have been copied out of it.
    picture = std::move(grown);
}

// The editor fills the pixmap (8-bit premultiplied) with the tint at full opacity in Qt's
// Multiply mode (tint x texel + tint x (1 - texel alpha)), keeps the texel's alpha (Destination
// In with the pixmap), then multiplies everything by the tint's alpha: each step rounded as Qt
// rounds 8-bit products. The result is kept as straight colours that premultiply back to it.
gfx::TTexelPicture Tinted(const gfx::TTexelPicture& picture, uint32_t tint)
{
    using gfx::qt::Multiply8;
    gfx::TTexelPicture result = picture;
    const uint32_t tintAlpha = tint >> 24;
    for (uint32_t& texel : result.Texels) {
        const uint32_t alpha = texel >> 24;
        if (alpha == 0)
            continue;
        const uint32_t tintedAlpha = tintAlpha == 255 ? alpha : Multiply8(alpha, tintAlpha);
        // A faint texel under a faint tint can round to alpha 0; it is cleared here, before a
        // straight colour would have to be found for no alpha.
        if (tintedAlpha == 0) {
            texel = 0;
            continue;
        }
        uint32_t tinted = tintedAlpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t premultiplied = gfx::qt::Premultiply8((texel >> shift) & 0xFFu, alpha);
            // Both products with the tint are joined in one: the premultiplied colour never
            // exceeds alpha, so the sum stays within 255. Black at alpha 128 under an opaque white
            // tint gives 0 + 255 - 128 = 127, then 127 x 128 / 255, about 64: even a white tint
            // lightens translucent texels, so it cannot be skipped as having no effect.
            uint32_t c = Multiply8(Multiply8((tint >> shift) & 0xFFu, premultiplied + 255 - alpha), alpha);
            if (tintAlpha != 255)
                c = Multiply8(c, tintAlpha);
            tinted |= gfx::qt::StraightFor(c, tintedAlpha) << shift;
        }
        texel = tinted;
    }
    return result;
}

} // namespace tiled
