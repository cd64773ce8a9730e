#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CShopMenu;

// The Vyrite exchange list of the shops: rows 0-6 the seven elements with
// the party's count, the quantity chosen and the Dalen it brings, row 7
// the total (never a cursor target) and row 8 the exchange itself. The
// shop's name window follows its fade with the exchange tab.
class CExchangeMenu : public CYr6Menu {
public:
    static constexpr int kElements = 7;
    static constexpr int kTotalRow = 7;
    static constexpr int kExchangeRow = 8;
    static constexpr int kRows = 9;
    static constexpr int kLineBytes = 36;

    // The fade step sliding in from x 153 to 113.
    void Update() override;
    // Frame, rules, highlight, label, then each row's icon, name, count,
    // quantity and Dalen, the total and the exchange line.
    void Draw() override;
    // The exchange label of the shop's menu sheet.
    void DrawTitle(const char* title) override;
    // Up from the exchange row goes to row 6 and down from row 6 to the
    // exchange row, over the total; neither wraps.
    void CursorUp() override;
    void CursorDown() override;
    // The base mouse handling; a click on the total decides the exchange.
    int MouseInput(uint32_t word) override;

    // The Dalen of rows 0-6 together, 64-bit.
    int64_t TotalMoney() const;

    CShopMenu* m_pShop = nullptr;
    int32_t m_anHeld[kElements] = {};
    int32_t m_anQuantity[kRows - 1] = {};
    int32_t m_anMoney[kRows - 1] = {};
    char m_aszLine[kRows][kLineBytes] = {};
    uint32_t m_adwValue[kRows] = {};
    uint8_t m_abEnable[kRows] = {};
};
