#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CShopMenu;

// The small box beside the shop's lists: how many of the highlighted item
// the party owns while buying, the sale price of the chosen quantity while
// selling. The shop draws its contents (CShopMenu::DrawSellInfo).
class CShopSubWindow : public CYr6Window {
public:
    // The buy side's box at (x, y): one line, number 0.
    void OpenForBuy(CShopMenu* owner, int32_t x, int32_t y);
    // The sell side's box at (-3, 135): three lines, number 1.
    void OpenForSell(CShopMenu* owner);
    void SetValue(int32_t n) { m_nNumber = n; }
    // The frame, then the shop's info.
    void Draw() override;

    CShopMenu* m_pShop = nullptr;
    int32_t m_nNumber = 0; // the owned count, or the chosen quantity
};
