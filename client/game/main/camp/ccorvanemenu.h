#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampBase;
class CCampMenu;

// The selected member's seven quartz slots, one a row, in a fixed order per
// character: row 0 is always the centre slot. The camp's arts page opens it
// to choose the slot the quartz list fills.
class CCorvaneMenu : public CYr6Menu {
public:
    static constexpr int kRows = 7;
    static constexpr int kCharacters = 12;

    // Lays the rows out at (117, 48) for the camp's selected member, fills
    // the slot order and the rows' enable bytes, and lists and opens it.
    void OpenForCamp(CCampMenu& camp);
    // The slot order of every character.
    void InitSlotOrder();
    // The rows' enable bytes for the selected member: a row may be chosen
    // when its slot holds a quartz or is open.
    void Refresh();
    // The slot that `chr`'s row `row` shows; 0 (the centre) for a character
    // or row outside the table, logged once.
    uint8_t SlotOfRow(uint16_t chr, int32_t row) const;

    CCampMenu* m_pCamp = nullptr;
    CCampBase* m_pParty = nullptr;
    uint8_t m_abSlotOrder[kCharacters][kRows] = {};
    uint32_t m_adwRowValue[kRows] = {};
    uint8_t m_abEnable[kRows] = {};
};
