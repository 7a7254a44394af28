/*
 * Runs the main window's life: makes and shows it, turns SDL events, timers and paints into calls
 * on the form, then destroys it. FTerminated ends the loop and is checked again after calls that
 * can set it. The form's handlers come back through Dispatch, where whatever they throw becomes an
 * error box.
 */
#include "app/Application.hpp"

#include "app/Form.hpp"
#include "app/MessageService.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace app {

TApplication::TApplication(TMessageService& messages) : FMessages(messages) {}

int TApplication::Run(TForm& mainForm)
{
    Start(mainForm);
    while (!FTerminated)
        ProcessMessages(mainForm);
    Finish(mainForm);
    return FExitCode;
}

void TApplication::Start(TForm& mainForm)
{
    // Without video the loop is skipped, and Finish finds no window to destroy.
    if (!FVideo.Ready()) {
        FMessages.ShowError(std::string("Cannot start SDL video: ") + SDL_GetError());
        Terminate(EXIT_FAILURE);
        return;
    }
    try {
        mainForm.CreateHandle();
    } catch (...) {
        HandleException(std::current_exception());
        Terminate(EXIT_FAILURE);
    }
    // OnCreate may have called Terminate during CreateHandle; the window then stays hidden.
    if (!FTerminated)
        mainForm.Show();
}

void TApplication::ProcessMessages(TForm& mainForm)
{
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(mainForm.IdleTimeout()))) {
        // Empties the queue before timers and painting, so a burst of input costs at most one
        // repaint here.
        do
            HandleEvent(mainForm, event);
        while (!FTerminated && SDL_PollEvent(&event));
    }
    if (FTerminated)
        return;
    mainForm.FireDueTimers();
    if (!FTerminated && mainForm.Invalidated())
        mainForm.Repaint();
}

void TApplication::HandleEvent(TForm& mainForm, const SDL_Event& event)
{
    const bool mainWindowClosed = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                                  event.window.windowID == SDL_GetWindowID(mainForm.Handle());
    if (event.type == SDL_QUIT || mainWindowClosed) {
        Terminate();
        return;
    }
    mainForm.HandleEvent(event);
}

void TApplication::Finish(TForm& mainForm)
{
    mainForm.DestroyHandle();
}

void TApplication::Terminate(int exitCode)
{
    // The first status wins: after Terminate(EXIT_FAILURE), a later Terminate() does not set it
    // back to 0.
    if (!FTerminated)
        FExitCode = exitCode;
    FTerminated = true;
}

void TApplication::Dispatch(const TNotifyEvent& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::HandleException(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        FMessages.ShowError(e.what());
    } catch (...) {
        FMessages.ShowError("Unknown exception.");
    }
}

} // namespace app
