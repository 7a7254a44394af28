#pragma once
// Layers chosen by name, as the render tool's options choose them (tmxrasterizer's): hidden ones,
// the only ones shown, the file's visibility ignored; as overrides of the file's visibility
// (LayerVisibility.hpp). Names are compared without regard to case, as the editor compares them
// (ASCII and other letters alike: "été" names "Été"). Unlike the Tiled editor 1.8, a group's name
// chooses the group with everything in it: hidden, nothing in it is drawn; shown, all of it may be.

#include "render/LayerVisibility.hpp"

#include <string>
#include <vector>

namespace tiled {

struct TLayerChoice {
    // Layers not drawn, whatever else says so.
    std::vector<std::string> Hidden;
    // Where any is named, only these (and what named groups hold) are drawn, as far as their
    // visibility lets them.
    std::vector<std::string> Shown;
    // Every layer counts as visible, whatever the file says; objects keep their own visibility.
    bool IgnoreVisibility = false;
};

TLayerVisibility VisibilityFor(const TTiledMap& map, const TLayerChoice& choice);

// The names of the choice that no layer of the map has, in the order given, each once.
std::vector<std::string> UnknownLayerNames(const TTiledMap& map, const TLayerChoice& choice);

} // namespace tiled
