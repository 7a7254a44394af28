#pragma once
// The rules of the format that the TMX and the JSON reader share, stated once: limits, defaults
// and the messages of the faults both meet.

#include "tiled/Model.hpp"

#include <cstdint>
#include <string>

namespace tiled {

// Group layers may hold groups to this depth; deeper ones fail the load, so that no file drives
// the reader's recursion further.
constexpr int MaxGroupDepth = 1000;
std::string GroupDepthError();
// The same bound for class values that hold classes.
constexpr int MaxClassDepth = 1000;
std::string ClassDepthError();

// The tiles a tileset numbers: its "tilecount", else as many as its image holds by its sizes,
// else, for a collection of images, one past its highest tile id.
int64_t TileCountOf(const TTileset& tileset);

} // namespace tiled
