#pragma once
// Plain geometry records shared by the map model and the canvas.

#include <cstdint>

namespace gfx {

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
    bool Empty() const { return Width <= 0 || Height <= 0; }
    friend bool operator==(const TIntRect&, const TIntRect&) = default;
};

// Four corners in the order TopLeft, TopRight, BottomRight, BottomLeft. As a texture mapping,
// exchanging corners is what turns the sampled region over.
struct TQuad {
    TPoint2f TopLeft;
    TPoint2f TopRight;
    TPoint2f BottomRight;
    TPoint2f BottomLeft;

    // The sums are taken in integers before the conversion, so large coordinates round once.
    static TQuad FromRect(const TIntRect& r)
    {
        const float l = static_cast<float>(r.Left);
        const float t = static_cast<float>(r.Top);
        const float rr = static_cast<float>(r.Left + r.Width);
        const float b = static_cast<float>(r.Top + r.Height);
        return {{l, t}, {rr, t}, {rr, b}, {l, b}};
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
