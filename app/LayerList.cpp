#include "app/LayerList.hpp"

namespace app {

namespace {

const char* KindOf(tiled::TLayerType type)
{
    switch (type) {
    case tiled::TLayerType::ltLayer:
        return "tiles";
    case tiled::TLayerType::ltObjectGroup:
        return "objects";
    case tiled::TLayerType::ltImageLayer:
        return "image";
    case tiled::TLayerType::ltGroup:
        return "group";
    }
    return "";
}

// Each layer's own layers in file order, the top level last.
std::vector<std::vector<int32_t>> ChildrenOf(const std::vector<tiled::TLayer>& layers)
{
    const auto count = static_cast<int32_t>(layers.size());
    std::vector<std::vector<int32_t>> children(layers.size() + 1);
    for (int32_t i = 0; i < count; ++i) {
        if (layers[i].IsTileCollisionGroup)
            continue;
        // A parent that is no group before it is taken for none, so that no list can loop.
        const int32_t parent = layers[i].Parent;
        const bool inGroup = parent >= 0 && parent < i && layers[parent].LayerType == tiled::TLayerType::ltGroup;
        children[inGroup ? static_cast<std::size_t>(parent) : layers.size()].push_back(i);
    }
    return children;
}

// Depth first, topmost first; with a stack of its own, as a file may nest groups deeply.
std::vector<TLayerEntry> Walk(const std::vector<tiled::TLayer>& layers, const std::vector<std::vector<int32_t>>& children)
{
    struct TPending {
        int32_t Index;
        int Depth;
    };
    std::vector<TPending> pending;
    for (int32_t index : children.back())
        pending.push_back({index, 0});
    std::vector<TLayerEntry> list;
    while (!pending.empty()) {
        const TPending next = pending.back();
        pending.pop_back();
        list.push_back({next.Index, next.Depth, KindOf(layers[static_cast<std::size_t>(next.Index)].LayerType)});
        for (int32_t child : children[static_cast<std::size_t>(next.Index)])
            pending.push_back({child, next.Depth + 1});
    }
    return list;
}

} // namespace

std::vector<TLayerEntry> ListLayers(const tiled::TTiledMap& map)
{
    const std::vector<tiled::TLayer>& layers = map.Layers();
    return Walk(layers, ChildrenOf(layers));
}

} // namespace app
