// Texels of every alpha and colour drawn as Qt draws a pixmap over opaque pixels of many colours,
// plain and mirrored, onto targets with and without alpha: each pixel must be what Qt's 16-bit
// chain gives, worked out here step by step (premultiply to 8 bits, widen, multiply the target by
// what the texel lets through, divide by 65535, narrow to 8 bits), as the compositor draws four
// pixels at a time. Over empty pixels, and over rows where empty and opaque pixels alternate, the
// texel stored straight again: its premultiplied channels divided by its alpha (Qt divides by a
// reciprocal estimate, so within 1), its alpha kept.

#include "gfx/Compositor.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Side = 256;

// Qt's x / 255 and x / 65535 as its raster engine rounds them, and its 16-to-8-bit narrowing.
uint32_t QtDiv255(uint32_t x) { return (x + (x >> 8) + 0x80u) >> 8; }
uint32_t QtDiv65535(uint32_t x) { return (x + (x >> 16) + 0x8000u) >> 16; }
uint32_t QtNarrow(uint32_t x) { return (x + 0x80u - ((x + 0x80u) >> 8)) >> 8; }

uint32_t Channel(uint32_t pixel, int shift) { return pixel >> shift & 0xFFu; }

// A texel over an opaque pixel, channel by channel in 16 bits.
uint32_t QtOverOpaque(uint32_t texel, uint32_t pixel)
{
    const uint32_t a = texel >> 24;
    const uint32_t through = 65535 - a * 257;
    uint32_t result = 0xFF000000u;
    for (const int shift : {0, 8, 16}) {
        const uint32_t source16 = QtDiv255(Channel(texel, shift) * a) * 257;
        const uint32_t target16 = Channel(pixel, shift) * 257;
        result |= QtNarrow(source16 + QtDiv65535(target16 * through)) << shift;
    }
    return result;
}

// Row a of the texture holds the texels of alpha a, each column another colour.
uint32_t TexelAt(int x, int y)
{
    const auto c = static_cast<uint32_t>(x);
    return static_cast<uint32_t>(y) << 24 | c << 16 | (255 - c) << 8 | ((c * 7 + 3) & 0xFFu);
}

uint32_t TargetAt(int x, int y, uint32_t base)
{
    return 0xFF000000u | base << 16 | ((base + static_cast<uint32_t>(x)) & 0xFFu) << 8 |
           ((base * 3 + static_cast<uint32_t>(y)) & 0xFFu);
}

// The texture of every texel TexelAt gives.
std::vector<uint32_t> Texture()
{
    std::vector<uint32_t> texture(Side * Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            texture[static_cast<std::size_t>(y * Side + x)] = TexelAt(x, y);
    return texture;
}

TEST(QtPixmapTest, EveryTexelOverOpaquePixelsIsQtsSixteenBitChain)
{
    const std::vector<uint32_t> texture = Texture();
    const gfx::TTexels texels{texture.data(), Side, Side};
    const float side = Side;
    for (const bool mirrored : {false, true})
        for (const bool targetHasAlpha : {true, false})
            for (const uint32_t base : {0u, 1u, 77u, 128u, 254u, 255u}) {
                std::vector<uint32_t> pixels(Side * Side);
                for (int y = 0; y < Side; ++y)
                    for (int x = 0; x < Side; ++x)
                        pixels[static_cast<std::size_t>(y * Side + x)] = TargetAt(x, y, base);
                const gfx::TRectQuad quad{{0, 0, side, side}, {mirrored ? side : 0, 0, mirrored ? 0 : side, side}};
                const std::size_t drawn =
                    gfx::CompositeQuads({pixels.data(), Side}, targetHasAlpha, {0, 0, Side, Side}, texels, 0, 0, &quad, 1,
                                        0xFFFFFFFFu, gfx::TCompositing::QtPixmap);
                ASSERT_EQ(drawn, 1u);
                int wrong = 0;
                for (int y = 0; y < Side; ++y)
                    for (int x = 0; x < Side; ++x) {
                        const uint32_t expected = QtOverOpaque(TexelAt(mirrored ? Side - 1 - x : x, y), TargetAt(x, y, base));
                        const uint32_t got = pixels[static_cast<std::size_t>(y * Side + x)];
                        if ((targetHasAlpha ? got : got | 0xFF000000u) != expected && ++wrong <= 5)
                            ADD_FAILURE() << "mirrored " << mirrored << ", target alpha " << targetHasAlpha << ", base " << base
                                          << ": pixel (" << x << ", " << y << ") is " << std::hex << got << ", Qt gives "
                                          << expected;
                    }
                EXPECT_EQ(wrong, 0);
            }
}

// A texel over an empty pixel: premultiplied to 8 bits, then divided by its alpha, rounded.
uint32_t QtOverEmpty(uint32_t texel)
{
    const uint32_t a = texel >> 24;
    if (a == 0)
        return 0;
    uint32_t result = a << 24;
    for (const int shift : {0, 8, 16})
        result |= (QtDiv255(Channel(texel, shift) * a) * 255 + a / 2) / a << shift;
    return result;
}

bool WithinOne(uint32_t a, uint32_t b)
{
    for (const int shift : {0, 8, 16, 24})
        if (Channel(a, shift) + 1 < Channel(b, shift) || Channel(b, shift) + 1 < Channel(a, shift))
            return false;
    return a >> 24 == b >> 24;
}

TEST(QtPixmapTest, EveryTexelOverEmptyPixelsIsStoredStraightAgain)
{
    const std::vector<uint32_t> texture = Texture();
    const gfx::TTexels texels{texture.data(), Side, Side};
    const float side = Side;
    // Every pixel empty; then runs of empty and opaque pixels of 1, 2 and 3, so that groups of four
    // hold both.
    for (const int run : {Side, 1, 2, 3}) {
        const auto targetAt = [run](int x, int y) { return x / run % 2 == 0 ? 0u : TargetAt(x, y, 90); };
        std::vector<uint32_t> pixels(Side * Side);
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                pixels[static_cast<std::size_t>(y * Side + x)] = targetAt(x, y);
        const gfx::TRectQuad quad{{0, 0, side, side}, {0, 0, side, side}};
        gfx::CompositeQuads({pixels.data(), Side}, true, {0, 0, Side, Side}, texels, 0, 0, &quad, 1, 0xFFFFFFFFu,
                            gfx::TCompositing::QtPixmap);
        int wrong = 0;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const uint32_t target = targetAt(x, y);
                const uint32_t expected = target == 0 ? QtOverEmpty(TexelAt(x, y)) : QtOverOpaque(TexelAt(x, y), target);
                const uint32_t got = pixels[static_cast<std::size_t>(y * Side + x)];
                if (!(target == 0 ? WithinOne(got, expected) : got == expected) && ++wrong <= 5)
                    ADD_FAILURE() << "runs of " << run << ": pixel (" << x << ", " << y << ") is " << std::hex << got
                                  << ", Qt gives " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
