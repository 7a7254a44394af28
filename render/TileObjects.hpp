#pragma once
// A map's object groups as the renderer that draws as the Tiled editor does draws them: each tile
// object's tile at the object's size, anchored at its position by the tileset's object alignment
// (unspecified: bottom-left, bottom-centre on isometric maps), moved by the tileset's tile offset,
// mirrored, flipped and turned about the diagonal by its gid's flags, rotated about its position;
// in the group's draw order (the file's for "index", by position from the top, ties in file order,
// for "topdown"); hidden objects left out; each group with the opacity, offsets and tint it takes
// from the groups above it, as a tile layer does. Shapes are outlined on request (ObjectShapes.hpp).
// Only the objects that reach the visible area are drawn.

#include "render/TileTables.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace gfx {
class TCustomCanvas;
class TCustomDevice;
class TSDLCanvas;
} // namespace gfx

namespace tiled {

using TVariants = std::map<uint32_t, std::unique_ptr<TTiledRenderer::TVariant>>;

class TObjectGroups {
public:
    // The tints the object groups' tiles are drawn in, which `variants` must hold when the groups
    // are made.
    static std::vector<uint32_t> TintsOf(const TTiledMap& map);

    // The device must outlive the groups; the map, sheets and variants must too, unchanged.
    TObjectGroups(gfx::TCustomDevice& device, const TTiledMap& map, const TPictureFrame& frame,
                  const TTiledRenderer::TSheets& sheets, const TVariants& variants);
    ~TObjectGroups();
    TObjectGroups(const TObjectGroups&) = delete;
    TObjectGroups& operator=(const TObjectGroups&) = delete;

    // Draws the object group at index `layer` of the map's layers, as far as it reaches `visible`;
    // its shapes too when `shapes`. Nothing for a layer that is no object group.
    void Draw(gfx::TCustomCanvas& canvas, std::size_t layer, const TPictureArea& visible, TAnimationMoment& moment,
              bool shapes) const;
    void Draw(gfx::TSDLCanvas& canvas, std::size_t layer, const TPictureArea& visible, TAnimationMoment& moment,
              bool shapes) const;

    struct TGroup;

private:
    struct TPictures;
    template <typename Canvas>
    void DrawGroup(Canvas& canvas, const TGroup& group, const TPictureArea& visible, TAnimationMoment& moment,
                   bool shapes) const;

    std::vector<std::unique_ptr<TGroup>> FGroups; // by layer index, null for other layers
    std::unique_ptr<TPictures> FPictures;
    std::unique_ptr<gfx::TAtlasImage> FWhite; // one opaque white texel, that shapes are drawn with
};

} // namespace tiled
