/*
 * Draws the layers panel and the status line with Dear ImGui, and keeps the user's choice for each
 * layer. Both drawing functions belong inside an ImGui frame and append their window's rectangle
 * to `taken`, so that the caller knows what they cover. TLayerChoices has to be Reset for a map
 * before DrawLayersPanel gets that map, because the listed indices are used directly on its
 * Layers. A box the user clicks is written back through Tick, and Overrides hands the result to
 * the drawing.
 */
#include "app/MapPanels.hpp"

#include <imgui.h>

#include <algorithm>
#include <climits>

namespace app {

namespace {

constexpr float PanelWidth = 280.0f;
constexpr float Margin = 16.0f;
constexpr float IndentPerGroup = 14.0f;
constexpr ImGuiWindowFlags PanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing;

// Works on ImGui's current window, so it has to be called between Begin and End. The rectangle is
// stored as left, top, right, bottom.
void TakeWindowRect(std::vector<TControlRect>& taken)
{
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    taken.push_back({static_cast<int>(pos.x), static_cast<int>(pos.y), static_cast<int>(pos.x + size.x),
                     static_cast<int>(pos.y + size.y)});
}

} // namespace

void TLayerChoices::Reset(const tiled::TTiledMap& map, bool keep)
{
    FListed = ListLayers(map);
    // Choices are matched to layers by index alone, so a different number of layers drops them all
    // even with `keep`.
    if (!keep || FOverrides.size() != map.Layers().size())
        FOverrides.assign(map.Layers().size(), tiled::TLayerShow::FromFile);
}

bool TLayerChoices::Ticked(const tiled::TTiledMap& map, int32_t index) const
{
    // A negative index turns into a huge one here and fails both range checks below, which gives
    // false.
    const auto i = static_cast<std::size_t>(index);
    if (i < FOverrides.size() && FOverrides[i] != tiled::TLayerShow::FromFile)
        return FOverrides[i] == tiled::TLayerShow::Shown;
    return i < map.Layers().size() && map.Layers()[i].Visible;
}

void TLayerChoices::Tick(int32_t index, bool shown)
{
    const auto i = static_cast<std::size_t>(index);
    // Using a box fixes the layer as shown or hidden; only Reset brings back FromFile.
    if (i < FOverrides.size())
        FOverrides[i] = shown ? tiled::TLayerShow::Shown : tiled::TLayerShow::Hidden;
}

// A group whose tree node is closed hides the rows of its own layers in the panel, not on screen.
void DrawLayersPanel(const tiled::TTiledMap& map, TLayerChoices& choices, int clientWidth, int clientHeight,
                     std::vector<TControlRect>& taken)
{
    // Placed anew each frame, so the panel stays at the right edge when the window is resized: a
    // client width of 1080 puts it at 1080 - 280 - 16 = 784.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(clientWidth) - PanelWidth - Margin, Margin));
    // Equal minimum and maximum widths fix the width, while the height follows the rows up to a
    // limit: 715 - 64 = 651 for a client height of 715, and never a limit below 60.
    ImGui::SetNextWindowSizeConstraints(ImVec2(PanelWidth, 0.0f),
                                        ImVec2(PanelWidth, std::max(60.0f, static_cast<float>(clientHeight) - 4 * Margin)));
    // Begin reads the padding, so it has to be pushed before it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 6.0f));
    // A header that one click opens or closes, closed at first.
    if (ImGui::Begin("##layers", nullptr, PanelFlags) && ImGui::CollapsingHeader("Layers")) {
        // Taken before any row is indented, so that each indent is measured from the same edge.
        const float left = ImGui::GetCursorPosX();
        int closedAbove = INT_MAX; // the depth of a closed group whose layers are being passed over
        for (const TLayerEntry& entry : choices.Listed()) {
            // Rows follow their group and lie deeper: with a group closed at depth 1, rows of
            // depth 2 and more are skipped until one of depth 1 or less.
            if (entry.Depth > closedAbove)
                continue;
            closedAbove = INT_MAX;
            const tiled::TLayer& layer = map.Layers()[static_cast<std::size_t>(entry.Index)];
            // The labels in each row are the same, so the layer's index is what keeps ImGui's ids
            // apart.
            ImGui::PushID(entry.Index);
            ImGui::SetCursorPosX(left + IndentPerGroup * static_cast<float>(entry.Depth));
            bool shown = choices.Ticked(map, entry.Index);
            // Checkbox returns true only in the frame in which the user changes it, so an
            // untouched layer stays as the file says.
            if (ImGui::Checkbox("##shown", &shown))
                choices.Tick(entry.Index, shown);
            ImGui::SameLine();
            const bool group = layer.LayerType == tiled::TLayerType::ltGroup;
            // Without a tree push there is no TreePop to match; the indent comes from the cursor
            // position set above.
            const ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_NoTreePushOnOpen | ImGuiTreeNodeFlags_SpanAvailWidth |
                                             (group ? ImGuiTreeNodeFlags_DefaultOpen : ImGuiTreeNodeFlags_Leaf);
            // The name is an argument and not the format, so a percent sign in it is shown as it
            // is.
            const bool open = ImGui::TreeNodeEx("##layer", flags, "%s  (%s)", layer.Name.c_str(), entry.Kind.c_str());
            if (group && !open)
                closedAbove = entry.Depth;
            ImGui::PopID();
        }
    }
    TakeWindowRect(taken);
    // ImGui wants End for every Begin, whatever Begin returned, so this stands outside the
    // condition.
    ImGui::End();
    ImGui::PopStyleVar();
}

void DrawStatusLine(const std::string& text, const std::string& error, int clientWidth, int clientHeight,
                    std::vector<TControlRect>& taken)
{
    const float height = ImGui::GetFrameHeight();
    // One frame height above the bottom edge, and set each frame to follow the window's size.
    ImGui::SetNextWindowPos(ImVec2(0.0f, static_cast<float>(clientHeight) - height));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(clientWidth), height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 3.0f));
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##status", nullptr, flags)) {
        // Takes the text as it is, so percent signs in file names or tile properties are not read
        // as formats.
        ImGui::TextUnformatted(text.c_str());
        if (!error.empty()) {
            ImGui::SameLine();
            ImGui::TextColored(ImVec4(0.75f, 0.0f, 0.0f, 1.0f), "Not read again: %s", error.c_str());
        }
    }
    TakeWindowRect(taken);
    ImGui::End();
    ImGui::PopStyleVar();
}

} // namespace app
