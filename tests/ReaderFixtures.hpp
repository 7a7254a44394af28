#pragma once
// Reader fixtures: maps written from text, with the test support the reader's tests share.

#include "testsupport/Codecs.hpp"
#include "testsupport/ExpectError.hpp"
#include "testsupport/Folders.hpp"
#include "tiled/Map.hpp"

#include <string>
#include <string_view>

namespace testsupport {

// Writes `xml` as a map file in `dir` and loads it into `map`.
inline void LoadMapText(const ScratchDir& dir, tiled::TTiledMap& map, std::string_view xml,
                        const std::string& name = "m.tmx")
{
    map.LoadFromTMX(dir.Write(name, xml));
}

} // namespace testsupport
