#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The list menu both notebook pages are made of: one input pass a frame
// that answers a decision (0), nothing (-1), a cancel (-2), a disabled
// click (-3), the page-turn button (-4) or a move (-5).
class CNoteBaseMenu : public CYr6Menu {
public:
    // The input latch's button that turns the info page (raw pad bit 0x4,
    // shown with icon 3 in the help lines).
    static constexpr int kPageTurnButton = 6;

    int Input(uint32_t word) override;
};
