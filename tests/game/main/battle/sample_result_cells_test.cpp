#include <gtest/gtest.h>

#include <algorithm>

#include "support/sample_at_bar.h"
#include "support/sample_face.h"
#include "support/sample_font.h"

namespace {

// The result windows draw their experience and next-level figures with the
// large small numbers (8 x 13) and, 6 pixels under the figures' top, the
// strip (u 0-128, v 200-207 of "battle2.itp", drawn 8 pixels high) whose
// rule underlines them: the rule's first row lies below the figures' ink.
TEST(SampleResultCells, TheStripsRuleRunsBelowTheExperienceFigures)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas letters = sample_font::LetterSheet();
    const sample_font::NumberRow& large = sample_font::kNumberRows[2];
    int32_t lowest = -1;
    for (int32_t m = 0; m < 10; ++m) {
        for (int32_t y = 2 * large.row; y < 2 * (large.row + large.height); ++y) {
            for (int32_t x = 2 * large.width * m; x < 2 * large.width * (m + 1); ++x) {
                if ((letters.At(x, y) >> 24) != 0) {
                    lowest = std::max(lowest, y - 2 * large.row);
                }
            }
        }
    }
    ASSERT_GE(lowest, 0) << "the figures are inked";
    const SampleCanvas labels = sample_at_bar::LabelSheet();
    int32_t rule = -1;
    for (int32_t v = 200; v < 207 && rule < 0; ++v) {
        for (int32_t u = 0; u < 128; ++u) {
            if ((labels.At(u, v) >> 24) != 0) {
                rule = v - 200;
                break;
            }
        }
    }
    ASSERT_GE(rule, 0) << "the strip has its rule";
    // Screen rows under the figures' top: the figures' sheet is twice their
    // size, the strip's 7 texel rows are drawn 8 pixels high.
    EXPECT_LT(lowest / 2, 6 + rule * 8 / 7) << "the rule's first row under the figures' last";
}

// The result windows' title rule (u 208-256, v 0-16 of "battle2.itp") is
// drawn over the lower rows of the "Vyrite" and "Items" titles. A filtered
// read of its top row blends in the sheet's last row (the texture wraps):
// both stay clear over the rule's columns, so only the rule's own line
// shows under the titles.
TEST(SampleResultCells, NothingBlendsIntoTheTopOfTheTitlesRule)
{
    const SampleCanvas labels = sample_at_bar::LabelSheet();
    for (int32_t u = 207; u < 256; ++u) {
        for (const int32_t v : {255, 0, 1}) {
            EXPECT_EQ(labels.At(u, v) >> 24, 0u) << u << ", " << v;
        }
    }
}

// The result windows draw each member's face plate, the portrait frame of
// "battle.itp" (u 0-64, v 0-64), 64 x 64 with filtering, and the texture
// wraps: a read at the plate's left edge blends in the sheet's last column,
// one at its top edge the sheet's last row. Wherever the plate's own edge
// texel is clear, its neighbour round the wrap stays clear, so no faint
// line stands beside the face.
TEST(SampleResultCells, NothingBlendsIntoTheFacePlatesEdges)
{
    const SampleCanvas battle = sample_at_bar::BattleSheet();
    constexpr int32_t kLast = 255;
    for (int32_t i = 0; i < 64; ++i) {
        if ((battle.At(0, i) >> 24) == 0) {
            EXPECT_EQ(battle.At(kLast, i) >> 24, 0u) << "the last column, row " << i;
        }
        if ((battle.At(i, 0) >> 24) == 0) {
            EXPECT_EQ(battle.At(i, kLast) >> 24, 0u) << "the last row, column " << i;
        }
    }
}

} // namespace
