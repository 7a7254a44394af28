// Running out of memory while loading: the load fails with an error that names the file being
// read, as any other failed load does, instead of a bare std::bad_alloc. This program replaces
// the global operator new so that large requests can be refused as a machine short of memory
// would refuse them.

#include "render/Control.hpp"
#include "tests/GfxTestSupport.hpp"
#include "testsupport/Codecs.hpp"
#include "testsupport/ExpectError.hpp"
#include "testsupport/Folders.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

// Requests above this many bytes fail while a RefuseLargeRequests lives.
std::size_t largestGranted = SIZE_MAX;

void* Allocate(std::size_t size)
{
    if (size > largestGranted)
        return nullptr;
    return std::malloc(size ? size : 1);
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using testsupport::ExpectError;
using testsupport::ScratchDir;
using tiled::OutOfMemoryError;

constexpr std::size_t Limit = 64u << 20;

struct RefuseLargeRequests {
    RefuseLargeRequests() { largestGranted = Limit; }
    ~RefuseLargeRequests() { largestGranted = SIZE_MAX; }
    RefuseLargeRequests(const RefuseLargeRequests&) = delete;
    RefuseLargeRequests& operator=(const RefuseLargeRequests&) = delete;
};

// A file larger than the limit that takes no room on disk: it reads as zero bytes.
std::string LargeFile(const ScratchDir& dir, const std::string& name)
{
    const std::string path = dir.Write(name, "");
    std::filesystem::resize_file(path, 2 * Limit);
    return path;
}

std::string Message(const std::string& file) { return "Not enough memory to load \"" + file + "\""; }

TEST(Memory, ALoadThatRunsOutOfMemoryNamesTheFileItWasReading)
{
    ScratchDir dir;
    const std::string folder = dir.Path().string() + "/";
    const std::string bomb = testsupport::Base64(testsupport::Compress(std::string(2 * Limit, '\0')));
    const struct {
        const char* name;
        std::string map;   // the map's text; empty: a map file too large to hold
        std::string named; // the file the message names
    } cases[] = {
        {"map file", "", folder + "big.tmx"},
        {"tileset file", R"(<map><tileset firstgid="1" source="big.tsx"/></map>)", folder + "big.tsx"},
        {"layer data", R"(<map><layer><data encoding="base64" compression="zlib">)" + bomb + "</data></layer></map>",
         folder + "m.tmx"},
    };
    LargeFile(dir, "big.tsx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mapFile = c.map.empty() ? LargeFile(dir, "big.tmx") : dir.Write("m.tmx", c.map);
        tiled::TTiledMap map;
        const RefuseLargeRequests refuse;
        ExpectError<OutOfMemoryError>([&] { map.LoadFromTMX(mapFile); }, Message(c.named));
        EXPECT_FALSE(map.Active());
    }
}

TEST(Memory, ATilesetImageTooLargeToHoldNamesTheImage)
{
    ScratchDir dir;
    const std::string image = LargeFile(dir, "big.png");
    const std::string mapFile = dir.Write("m.tmx", R"(<map><tileset firstgid="1"><image source="big.png"/></tileset></map>)");
    gfxtest::SoftwareTarget target(1, 1);
    tiled::TTiledMapControl control(*target.Device, *target.Canvas);
    control.AssetRoot(dir.Path().string());
    const RefuseLargeRequests refuse;
    ExpectError<OutOfMemoryError>([&] { control.LoadFromFile(mapFile); }, Message(image));
}

} // namespace
