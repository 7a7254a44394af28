#pragma once
// The controls a form is built from, as plain records the form places, draws and fires.

#include <cstdint>
#include <functional>
#include <string>

namespace app {

using TNotifyEvent = std::function<void()>;

// A push button; position and size in client pixels, and exactly that size on screen.
struct TButton {
    int Left = 0;
    int Top = 0;
    int Width = 80;
    int Height = 22;
    std::string Text;
    TNotifyEvent OnClick;
};

// A one-line text field; Enter in it fires OnEnter with the text as it then stands.
struct TEdit {
    int Left = 0;
    int Top = 0;
    int Width = 200;
    int Height = 22;
    std::string Text;
    std::string Hint; // shown greyed while the field is empty
    TNotifyEvent OnEnter;
};

// A box with its caption to the right; a click turns Checked over and then fires OnChange.
struct TCheckBox {
    int Left = 0;
    int Top = 0;
    std::string Text;
    bool Checked = false;
    TNotifyEvent OnChange;
};

// A timer of the window's own thread: the message loop fires it between events, so its handler
// never runs while another handler does.
struct TTimer {
    uint32_t Interval = 1000; // milliseconds
    bool Enabled = true;
    TNotifyEvent OnTimer;
    uint64_t DueAt = 0; // SDL ticks; kept by the form
};

} // namespace app
