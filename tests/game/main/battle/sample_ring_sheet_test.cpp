#include <gtest/gtest.h>

#include "support/sample_battle_hud.h"

namespace {

using sample_battle_hud::Cell;

// Texels of `cell` inked in `rgb` (words over clear texels keep their
// colour, their coverage in the alpha).
int Texels(const SampleCanvas& sheet, const Cell& cell, uint32_t rgb)
{
    int count = 0;
    for (int32_t y = cell.y0; y < cell.y1; ++y) {
        for (int32_t x = cell.x0; x < cell.x1; ++x) {
            const uint32_t texel = sheet.At(x, y);
            count += texel >> 24 != 0 && (texel & 0xFFFFFFu) == rgb ? 1 : 0;
        }
    }
    return count;
}

// The status panels read their S-Break marks from cells of the ring sheet
// that the ring reads as well (the Item and Arts labels, the Arts icon):
// each mark cell holds its star and no label's word, and each label still
// holds its word.
TEST(SampleRingSheet, TheMarkCellsHoldTheirStarsAndNoLabelInk)
{
    const SampleCanvas sheet = sample_battle_hud::RingSheet();
    for (const bool set : {true, false}) {
        const Cell mark = sample_battle_hud::MarkCell(set);
        EXPECT_GT(8 * Texels(sheet, mark, sample_battle_hud::kMarkRgb[set ? 0 : 1]),
                  (mark.x1 - mark.x0) * (mark.y1 - mark.y0) / 2)
            << (set ? "lit" : "unlit");
        EXPECT_EQ(Texels(sheet, mark, sample_battle_hud::kLabelInkRgb), 0)
            << (set ? "lit" : "unlit");
    }
    for (int command = 0; command < sample_battle_hud::kRingIcons; ++command) {
        const Cell label{176, 32 * command, 224, 32 * command + 32};
        EXPECT_GT(Texels(sheet, label, sample_battle_hud::kLabelInkRgb), 8)
            << sample_battle_hud::kRingLabels[command];
    }
}

} // namespace
