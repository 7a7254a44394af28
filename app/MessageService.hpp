#pragma once
// How the viewer tells the user about a failure: a modal error box with one OK button. The window
// and the application take the service, so a test can capture the messages instead.

#include <memory>
#include <string>

namespace app {

class TMessageService {
public:
    virtual ~TMessageService() = default;
    // Returns once the user has closed the box.
    virtual void ShowError(const std::string& text) = 0;
};

// SDL's message box; where SDL cannot show one, the text goes to the standard error stream.
std::unique_ptr<TMessageService> CreateSdlMessageService();

} // namespace app
