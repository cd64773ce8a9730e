#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The carry-over menu: which contents of clear data a new game takes along;
// in summary mode it lists the chosen contents.
class CHikitugiMenu : public CYr6Menu {
public:
    static constexpr int kRows = 14;

    int32_t m_anValue[kRows]; // the menu's item values
    uint8_t m_bSummary;       // 1 = summary mode
};
