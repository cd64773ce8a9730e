/*
 * Puts a HostWindow on top of one SDL window and turns SDL's events into HostWindowMessage values.
 * Create starts SDL's video on first use, makes the window hidden and notes the picture size; Show
 * or Raise brings it up. Peek is the single way out for messages: outside requests first, then the
 * posted queue, then SDL events passed through Translate. Mouse positions, from events and from
 * GetCursorPos alike, go through ToPicture, so callers get picture points whatever the window's
 * real size.
 */
#include <SDL.h>

#include <deque>
#include <mutex>

#include "host/system/debug_output.h"
#include "host/window/host_window.h"
#include "host/window/picture_fit.h"
#include "host/process/outside_requests.h"
#include "host/window/window_backends.h"

namespace {

// Packs x into the low 16 bits and y into the next 16. The casts through uint16_t keep a negative
// x from spilling into y: (-1, 2) becomes 0x0002FFFF, and a reader must sign-extend each half to
// get -1 back.
int64_t PackPoint(int x, int y)
{
    return static_cast<int64_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                static_cast<uint16_t>(x));
}

// Outside Create, methods that need the SDL window test m_window first, so before Create and after
// Destroy they do nothing or answer false, zero or null. Post and Peek still serve the queue then.
class SdlWindow final : public HostWindow {
public:
    ~SdlWindow() override { Destroy(); }

    bool Create(const HostWindowDesc& desc) override
    {
        // A second Create replaces the window instead of leaking it. If a later step fails, no
        // window is left, but messages already posted stay queued.
        Destroy();
        if (!StartVideo()) {
            return false;
        }
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (desc.fullScreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        if (desc.forOpenGl) {
            // The attributes must be set before SDL_CreateWindow, which picks the window's pixel
            // format from them. They are global to SDL, so the reset first clears what an earlier
            // window asked for.
            flags |= SDL_WINDOW_OPENGL;
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        }
        // Sides that are not positive are raised to 1 for SDL only.
        m_window = SDL_CreateWindow(desc.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    desc.width > 0 ? desc.width : 1,
                                    desc.height > 0 ? desc.height : 1, flags);
        if (m_window == nullptr) {
            LogSdl("window creation failed");
            return false;
        }
        m_id = SDL_GetWindowID(m_window);
        // The size is kept as asked for, not as raised above; when a side is not positive,
        // HostPicturePoint hands mouse points back unscaled.
        m_pictureWidth = desc.width;
        m_pictureHeight = desc.height;
        return true;
    }

    // Can be called repeatedly; Create and the destructor both rely on that. Only the window goes,
    // while SDL's video stays up.
    void Destroy() override
    {
        if (m_window == nullptr) {
            return;
        }
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        // SDL gives no window the id 0.
        m_id = 0;
    }

    bool Exists() const override { return m_window != nullptr; }

    void Show() override
    {
        if (m_window != nullptr) {
            SDL_ShowWindow(m_window);
        }
    }

    void Restore() override
    {
        if (m_window != nullptr) {
            SDL_RestoreWindow(m_window);
        }
    }

    void Raise() override
    {
        // Showing and restoring come first, since a hidden or minimised window cannot come to the
        // front.
        if (m_window != nullptr) {
            SDL_ShowWindow(m_window);
            SDL_RestoreWindow(m_window);
            SDL_RaiseWindow(m_window);
        }
    }

    // Expects rows of width * 4 bytes without padding, each pixel a 32-bit value with alpha in the
    // top byte. The surface borrows these pixels and SDL copies them for the icon, so the surface
    // is freed at once and the caller keeps its array.
    void SetIcon(const uint32_t* argb, int width, int height) override
    {
        if (m_window == nullptr || argb == nullptr || width <= 0 || height <= 0) {
            return;
        }
        // SDL only reads the pixels while it makes the icon.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(argb), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) {
            LogSdl("icon surface");
            return;
        }
        SDL_SetWindowIcon(m_window, surface);
        SDL_FreeSurface(surface);
    }

    // The size asked for is the picture's too; a full-screen window keeps
    // covering its display and shows the picture fitted into it.
    void SetClientSize(int width, int height) override
    {
        if (m_window != nullptr && width > 0 && height > 0) {
            SDL_SetWindowSize(m_window, width, height);
            m_pictureWidth = width;
            m_pictureHeight = height;
        }
    }

