#pragma once
// The arithmetic of Qt 5's raster engine where it draws onto an image of straight (not
// premultiplied) 8-bit colours, which is how the Tiled editor's exported pictures are made. Every
// rule here was found by comparing tmxrasterizer's pictures of small maps with these formulas,
// texel for texel (random texels of every colour and alpha, stacked in layers, with opacities and
// tints), and reproduces them exactly but for a handful of pixels a picture one level off:
//
// - A pixmap's texels are premultiplied to 8 bits once, when it is made (Premultiply8).
// - Drawing a pixmap runs in 16 bits a channel: each target pixel is premultiplied to 16 bits
//   (Target16), the texel's 8-bit premultiplied colour widened (x 257), scaled by the constant
//   alpha of the painter's opacity, put over the target (Over16), and stored straight again
//   (Store16). Every pixel of the drawn rectangle is stored so, transparent texels included.
// - Filling with a solid colour (pen or brush) runs in 8 bits: the target premultiplied to 8
//   bits, the colour scaled by the pixel's coverage, put over it and stored straight (Store8).
// - Storing straight divides by the alpha with the processor's reciprocal estimate refined by a
//   Newton step and rounds to nearest, as Qt's SSE4 code does; without SSE2 the division is exact.
// - A layer opacity o is the constant alpha ((int)(o x 256) x 255) >> 8: 0.5 gives 127, 0.35 88.

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx::qt {

// x x a / 255 for 8-bit x and a, as Qt rounds it: (t + (t >> 8) + 128) >> 8.
constexpr uint32_t Multiply8(uint32_t x, uint32_t a)
{
    const uint32_t t = x * a;
    return (t + (t >> 8) + 0x80u) >> 8;
}

constexpr uint32_t Premultiply8(uint32_t c, uint32_t a)
{
    return Multiply8(c, a);
}

// x / 65535 for x up to 65535 x 65535, as Qt rounds it.
constexpr uint32_t Div65535(uint32_t x)
{
    return (x + (x >> 16) + 0x8000u) >> 16;
}

// A 16-bit channel to 8 bits.
constexpr uint32_t Div257(uint32_t x)
{
    return (x + 0x80u - ((x + 0x80u) >> 8)) >> 8;
}

// The constant alpha of a painter's opacity.
constexpr uint32_t ConstantAlpha(double opacity)
{
    const double in256ths = std::clamp(opacity, 0.0, 1.0) * 256;
    return (static_cast<uint32_t>(in256ths) * 255) >> 8;
}

// Four 16-bit premultiplied channels: red, green, blue, alpha.
struct TPixel16 {
    uint32_t C[4];
};

// A straight 0xAARRGGBB pixel of the target premultiplied to 16 bits: each channel widened, then
// multiplied by the widened alpha keeping the high half of the product, moved up by one where that
// reaches half the range.
inline TPixel16 Target16(uint32_t pixel)
{
    const uint32_t a = pixel >> 24;
    if (a == 0)
        return {{0, 0, 0, 0}};
    const uint32_t a16 = a * 257;
    TPixel16 p{{(pixel >> 16 & 0xFFu) * 257, (pixel >> 8 & 0xFFu) * 257, (pixel & 0xFFu) * 257, a16}};
    if (a == 255)
        return p;
    for (int i = 0; i < 3; ++i) {
        const uint32_t t = (p.C[i] * a16) >> 16;
        p.C[i] = t + (t >> 15);
    }
    return p;
}

// A straight texel as the pixmap holds it (8-bit premultiplied), widened to 16 bits and scaled by
// the constant alpha `alpha` (255: none).
inline TPixel16 Source16(uint32_t texel, uint32_t alpha)
{
    const uint32_t a = texel >> 24;
    TPixel16 s{{Premultiply8(texel >> 16 & 0xFFu, a) * 257, Premultiply8(texel >> 8 & 0xFFu, a) * 257,
                Premultiply8(texel & 0xFFu, a) * 257, a * 257}};
    if (alpha != 255) {
        const uint32_t scale = alpha * 257;
        for (uint32_t& c : s.C)
            c = Div65535(c * scale);
    }
    return s;
}

inline TPixel16 Over16(const TPixel16& s, const TPixel16& d)
{
    const uint32_t through = 65535 - s.C[3];
    return {{s.C[0] + Div65535(d.C[0] * through), s.C[1] + Div65535(d.C[1] * through),
             s.C[2] + Div65535(d.C[2] * through), s.C[3] + Div65535(d.C[3] * through)}};
}

// One premultiplied channel `c` over alpha `a` (both in the same units, a > 0) as a straight 8-bit
// channel: c x 255 / a, rounded to nearest.
inline uint32_t Unpremultiplied(uint32_t c, uint32_t a)
{
#if defined(__SSE2__)
    const __m128 va = _mm_set_ss(static_cast<float>(a));
    __m128 inverse = _mm_rcp_ss(va);
    inverse = _mm_sub_ss(_mm_add_ss(inverse, inverse), _mm_mul_ss(inverse, _mm_mul_ss(inverse, va)));
    const __m128 scaled = _mm_mul_ss(_mm_set_ss(static_cast<float>(c)), _mm_mul_ss(inverse, _mm_set_ss(255.0f)));
    return static_cast<uint32_t>(std::clamp(_mm_cvtss_si32(scaled), 0, 255));
#else
    return std::min<uint32_t>(255, static_cast<uint32_t>((uint64_t{c} * 510 + a) / (uint64_t{a} * 2)));
#endif
}

// A 16-bit premultiplied pixel stored straight, 0xAARRGGBB.
inline uint32_t Store16(const TPixel16& p)
{
    const uint32_t a = Div257(p.C[3]);
    if (a == 0)
        return 0;
    if (p.C[3] == 65535)
        return 0xFF000000u | Div257(p.C[0]) << 16 | Div257(p.C[1]) << 8 | Div257(p.C[2]);
    return a << 24 | Unpremultiplied(p.C[0], p.C[3]) << 16 | Unpremultiplied(p.C[1], p.C[3]) << 8 |
           Unpremultiplied(p.C[2], p.C[3]);
}

// A texel of a pixmap over an opaque pixel, without constant alpha: Qt's 16-bit chain comes to
// the texel's premultiplied channel plus the pixel's times 255 less the texel's alpha divided by
// 255, rounded to nearest (every texel and pixel channel compared); the result is opaque.
inline uint32_t PixmapOverOpaque(uint32_t texel, uint32_t pixel)
{
    const uint32_t a = texel >> 24;
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t k = (pixel >> shift & 0xFFu) * (255 - a) + 0x80u;
        result |= (Multiply8(texel >> shift & 0xFFu, a) + ((k + (k >> 8)) >> 8)) << shift;
    }
    return result;
}

