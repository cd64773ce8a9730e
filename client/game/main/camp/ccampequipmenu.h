#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampBase;

// The equipment page's list of a member's five equipment slots: slot 0 the
// weapon, slots 1 to 3 the slot kinds of the item rules, slot 4 a second
// slot of kind 3. Its cursor line is the slot the candidates are listed for.
class CCampEquipMenu : public CYr6Menu {
public:
    static constexpr int kSlots = 5;

    CCampBase* m_pBase = nullptr;
};
