#pragma once

#include <cstdint>

#include "host/input/input_source.h"

// An input source whose devices the test sets by hand. Keys are host keys
// (SDL scancodes); PressVirtualKey presses the first key of a virtual-key code.
class FakeInputSource : public HostInputSource {
public:
    FakeInputSource();

    bool Start() override;
    bool OpenController() override;
    HostDeviceResult PollController() override;
    HostDeviceResult AcquireController() override;
    bool ReadController(HostPadState& state) override;
    bool ReadJoystick(HostPadState& state) override;
    bool ReadMouse(HostMouseState& state) override;
    bool ReadKeyboard(uint8_t* keys) override;

    void PressKey(int hostKey) { m_keys[hostKey] = 0x80; }
    void PressVirtualKey(int vk);
    void ReleaseAll();
    // A centred pad (axes 32768, hats centred, no buttons).
    static HostPadState CentredPad();

    bool m_startWorks = true;
    bool m_controllerAttached = false; // OpenController finds one
    bool m_joystickAttached = false;   // ReadJoystick finds one
    bool m_controllerReadable = true;
    HostDeviceResult m_pollResult = HostDeviceResult::Ok;
    HostDeviceResult m_acquireResult = HostDeviceResult::Ok;
    bool m_mouseReadable = true;
    bool m_keyboardReadable = true;

    HostPadState m_controller;
    HostPadState m_joystick;
    HostMouseState m_mouse{};
    uint8_t m_keys[kHostKeyCount] = {};

    int m_starts = 0;
    int m_acquires = 0;
    int m_controllerReads = 0;
    int m_joystickReads = 0;
};