// A translucent texel (alpha 1 to 254) of a pixmap over an empty pixel, without constant alpha:
// the texel premultiplied to 8 bits, widened, and stored straight again, each channel a function of
// the channel and the alpha alone, looked up in a table made by the 16-bit chain itself.
inline uint32_t PixmapOverEmpty(uint32_t texel)
{
    struct TTable {
        uint8_t Channel[256][256]; // [alpha][channel]
        TTable()
        {
            for (uint32_t a = 0; a < 256; ++a)
                for (uint32_t c = 0; c < 256; ++c)
                    Channel[a][c] = static_cast<uint8_t>(Store16(Over16(Source16(a << 24 | c, 255), {{0, 0, 0, 0}})) & 0xFFu);
        }
    };
    static const TTable table;
    const uint8_t* row = table.Channel[texel >> 24];
    return (texel & 0xFF000000u) | uint32_t{row[texel >> 16 & 0xFFu]} << 16 | uint32_t{row[texel >> 8 & 0xFFu]} << 8 |
           row[texel & 0xFFu];
}

// A texel of a pixmap drawn over a target pixel with the constant alpha `alpha` (255: none).
inline uint32_t PixmapOver(uint32_t texel, uint32_t pixel, uint32_t alpha)
{
    const uint32_t a = texel >> 24;
    const uint32_t targetAlpha = pixel >> 24;
    // Without a texel to add, an opaque or empty pixel is stored back as it was.
    if (a == 0 && (targetAlpha == 255 || targetAlpha == 0))
        return targetAlpha == 0 ? 0 : pixel;
    if (alpha == 255) {
        if (a == 255)
            return texel;
        if (targetAlpha == 255)
            return PixmapOverOpaque(texel, pixel);
        if (targetAlpha == 0)
            return PixmapOverEmpty(texel);
    }
    return Store16(Over16(Source16(texel, alpha), Target16(pixel)));
}

// An 8-bit premultiplied pixel, 0xAARRGGBB, stored straight.
inline uint32_t Store8(uint32_t pm)
{
    const uint32_t a = pm >> 24;
    if (a == 0)
        return 0;
    if (a == 255)
        return pm;
    return a << 24 | Unpremultiplied(pm >> 16 & 0xFFu, a) << 16 | Unpremultiplied(pm >> 8 & 0xFFu, a) << 8 |
           Unpremultiplied(pm & 0xFFu, a);
}

// A solid colour, 8-bit premultiplied (0xAARRGGBB), filled over a target pixel through `coverage`.
inline uint32_t SolidOver(uint32_t colour, uint32_t coverage, uint32_t pixel)
{
    if (coverage == 0)
        return pixel;
    uint32_t s[4] = {colour >> 16 & 0xFFu, colour >> 8 & 0xFFu, colour & 0xFFu, colour >> 24};
    if (coverage != 255)
        for (uint32_t& c : s)
            c = Multiply8(c, coverage);
    const uint32_t a = pixel >> 24;
    const uint32_t d[4] = {Premultiply8(pixel >> 16 & 0xFFu, a), Premultiply8(pixel >> 8 & 0xFFu, a),
                           Premultiply8(pixel & 0xFFu, a), a};
    uint32_t r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = s[i] + Multiply8(d[i], 255 - s[3]);
    return Store8(r[3] << 24 | r[0] << 16 | r[1] << 8 | r[2]);
}

// The 8-bit premultiplied colour Qt fills with for a straight colour under a painter's opacity
// (`opacity256`, the opacity in 256ths, truncated): its alpha scaled in 16 bits, then premultiplied
// and narrowed.
inline uint32_t SolidColour(uint32_t straight, uint32_t opacity256)
{
    const uint32_t a16 = ((straight >> 24) * 257 * opacity256) >> 8;
    uint32_t result = Div257(a16) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c16 = ((straight >> shift) & 0xFFu) * 257;
        result |= Div257(a16 == 65535 ? c16 : Div65535(c16 * a16)) << shift;
    }
    return result;
}

// A straight channel that Premultiply8 turns into `premultiplied` under `alpha` (premultiplied <=
// alpha, alpha > 0): the least such, so that a premultiplied colour can travel as a straight one.
inline uint32_t StraightFor(uint32_t premultiplied, uint32_t alpha)
{
    uint32_t c = std::min<uint32_t>(255, premultiplied * 255 / alpha);
    while (c > 0 && Premultiply8(c - 1, alpha) >= premultiplied)
        --c;
    while (c < 255 && Premultiply8(c, alpha) < premultiplied)
        ++c;
    return c;
}

} // namespace gfx::qt
