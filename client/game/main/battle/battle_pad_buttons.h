#pragma once

#include "game/main/cpadstate.h"

// The input latch's buttons as the battle's cursor and menus read them
// (indexes into CPadState::m_abTrig and m_abHeld).
namespace battle_pad {

constexpr int kBtnLeft = 0;
constexpr int kBtnRight = 1;
constexpr int kBtnUp = 2;
constexpr int kBtnDown = 3;
constexpr int kBtnSlow = 4;    // raw bit 0x1: holds the stick's speed
constexpr int kBtnDecide = 5;  // raw bit 0x8
constexpr int kBtnSBreak = 6;  // raw bit 0x4
constexpr int kBtnCancel = 7;  // raw bit 0x2
constexpr int kBtnClick = 14;  // left mouse button
constexpr int kBtnRClick = 15; // right mouse button

// Pressed in this step (not a repeat).
inline bool Pressed(const CPadState& pad, int button)
{
    return pad.m_abTrig[button] == CPadState::kPressed;
}

} // namespace battle_pad
