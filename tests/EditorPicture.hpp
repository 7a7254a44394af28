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

inline void ExpectClose(const exact::Picture& got, const exact::Picture& want)
{
    ASSERT_EQ(got.Width, want.Width);
    ASSERT_EQ(got.Height, want.Height);
    const exact::Comparison c = exact::ComparePremultiplied(got, want, Tolerance);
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
