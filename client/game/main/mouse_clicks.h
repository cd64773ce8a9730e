#pragma once

#include <cstdint>

#include "platform/cinput.h"

// The two mouse clicks, in one table that the pad latch and every screen
// read, so that a click means the same everywhere. The input layer sets raw
// pad bit 0x4000 while mouse button 0 (left) is down and 0x8000 while mouse
// button 1 (right) is; the latch keeps each in its trigger and held bytes and
// turns a new press into the click's bit of the menu word. A left click
// decides and ends a report, a right click cancels.
struct stMouseClick {
    uint32_t padBit;  // raw pad word, set while the button is down
    int latchButton;  // index of the latch's trigger and held bytes
    uint32_t menuBit; // menu word, in the step the button goes down
};

inline constexpr stMouseClick kLeftClick = {kPadMouseLeft, 14, 0x10000};
inline constexpr stMouseClick kRightClick = {kPadMouseRight, 15, 0x20000};
inline constexpr stMouseClick kMouseClicks[] = {kLeftClick, kRightClick};

// Either click in the menu word.
inline constexpr uint32_t kMenuAnyClick = kLeftClick.menuBit | kRightClick.menuBit;
