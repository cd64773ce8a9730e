#pragma once

#include <cstdint>

#include "game/main/mouse_clicks.h"

class CInput;

// Bits of the menu word: what the menus read of one logic step's input.
enum : uint32_t {
    kMenuUp = 0x1,
    kMenuDown = 0x2,
    kMenuRight = 0x4,
    kMenuLeft = 0x8,
    kMenuCancel = 0x10,    // pressed or repeating
    kMenuDecide = 0x40,    // pressed in this step only; never repeats
    kMenuPrevTab = 0x4000, // raw pad bit 0x10 pressed or repeating
    kMenuNextTab = 0x8000, // raw pad bit 0x20 pressed or repeating
    // The click forms of decide and cancel (see mouse_clicks.h).
    kMenuMouseDecide = kLeftClick.menuBit,
    kMenuMouseCancel = kRightClick.menuBit,
    kMenuWheelForward = 0x80000, // held
    kMenuWheelBack = 0x100000,   // held
};

// The input latch of the logic steps: turns the raw pad button word into
// held marks, new presses, auto-repeat and the menu word, once per step.
//
// When the stick points diagonally, the weaker axis is dropped unless it is
// clearly meant, so a slightly tilted stick walks straight.
class CPadState {
public:
    static constexpr int kButtons = 17;
    static constexpr int kRepeats = 12;
    // Held this many steps, a button repeats; then every third step.
    static constexpr int kRepeatStart = 14;
    static constexpr int kRepeatEvery = 3;

    // Trigger values.
    static constexpr uint8_t kPressed = 1;
    static constexpr uint8_t kRepeat = 3;

    // Raw bits of the 17 buttons, in the order of m_abTrig and m_abHeld:
    // the four directions (left, right, up, down) first.
    static constexpr uint32_t kButtonBits[kButtons] = {
        kPadLeft, kPadRight, kPadUp, kPadDown, 0x1,  0x8,           0x4,            0x2,     0x200,
        0x100,    0x10,      0x20,   0x40,     0x80, kPadMouseLeft, kPadMouseRight, 0x40000,
    };

    // Forgets the previous word and the hold counters.
    void Clear();
    // One logic step: reads the input devices, stores the raw button word in
    // *padWord and latches it.
    void Latch(CInput& input, uint32_t* padWord);
    // The latch's work on a word and the stick's values, as Latch does it
    // after reading the devices.
    void Apply(uint32_t raw, int32_t horizontal, int32_t vertical);

    // Triggers and held marks of every button against the previous word,
    // which becomes `word`.
    void SetPressed(uint32_t word);
    // SetPressed, then the auto-repeat of the eight repeating buttons.
    void UpdateRepeat(uint32_t word);
    int SetAnalog(int32_t value, int n);
    void SetValue(float value, int n);
    // Everything 0, so buttons still held count as new presses next step.
    void ClearLatch(uint32_t* padWord);
    // No menu word and every hold counter back at 1: a button held across
    // the call repeats only after a full repeat delay.
    void ResetRepeat(uint32_t* padWord);
    void ClearFlags() { m_dwPrev = 0; }

    // The previous step's word; its direction bits hold the directions after
    // the diagonal rule.
    uint32_t m_dwPrev = 0;
    uint8_t m_abTrig[kButtons] = {}; // 0 nothing, 1 pressed, 3 repeating
    uint8_t m_abHeld[kButtons] = {};
    int32_t m_anAnalog[8] = {}; // 0 horizontal, 1 vertical: -128 to 127
    float m_afValue[10] = {};
    // Hold counters: left, right, up, down, then the buttons of raw bits 8,
    // 1, 4, 2, 0x200, 0x100, 0x10, 0x20.
    int32_t m_anRepeat[kRepeats] = {};
    uint32_t m_dwMenuWord = 0;
    int32_t m_nDirIdle = 0; // 5 while no direction is held, else counts down

private:
    void ApplyDiagonalRule();
    void LatchDirections(uint32_t previous);
    void BuildMenuWord(uint32_t raw);
    bool Triggered(int button) const { return m_abTrig[button] != 0; }
};

static_assert(CPadState::kButtonBits[kLeftClick.latchButton] == kLeftClick.padBit);
static_assert(CPadState::kButtonBits[kRightClick.latchButton] == kRightClick.padBit);
