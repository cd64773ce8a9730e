#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CCampBase;

// Beside the corvane slot menu: for each line of the selected member's slot
// tree the seven element totals of the quartz set on it, and while a quartz
// is highlighted in the quartz list the totals as they would be with it in
// the slot under the corvane cursor (cyan where a value rises, red where it
// falls; lines without that slot dimmed). Nothing is kept: the totals are
// summed at every draw.
class CCampQuartzPointWindow : public CYr6Window {
public:
    using CYr6Window::Open;
    static constexpr int kLines = 6;
    static constexpr int kElements = 7;
    static constexpr uint32_t kLineColour[kLines] = {0xFF8800, 0x4488FF, 0x00AA33,
                                                     0xFF8888, 0x000000, 0x000000};

    // The totals of one draw: current and preview per line, and whether the
    // line is dimmed.
    struct Totals {
        int32_t lines = 0;
        int32_t now[kLines][kElements] = {};
        int32_t preview[kLines][kElements] = {};
        bool dim[kLines] = {};
    };

    // Binds the window to `owner` and opens it unfocused at (116, 164).
    void Open(CCampBase* owner);
    // The fade step sliding in from y 204 to 164.
    void Update() override;
    // The element header, then each line's strip, mark and totals.
    void DrawText(int32_t x, int32_t y) override;
    // Sums the selected member's lines (at most six; more are left out,
    // logged once).
    void SumTotals(Totals* totals) const;
    // A preview total's colour against the current one.
    static uint32_t TotalColour(int32_t now, int32_t preview, bool dim, uint32_t colour);

    CCampBase* m_pOwner = nullptr;
};
