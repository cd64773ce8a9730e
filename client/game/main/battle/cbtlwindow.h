#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The battle's information window over one unit: a small window for a
// party member (help mode 1), a large one for an enemy (help mode 0) whose
// entries the knowledge mask reveals. The battle writes the mask before it
// opens the window. Only the frame is drawn until the window's contents
// exist (logged once).
class CBtlWindow : public CYr6Window {
public:
    // Knowledge mask bits.
    static constexpr uint32_t kShowHp = 0x1;
    static constexpr uint32_t kShowElementBlock = 0x40;
    static constexpr uint32_t kShowElement0 = 0x200; // << element index 0-6
    static constexpr uint32_t kShowItem0 = 0x10000;  // << drop 0-1
    static constexpr uint32_t kShowEverything = 0x3FE3F;

    // Opens the window at (x, y) for `viewer` looking at `shown`: 36
    // columns by 5 lines for a party member, 80 by 19 for an enemy.
    void SetWindowByChars(int32_t x, int32_t y, int32_t viewer, int32_t shown) override;
    void Draw() override;

    uint32_t m_dwKnowledge = 0;
    int32_t m_nViewer = -1;
    int32_t m_nShown = -1;
};
