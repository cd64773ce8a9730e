#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CCampMenu;

// The small status panel of one party member on the camp's top menu: the
// member's face over a coloured plate, the name, level, HP, EP and CP and
// four gauges. The top menu sets it up and slides it in.
class CCampMiniStatusWindow : public CYr6Window {
public:
    // Nothing unless shown: the plate (tinted red when the member's
    // condition word has bit 31), the face and the texts.
    void Draw() override;
    // Gauges, name plate, labels and numbers; (x, y) is unused: the panel
    // draws from its own window position.
    void DrawText(int32_t x, int32_t y) override;

    // The gauge ratios of a member, each 0 when its maximum is 0; the
    // experience share is computed on unsigned 32-bit values, so that at the
    // highest level (next level's experience 0) it is nearly 0.
    static float HpRatio(uint32_t hp, uint32_t maxHp);
    static float ExpRatio(uint32_t exp, uint32_t levelExp, uint32_t nextExp);

    int16_t m_nEntry = 0; // the party entry shown
    uint8_t m_bShown = 0; // set for entries 0 to 3
    int16_t m_nHomeX = 0; // where the panel rests
    int16_t m_nHomeY = 0;
    CCampMenu* m_pCamp = nullptr;
};
