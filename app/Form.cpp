/*
 * Turns SDL events, due timers and paint requests into handler calls that run under the
 * application's Dispatch. CreateHandle comes first: it makes the window and the ImGui layer, which
 * input and painting both rely on. HandleEvent feeds the layer, then HandleInput asks it whether a
 * control takes the pointer or the keys. Painting is deferred: Invalidate sets a flag that makes
 * IdleTimeout return 0, and PaintPass clears it.
 */
#include "app/Form.hpp"

#include "app/Application.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace app {

TForm::TForm(TApplication& application) : FApplication(application) {}

TForm::~TForm() = default;

void TForm::CreateHandle()
{
    const Uint32 flags = SDL_WINDOW_HIDDEN | (Resizable ? Uint32{SDL_WINDOW_RESIZABLE} : Uint32{0});
    FWindow.reset(SDL_CreateWindow(Caption.c_str(), Left, Top, ClientWidth, ClientHeight, flags));
    if (!FWindow)
        throw std::runtime_error(std::string("Cannot create the window: ") + SDL_GetError());
    FImGui = std::make_unique<TImGuiLayer>(FWindow.get());
    // Intervals count from here, not from AddTimer; a DueAt left at 0 would fire on the loop's
    // first turn.
    const uint64_t now = SDL_GetTicks64();
    for (TTimer* timer : FTimers)
        timer->DueAt = now + timer->Interval;
    FApplication.Dispatch(OnCreate);
}

void TForm::Show()
{
    SDL_ShowWindow(FWindow.get());
    Invalidate();
}

void TForm::DestroyHandle()
{
    // Without a window, or on a second call, OnDestroy is not raised.
    if (!FWindow)
        return;
    // ImGui's textures live on the window's renderer, which OnDestroy may take away.
    FImGui->ReleaseRenderer();
    FApplication.Dispatch(OnDestroy);
    // The layer keeps a bare pointer to the window, so it goes first.
    FImGui.reset();
    FWindow.reset();
}

void TForm::SetCaption(const std::string& caption)
{
    Caption = caption;
    if (FWindow)
        SDL_SetWindowTitle(FWindow.get(), Caption.c_str());
}

// The controls hear of everything first (a press outside them takes the keyboard from a text
// field); what they took goes no further.
void TForm::HandleEvent(const SDL_Event& event)
{
    if (FImGui)
        FImGui->HandleEvent(event);
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
        Invalidate();
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Resized(event.window.data1, event.window.data2);
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE && OnHover)
        FApplication.Dispatch([this] { OnHover(-1, -1); });
    if (FImGui)
        HandleInput(event);
}

void TForm::Resized(int width, int height)
{
    // A report of the size already held causes neither a repaint nor OnResize.
    if (width == ClientWidth && height == ClientHeight)
        return;
    ClientWidth = width;
    ClientHeight = height;
    Invalidate();
    FApplication.Dispatch(OnResize);
}

void TForm::HandleInput(const SDL_Event& event)
{
    // The inner lambda holds references to its arguments, so it relies on Dispatch running it
    // before returning.
    const auto dispatchMouse = [this](const TMouseEvent& handler, int x, int y) {
        if (handler)
            FApplication.Dispatch([&] { handler(x, y); });
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || FImGui->OverControl(event.button.x, event.button.y))
            return;
        // Set even with no OnMouseDown, so the moves and the release of this press still count as
        // a drag.
        FDragging = true;
        dispatchMouse(OnMouseDown, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (FDragging)
            dispatchMouse(OnMouseMove, event.motion.x, event.motion.y);
        // During a drag the real position is reported even over a control.
        if (!FDragging && FImGui->OverControl(event.motion.x, event.motion.y))
            dispatchMouse(OnHover, -1, -1);
        else
            dispatchMouse(OnHover, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        // Controls are not asked here: a drag released over a button must still end. A release
        // whose press went to a control is ignored.
        if (event.button.button != SDL_BUTTON_LEFT || !FDragging)
            return;
        FDragging = false;
        dispatchMouse(OnMouseUp, event.button.x, event.button.y);
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign: y = -2 becomes 2 steps. A purely horizontal
        // turn gives 0 and is dropped.
        const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (steps == 0 || !OnMouseWheel || FImGui->OverControl(event.wheel.mouseX, event.wheel.mouseY))
            return;
        FApplication.Dispatch([&] { OnMouseWheel(event.wheel.mouseX, event.wheel.mouseY, steps); });
        break;
    }
    case SDL_KEYDOWN:
        if (!OnKeyDown || FImGui->WantsKeyboard())
            return;
        FApplication.Dispatch([&] { OnKeyDown(event.key.keysym.sym); });
        break;
    case SDL_DROPFILE: {
        // SDL hands over the name, which is ours to free.
        const std::unique_ptr<char, decltype(&SDL_free)> file(event.drop.file, SDL_free);
        if (file && OnDropFile)
            FApplication.Dispatch([&] { OnDropFile(file.get()); });
        break;
    }
    default:
        break;
    }
}

