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

// The ring draws a command's small label 48 x 32 with its top left 8 units
// right of its icon's left edge and 12 above its bottom, over the icon: the
// label cell's first 24 columns of its first 20 rows land on the icon. The
// Item label holds the lit S-Break mark in its first 32 columns; none of
// the mark's texels lands on the Item icon, and its word lies right of it.
TEST(SampleRingSheet, TheLitMarkInTheItemLabelStaysOffTheItemIcon)
{
    const SampleCanvas sheet = sample_battle_hud::RingSheet();
    constexpr int kItem = 2;
    int onIcon = 0;
    int word = 0;
    for (int32_t v = 0; v < 32; ++v) {
        for (int32_t u = 0; u < 48; ++u) {
            const uint32_t texel = sheet.At(176 + u, 32 * kItem + v);
            if (texel >> 24 == 0) {
                continue;
            }
            onIcon += u < 24 && v < 20 ? 1 : 0;
            word += (texel & 0xFFFFFFu) == sample_battle_hud::kLabelInkRgb && u >= 32 ? 1 : 0;
        }
    }
    EXPECT_EQ(onIcon, 0);
    EXPECT_GT(word, 8);
}

// The ring draws the retreat panel 112 wide from 108 units right of its
// centre and the rate's digits from 172, so that they end at the panel's
// right edge; the percent sign follows past it. The panel is opaque with
// its edge on the left, top and bottom, and fades out along its last
// columns, so that no right edge stands between the digits and the sign.
TEST(SampleRingSheet, TheRetreatPanelOpensToItsRight)
{
    const SampleCanvas sheet = sample_battle_hud::RingSheet();
    const Cell panel = sample_battle_hud::kRetreatPanel;
    const int32_t middle = (panel.y0 + panel.y1) / 2;
    EXPECT_EQ(sheet.At(panel.x0 + 1, middle) & 0xFFFFFFFFu,
              0xFF000000u | sample_battle_hud::kBandEdgeRgb);
    EXPECT_EQ(sheet.At(panel.x0 + 40, middle) >> 24, 0xFFu);
    uint32_t alpha = 0xFF;
    for (int32_t x = panel.x1 - sample_battle_hud::kRetreatFadeColumns; x < panel.x1; ++x) {
        for (int32_t y = panel.y0; y < panel.y1; ++y) {
            EXPECT_LE(sheet.At(x, y) >> 24, alpha) << "column " << x << ", row " << y;
        }
        alpha = sheet.At(x, middle) >> 24;
    }
    EXPECT_LT(alpha, 0x40u) << "the last column";
}

} // namespace
