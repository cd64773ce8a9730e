#pragma once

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
// button that Return chooses.
int HostMessageBox(const char* title, const char* text, HostMessageBoxButtons buttons,
                   int defaultResult);
