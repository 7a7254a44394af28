#pragma once
// The Tiled editor's own picture of a map (tmxrasterizer --no-smoothing), and the comparison of
// the renderer's pictures with it: colours premultiplied, within the editor's own rounding.

#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace editor {

// The renderer composites with the editor's own arithmetic; where that is not reproduced to the
// last bit (a handful of pixels a picture), a pixel may be a level or two off.
constexpr int Tolerance = 2;

inline bool HaveRasterizer()
{
    return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0;
}

// The editor's picture of the map, with its options.
inline exact::Picture EditorPicture(const std::string& map, const std::string& options,
                                    const testsupport::ScratchDir& scratch)
{
    const std::string out = (scratch.Path() / "editor.png").string();
    const std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing " + options + " '" + map +
                                "' '" + out + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("tmxrasterizer failed on " + map);
    return exact::LoadPng(out);
}

inline uint32_t Premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t result = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((((p >> shift) & 0xFFu) * a + 127) / 255) << shift;
    return result;
}

struct Comparison {
    int OverTolerance = 0;
    int Worst = 0;
    std::string First;
};

inline Comparison ComparePremultiplied(const exact::Picture& got, const exact::Picture& want)
{
    Comparison c;
    for (int y = 0; y < want.Height; ++y) {
        for (int x = 0; x < want.Width; ++x) {
            const uint32_t a = Premultiplied(got.At(x, y)), b = Premultiplied(want.At(x, y));
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
            c.Worst = std::max(c.Worst, worst);
            if (worst > Tolerance && c.OverTolerance++ == 0)
                c.First = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return c;
}

inline void ExpectClose(const exact::Picture& got, const exact::Picture& want)
{
    ASSERT_EQ(got.Width, want.Width);
    ASSERT_EQ(got.Height, want.Height);
    const Comparison c = ComparePremultiplied(got, want);
    EXPECT_EQ(c.OverTolerance, 0) << "the worst pixel is " << c.Worst << " off; the first " << c.First;
}

// Each pixel as a block of `scale` x `scale`, copied.
inline exact::Picture Enlarged(const exact::Picture& picture, int scale)
{
    exact::Picture result(picture.Width * scale, picture.Height * scale, 0);
    for (int y = 0; y < result.Height; ++y)
        for (int x = 0; x < result.Width; ++x)
            result.At(x, y) = picture.At(x / scale, y / scale);
    return result;
}

} // namespace editor
