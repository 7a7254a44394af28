#pragma once
// The panels over the shown map: its layers with a box each that shows or hides the layer in the
// window (never in the file), and a line at the bottom that tells what the map is.

#include "app/ImGuiLayer.hpp"
#include "app/LayerList.hpp"
#include "tiled/Map.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Whether the window shows each layer of the map, by index in its Layers: as the file says until
// the user says otherwise.
class TLayerVisibility {
public:
    // A new map: every layer as its file says. With `keep` (the same map read again, as many
    // layers as before) the user's choices stay.
    void Reset(const tiled::TTiledMap& map, bool keep);
    bool Shown(const tiled::TTiledMap& map, int32_t index) const;
    void Show(int32_t index, bool shown);
    // -1 where the file's visibility holds, 0 hidden, 1 shown.
    const std::vector<int8_t>& Choices() const { return FChoices; }
    const std::vector<TLayerEntry>& Listed() const { return FListed; }

private:
    std::vector<int8_t> FChoices;
    std::vector<TLayerEntry> FListed;
};

// The collapsible "Layers" panel at the top right, closed at first.
void DrawLayersPanel(const tiled::TTiledMap& map, TLayerVisibility& visibility, int clientWidth, int clientHeight,
                     std::vector<TControlRect>& taken);

// One line along the bottom: `text`, then `error` in red where there is one.
void DrawStatusLine(const std::string& text, const std::string& error, int clientWidth, int clientHeight,
                    std::vector<TControlRect>& taken);

} // namespace app
