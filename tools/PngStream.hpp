#pragma once
// A PNG file written row band by row band, so that a picture need never be whole in memory: 8-bit
// RGBA with straight alpha from pixels 0xAARRGGBB.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace tools {

class TPngStream {
public:
    // Opens the file and writes the header of a `width` x `height` picture. Raises tiled::FileError
    // naming the file when it cannot.
    TPngStream(const std::string& fileName, uint32_t width, uint32_t height);
    ~TPngStream();
    TPngStream(const TPngStream&) = delete;
    TPngStream& operator=(const TPngStream&) = delete;

    // The next `count` rows, each `pitch` pixels after the one before.
    void WriteRows(const uint32_t* pixels, int count, int pitch);
    // Writes the end of the picture and closes the file.
    void Finish();

    struct TState; // libpng's handles, and the message of its last error

private:
    std::unique_ptr<TState> FState;
};

} // namespace tools
