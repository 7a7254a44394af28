// A TMX map: the input is the map file. It lies in a copy of the project's test data, so that the
// tilesets and images our maps name are there to be read and drawn.
#include "fuzz/FuzzSupport.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string& MapFile()
{
    static const std::string file = [] {
        fuzzing::CopyTestData(".tsx", false);
        fuzzing::CopyTestData(".png", false);
        return fuzzing::PrivateFolder() + "realistic/input.tmx";
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzzing::WriteFile(MapFile(), std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzing::LoadDumpAndDraw(MapFile());
    return 0;
}
