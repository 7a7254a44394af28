/*
 * Swaps the image of each animated tile's entries for a pointer to frames in the same turning,
 * which drawing picks from by time.
 */
#include "render/TileTables.hpp"

namespace tiled {

void AnimateTable(const TTileset& tileset, std::vector<TTiledRenderer::TPlacedTile>& table,
                  std::vector<std::unique_ptr<TTileAnimation>>& animations)
{
    const std::size_t tiles = table.size() / EditorTurnings;
    // Read from the live table, a frame naming a tile already made animated would find no image.
    const std::vector<TTiledRenderer::TPlacedTile> still = table;
    for (const TTile& tile : tileset.Tiles) {
        if (tile.Animation.empty() || tile.Id < 0 || static_cast<std::size_t>(tile.Id) >= tiles)
            continue;
        std::vector<int64_t> durations;
        for (const TFrame& frame : tile.Animation)
            durations.push_back(frame.Duration);
        for (uint32_t turning = 0; turning < EditorTurnings; ++turning) {
            auto animation = std::make_unique<TTileAnimation>(TTileAnimation{TFrameClock(durations), {}});
            for (const TFrame& frame : tile.Animation) {
                const bool known = frame.TileId >= 0 && static_cast<std::size_t>(frame.TileId) < tiles;
                // Tile 3 in turning 2 is entry 3 x 16 + 2 = 50.
                animation->Frames.push_back(known ? still[static_cast<std::size_t>(frame.TileId) * EditorTurnings + turning]
                                                  : TTiledRenderer::TPlacedTile{});
            }
            TTiledRenderer::TPlacedTile& entry = table[static_cast<std::size_t>(tile.Id) * EditorTurnings + turning];
            // Drawing tests the image first, so one left here would hide the animation.
            entry.Image = nullptr;
            entry.Animation = animation.get();
            // The move keeps the animation's address, so the entry's pointer holds while
            // `animations` owns it.
            animations.push_back(std::move(animation));
        }
    }
}

} // namespace tiled
