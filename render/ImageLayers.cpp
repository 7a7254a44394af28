/*
 * Turns a map's image layers into textures once, at construction, and draws one of them on
 * request. The table has a slot for every layer of the map, so Draw takes the layer's index in the
 * map's own list; a slot stays null for other layer types and for pictures that are empty or do
 * not load. Colour key and tint are worked into the texels before the texture is made, while
 * opacity is kept as a colour and applied at each draw.
 */
#include "render/ImageLayers.hpp"

#include "render/LayerRules.hpp"
#include "render/TileSheet.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Canvas.hpp"
#include "tiled/Errors.hpp"

#include <algorithm>
#include <cmath>

namespace tiled {

namespace {

// What the reader gives an image without "trans".
constexpr uint32_t NoTransparentColour = 0xFF0000FFu;

// The first of the places `start` + k x `step` (k any whole number) whose span of `step` reaches
// past `from`.
int64_t FirstRepeat(int64_t start, int64_t step, int64_t from)
{
    // The division rounds down, so this also holds where `from` lies before `start`: with start
    // 10, step 32 and from 0 it gives 10 - 32 = -22, whose span ends at 10. The step must not be
    // zero.
    return start + gfx::FloorDiv(from - start, step) * step;
}

} // namespace

struct TImageLayers::TLayerImage {
    std::unique_ptr<gfx::TAtlasImage> Image;
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Width = 0;
    int64_t Height = 0;
    bool RepeatX = false;
    bool RepeatY = false;
    uint32_t Colour = 0;
};

void KeyOut(gfx::TTexelPicture& picture, uint32_t trans)
{
    // The top byte is left out of the comparison, so a texel matches whatever its alpha; a match
    // loses its colour as well as its alpha.
    for (uint32_t& texel : picture.Texels)
        if ((texel & 0x00FFFFFFu) == (trans & 0x00FFFFFFu))
            texel = 0;
}

bool HasTransparentColour(const TImage& image)
{
    return image.Trans != NoTransparentColour;
}

TImageLayers::TImageLayers(gfx::TCustomDevice& device, const TTiledMap& map, const TPictureFrame& frame,
                           const std::string& assetRoot)
    : FWidth(frame.Width), FHeight(frame.Height)
{
    const std::vector<TLayer>& layers = map.Layers();
    FLayers.resize(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const TLayer& layer = layers[i];
        if (layer.LayerType != TLayerType::ltImageLayer)
            continue;
        gfx::TTexelPicture picture = LoadNamedPicture(layer.Image.Source, assetRoot, map.SourceRoot());
        if (picture.Empty())
            continue;
        // Keying has to come before tinting, which changes the texel colours that the key is
        // compared with.
        if (HasTransparentColour(layer.Image))
            KeyOut(picture, layer.Image.Trans);
        const TInherited inherited = InheritedOf(layers, i);
        auto image = std::make_unique<TLayerImage>();
        image->Image = std::make_unique<gfx::TAtlasImage>(device, true);
        bool loaded = false;
        ReadNamingMemoryFailure(layer.Image.Source, [&] {
            loaded = image->Image->LoadFromPicture(inherited.Tint == Untinted ? picture : Tinted(picture, inherited.Tint));
        });
        if (!loaded)
            continue;
        image->Left = EditorRound(static_cast<double>(frame.OriginX) + inherited.ExactX);
        image->Top = EditorRound(static_cast<double>(frame.OriginY) + inherited.ExactY);
        image->Width = picture.Width;
        image->Height = picture.Height;
        image->RepeatX = layer.RepeatX;
        image->RepeatY = layer.RepeatY;
        image->Colour = OpacityColour(inherited.Opacity);
        // Stored only once complete, so Draw needs no check beyond null.
        FLayers[i] = std::move(image);
    }
}

// Defined here because destroying the slots needs the complete TLayerImage.
TImageLayers::~TImageLayers() = default;

void TImageLayers::Draw(gfx::TCustomCanvas& canvas, std::size_t layer, const TPictureArea& visible) const
{
    if (layer >= FLayers.size() || !FLayers[layer] || (FLayers[layer]->Colour >> 24) == 0)
        return;
    const TLayerImage& l = *FLayers[layer];
    // The part of the picture that can be seen: the repeats cover the picture, no more.
    const auto from = [](double v) { return static_cast<int64_t>(std::floor(std::clamp(v, -4.0e18, 4.0e18))); };
    // Rounded outwards so that partly visible pixels count: 3.2 to 7.5 becomes 3 to 8. The clamp
    // keeps huge or infinite edges within what int64_t can hold.
    const int64_t left = std::max<int64_t>(0, from(visible.Left)), right = std::min(FWidth, from(std::ceil(visible.Right)));
    const int64_t top = std::max<int64_t>(0, from(visible.Top)), bottom = std::min(FHeight, from(std::ceil(visible.Bottom)));
    if (left >= right || top >= bottom)
        return;
    const int64_t x0 = l.RepeatX ? FirstRepeat(l.Left, l.Width, left) : l.Left;
    // Without repeat the end is one past the start, so the loop below runs once. With repeat, Left
    // 10, Width 32 and a visible span of 0 to 100 give quads at -22, 10, 42 and 74.
    const int64_t x1 = l.RepeatX ? right : l.Left + 1;
    const int64_t y0 = l.RepeatY ? FirstRepeat(l.Top, l.Height, top) : l.Top;
    const int64_t y1 = l.RepeatY ? bottom : l.Top + 1;
    canvas.UseImagePx(l.Image.get(), gfx::TQuad::FromLTRB(0, 0, static_cast<float>(l.Width), static_cast<float>(l.Height)), 0);
    const gfx::TColorRect colour = gfx::TColorRect::Solid(l.Colour);
    for (int64_t y = y0; y < y1; y += l.Height)
        for (int64_t x = x0; x < x1; x += l.Width)
            canvas.TexQuad(gfx::TQuad::FromLTWH(static_cast<float>(x), static_cast<float>(y), static_cast<float>(l.Width),
                                                static_cast<float>(l.Height)),
                           colour, gfx::TBlendingEffect::QtPixmap);
}

} // namespace tiled
