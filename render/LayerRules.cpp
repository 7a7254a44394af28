#include "render/LayerRules.hpp"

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

uint32_t MultiplyColours(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= ((((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) + 127) / 255) << shift;
    return result;
}

// An image layer without offsets takes its position for them, as the editor reads the maps of its
// older versions, which wrote the position alone.
TInherited InheritedOf(const std::vector<TLayer>& layers, std::size_t index)
{
    TInherited result;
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
            result.Tint = MultiplyColours(result.Tint, layer.TintColor);
        if (layer.Parent < 0 || static_cast<std::size_t>(layer.Parent) >= at)
            break;
        at = static_cast<std::size_t>(layer.Parent);
    }
    return result;
}

uint32_t OpacityColour(double opacity)
{
    const auto in256ths = static_cast<uint32_t>(std::clamp(std::lround(opacity * 256), 0L, 256L));
    return ((in256ths * 255) >> 8) << 24 | 0x00FFFFFFu;
}

int64_t EditorRound(double v)
{
    return static_cast<int64_t>(std::floor(std::clamp(v, -4.0e18, 4.0e18) + 0.5));
}

} // namespace tiled
