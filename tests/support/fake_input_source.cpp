/*
 * Answers the input code's polls from fields the test sets, and counts starts, acquires, and pad
 * and joystick reads. Nothing changes by itself: a key pressed stays down until ReleaseAll or a
 * write to the key array.
 */
#include "support/fake_input_source.h"

#include <algorithm>
#include <iterator>

FakeInputSource::FakeInputSource() : m_controller(CentredPad()), m_joystick(CentredPad())
{
}

HostPadState FakeInputSource::CentredPad()
{
    // Zeroed first so that no button is down; the axes and hats then need their own rest values,
    // as zero is not centred for them.
    HostPadState pad{};
    pad.lX = pad.lY = pad.lZ = pad.lRx = pad.lRy = pad.lRz = 32768;
    pad.slider[0] = pad.slider[1] = 32768;
    std::fill(std::begin(pad.pov), std::end(pad.pov), kHostHatCentred);
    return pad;
}

bool FakeInputSource::Start()
{
    ++m_starts;
    return m_startWorks;
}

bool FakeInputSource::OpenController()
{
    return m_controllerAttached;
}

HostDeviceResult FakeInputSource::PollController()
{
    return m_pollResult;
}

HostDeviceResult FakeInputSource::AcquireController()
{
    ++m_acquires;
    return m_acquireResult;
}

bool FakeInputSource::ReadController(HostPadState& state)
{
    ++m_controllerReads;
    // The state is copied out whether or not the read is reported as working.
    state = m_controller;
    return m_controllerReadable;
}

bool FakeInputSource::ReadJoystick(HostPadState& state)
{
    ++m_joystickReads;
    state = m_joystick;
    return m_joystickAttached;
}

bool FakeInputSource::ReadMouse(HostMouseState& state)
{
    state = m_mouse;
    return m_mouseReadable;
}

bool FakeInputSource::ReadKeyboard(uint8_t* keys)
{
    std::copy(std::begin(m_keys), std::end(m_keys), keys);
    return m_keyboardReadable;
}

void FakeInputSource::PressVirtualKey(int vk)
{
    int keys[2];
    // A code with no host key presses nothing.
    if (HostVirtualKeyToKeys(vk, keys) > 0) {
        PressKey(keys[0]);
    }
}

void FakeInputSource::ReleaseAll()
{
    std::fill(std::begin(m_keys), std::end(m_keys), 0);
}
