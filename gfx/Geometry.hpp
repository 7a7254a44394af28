#pragma once
// Plain geometry records of the canvas: quads and their corner colours.

#include <cstdint>

namespace gfx {

// A corner of a quad.
struct TPoint2f {
    float X = 0.0f;
    float Y = 0.0f;
    friend bool operator==(const TPoint2f&, const TPoint2f&) = default;
};

// Four corners in the order TopLeft, TopRight, BottomRight, BottomLeft. As a texture mapping,
// exchanging corners is what turns the sampled region over.
struct TQuad {
    TPoint2f TopLeft;
    TPoint2f TopRight;
    TPoint2f BottomRight;
    TPoint2f BottomLeft;

    // The sums are taken in 64-bit integers before the conversion, so large coordinates round once
    // and no sum of two 32-bit values overflows.
    static TQuad FromRect(int32_t left, int32_t top, int32_t width, int32_t height)
    {
        const float l = static_cast<float>(left);
        const float t = static_cast<float>(top);
        const float r = static_cast<float>(int64_t{left} + width);
        const float b = static_cast<float>(int64_t{top} + height);
        return {{l, t}, {r, t}, {r, b}, {l, b}};
    }
    // The rectangle from the corner (left, top) to (right, bottom), in either order on each axis.
    static TQuad FromLTRB(float left, float top, float right, float bottom)
    {
        return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    }
    static TQuad FromLTWH(float left, float top, float width, float height)
    {
        return {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
    }
    // Top and bottom exchanged.
    TQuad Flip() const { return {BottomLeft, BottomRight, TopRight, TopLeft}; }
    // Left and right exchanged.
    TQuad Mirror() const { return {TopRight, TopLeft, BottomLeft, BottomRight}; }

    friend bool operator==(const TQuad&, const TQuad&) = default;
};

// Corner colours as 0xAARRGGBB, in the corner order of TQuad.
struct TColorRect {
    uint32_t TopLeft = 0;
    uint32_t TopRight = 0;
    uint32_t BottomRight = 0;
    uint32_t BottomLeft = 0;
    static constexpr TColorRect Solid(uint32_t c) { return {c, c, c, c}; }
};

constexpr uint32_t ColorWhite = 0xFFFFFFFFu;

} // namespace gfx
