#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampMenu;

// The item page's inventory list: seven tabs of item kinds, one line per
// inventory entry of the tab's kinds in the sorted inventory order. A line's
// value is usable << 28 | count << 16 | item id (0: the empty line), its
// enable byte the usable flag. The values live in the global object's
// shared table.
class CCampItemMenu : public CYr6Menu {
public:
    static constexpr int kTabs = 7;
    static constexpr int kMaxLines = 256;
    static constexpr int32_t kVisible = 9;
    // Record flag bits: used from the menu, may be discarded, used without
    // choosing a member.
    static constexpr uint8_t kFlagUsable = 0x02;
    static constexpr uint8_t kFlagDiscard = 0x04;
    static constexpr uint8_t kFlagNoTarget = 0x40;

    // Lays the list out at (119, 33), builds it for the current tab,
    // remembers its count, opens it active and lists it.
    void Setup(CCampMenu* owner);
    // Sorts the inventory and lists the current tab's items (at most 256
    // lines); one disabled empty line when the tab holds none. The help
    // line follows the cursor row.
    void BuildList();
    // The line count kept for ClampAfterRemoval.
    void RememberCount();
    int32_t GetCount() const { return m_nRemembered; }
    // After lines went away: the top line and the cursor back onto the
    // shorter list.
    void ClampAfterRemoval();
    // The fade step sliding in from x 159 to 119.
    void Update() override;
    // Frame, separators, scroll bar, the highlight on a non-empty list,
    // title, tab icons, the lines and the cursor.
    void Draw() override;
    // The "Item" tag from the camp sheet and the side arrows.
    void DrawTitle(const char* title) override;
    // The base pointer input, then on a click the tab icons.
    int MouseInput(uint32_t word) override;
    void OnMouseSelect(int32_t) override {}

    static uint32_t LineValue(bool usable, uint16_t count, uint16_t id)
    {
        return static_cast<uint32_t>(usable ? 1u : 0u) << 28 | static_cast<uint32_t>(count) << 16 |
               id;
    }
    static uint16_t ItemOf(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }

    CCampMenu* m_pCamp = nullptr;
    int32_t m_nRemembered = 0;
    uint8_t m_abEnable[kMaxLines] = {};

private:
    void DrawTabs(const CWindowWork& w);
    void DrawLines(const CWindowWork& w);
};
