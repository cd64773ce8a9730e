#pragma once

#include <cstdint>

// The system cursor over the game's window, read directly rather than
// through the game's input: for the debug screens.
struct HostCursorState {
    int32_t x; // cursor position relative to the client area's top left
    int32_t y;
    int32_t clientWidth; // 0 while the window is minimised or absent
    int32_t clientHeight;
    bool left;
    bool middle;
    bool right;
    uint32_t tickMs; // when the state was read (HostTickMs)
};

class HostCursorSource {
public:
    virtual ~HostCursorSource() = default;
    virtual void Read(HostCursorState& state) = 0;
};

// The SDL cursor over the program's focused window.
HostCursorSource& HostSdlCursorSource();
