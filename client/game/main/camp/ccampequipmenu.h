#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampBase;

// The equipment page's list of a member's five equipment slots: slot 0 the
// weapon, slots 1 to 3 the slot kinds of the item rules, slot 4 a second
// slot of kind 3. Its cursor line is the slot the candidates are listed for;
// the previous and next member buttons switch the member while it is
// active.
class CCampEquipMenu : public CYr6Menu {
public:
    static constexpr int kSlots = 5;
    // The weapon slot's placeholder while no weapon is worn.
    static constexpr uint16_t kNoWeapon = 9;

    // Lays the list out at (116, 96) for `base`'s selected member; the
    // caller opens and lists it.
    void Setup(CCampBase* base);
    // The fade step sliding up from y 88 to 48.
    void Update() override;
    // Each slot's icon and item name; nothing for an id outside the
    // characters.
    void DrawText(int32_t x, int32_t y) override;
    // The "Equipment" tag from the camp sheet over the window.
    void DrawTitle(const char* title) override;
    // A member switch first (its help line and the candidates follow the
    // new member), then the ordinary cursor movement; nothing while the
    // list is closing.
    int MoveCursor(uint32_t word) override;

    // The icon of slot `slot` holding `id` for character `chr` (below 12).
    int32_t SlotIcon(uint16_t chr, int slot, uint16_t id) const;

    CCampBase* m_pBase = nullptr;
};
