#pragma once
// What the renderer that draws as the Tiled editor does keeps of a map's tilesets to draw their
// tiles: each tileset's texels, and per tint the layers use, each tileset's image and its table of
// tiles in their eight turnings. Tile layers and tile objects draw from the same tables.

#include "render/Animation.hpp"
#include "render/TileEdges.hpp"
#include "render/TileSheet.hpp"
#include "render/TiledRenderer.hpp"

#include "gfx/AtlasImage.hpp"

#include <memory>
#include <vector>

namespace tiled {

struct TTileAnimation;

// A tile as drawn from a cell: its texels, and its quad from the point the cell anchors it at. An
// animated tile has no image of its own: its animation says what is drawn at a time; without
// either, the tile is missing.
struct TTiledRenderer::TPlacedTile {
    TEdges Source{};
    TEdges Quad{};
    const gfx::TAtlasImage* Image = nullptr;
    // Which tile this is, whatever its turning: one number for each tile of every tileset.
    uint32_t Key = 0;
    const TTileAnimation* Animation = nullptr;
};

// The frames of an animated tile in one turning: what each one draws, and when.
struct TTileAnimation {
    TFrameClock Clock;
    std::vector<TTiledRenderer::TPlacedTile> Frames;

    const TTiledRenderer::TPlacedTile& At(int64_t time) const { return Frames[Clock.FrameAt(time)]; }
};

// The time a drawing shows its animations at, in milliseconds, and whether it drew an animated tile.
struct TAnimationMoment {
    int64_t Time = 0;
    bool Animated = false;
};

// What an entry draws at the moment: the entry itself, its animation's frame then (the moment
// learns that something animated was drawn), or nothing.
inline const TTiledRenderer::TPlacedTile* ShownAt(const TTiledRenderer::TPlacedTile& entry, TAnimationMoment& moment)
{
    if (entry.Image) [[likely]]
        return &entry;
    if (!entry.Animation)
        return nullptr;
    moment.Animated = true;
    const TTiledRenderer::TPlacedTile& frame = entry.Animation->At(moment.Time);
    return frame.Image ? &frame : nullptr;
}

struct TTiledRenderer::TVariant {
    std::vector<std::unique_ptr<gfx::TAtlasImage>> Images;
    // Per tileset, EditorTurnings entries per local index.
    std::vector<std::vector<TPlacedTile>> Tables;
    // Per tileset, how many tiles the editor would find for it: those past them are drawn as
    // missing (all of them where the image could not be read); the table may hold fewer, and the
    // others are worked out from the sheet when drawn.
    std::vector<int64_t> TileCounts;
    std::vector<const TTileSheet*> Sheets;
    // Per tileset, the key of its first tile.
    std::vector<uint32_t> FirstKeys;
    // What the animated entries of the tables point at.
    std::vector<std::unique_ptr<TTileAnimation>> Animations;
};

struct TTiledRenderer::TSheets {
    std::vector<TTileSheet> Sheets;
    // How far the quads of every tile reach from their anchor, over every tileset.
    TEdges Reach{0, 0, 0, 0};
};

// The area of the picture the target shows, in picture pixels: [Left, Right) x [Top, Bottom).
struct TPictureArea {
    double Left, Top, Right, Bottom;
};

// The editor reads a gid from the cell's lower 28 bits: bits 31, 30 and 29 mirror, flip and turn
// about the diagonal, bit 28 turns a hexagonal map's tile by 120 degrees.
constexpr uint32_t EditorGIDMask = 0x0FFFFFFFu;
constexpr uint32_t MirrorBit = 0x80000000u;
constexpr uint32_t FlipBit = 0x40000000u;
constexpr uint32_t DiagonalBit = 0x20000000u;
// A tile's sixteen turnings, a cell's bits from 28 up: 120 degrees (hexagonal maps only), diagonal
// (60 degrees on hexagonal maps), flip and mirror.
constexpr uint32_t EditorTurnings = 16;
constexpr int EditorFlagShift = 28;
constexpr uint32_t Turn120 = 1, TurnDiagonal = 2, TurnFlip = 4, TurnMirror = 8;

// Makes the entries of the tileset's animated tiles in `table` (the tileset's, EditorTurnings
// entries per local index) animated, their frames drawn from the table as it was: a frame shows
// its tile as it stands, even where that tile is animated too. Frames that name no tile of the
// table draw nothing.
void AnimateTable(const TTileset& tileset, std::vector<TTiledRenderer::TPlacedTile>& table,
                  std::vector<std::unique_ptr<TTileAnimation>>& animations);

} // namespace tiled
