#pragma once

#include <cstdint>

#include "host/input/virtual_keys.h"

// What the game's input reads from the keyboard, the mouse and a game
// controller. The host implementation reads SDL; tests hand in their own.

// One game controller's state in the classic joystick layout: axes from 0 to
// 65535 with 32768 in the middle, hats (points of view) in hundredths of a
// degree clockwise from up (0 up, 9000 right, 18000 down, 27000 left; a
// centred hat reads 0xFFFFFFFF), button bytes with bit 7 set while down.
struct HostPadState {
    int32_t lX;
    int32_t lY;
    int32_t lZ;
    int32_t lRx;
    int32_t lRy;
    int32_t lRz;
    int32_t slider[2];
    uint32_t pov[4];
    uint8_t buttons[32];
};
static_assert(sizeof(HostPadState) == 80);

constexpr uint32_t kHostHatCentred = 0xFFFFFFFF;

// The mouse since the previous read: movement and wheel turn (120 per notch,
// positive away from the user), buttons 0 left, 1 right, 2 middle, 3 the
// first extra button, non-zero while down.
struct HostMouseState {
    int32_t dx;
    int32_t dy;
    int32_t wheel;
    uint8_t buttons[4];
};

enum class HostDeviceResult {
    Ok,
    Failed,
    // The device is gone for now (unplugged, or taken by another program).
    Lost,
};

class HostInputSource {
public:
    virtual ~HostInputSource() = default;

    // Starts the input service; false when there is no input at all. Calling
    // it again once it has succeeded does nothing.
    virtual bool Start() = 0;

    // Opens the first attached game controller that can be opened; false when
    // there is none. It stays the controller until it is unplugged.
    virtual bool OpenController() = 0;

    // Brings the opened controller's state up to date; not Ok when it cannot
    // be read now.
    virtual HostDeviceResult PollController() = 0;

    // Tries to take the opened controller back after a failed poll; when it
    // was unplugged, takes it again once it is back, or else another attached
    // controller.
    virtual HostDeviceResult AcquireController() = 0;

    // The opened controller's state; false when it cannot be read.
    virtual bool ReadController(HostPadState& state) = 0;

    // The first joystick read directly, for when no controller was opened:
    // six axes (X, Y, Z, R, U, V into lX ... lRz), buttons 0 to 11 and hat 0;
    // the rest stays centred. A controller of known layout reads as an opened
    // one does. False when there is no joystick.
    virtual bool ReadJoystick(HostPadState& state) = 0;

    // The mouse since the previous read; false when it cannot be read.
    virtual bool ReadMouse(HostMouseState& state) = 0;

    // The keyboard, one byte per host key (kHostKeyCount); false when it
    // cannot be read.
    virtual bool ReadKeyboard(uint8_t* keys) = 0;
};

// The process's input source over SDL's keyboard, mouse and joysticks.
HostInputSource& HostSdlInputSource();
