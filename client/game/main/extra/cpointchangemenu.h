#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CGlobal;

// The point exchange's list: the seventeen extras with their cost in a
// right-hand column. It keeps nothing of its own; the item values hold the
// costs (ORed with kBought when bought) and the enable bytes say which
// extras can still be bought with the points left.
class CPointChangeMenu : public CYr6Menu {
public:
    static constexpr int kExtras = 17;
    static constexpr uint32_t kBought = 0xF0000000u;
    // Every extra bought (bit 5 of the bought word is never used).
    static constexpr uint32_t kAllBought = 0x3FFDFu;

    // The bit of extra e in CGlobal::m_dwExtraBought: e below 5, else e + 1.
    static constexpr uint32_t ExtraBit(int e) { return 1u << (e < 5 ? e : e + 1); }
    // Extra e's label; null for another number.
    static const char* ExtraLabel(int e);
    // Extra e's help line (with the key-wait %c); null for another number.
    static const char* ExtraHelp(int e);

    using CYr6Menu::Setup;
    // Fills the seventeen items from the bought extras and the points left.
    void Setup(const CGlobal& global);
    // The labels, then each visible line's cost ("%3dpt") or "Unlock" at
    // column 27, in colour 0 when the line is enabled, else 6.
    void DrawText(int32_t x, int32_t y) override;
};
