#pragma once
// Dear ImGui over one SDL window: draws the form's controls and the panels the form adds, and tells
// what was used.

#include "app/Controls.hpp"

#include <SDL.h>

#include <functional>
#include <vector>

struct ImGuiContext;

namespace app {

// A part of the client area taken by a control or a panel, in client pixels, right and bottom
// edges excluded.
struct TControlRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

// Draws ImGui windows of its own over the client area and adds the rectangle of each.
using TPanelsEvent = std::function<void(std::vector<TControlRect>& taken)>;

struct TFormControls {
    const std::vector<TButton*>& Buttons;
    const std::vector<TEdit*>& Edits;
    const std::vector<TCheckBox*>& CheckBoxes;
    const TPanelsEvent& Panels;
};

class TImGuiLayer {
public:
    explicit TImGuiLayer(SDL_Window* window);
    ~TImGuiLayer();
    TImGuiLayer(const TImGuiLayer&) = delete;
    TImGuiLayer& operator=(const TImGuiLayer&) = delete;

    void HandleEvent(const SDL_Event& event);
    // Draws the controls with `renderer` over what it holds; returns the events of the controls
    // used in this frame (clicked, Enter pressed, turned over), in the order drawn. A checkbox is
    // turned over before its event is returned.
    std::vector<const TNotifyEvent*> DrawControls(SDL_Renderer* renderer, const TFormControls& controls);
    // Whether the last frame drew a control or panel at (x, y) of the client area.
    bool OverControl(int x, int y) const;
    // Whether keys go to a text field now.
    bool WantsKeyboard() const;
    // Gives back what the layer made on its renderer; needed before that renderer goes away.
    void ReleaseRenderer();

private:
    void UseRenderer(SDL_Renderer* renderer);

    SDL_Window* FWindow;
    ImGuiContext* FContext;
    SDL_Renderer* FRenderer = nullptr;
    std::vector<TControlRect> FTaken;
    // Keys pressed since the last frame, and releases of them held back until that frame is drawn.
    std::vector<SDL_Scancode> FPressed;
    std::vector<SDL_Event> FHeldReleases;
};

} // namespace app
