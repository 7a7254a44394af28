#include "render/LayerSelection.hpp"

#include <algorithm>

namespace tiled {

namespace {

bool Named(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether the layer or a group above it is named. A parent that names no earlier layer counts as
// none.
bool NamedWithGroups(const std::vector<TLayer>& layers, std::size_t index, const std::vector<std::string>& names)
{
    for (std::size_t at = index, steps = 0; steps <= layers.size(); ++steps) {
        if (Named(names, layers[at].Name))
            return true;
        const int32_t parent = layers[at].Parent;
        if (parent < 0 || static_cast<std::size_t>(parent) >= at)
            return false;
        at = static_cast<std::size_t>(parent);
    }
    return false;
}

} // namespace

TLayerVisibility VisibilityFor(const TTiledMap& map, const TLayerChoice& choice)
{
    const std::vector<TLayer>& layers = map.Layers();
    TLayerVisibility visibility(layers.size(), choice.IgnoreVisibility ? TLayerShow::Shown : TLayerShow::FromFile);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // A group is drawn by what it holds: choosing what is shown leaves groups as they are.
        const bool notShown = !choice.Shown.empty() && layers[i].LayerType != TLayerType::ltGroup &&
                              !NamedWithGroups(layers, i, choice.Shown);
        if (notShown || Named(choice.Hidden, layers[i].Name))
            visibility[i] = TLayerShow::Hidden;
    }
    return visibility;
}

std::vector<std::string> UnknownLayerNames(const TTiledMap& map, const TLayerChoice& choice)
{
    std::vector<std::string> unknown;
    for (const std::vector<std::string>* names : {&choice.Hidden, &choice.Shown}) {
        for (const std::string& name : *names) {
            const bool known = std::any_of(map.Layers().begin(), map.Layers().end(),
                                           [&](const TLayer& l) { return l.Name == name && !l.IsTileCollisionGroup; });
            if (!known && !Named(unknown, name))
                unknown.push_back(name);
        }
    }
    return unknown;
}

} // namespace tiled
