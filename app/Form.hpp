#pragma once
// A top-level window as the application runs it: made hidden, raised OnCreate, shown, painted
// when invalidated, raised OnDestroy, destroyed. Derived windows add their controls and bind the
// events; the application's message loop drives the rest. The pointer and the keys reach the
// window's own handlers only where no control takes them: a press on a control or panel, a wheel
// over one, a key while a text field has the keyboard go to the control alone.

#include "app/Controls.hpp"
#include "app/ImGuiLayer.hpp"
#include "app/SdlVideo.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

class TApplication;

// Where the pointer is, in client pixels.
using TMouseEvent = std::function<void(int x, int y)>;
// Steps of the wheel at the pointer (x, y): positive away from the user.
using TWheelEvent = std::function<void(int x, int y, int steps)>;
using TKeyEvent = std::function<void(SDL_Keycode key)>;
using TFileEvent = std::function<void(const std::string& fileName)>;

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
    // The title bar's text, now and for a window yet to be made.
    void SetCaption(const std::string& caption);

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
    // The left button pressed, moved with, released; wheel steps; a key pressed; a file dropped on
    // the window; the client area resized (ClientWidth and ClientHeight then hold its size).
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    // The pointer moved over the window, a button held or not; (-1, -1): it went onto a control or
    // left the window.
    TMouseEvent OnHover;
    TWheelEvent OnMouseWheel;
    TKeyEvent OnKeyDown;
    TFileEvent OnDropFile;
    TNotifyEvent OnResize;
    // Draws the window's panels in each paint pass, after its controls.
    TPanelsEvent OnPanels;
    bool Resizable = false;
    int Left = 0;
    int Top = 0;
    int ClientWidth = 640;
    int ClientHeight = 480;
    std::string Caption;
    uint32_t Color = 0xFFFFFFFFu; // the background every paint starts from, 0xAARRGGBB

protected:
    // Controls belong to the derived window and must outlive its handle.
    void AddButton(TButton& button) { FButtons.push_back(&button); }
    void AddEdit(TEdit& edit) { FEdits.push_back(&edit); }
    void AddCheckBox(TCheckBox& box) { FCheckBoxes.push_back(&box); }
    void AddTimer(TTimer& timer) { FTimers.push_back(&timer); }

private:
    void PaintPass();
    void HandleInput(const SDL_Event& event);
    void Resized(int width, int height);
    void DrawBackground(SDL_Renderer* renderer) const;

    TApplication& FApplication;
    TWindowHandle FWindow;
    std::unique_ptr<TImGuiLayer> FImGui;
    std::vector<TButton*> FButtons;
    std::vector<TEdit*> FEdits;
    std::vector<TCheckBox*> FCheckBoxes;
    std::vector<TTimer*> FTimers;
    bool FInvalidated = false;
    // A left-button press the window took, until its release.
    bool FDragging = false;
};

} // namespace app
