#pragma once

#include <cstddef>
#include <cstdint>

#include "host/input/input_source.h"

// Bits of the pad button word that do not come from the assignments.
enum : uint32_t {
    kPadLeft = 0x0400,
    kPadDown = 0x0800,
    kPadUp = 0x1000,
    kPadRight = 0x2000,
    kPadMouseLeft = 0x4000,
    kPadMouseRight = 0x8000,
    kPadWheelForward = 0x10000,
    kPadWheelBack = 0x20000,
    kPadMouseOther = 0x40000,
};

// The keyboard, the mouse and one game controller seen as the handheld's pad:
// a 32-bit button word and two analog values from -128 to 127. Each of 29
// logical pad inputs and 39 keyboard slots carries an assignment code; the
// button word is the OR of everything that is pressed.
//
// Pad codes: 0 the input's built-in default; 1/2 stick up/down, 3/4 left/
// right; 5/6 Z, 7/8 RZ, 21/22 RX, 23/24 RY below/above the dead zone band
// (only for axes in the axis mask); 9 ... 20 buttons 0 ... 11; 25 ... 28 the
// hat pointing left, up, right, down. Key codes are virtual-key codes, 0 the
// slot's built-in default.
class CInput {
public:
    static constexpr int kPadInputs = 29;
    static constexpr int kKeySlots = 39;
    static constexpr size_t kConfigBytes = 68;

    enum PollKind { kButtons = 0, kHorizontal = 1, kVertical = 2 };

    CInput() { Reset(); }

    // Pad enabled, dead zone 64, every code 0 (the built-in defaults), no
    // devices, no mouse state.
    void Reset();
    // Every field 0, as the owners that build a configuration from scratch
    // start; the device source stays.
    void Clear();

    // Where the devices are read from; null (the start) means SDL.
    void SetSource(HostInputSource* source) { m_source = source; }

    // The first call starts the devices; every call brings the mouse state
    // and the controller up to date. Called once per logic step. Answers 0
    // only when there is no input service.
    [[nodiscard]] int Init();

    // kButtons: the button word; kHorizontal, kVertical: the analog values.
    // Each call reads the controller and the keyboard afresh.
    int32_t Poll(int kind);

    bool IsPadInput(int input, const HostPadState& pad) const;
    bool IsKeyInput(int slot, const uint8_t* keys) const;

    // Reads "config.bin" (pad codes of inputs 0-28, then key codes of slots
    // 0-38, a byte each). 1 when the file was read, 0 when it cannot be
    // opened (the codes stay). A short file sets what it holds and leaves the
    // rest as it was.
    [[nodiscard]] int LoadConfig(const char* path);
    void SetConfig(const uint8_t* bytes, size_t size);

    int32_t m_padEnabled;
    int32_t m_deadZone; // in 1/256 of the axis range
    int32_t m_forceFeedback;
    int32_t m_padCodes[64];
    int32_t m_keyCodes[64];
    HostInputSource* m_source = nullptr;
    int32_t m_hasController;
    int32_t m_devicesSetUp;
    int32_t m_inputStarted;
    int32_t m_mouseWheel;
    int32_t m_mouseX;
    int32_t m_mouseY;
    uint8_t m_mouseButtons[4];
    // Axes that codes 5-8 and 21-24 may read: 1 Z, 2 RZ, 4 RX, 8 RY. Nothing
    // fills it, so those codes never register.
    int32_t m_axisMask;

private:
    HostInputSource& Source() const;
    int32_t Horizontal(const HostPadState& pad, bool padRead, const uint8_t* keys) const;
    int32_t Vertical(const HostPadState& pad, bool padRead, const uint8_t* keys) const;
    bool Band(int32_t axis, bool above) const;
};

// Builds the save-data list screen's input object: dead zone 32, its own
// defaults, then "config.bin" from the user folder over them.
void InitInputConfig(CInput& input);
