#pragma once
// A top-level window as the application runs it: made hidden, raised OnCreate, shown, painted
// when invalidated, raised OnDestroy, destroyed. Derived windows add their controls and bind the
// events; the application's message loop drives the rest.

#include "app/Controls.hpp"
#include "app/ImGuiLayer.hpp"
#include "app/SdlVideo.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

class TApplication;

class TForm {
public:
    explicit TForm(TApplication& application);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    TApplication& Application() const { return FApplication; }
    // Null until the window is made.
    SDL_Window* Handle() const { return FWindow.get(); }

    // Asks for a paint of the whole client area at the loop's next turn.
    void Invalidate() { FInvalidated = true; }
    // What a user's click on `button` does: its OnClick, under the application's handling.
    void Click(TButton& button);
    // One paint pass now, under the application's handling.
    void Repaint();
    // Submits what the paint pass has drawn so far, so that what comes next lands over it.
    void FlushCanvas() const;

    // Driven by the application.
    void CreateHandle();
    void Show();
    void DestroyHandle();
    void HandleEvent(const SDL_Event& event);
    // Milliseconds the loop may wait for events before a timer or a paint is due.
    uint32_t IdleTimeout() const;
    void FireDueTimers();
    bool Invalidated() const { return FInvalidated; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;
    int Left = 0;
    int Top = 0;
    int ClientWidth = 640;
    int ClientHeight = 480;
    std::string Caption;
    uint32_t Color = 0xFFFFFFFFu; // the background every paint starts from, 0xAARRGGBB

protected:
    // Controls belong to the derived window and must outlive its handle.
    void AddButton(TButton& button) { FButtons.push_back(&button); }
    void AddTimer(TTimer& timer) { FTimers.push_back(&timer); }

private:
    void PaintPass();
    void DrawBackground(SDL_Renderer* renderer) const;

    TApplication& FApplication;
    TWindowHandle FWindow;
    std::unique_ptr<TImGuiLayer> FImGui;
    std::vector<TButton*> FButtons;
    std::vector<TTimer*> FTimers;
    bool FInvalidated = false;
};

} // namespace app
