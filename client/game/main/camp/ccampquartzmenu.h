#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampBase;

// The quartz the selected member may set into the slot of the corvane
// menu's row: first a line that removes the slot's quartz, then every
// quartz of the inventory in inventory order. A line's value is the id |
// the inventory count << 16 | 0xF0000000 when the quartz fits the slot;
// the remove line holds 0xF000FFFF. The values live in the global object's
// shared table.
class CCampQuartzMenu : public CYr6Menu {
public:
    using CYr6Window::Open;
    static constexpr uint32_t kRemoveId = 0xFFFF;
    static constexpr uint32_t kRemoveLine = 0xF000FFFF;
    static constexpr uint32_t kFits = 0xF0000000;
    static constexpr int kMaxLines = 255;

    // Lays the list out at (x, y) for `owner`'s selected member and lists
    // and opens it.
    void Open(CCampBase* owner, int32_t x, int32_t y);
    // The remove line, then up to 254 quartz lines, each dimmed unless it
    // fits the slot.
    void BuildList();
    // The fade step sliding in from x 343 to 303.
    void Update() override;
    // "Set Quartz" for the remove line; icon, name, level and count for a
    // quartz.
    void DrawText(int32_t x, int32_t y) override;
    // The count column's label from the camp sheet.
    void DrawTitle(const char* title) override;
    // A decided line plays sound 10; other answers the usual sounds.
    void PlayMenuSound(int32_t code, int32_t play) override;

    // The quartz of a line's value: 0 (an empty slot) for the remove line.
    static uint16_t QuartzOf(uint32_t value)
    {
        const uint32_t id = value & 0xFFFF;
        return id == kRemoveId ? 0 : static_cast<uint16_t>(id);
    }
    // The value of the highlighted line; false without a work block or a
    // line under the cursor.
    bool HighlightedValue(uint32_t* value) const;

    CCampBase* m_pOwner = nullptr;
};
