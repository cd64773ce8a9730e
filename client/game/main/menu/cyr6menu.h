#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The list menu.
class CYr6Menu : public CYr6Window {
public:
    // Answers for the steps of a menu loop.
    static constexpr int kNone = -1;
    static constexpr int kCancel = -2;
    static constexpr int kJump = -4;
    static constexpr int kMoved = -5;

    // The menu's answer to one logic step's new presses (the latch's menu
    // word): an item index 0 or above, or one of the answers above. Until the
    // list menus are built a menu never decides: kNone, said once.
    virtual int Input(uint32_t newPress);
};
