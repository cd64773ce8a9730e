#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The settings list of the camp's system page, also opened from the title.
// The list itself is not built yet: Open takes a work block and answers
// the cancel at once, so a caller that waits for the player to leave goes
// on in its first step.
class CCampOptionMenu : public CYr6Menu {
public:
    // Opens the list (the mode -1 of the title and the camp); for now its
    // result word is the cancel answer (logged).
    void Open(int32_t mode);
};
