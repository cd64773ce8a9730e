#pragma once

#include <memory>

// Message boxes. The answers are the Win32 dialog result codes the game
// compares against. With no display the text is logged and the box answers
// its default button at once.
enum class HostMessageBoxButtons { Ok, OkCancel, YesNo, RetryCancel };

constexpr int kHostIdOk = 1;
constexpr int kHostIdCancel = 2;
constexpr int kHostIdRetry = 4;
constexpr int kHostIdYes = 6;
constexpr int kHostIdNo = 7;

// True when a window system is reachable: SDL's video driver is not
// "offscreen" or "dummy" and DISPLAY or WAYLAND_DISPLAY is set.
bool HostHasDisplay();

// Shows a modal box; `defaultResult` is the code answered headless and the
// button that Return chooses. While the box stands, a request to end the
// game from outside (a termination signal, outside_requests.h) takes the box
// away: it answers `defaultResult` and the request stays for the window's
// message loop, which ends the game in order.
int HostMessageBox(const char* title, const char* text, HostMessageBoxButtons buttons,
                   int defaultResult);

// What a box shows.
struct HostBoxRequest {
    const char* title;
    const char* text;
    HostMessageBoxButtons buttons;
    int defaultResult;
};

// A box standing on the screen, which the box's wait polls.
class HostShownBox {
public:
    virtual ~HostShownBox() = default;
    // Waits up to `waitMs` for the player's answer: true, with the button
    // chosen, once there is one.
    virtual bool Answered(int waitMs, int* answer) = 0;
    // Takes the box away unanswered.
    virtual void Dismiss() = 0;
};

// Shows a box without waiting; null when it cannot be shown.
using HostBoxShower = std::unique_ptr<HostShownBox> (*)(const HostBoxRequest& request);

// Replaces the back end that shows the boxes (null: SDL's message box, on a
// display only); a replacement shows every box, with or without a display.
void HostSetBoxShower(HostBoxShower shower);
