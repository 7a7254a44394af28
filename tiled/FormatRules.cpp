/*
 * Settles what layer data keywords, missing tile counts and old terrain data mean, so that both
 * readers come to the same model. Keywords and depth limits end in values or message texts. The
 * terrain functions rewrite older forms into wang sets, where index 0 means no colour and colours
 * count from 1; they all hold to one layout of eight places, edges at the even ones and corners at
 * the odd.
 */
#include "tiled/FormatRules.hpp"

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"

#include <algorithm>

namespace tiled {

std::optional<TEncodingType> DataEncoding(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // The condition asks whether a keyword was recognised, not what it stands for, so an
    // enumerator of value 0 is returned too.
    if (const std::optional<TEncodingType> encoding = EncodingKeyword(text))
        return encoding;
    throw FormatError("Unsupported layer data encoding \"" + std::string(text) + "\"");
}

std::optional<TCompressionType> DataCompression(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    if (const std::optional<TCompressionType> compression = CompressionKeyword(text))
        return compression;
    throw FormatError("Unsupported layer data compression \"" + std::string(text) + "\"");
}

std::string GroupDepthError()
{
    return "Group layers are nested deeper than " + std::to_string(MaxGroupDepth) + " levels";
}

std::string ClassDepthError()
{
    return "Class property values are nested deeper than " + std::to_string(MaxClassDepth) + " levels";
}

int64_t TileCountOf(const TTileset& tileset)
{
    if (tileset.TileCount > 0)
        return tileset.TileCount;
    const int64_t columns = TilesThatFit(tileset.Image.Width, tileset.TileWidth, tileset.Margin, tileset.Spacing);
    const int64_t rows = TilesThatFit(tileset.Image.Height, tileset.TileHeight, tileset.Margin, tileset.Spacing);
    // Both must be positive; an image without usable sizes falls through to the ids.
    if (columns > 0 && rows > 0)
        return columns * rows;
    int64_t count = 0;
    // Ids 0, 3 and 7 give 8, as gaps count too, and no tiles give 0. Widening the id before adding
    // 1 keeps the largest 32-bit id from overflowing.
    for (const TTile& tile : tileset.Tiles)
        count = std::max(count, int64_t{tile.Id} + 1);
    return count;
}

void JoinOldWangColors(TWangSet& set, std::vector<TWangColor> corners, std::vector<TWangColor> edges)
{
    // With neither kind of colour the set becomes "edge". This must run before the lists are moved
    // from, as must the shift below.
    set.Type = corners.empty() ? "edge" : edges.empty() ? "corner" : "mixed";
    const std::size_t shift = corners.size();
    set.Colors = std::move(corners);
    set.Colors.insert(set.Colors.end(), std::make_move_iterator(edges.begin()), std::make_move_iterator(edges.end()));
    // The set's tiles must be in place before the call. With 3 corner colours, edge index 2
    // becomes 5; 0 stays none, and a sum past 255 becomes none.
    for (TWangTile& tile : set.WangTiles) {
        for (std::size_t i = 0; i < tile.WangId.size(); i += 2) { // the edges
            if (tile.WangId[i] != 0)
                tile.WangId[i] = WangColorIndex(int64_t{tile.WangId[i]} + static_cast<int64_t>(shift));
        }
    }
}

std::array<uint8_t, 8> WangIdOfNibbles(uint32_t bits)
{
    std::array<uint8_t, 8> id{};
    // The bits 0x21 give id[0] = 1 and id[1] = 2.
    for (std::size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<uint8_t>((bits >> (4 * i)) & 0xFu);
    return id;
}

uint8_t WangColorIndex(int64_t index)
{
    // Negative indices become 0 as well.
    return index >= 0 && index <= 255 ? static_cast<uint8_t>(index) : 0;
}

TWangSet TerrainsAsWangSet(std::vector<TTerrain> terrains, std::vector<std::pair<int32_t, TVector4Integer>> tiles)
{
    // The editor's first colours for new terrains; past them it reads none (a transparent black)
    // and then picks at random, which no reader can repeat: those have none here.
    static constexpr uint32_t palette[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF7700u, 0xFF00E9FFu,
                                           0xFFFF00D8u, 0xFFFFFF00u, 0xFFA000FFu, 0xFF00FFA1u, 0xFFFFA8A8u,
                                           0xFFB4A8FFu, 0xFF96FFA7u, 0xFF8E7848u, 0xFF5A5A5Au, 0xFF0E7A46u};
    TWangSet set;
    set.Name = "Terrains";
    set.Type = "corner";
    // Colours keep the order of the terrains: terrain i becomes colour index i + 1, which the
    // corners below rely on.
    for (std::size_t i = 0; i < terrains.size(); ++i) {
        TWangColor& color = set.Colors.emplace_back();
        color.Name = std::move(terrains[i].Name);
        color.Tile = terrains[i].Tile;
        color.Properties = std::move(terrains[i].Properties);
        color.Color = i < std::size(palette) ? palette[i] : 0;
    }
    // Stable, so entries with the same id keep their given order; none are merged.
    std::stable_sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The corners' places in a wang id: top-left, top-right, bottom-left, bottom-right.
    static constexpr std::size_t places[] = {7, 1, 5, 3};
    for (const auto& [id, corners] : tiles) {
        TWangTile tile;
        tile.TileId = id;
        bool any = false;
        for (std::size_t corner = 0; corner < 4; ++corner) {
            // Adding 1 turns -1 into 0 (none) and terrain 0 into colour 1. Corners {0, -1, 2, -1}
            // put 1 at place 7 and 3 at place 5.
            tile.WangId[places[corner]] = WangColorIndex(int64_t{corners.Data[corner]} + 1);
            any = any || tile.WangId[places[corner]] != 0;
        }
        if (any)
            set.WangTiles.push_back(tile);
    }
    return set;
}

} // namespace tiled
