#pragma once
// The application object: SDL's video, the message loop of the main window, the request to
// terminate with an exit status, and the default handling of exceptions that leave an event
// handler (an error box with the message; the program goes on).

#include "app/Controls.hpp"
#include "app/SdlVideo.hpp"

#include <exception>

namespace app {

class TForm;
class TMessageService;

class TApplication {
public:
    explicit TApplication(TMessageService& messages);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    TMessageService& Messages() const { return FMessages; }

    // Makes `mainForm`'s window, runs the loop until Terminate or until the window is closed, then
    // destroys the window. Returns the exit status.
    int Run(TForm& mainForm);
    // The three stages of Run, for those that drive the loop themselves.
    void Start(TForm& mainForm);
    // Waits for the next event, timer or paint that is due, at most until the next timer, and
    // handles everything pending.
    void ProcessMessages(TForm& mainForm);
    void Finish(TForm& mainForm);

    void Terminate(int exitCode = 0);
    bool Terminated() const { return FTerminated; }
    int ExitCode() const { return FExitCode; }

    // Runs an event handler; an exception that leaves it is handled here.
    void Dispatch(const TNotifyEvent& handler);
    void HandleException(const std::exception_ptr& error);

private:
    void HandleEvent(TForm& mainForm, const SDL_Event& event);

    TMessageService& FMessages;
    TSdlVideo FVideo;
    bool FTerminated = false;
    int FExitCode = 0;
};

} // namespace app
