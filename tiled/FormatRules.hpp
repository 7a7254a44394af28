#pragma once
// The rules of the format that the TMX and the JSON reader share, stated once: limits, defaults
// and the messages of the faults both meet.

#include "tiled/Model.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tiled {

// The colours a file leaves out (ARGB): a map's background, an image's transparent colour.
constexpr uint32_t DefaultBackgroundColor = 0xFFFFFFFFu;
constexpr uint32_t DefaultTransparentColor = 0xFF0000FFu;

// Layer data's encoding and compression by their keywords. Empty text counts as none given (no
// value); text that is no keyword fails the load naming it, since the data would be misread as
// the default.
std::optional<TEncodingType> DataEncoding(std::string_view text);
std::optional<TCompressionType> DataCompression(std::string_view text);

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

// The older forms of terrain data, as the editor (1.5 and later) converts them on reading.
//
// A wang set of before 1.5 held its corner and edge colours apart, colour indices counting from 1
// in each: they become one list, the corners first, and the edges' indices move past them. The
// set's type follows from which it had.
void JoinOldWangColors(TWangSet& set, std::vector<TWangColor> corners, std::vector<TWangColor> edges);
// An old wang tile's id: eight 4-bit colour indices, the lowest the top edge, then clockwise.
std::array<uint8_t, 8> WangIdOfNibbles(uint32_t bits);
// A colour index as the model holds it: 0 (none) for one past what a byte holds.
uint8_t WangColorIndex(int64_t index);
// Terrain types and the tiles' corner terrains (top-left, top-right, bottom-left, bottom-right;
// -1 for none), by tile id: one corner set "Terrains" with a colour per terrain type, coloured
// from the editor's palette, and a wang tile per tile that has any terrain, in the order of ids.
TWangSet TerrainsAsWangSet(std::vector<TTerrain> terrains, std::vector<std::pair<int32_t, TVector4Integer>> tiles);

} // namespace tiled
