#pragma once
// The rules of the format that the TMX and the JSON reader share, stated once: limits, defaults
// and the messages of the faults both meet.

#include <string>

namespace tiled {

// Group layers may hold groups to this depth; deeper ones fail the load, so that no file drives
// the reader's recursion further.
constexpr int MaxGroupDepth = 1000;
std::string GroupDepthError();

} // namespace tiled
