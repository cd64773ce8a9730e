#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The extra mode's yes/no question of the event replay, with a band at the
// bottom of the screen that says what the replay does.
class CEventSelectWindow : public CYr6Menu {
public:
    // The menu, then the band sliding up with the window's fade.
    void Draw() override;

    uint32_t m_adwValue[2] = {}; // the items' values: "Yes" 0, "No" 1
};
