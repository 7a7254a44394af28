// A TSX tileset: the input is the tileset file that a fixed small map names twice. The map's
// cells use the first tiles plainly, mirrored, flipped and both, and gids past the tileset's end.
#include "fuzz/FuzzSupport.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view FixedMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="16" tileheight="16">
 <tileset firstgid="1" source="input.tsx"/>
 <layer id="1" name="cells" width="4" height="4">
  <data encoding="csv">
1,2,3,4,
2147483653,1073741830,3221225479,8,
9,10,11,12,
0,536870913,999,1000
</data>
 </layer>
 <tileset firstgid="1000" source="input.tsx"/>
</map>
)";

const std::string& MapFile()
{
    static const std::string file = [] {
        fuzzing::CopyTestData(".png", true); // beside the tileset: the seeds name them so
        return fuzzing::WriteFile("map.tmx", FixedMap);
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string& map = MapFile();
    fuzzing::WriteFile("input.tsx", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzing::LoadDumpAndDraw(map);
    return 0;
}
