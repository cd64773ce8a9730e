#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampMenu;

// The crafts list of the status page: the shown member's S-crafts (which
// may be chosen as the S-Break) and then the ordinary crafts (which may
// only be browsed), each with an icon for its kind. A line's value is the
// craft id.
class CCampCraftMenu : public CYr6Menu {
public:
    static constexpr int kLines = 10;

    // The fade step sliding up from y 88 to 48.
    void Update() override;
    // Each visible line's name, all in the normal colour, and its icon:
    // 45 the member's S-Break, 42 an S-craft, 46 and 47 the two further
    // craft kinds, 44 any other craft.
    void DrawText(int32_t x, int32_t y) override;
    // The "Crafts" tag from the camp sheet over the window.
    void DrawTitle(const char* title) override;

    // The icon of craft `id` for a member whose S-Break is `sBreak`.
    static int32_t IconOf(uint16_t id, uint16_t sBreak);

    uint16_t m_wChrId = 0;
    CCampMenu* m_pCamp = nullptr;
    uint8_t m_abEnable[kLines] = {};
};
