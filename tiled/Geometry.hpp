#pragma once
// The plain geometry records of the map model: the points of an object's shape and the rectangle
// of a tile in its tileset image.

#include <cstdint>

namespace tiled {

struct TPoint2f {
    float X = 0.0f;
    float Y = 0.0f;
    friend bool operator==(const TPoint2f&, const TPoint2f&) = default;
};

struct TIntRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TIntRect&, const TIntRect&) = default;
};

} // namespace tiled
