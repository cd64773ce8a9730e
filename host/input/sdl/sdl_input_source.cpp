/*
 * Feeds the game's keyboard, mouse and controller input from SDL. Most calls first pass through
 * Running, which starts SDL's event and controller subsystems on demand and recovers when SDL has
 * been shut down in between. A controller is opened once, then polled and read; after a failed
 * poll, AcquireController looks for it again. Device hides whether SDL knows the controller's
 * layout, and both of its read paths fill the same HostPadState. Wheel turn arrives through an
 * event watch and is summed until the next mouse read.
 */
#include "host/input/input_source.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "host/system/debug_output.h"

namespace {

constexpr int kWheelNotch = 120;

// Zero would mean fully left or up, so the rest position has to be written out. Device::Read then
// overwrites just the fields the device has.
void Centre(HostPadState& state)
{
    state = {};
    state.lX = state.lY = state.lZ = 32768;
    state.lRx = state.lRy = state.lRz = 32768;
    state.slider[0] = state.slider[1] = 32768;
    std::fill(std::begin(state.pov), std::end(state.pov), kHostHatCentred);
}

// Shifts SDL's signed range to start at zero: -32768 becomes 0, 0 becomes 32768 and 32767 becomes
// 65535.
int32_t Axis(Sint16 value)
{
    return int32_t{value} + 32768;
}

// Opposite directions cancel out, and the two differences pick a table cell. Up with right gives y
// = -1 and x = 1, so row 0, column 2: 4500. Left with right alone lands in the middle cell and
// reads as centred.
uint32_t HatAngle(bool up, bool right, bool down, bool left)
{
    int x = (right ? 1 : 0) - (left ? 1 : 0);
    int y = (down ? 1 : 0) - (up ? 1 : 0);
    static const uint32_t kAngles[3][3] = {
        {31500, 0, 4500},
        {27000, kHostHatCentred, 9000},
        {22500, 18000, 13500},
    };
    return kAngles[y + 1][x + 1];
}

uint32_t HatAngle(Uint8 hat)
{
    return HatAngle(hat & SDL_HAT_UP, hat & SDL_HAT_RIGHT, hat & SDL_HAT_DOWN, hat & SDL_HAT_LEFT);
}

void Log(const char* what)
{
    char line[256];
    std::snprintf(line, sizeof(line), "input: %s: %s", what, SDL_GetError());
    HostDebugOutput(line);
}

// One opened controller: through SDL's game controller layer when SDL knows
// its layout, so that every such controller reads alike whichever way it was
// opened; otherwise as a plain joystick.
class Device {
public:
    bool Open(int index);
    void Close();
    // Drops the handles without closing them (SDL has been shut down).
    void Forget()
    {
        m_mapped = nullptr;
        m_raw = nullptr;
    }
    bool IsOpen() const { return m_mapped != nullptr || m_raw != nullptr; }
    bool Attached() const;
    // A plain joystick gives at most the axes, buttons and hats asked for.
    void Read(HostPadState& state, int axes, int buttons, int hats) const;

private:
    static void ReadRaw(SDL_Joystick* joystick, HostPadState& state, int axes, int buttons,
                        int hats);
    void ReadMapped(HostPadState& state) const;

    // At most one of the two handles is set; Open chooses which.
    SDL_GameController* m_mapped = nullptr;
    SDL_Joystick* m_raw = nullptr;
};

class SdlInputSource final : public HostInputSource {
public:
    bool Start() override;
    bool OpenController() override;
    HostDeviceResult PollController() override;
    HostDeviceResult AcquireController() override;
    bool ReadController(HostPadState& state) override;
    bool ReadJoystick(HostPadState& state) override;
    bool ReadMouse(HostMouseState& state) override;
    bool ReadKeyboard(uint8_t* keys) override;

private:
    static int WatchWheel(void* self, SDL_Event* event);
    // Forgets every handle when SDL has been shut down under the source.
    bool Running();
    // Opens the first attached device, of the controller's kind only when
    // asked; false when none can be opened.
    bool OpenAttached(bool sameKindOnly);

