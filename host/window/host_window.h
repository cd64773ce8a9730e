#pragma once

#include <cstdint>
#include <memory>

// The game's one top-level window. The platform layer's window procedure
// sees the host's events as the few window messages it handles; everything
// else stays inside the host layer.

enum class HostMsg : uint32_t {
    Close,        // the user asks to close the window
    Destroy,      // the window is going away
    Quit,         // the message loop should end; wParam the exit code
    ActivateApp,  // wParam 1 active, 0 inactive
    Paint,
    SysCommand,   // wParam the command
    MouseWheel,   // wParam: the signed wheel delta in its high 16 bits (120 a notch)
    MouseMove,
    LButtonDown,
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MButtonDown,
    MButtonUp,
    KeyDown,  // wParam the host scancode
    KeyUp,
    Size,     // wParam width, lParam height of the client area
    Raise,    // a second start of the game asks the window to come forward
};

struct HostWindowMessage {
    HostMsg msg = HostMsg::Paint;
    int64_t wParam = 0;
    int64_t lParam = 0;
};

// Keys the platform layer asks about directly.
enum class HostKey : uint8_t {
    Tab,
    RightShift,
    Control,
    // The number keys of the main block.
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

struct HostWindowDesc {
    const char* title = "";
    int width = 0;  // outer size as created; SetClientSize corrects it
    int height = 0;
    bool fullScreen = false;
    bool forOpenGl = false;  // the window will carry an OpenGL context
};

class HostWindow {
public:
    virtual ~HostWindow() = default;

    virtual bool Create(const HostWindowDesc& desc) = 0;
    // Removes the window; messages already posted stay queued.
    virtual void Destroy() = 0;
    virtual bool Exists() const = 0;

    virtual void Show() = 0;
    virtual void Restore() = 0;  // out of the minimised or maximised state
    // Shows the window on top of the others and gives it the input focus.
    virtual void Raise() = 0;
    // The window's icon: `width` x `height` pixels, 32-bit ARGB, rows top
    // down. The pixels are copied.
    virtual void SetIcon(const uint32_t* argb, int width, int height) = 0;
    // The client size, which is the size of the picture drawn into the
    // window too; a full-screen window keeps covering its display.
    virtual void SetClientSize(int width, int height) = 0;
    virtual void GetClientSize(int* width, int* height) const = 0;
    // The window's place on the screen and its size, in screen pixels;
    // false when it cannot be told.
    virtual bool GetFrameRect(int* x, int* y, int* width, int* height) const = 0;
    // The cursor in client pixels; false when it cannot be told.
    virtual bool GetCursorPos(int* x, int* y) const = 0;
    virtual void SetMouseCapture(bool on) = 0;
    virtual bool IsKeyHeld(HostKey key) const = 0;

    // Adds a message behind the waiting ones.
    virtual void Post(const HostWindowMessage& message) = 0;
    // Takes the next waiting message (requests from outside the window
    // first, see outside_requests.h, then posted ones, then the host's
    // events in the order they came); false when none waits.
    virtual bool Peek(HostWindowMessage* message) = 0;

    // The host's own window object (an SDL_Window for the OpenGL device).
    virtual void* NativeHandle() const = 0;
};

enum class HostWindowBackend : uint8_t { Sdl, Null };

// Null: no host window at all (for runs without a window system); it keeps
// its size and the posted messages only.
std::unique_ptr<HostWindow> HostMakeWindow(HostWindowBackend backend);
