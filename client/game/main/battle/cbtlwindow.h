#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CBattle;
struct BtChrWork;

// The battle's information window over one unit: a small window with name,
// level and HP for a party member (help mode 1), a large one for an enemy
// (help mode 0) with its experience, element efficacy, resisted
// conditions, drops and description, each entry shown only when the
// knowledge mask reveals it ("？" otherwise). The battle writes the mask
// before it opens the window.
class CBtlWindow : public CYr6Window {
public:
    // Knowledge mask bits.
    static constexpr uint32_t kShowHp = 0x1;
    static constexpr uint32_t kShowLevel = 0x2;
    static constexpr uint32_t kShowExp = 0x4;
    static constexpr uint32_t kShowText = 0x8;
    static constexpr uint32_t kShowVyrite = 0x10;
    static constexpr uint32_t kShowResist = 0x20;
    static constexpr uint32_t kShowElementBlock = 0x40;
    static constexpr uint32_t kShowElement0 = 0x200; // << element index 0-6
    static constexpr uint32_t kShowItem0 = 0x10000;  // << drop 0-1
    static constexpr uint32_t kShowEverything = 0x3FE3F;

    // Opens the window for `viewer` looking at `shown`, centred across: 36
    // columns by 5 lines at y 80 for a party member, 80 by 19 at y 24 for an
    // enemy. x and y are not used.
    void SetWindowByChars(int32_t x, int32_t y, int32_t viewer, int32_t shown) override;
    // A window moved to x 0 leaves the list and the battle forgets its
    // information target; otherwise the frame and the contents.
    void Draw() override;
    void DrawContents();

    uint32_t m_dwKnowledge = 0;
    int32_t m_nViewer = -1;
    int32_t m_nShown = -1;

private:
    void DrawPartyView(CBattle& battle, const BtChrWork& actor);
    void DrawEnemyView(CBattle& battle, const BtChrWork& actor);
    void DrawIconOf(CBattle& battle, const BtChrWork& actor, int32_t dy, uint32_t colour);
    // "？" in palette colour 0 at (x, y) of the text area.
    void PutUnknown(int32_t x, int32_t y);
    // Digits of the small-font sheet in size 0-3 at screen (x, y), in the
    // window colour.
    void PutNumber(int32_t x, int32_t y, const char* text, int32_t size);
};