    bool m_started = false;
    bool m_joysticks = false;
    // Stays true after the first successful open, even while the device is unplugged, so that
    // AcquireController keeps searching.
    bool m_hasController = false;
    // Identifies the kind of the controller opened last, not the single unit: two pads of one
    // model can share it.
    SDL_JoystickGUID m_controllerGuid{};
    Device m_controller;
    Device m_first; // the first joystick, read directly
    // Atomic because SDL may run the event watch on another thread than the one reading the mouse.
    std::atomic<int32_t> m_wheel{0};
};

// Once SDL has shut down, its device handles are dead and must not be closed, so they are just
// dropped before Start runs again. m_hasController and the GUID survive, which lets
// AcquireController find the same kind of controller afterwards.
bool SdlInputSource::Running()
{
    if (m_started && SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        m_started = false;
        m_joysticks = false;
        m_controller.Forget();
        m_first.Forget();
    }
    return m_started || Start();
}

bool SdlInputSource::Start()
{
    if (m_started) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Log("no event system");
        return false;
    }
    // Failure here is not fatal: keyboard and mouse still work, while OpenController and
    // ReadJoystick answer false.
    m_joysticks = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_joysticks) {
        Log("no game controllers");
    }
    // The watch keeps a bare pointer to this object, so the source must stay at its address while
    // events arrive. HostSdlInputSource hands out a static one.
    SDL_AddEventWatch(WatchWheel, this);
    m_started = true;
    return true;
}

// Sums the wheel turn between two mouse reads: two notches away and one back leave 240 - 120 =
// 120. A device marked as flipped reports the opposite sign, which is undone here. SDL ignores the
// return value of an event watch.
int SdlInputSource::WatchWheel(void* self, SDL_Event* event)
{
    if (event->type == SDL_MOUSEWHEEL) {
        int32_t turn = event->wheel.y * kWheelNotch;
        if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            turn = -turn;
        }
        static_cast<SdlInputSource*>(self)->m_wheel += turn;
    }
    return 1;
}

// The index is a position in SDL's current device list, not a lasting identifier, so it is used at
// once and not stored.
bool Device::Open(int index)
{
    if (SDL_IsGameController(index)) {
        m_mapped = SDL_GameControllerOpen(index);
    } else {
        m_raw = SDL_JoystickOpen(index);
    }
    return IsOpen();
}

void Device::Close()
{
    if (m_mapped != nullptr) {
        SDL_GameControllerClose(m_mapped);
    }
    if (m_raw != nullptr) {
        SDL_JoystickClose(m_raw);
    }
    Forget();
}

bool Device::Attached() const
{
    if (m_mapped != nullptr) {
        return SDL_GameControllerGetAttached(m_mapped) == SDL_TRUE;
    }
    return m_raw != nullptr && SDL_JoystickGetAttached(m_raw) == SDL_TRUE;
}

// Without a handle the state is left as it was, so callers centre it first. The three limits apply
// to plain joysticks; a mapped controller fills its whole fixed layout.
void Device::Read(HostPadState& state, int axes, int buttons, int hats) const
{
    if (m_mapped != nullptr) {
        ReadMapped(state);
    } else if (m_raw != nullptr) {
        ReadRaw(m_raw, state, axes, buttons, hats);
    }
}

// A device that cannot be opened is logged and passed over. The GUID changes on success alone, so
// a failed search still remembers which kind to look for.
bool SdlInputSource::OpenAttached(bool sameKindOnly)
{
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
        if (sameKindOnly && std::memcmp(&guid, &m_controllerGuid, sizeof(guid)) != 0) {
            continue;
        }
        if (m_controller.Open(index)) {
            m_controllerGuid = guid;
            return true;
        }
        Log("cannot open a game controller");
    }
    return false;
}

bool SdlInputSource::OpenController()
{
    if (!Running() || !m_joysticks) {
        return false;
    }
    if (!m_hasController) {
        m_hasController = OpenAttached(false);
    }
    return m_hasController;
}

// SDL_JoystickUpdate refreshes the values that ReadController returns afterwards. Failed is the
// cue to call AcquireController.
HostDeviceResult SdlInputSource::PollController()
{
    if (!Running() || !m_hasController) {
        return HostDeviceResult::Failed;
    }
    SDL_JoystickUpdate();
    return m_controller.Attached() ? HostDeviceResult::Ok : HostDeviceResult::Failed;
}

HostDeviceResult SdlInputSource::AcquireController()
{
    if (!Running() || !m_hasController) {
        return HostDeviceResult::Failed;
    }
    if (m_controller.Attached()) {
        return HostDeviceResult::Ok;
    }
    // Unplugged: take it back when it is attached again, else any other
    // attached controller.
    m_controller.Close();
    // The same kind is preferred over an earlier entry of another kind. When both searches fail,
    // m_hasController stays set, so a later call tries again.
    if (OpenAttached(true) || OpenAttached(false)) {
        return HostDeviceResult::Ok;
    }
    return HostDeviceResult::Lost;
}

