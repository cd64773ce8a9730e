#pragma once

#include <cstdint>

// The AT bar: the turn order of the battle's actors as icons. Until it is
// built, each call logs what it leaves out.
class CActTurnWindow {
public:
    // Removes every icon of actor `actor` from the bar.
    void HideChrIcons(uint16_t actor);
};
