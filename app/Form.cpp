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
    FWindow.reset(SDL_CreateWindow(Caption.c_str(), Left, Top, ClientWidth, ClientHeight, SDL_WINDOW_HIDDEN));
    if (!FWindow)
        throw std::runtime_error(std::string("Cannot create the window: ") + SDL_GetError());
    FImGui = std::make_unique<TImGuiLayer>(FWindow.get());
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
    if (!FWindow)
        return;
    // ImGui's textures live on the window's renderer, which OnDestroy may take away.
    FImGui->ReleaseRenderer();
    FApplication.Dispatch(OnDestroy);
    FImGui.reset();
    FWindow.reset();
}

void TForm::HandleEvent(const SDL_Event& event)
{
    if (FImGui)
        FImGui->HandleEvent(event);
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
        Invalidate();
}

uint32_t TForm::IdleTimeout() const
{
    if (FInvalidated)
        return 0;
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
    if (SDL_Renderer* renderer = FWindow ? SDL_GetRenderer(FWindow.get()) : nullptr)
        SDL_RenderFlush(renderer);
}

void TForm::DrawBackground(SDL_Renderer* renderer) const
{
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(Color >> 16), static_cast<Uint8>(Color >> 8),
                           static_cast<Uint8>(Color), static_cast<Uint8>(Color >> 24));
    SDL_RenderClear(renderer);
}

// Background, then OnPaint, then the controls on top, then present. An exception from OnPaint
// still lets the frame finish, so the controls stay usable, and then goes on to the application.
// A click is handled once the frame is out, never in the middle of it.
void TForm::PaintPass()
{
    FInvalidated = false;
    SDL_Renderer* renderer = FWindow ? SDL_GetRenderer(FWindow.get()) : nullptr;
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
    TButton* clicked = FImGui->DrawButtons(renderer, FButtons);
    SDL_RenderPresent(renderer);
    if (clicked)
        Click(*clicked);
    if (paintError)
        std::rethrow_exception(paintError);
}

} // namespace app