uint32_t TForm::IdleTimeout() const
{
    if (FInvalidated)
        return 0;
    // Waits at most 100 ms. With now = 1000, a timer due at 1030 gives 30; one due at 990 gives 0,
    // as the unsigned subtraction would wrap.
    uint64_t timeout = 100;
    const uint64_t now = SDL_GetTicks64();
    for (const TTimer* timer : FTimers)
        if (timer->Enabled)
            timeout = std::min(timeout, timer->DueAt > now ? timer->DueAt - now : 0);
    return static_cast<uint32_t>(timeout);
}

void TForm::FireDueTimers()
{
    for (TTimer* timer : FTimers) {
        const uint64_t now = SDL_GetTicks64();
        if (!timer->Enabled || timer->DueAt > now)
            continue;
        // Counted from now, so missed periods are dropped: interval 50, due at 1000 but seen at
        // 1170, fires once and is next due at 1220. A disabled timer keeps its old DueAt and, if
        // that has passed, fires soon after being enabled again.
        timer->DueAt = now + timer->Interval;
        FApplication.Dispatch(timer->OnTimer);
    }
}

void TForm::Click(TButton& button)
{
    FApplication.Dispatch(button.OnClick);
}

void TForm::Repaint()
{
    FApplication.Dispatch([this] { PaintPass(); });
}

void TForm::FlushCanvas() const
{
    // SDL may batch drawing commands; without a window or renderer there is nothing to submit.
    if (SDL_Renderer* renderer = FWindow ? SDL_GetRenderer(FWindow.get()) : nullptr)
        SDL_RenderFlush(renderer);
}

void TForm::DrawBackground(SDL_Renderer* renderer) const
{
    // The casts keep the low byte: 0xFF336699 gives red 0x33, green 0x66, blue 0x99, alpha 0xFF.
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(Color >> 16), static_cast<Uint8>(Color >> 8),
                           static_cast<Uint8>(Color), static_cast<Uint8>(Color >> 24));
    SDL_RenderClear(renderer);
}

// Background, then OnPaint, then the controls on top, then present. An exception from OnPaint
// still lets the frame finish, so the controls stay usable, and then goes on to the application.
// A control's event is handled once the frame is out, never in the middle of it.
void TForm::PaintPass()
{
    // Cleared before any handler runs, so an Invalidate made during this pass leads to another
    // one.
    FInvalidated = false;
    SDL_Renderer* renderer = FWindow ? SDL_GetRenderer(FWindow.get()) : nullptr;
    // With no renderer OnPaint still runs, but no controls are drawn and its exception leaves at
    // once.
    if (!renderer) {
        if (OnPaint)
            OnPaint();
        return;
    }
    DrawBackground(renderer);
    std::exception_ptr paintError;
    try {
        if (OnPaint)
            OnPaint();
    } catch (...) {
        paintError = std::current_exception();
    }
    // The pointers lead into the control records, so a handler run below must not destroy a
    // control used in this frame.
    const std::vector<const TNotifyEvent*> used =
        FImGui->DrawControls(renderer, {FButtons, FEdits, FCheckBoxes, OnPanels});
    SDL_RenderPresent(renderer);
    for (const TNotifyEvent* event : used)
        FApplication.Dispatch(*event);
    if (paintError)
        std::rethrow_exception(paintError);
}

} // namespace app