    // A full-screen window covers its display's desktop, even before it is
    // shown and has taken that size.
    void GetClientSize(int* width, int* height) const override
    {
        int w = 0;
        int h = 0;
        if (m_window != nullptr) {
            SDL_GetWindowSize(m_window, &w, &h);
            SDL_DisplayMode desktop;
            // The whole mask is compared because SDL_WINDOW_FULLSCREEN_DESKTOP includes the
            // SDL_WINDOW_FULLSCREEN bit; a test for non-zero would also match an ordinary
            // full-screen window.
            if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP &&
                SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(m_window), &desktop) == 0) {
                w = desktop.w;
                h = desktop.h;
            }
        }
        *width = w;
        *height = h;
    }

    // Leaves the outputs untouched when it returns false.
    bool GetFrameRect(int* x, int* y, int* width, int* height) const override
    {
        if (m_window == nullptr) {
            return false;
        }
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        // Without a window manager there are no borders: the call fails and
        // the client area is the whole window.
        if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) {
            top = left = bottom = right = 0;
        }
        int wx = 0;
        int wy = 0;
        int w = 0;
        int h = 0;
        // SDL reports the client area's corner, so the borders are added around it. A client area
        // of 800 x 600 at (100, 100) with a top border of 30 and 1 elsewhere gives (99, 70) and
        // 802 x 631.
        SDL_GetWindowPosition(m_window, &wx, &wy);
        SDL_GetWindowSize(m_window, &w, &h);
        *x = wx - left;
        *y = wy - top;
        *width = w + left + right;
        *height = h + top + bottom;
        return true;
    }

    bool GetCursorPos(int* x, int* y) const override
    {
        if (m_window == nullptr) {
            return false;
        }
        int gx = 0;
        int gy = 0;
        int wx = 0;
        int wy = 0;
        // The desktop position is used so that a cursor outside the window still has an answer;
        // the difference is a window point, which may be negative.
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(m_window, &wx, &wy);
        ToPicture(gx - wx, gy - wy, x, y);
        return true;
    }

    void SetMouseCapture(bool on) override
    {
        // While captured, SDL keeps reporting the mouse when it leaves the window, so a drag can
        // end outside it.
        if (m_window != nullptr) {
            SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
        }
    }

    bool IsKeyHeld(HostKey key) const override
    {
        if (m_window == nullptr) {
            return false;
        }
        // SDL owns this array and refreshes it as events are pumped, which the polling in Peek
        // does; without pumping, the answer goes stale.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        switch (key) {
        case HostKey::Tab:
            return keys[SDL_SCANCODE_TAB] != 0;
        case HostKey::RightShift:
            return keys[SDL_SCANCODE_RSHIFT] != 0;
        case HostKey::Control:
            return keys[SDL_SCANCODE_LCTRL] != 0 || keys[SDL_SCANCODE_RCTRL] != 0;
        case HostKey::Digit0:
            return keys[SDL_SCANCODE_0] != 0;
        // The offset below also needs HostKey's Digit1 to Digit9 to be consecutive: Digit5 then
        // lies 4 after SDL_SCANCODE_1.
        case HostKey::Digit1:
        case HostKey::Digit2:
        case HostKey::Digit3:
        case HostKey::Digit4:
        case HostKey::Digit5:
        case HostKey::Digit6:
        case HostKey::Digit7:
        case HostKey::Digit8:
        case HostKey::Digit9:
            // SDL numbers the keys 1-9 one after another, then 0.
            return keys[SDL_SCANCODE_1 +
                        (static_cast<int>(key) - static_cast<int>(HostKey::Digit1))] != 0;
        }
        return false;
    }

    void Post(const HostWindowMessage& message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(message);
    }

    // Hands out at most one message per call. Posted messages are delivered even without a window,
    // while outside requests and SDL events wait for one.
    bool Peek(HostWindowMessage* message) override
    {
        if (m_window != nullptr && HostTakeOutsideRequest(message)) {
            return true;
        }
        {
            // The block ends the lock before SDL is polled, so Post never waits on SDL's event
            // gathering.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_posted.empty()) {
                *message = m_posted.front();
                m_posted.pop_front();
                return true;
            }
        }
        if (m_window == nullptr) {
            return false;
        }
        SDL_Event event;
        // Events without a counterpart are dropped and the loop moves on, so false means that
        // SDL's queue ran dry, not that one event was skipped.
        while (SDL_PollEvent(&event) != 0) {
            if (Translate(event, message)) {
                return true;
            }
        }
        return false;
    }

    void* NativeHandle() const override { return m_window; }

