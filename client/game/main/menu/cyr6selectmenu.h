#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CShopMenu;

// The two-line menu of the yes/no prompt (" Yes", " No"). It differs from
// the list menu only in its sounds: choosing " No" always sounds effect 2,
// whatever the window's sound mask; " Yes" in an open shop sounds the
// shop's payment (ShopYesSound); everything else follows the mask.
class CYr6SelectMenu : public CYr6Menu {
public:
    static constexpr int32_t kYes = 0;
    static constexpr int32_t kNo = 1;

    void PlayMenuSound(int32_t code, int32_t play) override;
    // " Yes" in a shop: 21 in quartz synthesis (state 5), 22 at the slots
    // (state 4), else the payment sound 20 while the shop's payment flag is
    // set, none (-1) while it is clear.
    static int ShopYesSound(const CShopMenu& shop);
};
