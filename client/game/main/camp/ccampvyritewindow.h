#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The item page's column of the seven Vyrite counters of the save data,
// each with its element's icon.
class CCampVyriteWindow : public CYr6Window {
public:
    static constexpr int32_t kFirstIcon = 105;

    // Lays the window out at (358, 29), opens it and lists it.
    void Open(CGlobal& g);
    // The fade step sliding in from x 398 to 358.
    void Update() override;
    // The frame line, the "Vyrite" heading, the icons and the counters.
    void DrawText(int32_t x, int32_t y) override;
};
