#include "render/LayerRules.hpp"

#include "gfx/QtRaster.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tiled {

namespace {

// A layer's offset as the editor applies it: the exact one where the reader gives it.
double ExactOffset(float exact, int32_t whole)
{
    return exact != 0.0f ? AsWritten(exact) : whole;
}

} // namespace

double AsWritten(float v)
{
    if (!std::isfinite(v))
        return v;
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, v);
    double result = v;
    std::from_chars(text, written.ptr, result);
    return result;
}

bool IsTileLayer(const TLayer& layer)
{
    return layer.LayerType == TLayerType::ltLayer && !layer.IsTileCollisionGroup;
}

namespace {

// A tint as the editor keeps it while it multiplies a layer's tint by its groups': 16 bits a
// channel, each product rounded to 16 bits.
struct TTint16 {
    uint32_t C[4] = {65535, 65535, 65535, 65535};

    void MultiplyBy(uint32_t argb)
    {
        for (int i = 0; i < 4; ++i) {
            const double other = ((argb >> (24 - 8 * i)) & 0xFFu) * 257 / 65535.0;
            C[i] = static_cast<uint32_t>(std::lround(C[i] / 65535.0 * other * 65535));
        }
    }
    // As 0xAARRGGBB, the way it is filled with.
    uint32_t Argb() const
    {
        return gfx::qt::Div257(C[0]) << 24 | gfx::qt::Div257(C[1]) << 16 | gfx::qt::Div257(C[2]) << 8 |
               gfx::qt::Div257(C[3]);
    }
};

} // namespace

// An image layer without offsets takes its position for them, as the editor reads the maps of its
// older versions, which wrote the position alone.
TInherited InheritedOf(const std::vector<TLayer>& layers, std::size_t index)
{
    TInherited result;
    TTint16 tint;
    std::size_t at = index;
    for (std::size_t steps = 0; steps <= layers.size(); ++steps) {
        const TLayer& layer = layers[at];
        double x = ExactOffset(layer.ExactOffsetX, layer.OffsetX);
        double y = ExactOffset(layer.ExactOffsetY, layer.OffsetY);
        if (layer.LayerType == TLayerType::ltImageLayer && x == 0 && y == 0) {
            x = layer.X;
            y = layer.Y;
        }
        result.OffsetX += std::lround(x);
        result.OffsetY += std::lround(y);
        result.ExactX += x;
        result.ExactY += y;
        result.Opacity *= layer.Opacity;
        if (layer.TintColor != 0)
            tint.MultiplyBy(layer.TintColor);
        if (layer.Parent < 0 || static_cast<std::size_t>(layer.Parent) >= at)
            break;
        at = static_cast<std::size_t>(layer.Parent);
    }
    result.Tint = tint.Argb();
    return result;
}

uint32_t OpacityColour(double opacity)
{
    return gfx::qt::ConstantAlpha(opacity) << 24 | 0x00FFFFFFu;
}

int64_t EditorRound(double v)
{
    return static_cast<int64_t>(std::floor(std::clamp(v, -4.0e18, 4.0e18) + 0.5));
}

} // namespace tiled
