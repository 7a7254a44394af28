#pragma once
// How the Tiled editor applies a layer's settings and its groups' to what the layer draws: which
// layers draw tiles, the offsets, opacity and tint a layer takes from the groups above it, and the
// alpha an opacity gives.

#include "tiled/Model.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tiled {

constexpr uint32_t Untinted = 0xFFFFFFFFu;

// A tile layer of the map itself: a tile's collision group is none.
bool IsTileLayer(const TLayer& layer);

// The layer's offsets with its groups' added up, its opacity with theirs multiplied in, and its
// tint multiplied by theirs channel by channel as the editor multiplies them. A parent that names no earlier layer counts as none.
struct TInherited {
    // Each layer's offset rounded to a whole pixel, then added up.
    int64_t OffsetX = 0;
    int64_t OffsetY = 0;
    // The offsets as the editor adds them, fractions included.
    double ExactX = 0;
    double ExactY = 0;
    double Opacity = 1;
    uint32_t Tint = Untinted;
};
TInherited InheritedOf(const std::vector<TLayer>& layers, std::size_t index);

// The colour a layer's quads are drawn with: its opacity as the editor's painter's constant alpha.
uint32_t OpacityColour(double opacity);

// The number the editor reads where the model holds a float: the shortest decimal that gives the
// float back, read as a double, which is the file's own text wherever that has up to seven
// significant digits. The editor works in doubles, and where sums land on a half pixel (an
// isometric object at (107.3, 35.7) stands at y 71.5) the float's error would round the other way.
double AsWritten(float v);

// A whole pixel for a coordinate, as the editor's painter rounds the edges of what it draws (half
// up).
int64_t EditorRound(double v);

} // namespace tiled
