#include "render/TileSheet.hpp"

#include "tiled/Errors.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>

namespace tiled {

namespace {

// Tiles are packed in shelves no wider than this, or than the widest tile.
constexpr int ShelfWidth = 4096;
// Ids beyond this are not drawn: a collection's table holds one entry per id up to its largest.
constexpr int32_t MaxCollectionId = 1 << 16;

// The image under the asset root first, then beside the file that holds the tileset (the TSX, or
// the map for an embedded tileset), as the map control looks for it. One too large for the memory
// there is fails the load, as a map too large would.
gfx::TTexelPicture LoadPicture(const std::string& source, const TTileset& tileset, const std::string& assetRoot,
                               const std::string& sourceRoot)
{
    gfx::TTexelPicture picture;
    const auto decode = [&](const std::string& name) {
        ReadNamingMemoryFailure(name, [&] { picture = gfx::DecodePicture(name); });
        return !picture.Empty();
    };
    if (!source.empty() && !decode(NativePath(assetRoot + source)))
        decode(NativePath(sourceRoot + ExtractFilePath(tileset.Source) + source));
    return picture;
}

// The part of a tile's image it shows: its rectangle where it has one within the image, else all of
// it.
TIntRect ShownPart(const TTile& tile, const gfx::TTexelPicture& image)
{
    const TIntRect& r = tile.ImageRect;
    if (r.Width > 0 && r.Height > 0 && r.Left >= 0 && r.Top >= 0 && int64_t{r.Left} + r.Width <= image.Width &&
        int64_t{r.Top} + r.Height <= image.Height)
        return r;
    return {0, 0, image.Width, image.Height};
}

TTileSheet LoadCollection(const TTileset& tileset, const std::string& assetRoot, const std::string& sourceRoot)
{
    TTileSheet sheet;
    struct Part {
        int32_t Id;
        gfx::TTexelPicture Image;
        TIntRect Shown;
    };
    std::vector<Part> parts;
    int32_t largestId = -1;
    for (const TTile& tile : tileset.Tiles) {
        if (tile.Id < 0 || tile.Id >= MaxCollectionId || tile.Image.Source.empty())
            continue;
        gfx::TTexelPicture image = LoadPicture(tile.Image.Source, tileset, assetRoot, sourceRoot);
        if (image.Empty())
            continue;
        const TIntRect shown = ShownPart(tile, image);
        parts.push_back({tile.Id, std::move(image), shown});
        largestId = std::max(largestId, tile.Id);
    }
    if (parts.empty())
        return sheet;
    int shelf = ShelfWidth;
    for (const Part& part : parts)
        shelf = std::max(shelf, part.Shown.Width);
    sheet.CollectionTiles.assign(static_cast<std::size_t>(largestId) + 1, TIntRect{});
    // Shelves, left to right and top to bottom.
    int x = 0, y = 0, shelfHeight = 0, width = 0;
    for (const Part& part : parts) {
        if (x + part.Shown.Width > shelf) {
            x = 0;
            y += shelfHeight;
            shelfHeight = 0;
        }
        sheet.CollectionTiles[static_cast<std::size_t>(part.Id)] = {x, y, part.Shown.Width, part.Shown.Height};
        x += part.Shown.Width;
        width = std::max(width, x);
        shelfHeight = std::max(shelfHeight, part.Shown.Height);
    }
    gfx::TTexelPicture& picture = sheet.Picture;
    picture.Width = width;
    picture.Height = y + shelfHeight;
    picture.Texels.assign(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height), 0u);
    for (const Part& part : parts) {
        const TIntRect& at = sheet.CollectionTiles[static_cast<std::size_t>(part.Id)];
        for (int row = 0; row < at.Height; ++row) {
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

// x / 255 rounded to nearest, for x up to 255 x 255.
uint32_t Div255(uint32_t x)
{
    return (x + 127) / 255;
}

} // namespace

TTileSheet LoadTileSheet(const TTileset& tileset, const std::string& assetRoot, const std::string& sourceRoot)
{
    if (tileset.Image.Source.empty() && !tileset.Tiles.empty())
        return LoadCollection(tileset, assetRoot, sourceRoot);
    TTileSheet sheet;
    sheet.Picture = LoadPicture(tileset.Image.Source, tileset, assetRoot, sourceRoot);
    return sheet;
}

void AddTransposedCopy(TTileSheet& sheet)
{
    gfx::TTexelPicture& from = sheet.Picture;
    if (from.Empty() || sheet.OriginalWidth > 0)
        return;
    gfx::TTexelPicture both;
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
    sheet.OriginalWidth = from.Width;
    from = std::move(both);
}

// The editor fills the tile with the tint at full opacity in Qt's Multiply mode (on premultiplied
// colours: tint x texel + tint x (1 - texel alpha)), keeps the texel's alpha, then multiplies
// everything by the tint's alpha. As straight colour that is tint x (premultiplied texel colour +
// 255 - texel alpha) / 255, with alpha texel alpha x tint alpha / 255. Observed with tmxrasterizer:
// #ff8040 on (200, 100, 50, 131) gives (228, 88, 39, 131); this gives (227, 88, 38, 131), within
// one level of each channel, the editor rounding in steps of its own.
gfx::TTexelPicture Tinted(const gfx::TTexelPicture& picture, uint32_t tint)
{
    gfx::TTexelPicture result = picture;
    const uint32_t tintAlpha = tint >> 24;
    for (uint32_t& texel : result.Texels) {
        const uint32_t alpha = texel >> 24;
        if (alpha == 0)
            continue;
        uint32_t tinted = Div255(alpha * tintAlpha) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t premultiplied = Div255(((texel >> shift) & 0xFFu) * alpha);
            const uint32_t multiplied = Div255(((tint >> shift) & 0xFFu) * (premultiplied + 255 - alpha));
            tinted |= multiplied << shift;
        }
        texel = tinted;
    }
    return result;
}

} // namespace tiled
