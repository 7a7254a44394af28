#pragma once
// The panels over the shown map: its layers with a box each that shows or hides the layer in the
// window (never in the file), and a line at the bottom that tells what the map is.

#include "app/ImGuiLayer.hpp"
#include "app/LayerList.hpp"
#include "render/LayerVisibility.hpp"
#include "tiled/Map.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The rows of the layers panel and the user's choice for each layer of the map, by index in its
// Layers: as the file says until a box is used.
class TLayerChoices {
public:
    // A new map: every layer as its file says. With `keep` (the same map read again, as many
    // layers as before) the user's choices stay.
    void Reset(const tiled::TTiledMap& map, bool keep);
    // Whether the layer's own box is ticked; a group's hides what is in it whatever theirs say.
    bool Ticked(const tiled::TTiledMap& map, int32_t index) const;
    void Tick(int32_t index, bool shown);
    const tiled::TLayerVisibility& Overrides() const { return FOverrides; }
    const std::vector<TLayerEntry>& Listed() const { return FListed; }

private:
    tiled::TLayerVisibility FOverrides;
    std::vector<TLayerEntry> FListed;
};

// The collapsible "Layers" panel at the top right, closed at first.
void DrawLayersPanel(const tiled::TTiledMap& map, TLayerChoices& choices, int clientWidth, int clientHeight,
                     std::vector<TControlRect>& taken);

// One line along the bottom: `text`, then `error` in red where there is one.
void DrawStatusLine(const std::string& text, const std::string& error, int clientWidth, int clientHeight,
                    std::vector<TControlRect>& taken);

} // namespace app
