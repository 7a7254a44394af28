// pngcompare GOT.png WANT.png: how far two pictures lie apart, premultiplied, as the pixel tests
// compare them. Prints "WIDTH HEIGHT WORST DIFFERING OVER": the largest difference of any channel,
// the pixels that differ at all and those with a channel more than 2 off; exits with 1 when the sizes differ ("size W x H, not
// W x H"), 2 when a file cannot be read. The real-map comparison (realmaps_pixels.py) runs it.

#include "tests/ExactPixels.hpp"

#include <cinttypes>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pngcompare GOT.png WANT.png\n");
        return 2;
    }
    try {
        const exact::Picture got = exact::LoadPng(argv[1]);
        const exact::Picture want = exact::LoadPng(argv[2]);
        if (got.Width != want.Width || got.Height != want.Height) {
            std::printf("size %d x %d, not %d x %d\n", got.Width, got.Height, want.Width, want.Height);
            return 1;
        }
        const exact::Comparison c = exact::ComparePremultiplied(got, want, 2);
        std::printf("%d %d %d %" PRId64 " %" PRId64 "\n", want.Width, want.Height, c.Worst, c.Differing, c.OverTolerance);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pngcompare: %s\n", e.what());
        return 2;
    }
}