// The limits must stay within 8 axes, 32 buttons and 4 hats, the room in HostPadState. The
// device's own counts lower them further: a stick with 3 axes asked for 6 fills lX, lY and lZ and
// leaves the others centred. A negative count, SDL's error answer, runs no loop.
void Device::ReadRaw(SDL_Joystick* joystick, HostPadState& state, int axes, int buttons,
                             int hats)
{
    int32_t* axisFields[8] = {&state.lX,  &state.lY,  &state.lZ,        &state.lRx,
                              &state.lRy, &state.lRz, &state.slider[0], &state.slider[1]};
    axes = std::min(axes, SDL_JoystickNumAxes(joystick));
    for (int axis = 0; axis < axes; ++axis) {
        *axisFields[axis] = Axis(SDL_JoystickGetAxis(joystick, axis));
    }
    buttons = std::min(buttons, SDL_JoystickNumButtons(joystick));
    for (int button = 0; button < buttons; ++button) {
        state.buttons[button] = SDL_JoystickGetButton(joystick, button) ? 0x80 : 0;
    }
    hats = std::min(hats, SDL_JoystickNumHats(joystick));
    for (int hat = 0; hat < hats; ++hat) {
        state.pov[hat] = HatAngle(SDL_JoystickGetHat(joystick, hat));
    }
}

// A controller with a known layout reads like a common pad on the classic
// joystick interface: left stick X/Y, triggers on Z, right stick RX/RY,
// buttons A, B, X, Y, left and right shoulder, back, start, left and right
// stick, guide; the direction pad is hat 0.
void Device::ReadMapped(HostPadState& state) const
{
    auto axis = [this](SDL_GameControllerAxis which) {
        return SDL_GameControllerGetAxis(m_mapped, which);
    };
    state.lX = Axis(axis(SDL_CONTROLLER_AXIS_LEFTX));
    state.lY = Axis(axis(SDL_CONTROLLER_AXIS_LEFTY));
    state.lRx = Axis(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    state.lRy = Axis(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    // Both triggers share one axis and cancel out: at rest it reads 32768, with the left one fully
    // pressed 32768 + 32767 = 65535, with the right one 1.
    int32_t triggers =
        32768 + axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) - axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    state.lZ = std::clamp(triggers, 0, 65535);

    // The position in this list is the button number reported, so moving an entry renumbers the
    // buttons; START is button 7.
    static const SDL_GameControllerButton kButtons[] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_GUIDE,
    };
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        state.buttons[i] = SDL_GameControllerGetButton(m_mapped, kButtons[i]) ? 0x80 : 0;
    }
    auto button = [this](SDL_GameControllerButton which) {
        return SDL_GameControllerGetButton(m_mapped, which) != 0;
    };
    state.pov[0] =
        HatAngle(button(SDL_CONTROLLER_BUTTON_DPAD_UP), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                 button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), button(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
}

// Does not refresh the device itself: the values date from SDL's last update, so PollController
// belongs before it.
bool SdlInputSource::ReadController(HostPadState& state)
{
    Centre(state);
    if (!Running() || !m_controller.Attached()) {
        return false;
    }
    m_controller.Read(state, 8, 32, 4);
    return true;
}

// Opens device 0 on demand and keeps it between calls. An unplugged device is closed first, so
// that whatever now stands at index 0 can take its place. Unlike ReadController, it updates the
// joysticks itself.
bool SdlInputSource::ReadJoystick(HostPadState& state)
{
    Centre(state);
    if (!Running() || !m_joysticks) {
        return false;
    }
    if (m_first.IsOpen() && !m_first.Attached()) {
        m_first.Close();
    }
    if (!m_first.IsOpen() && (SDL_NumJoysticks() <= 0 || !m_first.Open(0))) {
        return false;
    }
    SDL_JoystickUpdate();
    m_first.Read(state, 6, 12, 1);
    return true;
}

bool SdlInputSource::ReadMouse(HostMouseState& state)
{
    state = {};
    if (!Running()) {
        return false;
    }
    // SDL clears its movement count with this call, so a second reader would take movement away
    // from the first.
    SDL_GetRelativeMouseState(&state.dx, &state.dy);
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    state.buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
    state.buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
    state.buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    state.buttons[3] = (buttons & SDL_BUTTON_X1MASK) ? 0x80 : 0;
    // Reading and clearing in one atomic step keeps a turn that WatchWheel adds at the same
    // moment.
    state.wheel = m_wheel.exchange(0);
    return true;
}

// The caller's array must hold kHostKeyCount bytes; keys beyond SDL's table read as up. SDL's
// table changes when events are pumped, which this method does not do.
bool SdlInputSource::ReadKeyboard(uint8_t* keys)
{
    int count = 0;
    const Uint8* down = SDL_GetKeyboardState(&count);
    count = std::min(count, kHostKeyCount);
    for (int key = 0; key < count; ++key) {
        keys[key] = down[key] ? 0x80 : 0;
    }
    std::fill(keys + count, keys + kHostKeyCount, 0);
    return true;
}

} // namespace

HostInputSource& HostSdlInputSource()
{
    static SdlInputSource source;
    return source;
}
