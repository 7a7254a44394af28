#pragma once
// The outlines drawn for an object group's shapes on request: rectangles, ellipses, polygons and
// polylines as one-pixel lines along their edges, rotated about the object's position as the Tiled
// editor rotates them; a text object as its box; a point as the editor's pin in outline (a circle
// of radius 10 whose centre stands 20 pixels above the point, and the two lines from the point
// that touch it), upright whatever the rotation. The editor draws them thicker and antialiased,
// with a shadow and a translucent fill, and draws a text object's glyphs in place of its box.

#include "render/ObjectSpace.hpp"
#include "render/TileEdges.hpp"

#include <cstdint>
#include <vector>

namespace tiled {

// The outline of `object` (a shape: it has no tile) as runs of whole pixels, each one row high,
// row by row from the top, in picture pixels; only what lies in the picture [0, width) x
// [0, height) is kept. Each corner or point of the outline is the pixel holding it.
std::vector<TEdges> OutlineOf(const TTiledObject& object, const TObjectSpace& space, int64_t width, int64_t height);

} // namespace tiled
