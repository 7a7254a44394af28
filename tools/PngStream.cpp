#include "tools/PngStream.hpp"

#include "tiled/Errors.hpp"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace tools {

namespace {

// Chosen by measurement (tmxrender's wall time on a 70 and a 164 megapixel map, zlib levels 1, 3
// and 6 with no filter, Sub, Up and all five): level 3 without filtering was the fastest on both
// (0.50 s and 1.11 s; level 6 with Up 1.65 s and 2.74 s, all filters 2.5 s and 10 s), the files
// 1.9 and 2.9 MB (level 6: 0.5 and 0.7 MB).
constexpr int CompressionLevel = 3;
constexpr int Filter = PNG_FILTER_NONE;

} // namespace

struct TPngStream::TState {
    std::string FileName;
    std::FILE* File = nullptr;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    std::string Error;

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw tiled::FileError("Cannot write " + FileName + ": " + what);
    }
};

namespace {

void OnError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<TPngStream::TState*>(png_get_error_ptr(png));
    state->Error = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

} // namespace

TPngStream::TPngStream(const std::string& fileName, uint32_t width, uint32_t height)
    : FState(std::make_unique<TState>())
{
    TState& s = *FState;
    s.FileName = fileName;
    s.File = std::fopen(fileName.c_str(), "wb");
    if (!s.File)
        s.Fail(std::strerror(errno));
    s.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
    s.Info = s.Png ? png_create_info_struct(s.Png) : nullptr;
    if (!s.Info)
        s.Fail("out of memory");
    if (setjmp(png_jmpbuf(s.Png)))
        s.Fail(s.Error);
    png_init_io(s.Png, s.File);
    png_set_compression_level(s.Png, CompressionLevel);
    png_set_filter(s.Png, PNG_FILTER_TYPE_BASE, Filter);
    png_set_IHDR(s.Png, s.Info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(s.Png, s.Info);
    // 0xAARRGGBB in memory is B, G, R, A on a little-endian machine, A, R, G, B on a big-endian one.
    if constexpr (std::endian::native == std::endian::little)
        png_set_bgr(s.Png);
    else
        png_set_swap_alpha(s.Png);
}

TPngStream::~TPngStream()
{
    if (FState->Png)
        png_destroy_write_struct(&FState->Png, FState->Info ? &FState->Info : nullptr);
    if (FState->File)
        std::fclose(FState->File);
}

void TPngStream::WriteRows(const uint32_t* pixels, int count, int pitch)
{
    TState& s = *FState;
    if (setjmp(png_jmpbuf(s.Png)))
        s.Fail(s.Error);
    for (int row = 0; row < count; ++row)
        png_write_row(s.Png, reinterpret_cast<png_const_bytep>(pixels + static_cast<std::ptrdiff_t>(row) * pitch));
}

void TPngStream::Finish()
{
    TState& s = *FState;
    if (setjmp(png_jmpbuf(s.Png)))
        s.Fail(s.Error);
    png_write_end(s.Png, s.Info);
    std::FILE* file = s.File;
    s.File = nullptr;
    if (std::fclose(file) != 0)
        s.Fail(std::strerror(errno));
}

} // namespace tools
