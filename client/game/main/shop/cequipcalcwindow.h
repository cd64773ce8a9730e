#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CShopMenu;
struct PartyParameter;

// One party member's comparison window beside a shop's goods list: the
// member's values now ("before") and, when the highlighted item can be worn,
// with it worn ("after"), coloured by whether the item raises or lowers
// them. Values are 32-bit so that maximum HP over 32,767 compares right.
class CEquipCalcWindow : public CYr6Window {
public:
    static constexpr int kValues = 13;
    // Row order: STR, ATS, DEX, DEF, ADF, AGL, SPD, MOV, byte 44 of the
    // record, maximum HP, maximum EP, bytes 36 and 38.
    using Row = int32_t[kValues];
    static constexpr int32_t kInnerWidth = 136;
    static constexpr int32_t kInnerHeight = 35;

    // Sets the window up at (x, y) for party entry `entry`, opens and lists
    // it; its values are not valid yet.
    void Open(CShopMenu* owner, int entry, int32_t x, int32_t y);
    // The record's values into the "before" or "after" row.
    void SetBefore(const PartyParameter& record);
    void SetAfter(const PartyParameter& record);
    // Writes `saved` back over the record the preview changed.
    static void RestoreParameter(PartyParameter& record, const PartyParameter& saved);
    // The member's name plate and nine values with their labels; nothing for
    // an entry that is not a main party character.
    void DrawText(int32_t x, int32_t y) override;

    CShopMenu* m_pOwner = nullptr;
    int32_t m_nValid = 0; // 1 when the member may wear the item and "after" holds it
    int32_t m_nEntry = 0;
    Row m_anBefore = {};
    Row m_anAfter = {};
};
