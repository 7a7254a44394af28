#pragma once
// Dear ImGui over one SDL window: draws the form's buttons and tells which one was clicked.

#include "app/Controls.hpp"

#include <SDL.h>

#include <vector>

struct ImGuiContext;

namespace app {

class TImGuiLayer {
public:
    explicit TImGuiLayer(SDL_Window* window);
    ~TImGuiLayer();
    TImGuiLayer(const TImGuiLayer&) = delete;
    TImGuiLayer& operator=(const TImGuiLayer&) = delete;

    void HandleEvent(const SDL_Event& event);
    // Draws the buttons with `renderer` over what it holds; returns the one clicked, or null.
    TButton* DrawButtons(SDL_Renderer* renderer, const std::vector<TButton*>& buttons);
    // Gives back what the layer made on its renderer; needed before that renderer goes away.
    void ReleaseRenderer();

private:
    void UseRenderer(SDL_Renderer* renderer);

    SDL_Window* FWindow;
    ImGuiContext* FContext;
    SDL_Renderer* FRenderer = nullptr;
};

} // namespace app
