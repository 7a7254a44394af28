#pragma once
// A map's image layers as the renderer that draws as the Tiled editor does draws them: the image at
// the layer's offsets (with its groups'; an image layer with none at its x and y, as older editors
// wrote it), rounded half up to whole pixels, with its opacity and tint and its image's transparent
// colour; repeated along x or y across the whole picture where the layer says so. The picture is
// not enlarged for an image: what lies outside it is cut off.

#include "render/TileTables.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class TCustomCanvas;
class TCustomDevice;
} // namespace gfx

namespace tiled {

class TImageLayers {
public:
    // Each image is looked up under `assetRoot`, then beside the map. The device must outlive the
    // layers.
    TImageLayers(gfx::TCustomDevice& device, const TTiledMap& map, const TPictureFrame& frame,
                 const std::string& assetRoot);
    ~TImageLayers();
    TImageLayers(const TImageLayers&) = delete;
    TImageLayers& operator=(const TImageLayers&) = delete;

    // Draws the image layer at index `layer` of the map's layers as far as it reaches `visible`;
    // nothing for a layer that is no image layer, or whose image could not be read.
    void Draw(gfx::TCustomCanvas& canvas, std::size_t layer, const TPictureArea& visible) const;

private:
    struct TLayerImage;
    std::vector<std::unique_ptr<TLayerImage>> FLayers; // by layer index
    int64_t FWidth = 0;
    int64_t FHeight = 0;
};

// The picture with every texel of the colour `trans` (0xAARRGGBB, its alpha not compared) made
// transparent, as the editor reads an image with a transparent colour.
void KeyOut(gfx::TTexelPicture& picture, uint32_t trans);

// Whether an image names a transparent colour: the reader gives images without one opaque blue,
// which thus cannot be told from a file's "0000ff" and is taken for none.
bool HasTransparentColour(const TImage& image);

} // namespace tiled
