#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampMenu;

// The arts page's list of the selected member's arts with their EP costs
// after the member's quartz cuts. A line's value is the arts id | the cost
// << 16 | 0xF0000000 when the arts can be used now; the others are dimmed
// and refused. The values live in the camp's arts work list.
class CCampMagicMenu : public CYr6Menu {
public:
    using CYr6Window::Open;
    static constexpr uint32_t kUsable = 0xF0000000;
    static constexpr int kMaxLines = 256;
    // Names longer than this are drawn narrower.
    static constexpr size_t kLongName = 16;

    // Lays the list out at (116, 48), builds it from the first line and
    // lists and opens it.
    void Open(CCampMenu& camp);
    // The lines from the selected member's sorted arts list; with `reset`
    // the cursor and the top line go back to the first line.
    void BuildList(int reset);
    // Before the list is built: while the slot menu and the quartz list are
    // both set up (in the camp only while the quartz list fades out), the
    // member's arts list is rebuilt with the highlighted quartz in the slot
    // under the slot cursor for the lines. The slot, the arts list, HP and EP
    // are put back afterwards, so no previewed arts reach the save data.
    void ApplyQuartzPreview();
    // The fade step sliding in from y 88 to 48.
    void Update() override;
    // Each visible line's icon, name and cost.
    void DrawText(int32_t x, int32_t y) override;
    // The cost column's label from the camp sheet.
    void DrawTitle(const char* title) override;

    // The change callback (owner: the global object): the help line in its
    // arts mode (1) with the row's arts id, 0 without a row; the help
    // window's page takes the list's tab.
    static void ShowArtsHelp(void* owner, int32_t tab, int32_t row, CYr6Window* menu);
    // The value of an arts line.
    static uint32_t LineValue(uint16_t id, int32_t cost, bool usable)
    {
        return id | (static_cast<uint32_t>(cost) & 0xFFF) << 16 | (usable ? kUsable : 0u);
    }

    CCampMenu* m_pCamp = nullptr;
};
