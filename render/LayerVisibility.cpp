/*
 * Settles which layers are drawn in one forward pass, joining each layer's own setting with its
 * parent's finished result.
 */
#include "render/LayerVisibility.hpp"

namespace tiled {

std::vector<bool> DrawnLayers(const TTiledMap& map, const TLayerVisibility& overrides)
{
    const std::vector<TLayer>& layers = map.Layers();
    std::vector<bool> drawn(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const TLayerShow show = i < overrides.size() ? overrides[i] : TLayerShow::FromFile;
        const bool own = show == TLayerShow::FromFile ? layers[i].Visible : show == TLayerShow::Shown;
        const int32_t parent = layers[i].Parent;
        // An earlier parent's entry already accounts for the groups above it; entries from i on
        // are still unset.
        const bool inShownGroups = parent < 0 || static_cast<std::size_t>(parent) >= i || drawn[static_cast<std::size_t>(parent)];
        drawn[i] = own && inShownGroups;
    }
    return drawn;
}

} // namespace tiled