private:
    // SDL's video and the OpenGL library start with the first window and
    // stay until the process ends: unloading the driver with a window would
    // only load it again for the next (after a reset, for a test) and loses
    // the memory the driver still refers to.
    static bool StartVideo()
    {
        // The lambda runs on the first call only and its result is remembered, so a failed start
        // is not tried again.
        static const bool s_started = [] {
            // Otherwise SDL adds an SDL_QUIT when the last window is closed, and Translate would
            // report Close twice for one click.
            SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                LogSdl("SDL video start-up failed");
                return false;
            }
            // A missing library is only logged: windows not made for OpenGL can do without it.
            if (SDL_GL_LoadLibrary(nullptr) != 0) {
                LogSdl("no OpenGL library");
            }
            return true;
        }();
        return s_started;
    }

    // Call this straight after the failing call, because SDL_GetError holds the latest error and
    // another SDL call may replace it. Long text is cut to fit the buffer.
    static void LogSdl(const char* what)
    {
        char line[512];
        SDL_snprintf(line, sizeof(line), "HostWindow: %s: %s", what, SDL_GetError());
        HostDebugOutput(line);
    }

    // Fills `out` and returns true when the event has a message; on false `out` is unchanged, so
    // Peek can go on with the next event.
    bool Translate(const SDL_Event& event, HostWindowMessage* out) const
    {
        switch (event.type) {
        case SDL_QUIT:
            *out = {HostMsg::Close, 0, 0};
            return true;
        case SDL_WINDOWEVENT:
            // An event left over from a window that Create has since replaced carries the old id
            // and stops here.
            if (event.window.windowID != m_id) {
                return false;
            }
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                *out = {HostMsg::Close, 0, 0};
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                *out = {HostMsg::ActivateApp, 1, 0};
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                *out = {HostMsg::ActivateApp, 0, 0};
                return true;
            case SDL_WINDOWEVENT_EXPOSED:
                *out = {HostMsg::Paint, 0, 0};
                return true;
            // SDL sends this for size changes made by the program as well as by the user; data1 is
            // the width and data2 the height.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                *out = {HostMsg::Size, event.window.data1, event.window.data2};
                return true;
            default:
                return false;
            }
        case SDL_MOUSEWHEEL: {
            int delta = event.wheel.y * 120;
            // With flipped scrolling SDL reports the opposite sign, so it is turned back.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                delta = -delta;
            }
            out->msg = HostMsg::MouseWheel;
            // The signed delta sits in bits 16 to 31: one step up gives 0x00780000 and one step
            // down, -120, gives 0xFF880000.
            out->wParam = static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta))
                                               << 16);
            out->lParam = 0;
            return true;
        }
        case SDL_MOUSEMOTION:
            *out = {HostMsg::MouseMove, 0, PicturePoint(event.motion.x, event.motion.y)};
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            HostMsg msg;
            switch (event.button.button) {
            case SDL_BUTTON_LEFT:
                msg = down ? HostMsg::LButtonDown : HostMsg::LButtonUp;
                break;
            case SDL_BUTTON_RIGHT:
                msg = down ? HostMsg::RButtonDown : HostMsg::RButtonUp;
                break;
            case SDL_BUTTON_MIDDLE:
                msg = down ? HostMsg::MButtonDown : HostMsg::MButtonUp;
                break;
            default:
                return false;
            }
            *out = {msg, 0, PicturePoint(event.button.x, event.button.y)};
            return true;
        }
        // The key travels as SDL's scancode, which names the physical key whatever the keyboard
        // layout; the last field is non-zero for an automatic repeat.
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            *out = {event.type == SDL_KEYDOWN ? HostMsg::KeyDown : HostMsg::KeyUp,
                    event.key.keysym.scancode, event.key.repeat};
            return true;
        default:
            return false;
        }
    }

    // A window point as a point of the picture: the picture keeps the size
    // last asked for while the window may be larger (full screen) or resized,
    // and shows in the window's rectangle of its shape (picture_fit.h).
    void ToPicture(int windowX, int windowY, int* x, int* y) const
    {
        int width = 0;
        int height = 0;
        // Mouse positions are in these window units. With an 800 x 600 picture in a 1600 x 1200
        // window, (400, 300) becomes (200, 150).
        SDL_GetWindowSize(m_window, &width, &height);
        HostPicturePoint(m_pictureWidth, m_pictureHeight, width, height, windowX, windowY, x, y);
    }

    int64_t PicturePoint(int windowX, int windowY) const
    {
        int x = 0;
        int y = 0;
        ToPicture(windowX, windowY, &x, &y);
        return PackPoint(x, y);
    }

    SDL_Window* m_window = nullptr;
    Uint32 m_id = 0;
    // The size the window was made at or last asked for: the picture's.
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    // Guards m_posted alone; the SDL calls and the other fields are outside it.
    std::mutex m_mutex;
    std::deque<HostWindowMessage> m_posted;
};

}  // namespace

// SDL is not touched until the first Create.
std::unique_ptr<HostWindow> MakeSdlWindow()
{
    return std::make_unique<SdlWindow>();
}
