#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"
#include "game/main/menu/cyr6menu.h"

// The extra mode's menu of seven strips (Records, Point exchange,
// Character, Visual, Movie, Event, Minigame) cut from the extra sheet. The
// cursor row slides right; rows whose extra is not bought show their
// disabled strip and cannot be chosen.
class CExtraMenu : public CYr6Menu {
public:
    static constexpr int kRows = 7;

    using CYr6Menu::Setup;

    // Steps the window, the strips' tweens and colours, and slides the
    // strips when the cursor moved.
    void Update() override;
    // The strips with the sheet, the cursor row also tinted, then the hand.
    void Draw() override;

    // Builds, opens and lists the menu with the strips of `texture` and the
    // cursor on `cursor`.
    void Setup(int16_t texture, int32_t cursor);
    // Whether row `row` may be chosen with these bought extras: rows 0 and 1
    // always, row i from 2 on with extra i - 2 bought.
    static bool IsRowEnabled(int32_t row, uint32_t bought);

    int16_t m_nTexture = -1;
    int16_t m_nPrevCursor = -1;
    CAnimeSprite m_aSprite[kRows];
};
