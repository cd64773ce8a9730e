#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampBase;

// The equipment page's candidates for one slot: "Remove Equipment" first,
// then what the member may wear there. A line's value is the inventory
// count << 16 | the item id; the remove line holds 0xFFFF.
class CCampEquipItemMenu : public CYr6Menu {
public:
    static constexpr uint32_t kRemoveLine = 0xFFFF;

    CCampBase* m_pBase = nullptr;
};
