#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The two-line menu of the yes/no prompt (" Yes", " No"). It differs from
// the list menu only in its sounds: choosing " No" always sounds effect 2,
// whatever the window's sound mask; everything else follows the mask.
class CYr6SelectMenu : public CYr6Menu {
public:
    static constexpr int32_t kYes = 0;
    static constexpr int32_t kNo = 1;

    void PlayMenuSound(int32_t code, int32_t play) override;
};
