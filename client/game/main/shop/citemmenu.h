#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CShopMenu;

// A list of the shop: the goods for sale (modes 1 buy, 8 medal gifts, 9
// trade, 10 make), the party's items when selling (mode 2, seven tabs) and
// the workshop's synthesis list (mode 5). The mode is the work block's help
// mode. The lines carry no text: each value holds an item id in its low 16
// bits, and Draw shows the item's icon, name and right column.
class CItemMenu : public CYr6Menu {
public:
    static constexpr int kMaxLines = 256;
    static constexpr int kTabs = 7;

    // The fade step sliding in from the right, by mode.
    void Update() override;
    // Frame, separators, scroll marks, cursor bar, title, the sell list's
    // tabs, the lines and the cursor.
    void Draw() override;
    // The mode's title tag from the shop's camp sheet; the sell list adds
    // the side arrows.
    void DrawTitle(const char* title) override;
    // Nothing while closing; else the base move.
    int MoveCursor(uint32_t word) override;
    // The base pointer input, then on a click the tab pictures.
    int MouseInput(uint32_t word) override;

    // The mode (the shop state the list was set up for).
    uint8_t Mode() const { return m_ != nullptr ? m_->m_bHelpMode : 0; }
    // The value of line n; 0 past the lines or without values.
    uint32_t ValueAt(int32_t n) const;

    CShopMenu* m_pShop = nullptr;
    uint8_t m_abEnable[kMaxLines] = {};

private:
    void DrawTabs();
    void DrawLines();
};
