#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampBase;

// The equipment page's candidates for one slot: "Remove Equipment" first,
// then what the member may wear there in the inventory's item order. A
// line's value is the inventory count << 16 | the item id; the remove line
// holds 0xFFFF. The values live in the global object's shared table.
class CCampEquipItemMenu : public CYr6Menu {
public:
    static constexpr uint32_t kRemoveLine = 0xFFFF;
    static constexpr int kMaxLines = 256;
    // Names of this many bytes or more are drawn narrower.
    static constexpr size_t kLongName = 20;
    static constexpr int16_t kNarrowWidth = 13;

    // Lays the list out at (292, 48) and lists `slot`'s candidates for
    // `base`'s selected member; the caller opens and lists it.
    void Setup(CCampBase* base, int32_t slot);
    // Line 0 the remove line, then each inventory entry whose item fits
    // `slot` (slot 4 as slot 3) and that `chr` may wear, at most 256 lines,
    // sorted after line 0. Nothing without a work block.
    void BuildList(uint16_t chr, int32_t slot);
    // The fade step sliding in from x 332 to 292.
    void Update() override;
    // The visible lines: "Remove Equipment", or an item's icon, name and
    // count.
    void DrawText(int32_t x, int32_t y) override;
    // The slot kind's tag from the camp sheet over the window.
    void DrawTitle(const char* title) override;
    // A decided line plays sound 10; other answers the usual sounds.
    void PlayMenuSound(int32_t code, int32_t play) override;

    // The slot the list was built for.
    int32_t Slot() const { return m_ != nullptr ? m_->m_nKind : 0; }
    // The character width a name is drawn at: narrower for long names.
    static int16_t NameWidth(const char* name, int16_t normal);

    CCampBase* m_pBase = nullptr;
};
