#pragma once

#include <cstdint>

#include "game/main/cpadstate.h"
#include "game/main/mouse_clicks.h"
#include "platform/cinput.h"

// The pad roles of the field's player control, as bits of the raw pad word.
// Menus read the same word: decide is the menu's decide button, the camp
// menu opens with its cancel button.
namespace field_pad {

constexpr uint32_t kDecide = 0x8;
constexpr uint32_t kMouseClick = kLeftClick.padBit;
constexpr uint32_t kMenu = 0x2;
constexpr uint32_t kMenu2 = kRightClick.padBit;
constexpr uint32_t kMap = 0x4;
constexpr uint32_t kLeaderChange = 0x10;
constexpr uint32_t kShortcut = 0x1;
// Read only while held. Bit 0x20 is the minimap's map button (a new press
// opens the map), so holding it to run would open the map as well.
constexpr uint32_t kWalkRun = 0x40;
constexpr uint32_t kMouseSteer = kPadMouseOther;

// The latch index of a role's bit; -1 for a bit the latch does not keep.
inline int ButtonOf(uint32_t bit)
{
    for (int i = 0; i < CPadState::kButtons; ++i) {
        if (CPadState::kButtonBits[i] == bit) {
            return i;
        }
    }
    return -1;
}

// Pressed in this step (not a repeat).
inline bool Pressed(const CPadState& pad, uint32_t bit)
{
    const int i = ButtonOf(bit);
    return i >= 0 && pad.m_abTrig[i] == CPadState::kPressed;
}

inline bool Held(const CPadState& pad, uint32_t bit)
{
    const int i = ButtonOf(bit);
    return i >= 0 && pad.m_abHeld[i] != 0;
}

} // namespace field_pad
