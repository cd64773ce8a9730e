#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CShopMenu;

// The items a trade or make counter requires for the highlighted goods and
// whether the party holds enough of each, beside the goods list.
class CTradeCalcWindow : public CYr6Window {
public:
    static constexpr int32_t kInnerWidth = 136;
    static constexpr int32_t kInnerHeight = 197;
    static constexpr int kPairs = 4;

    void Open(CShopMenu* owner, int32_t id, int32_t x, int32_t y);
    void SetItem(int32_t id) { m_nItem = id; }
    void DrawText(int32_t x, int32_t y) override;

    CShopMenu* m_pOwner = nullptr;
    int32_t m_nItem = 0;
};
