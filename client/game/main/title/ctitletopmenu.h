#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"
#include "game/main/menu/cyr6menu.h"

class CTitleMenu;

// The title's picture-strip menu: the top menu (mode 0) and the difficulty
// menu (mode 1). The title scene steps and draws it itself; it is not in
// the window list.
class CTitleTopMenu : public CYr6Menu {
public:
    static constexpr int kItems = 5;

    CTitleMenu* m_pOwner; // the title block; set by Setup
    CAnimeSprite m_aItem[kItems];
    uint8_t m_bDiffMode; // 1 for the difficulty menu
};
