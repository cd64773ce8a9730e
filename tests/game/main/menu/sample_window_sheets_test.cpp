#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_quests.h"
#include "support/sample_sheets.h"
#include "support/window_sheet_writer.h"

namespace {

// The frame's middle column ends a texel column short of the right column
// (units [16, 31) and [32, 48) of a style's block); a filtered read at either
// inner edge blends that column in, so it must carry the middle column's
// texels on or every window shows a seam where the two meet.
TEST(SampleWindowSheets, EachFrameRowCarriesItsMiddleOverTheColumnBeforeItsRight)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    for (int style = 0; style < 6; ++style) {
        for (int patch : {1, 4, 7}) {
            const stSheetRegion r = FrameSheetRegion("style " + std::to_string(style) + " patch " +
                                                     std::to_string(patch));
            ASSERT_LT(r.x0, r.x1);
            int differing = 0;
            for (int32_t y = r.y0; y < r.y1; ++y) {
                for (int32_t x = r.x1; x < r.x1 + kUnit; ++x) {
                    differing += sheet.At(x, y) != sheet.At(r.x1 - 1, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(differing, 0) << "style " << style << " patch " << patch;
        }
    }
}

// The shops draw the field's capture (its party gauges too) behind their
// windows: the help band's style (0) holds an opaque body in every patch,
// or the gauges show through the help line. The lists' style (2) too: the
// camp's equipment list stands over the member's picture, which would tint
// the part of the list over it and its chosen row's bar. The small panels'
// style (4) too: the shops stand the Vyrite and price panels over the time
// window's top, whose edge would show through them.
TEST(SampleWindowSheets, ThePlainListAndPanelStylesBodiesAreOpaque)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    for (const int style : {0, 2, 4}) {
        for (int patch = 0; patch < 9; ++patch) {
            const stSheetRegion r = FrameSheetRegion("style " + std::to_string(style) + " patch " +
                                                     std::to_string(patch));
            const int32_t x = (r.x0 + r.x1) / 2;
            const int32_t y = (r.y0 + r.y1) / 2;
            EXPECT_EQ(sheet.At(x, y) >> 24, 0xFFu) << "style " << style << " patch " << patch;
        }
    }
}

// The shops' quantity box (style 1) stands over the goods list's prices and
// the members' stat panels: its body is opaque in every patch. Its right
// column is the scroll bar's thumb (top and middle rows) and the track's
// top (bottom row): the body runs on over it up to one bar down the box's
// right side, the same columns in all three rows, which starts level with
// the box's top edge, and the box's bottom edge reaches in to that bar.
TEST(SampleWindowSheets, TheQuantityBoxIsOpaqueAndEdgedDownItsRightSide)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    const auto opaque = [&](int32_t x, int32_t y) { return (sheet.At(x, y) >> 24) == 0xFFu; };
    for (int patch = 0; patch < 9; ++patch) {
        const stSheetRegion r = FrameSheetRegion("style 1 patch " + std::to_string(patch));
        EXPECT_TRUE(opaque((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2)) << "patch " << patch;
    }
    const auto barColumns = [&](int32_t y, int32_t x0, int32_t x1) {
        int32_t left = x1;
        int32_t right = x0;
        for (int32_t x = x0; x < x1; ++x) {
            if (opaque(x, y) && (sheet.At(x, y) & 0xFFFFFFu) != (sheet.At(x0, y) & 0xFFFFFFu)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
        return std::make_pair(left, right);
    };
    const stSheetRegion middle = FrameSheetRegion("style 1 patch 5");
    const int32_t middleRow = (middle.y0 + middle.y1) / 2;
    for (int32_t x = middle.x0; x < barColumns(middleRow, middle.x0, middle.x1).first; ++x) {
        EXPECT_TRUE(opaque(x, middleRow)) << "the body beside the bar at " << x;
    }
    const auto bar = barColumns(middleRow, middle.x0, middle.x1);
    ASSERT_LT(bar.first, bar.second) << "the bar";
    for (int patch : {2, 8}) {
        const stSheetRegion r = FrameSheetRegion("style 1 patch " + std::to_string(patch));
        const int32_t y = (r.y0 + r.y1) / 2;
        EXPECT_EQ(barColumns(y, r.x0, r.x1), bar) << "patch " << patch;
        EXPECT_TRUE(opaque(r.x0, y)) << "the body beside the bar, patch " << patch;
    }
    const auto topmost = [&](const stSheetRegion& r, int32_t x) {
        for (int32_t y = r.y0; y < r.y1; ++y) {
            if (opaque(x, y)) {
                return y;
            }
        }
        return r.y1;
    };
    const stSheetRegion topMiddle = FrameSheetRegion("style 1 patch 1");
    const stSheetRegion topRight = FrameSheetRegion("style 1 patch 2");
    EXPECT_EQ(topmost(topMiddle, topMiddle.x0), topmost(topRight, bar.first))
        << "the top edge level with the bar's top";
    const stSheetRegion bottomMiddle = FrameSheetRegion("style 1 patch 7");
    const stSheetRegion corner = FrameSheetRegion("style 1 patch 8");
    int32_t edgeRow = -1;
    for (int32_t y = bottomMiddle.y1 - 1; y >= bottomMiddle.y0 && edgeRow < 0; --y) {
        edgeRow = opaque(bottomMiddle.x0, y) ? y : -1;
    }
    ASSERT_GE(edgeRow, 0) << "the bottom edge";
    const uint32_t edge = sheet.At(bottomMiddle.x0, edgeRow);
    for (int32_t x = corner.x0; x < bar.first; ++x) {
        EXPECT_EQ(sheet.At(x, edgeRow), edge) << "the bottom edge into the corner at " << x;
    }
}

// The quantity entry shows which digit the direction keys change with
// arrows over and under it and a box on it, and arrows either side of the
// number for moving to the next digit: each cell holds its mark, the arrows
// pointing their way (the triangle's base, its widest line, behind its
// point), the box an outline round a faint inside the digit reads through.
TEST(SampleWindowSheets, TheQuantityEntrysDigitMarksArePainted)
{
    const SampleCanvas icons = sample_sheets::IconSheet();
    const auto inked = [&](int32_t cell, int32_t x, int32_t y) {
        return (icons.At(cell % 16 * 16 + x, cell / 16 * 16 + y) >> 24) == 0xFFu;
    };
    // Per line of the cell (rows, or columns when `across`), the inked texels.
    const auto lines = [&](int32_t cell, bool across) {
        std::vector<int> counts(16, 0);
        for (int32_t a = 0; a < 16; ++a) {
            for (int32_t b = 0; b < 16; ++b) {
                counts[a] += inked(cell, across ? a : b, across ? b : a) ? 1 : 0;
            }
        }
        return counts;
    };
    const struct {
        int32_t cell;
        bool across;
        bool pointsForward; // towards higher rows or columns
        const char* name;
    } arrows[] = {{sample_sheets::kDigitDownIcon, false, true, "down"},
                  {sample_sheets::kDigitUpIcon, false, false, "up"},
                  {sample_sheets::kDigitLeftIcon, true, false, "left"},
                  {sample_sheets::kDigitRightIcon, true, true, "right"}};
    for (const auto& a : arrows) {
        const std::vector<int> counts = lines(a.cell, a.across);
        const auto widest = std::max_element(counts.begin(), counts.end()) - counts.begin();
        int first = -1;
        int last = -1;
        for (int i = 0; i < 16; ++i) {
            if (counts[i] > 0) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        ASSERT_GE(first, 0) << a.name << " arrow";
        EXPECT_GT(counts[widest], 2 * counts[a.pointsForward ? last : first]) << a.name;
        EXPECT_EQ(widest, a.pointsForward ? first : last) << a.name << " arrow's base";
    }
    const int32_t box = sample_sheets::kDigitBoxIcon;
    for (int32_t x = 4; x < 16; ++x) {
        EXPECT_TRUE(inked(box, x, 0) && inked(box, x, 15)) << "the box's top and bottom at " << x;
    }
    for (int32_t y = 0; y < 16; ++y) {
        EXPECT_TRUE(inked(box, 3, y) && inked(box, 15, y)) << "the box's sides at " << y;
    }
    EXPECT_LT(icons.At(box % 16 * 16 + 9, box / 16 * 16 + 8) >> 24, 0x80u) << "the box's inside";
}

// The status page's crafts list (style 2, its text 11 pixels up into the
// top row, 18-pixel lines of 14-pixel letters) lays its first line's bar,
// an additive fill, from 16 - 11 - 2 = 3 pixels below its window's top: the
// list style's top edge and its shade lie above that, on the top row's
// first 3 pixels, so the bar neither lights the edge nor starts above it.
TEST(SampleWindowSheets, TheListStylesTopEdgeEndsAboveTheCraftListsFirstBar)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kTexelsAPixel = 2;
    constexpr int32_t kBarTop = 3;
    const stSheetRegion top = FrameSheetRegion("style 2 patch 1");
    const stSheetRegion middle = FrameSheetRegion("style 2 patch 4");
    const int32_t x = (top.x0 + top.x1) / 2;
    const uint32_t body = sheet.At(x, (middle.y0 + middle.y1) / 2);
    int32_t bodyRow = top.y0;
    while (bodyRow < top.y1 && sheet.At(x, bodyRow) != body) {
        ++bodyRow;
    }
    EXPECT_LE(bodyRow - top.y0, kBarTop * kTexelsAPixel) << "the edge runs under the bar";
}

// The settings list (style 0) lays its chosen row's bar from 3 pixels inside
// its window's left side, an additive fill that lights whatever lies under
// it: the left column's edge and its shade take the column's first 3 units
// but their last texel, which a filtered read at the bar's first pixel
// blends in, so the bar begins on the body right inside the border, neither
// over it nor past a clear gap. The block starts at the sheet's left side,
// so a filtered read there blends in the sheet's last column: that column is
// clear over the block's rows.
TEST(SampleWindowSheets, ThePlainStylesLeftBorderEndsWhereTheSettingsBarBegins)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    constexpr int32_t kBorderEnd = 3 * kUnit - 1; // a texel short of the bar's first pixel
    for (int patch : {0, 3, 6}) {
        const stSheetRegion r = FrameSheetRegion("style 0 patch " + std::to_string(patch));
        const int32_t y = (r.y0 + r.y1) / 2;
        const uint32_t body = sheet.At(r.x0 + 8 * kUnit, y);
        for (int32_t x = r.x0; x < r.x0 + kBorderEnd; ++x) {
            EXPECT_EQ(sheet.At(x, y) >> 24, 0xFFu) << "patch " << patch << " texel " << x;
            EXPECT_NE(sheet.At(x, y), body) << "patch " << patch << " texel " << x;
        }
        for (int32_t x = r.x0 + kBorderEnd; x < r.x0 + kBorderEnd + kUnit; ++x) {
            EXPECT_EQ(sheet.At(x, y), body) << "patch " << patch << " texel " << x;
        }
    }
    const stSheetRegion top = FrameSheetRegion("style 0 patch 0");
    const stSheetRegion bottom = FrameSheetRegion("style 0 patch 6");
    for (int32_t y = top.y0; y < bottom.y1; ++y) {
        EXPECT_EQ(sheet.At(kFrameSheetSide - 1, y) >> 24, 0u) << "row " << y;
    }
}

// The clear margins beside a frame style's sides, in units: from the
// window's left to the first texel of its left column, and from the last
// texel of its right column to the window's right (along its middle row).
struct FrameMargins {
    double left, right;
};
FrameMargins FrameSideMargins(const SampleCanvas& sheet, int style)
{
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    const std::string name = "style " + std::to_string(style) + " patch ";
    const stSheetRegion left = FrameSheetRegion(name + "3");
    const stSheetRegion right = FrameSheetRegion(name + "5");
    const int32_t y = (left.y0 + left.y1) / 2;
    int32_t x0 = left.x1;
    for (int32_t x = left.x1 - 1; x >= left.x0; --x) {
        x0 = (sheet.At(x, y) >> 24) != 0 ? x : x0;
    }
    int32_t x1 = right.x0;
    for (int32_t x = right.x0; x < right.x1; ++x) {
        x1 = (sheet.At(x, y) >> 24) != 0 ? x + 1 : x1;
    }
    return {static_cast<double>(x0 - left.x0) / kUnit, static_cast<double>(right.x1 - x1) / kUnit};
}

// A list's rules between its lines are its rule picture (48 units wide)
// stretched over the window's whole outer width, while its frame shows
// only inside its patches' clear margins: the rule's clear ends must take
// at least those margins, or the rules run out past the frame's sides. The
// ends grow with the width, so the narrowest list tells: two columns of the
// default letters, the fewest a list lays itself out with, 46 wide.
TEST(SampleWindowSheets, TheRulesEndInsideTheFrameOfTheNarrowestList)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr double kWidth = 46.0;
    for (int style = 0; style < 6; ++style) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        const FrameMargins margins = FrameSideMargins(sheet, style);
        const double frameLeft = margins.left;
        const double frameRight = kWidth - margins.right;

        const stSheetRegion rule = FrameSheetRegion(style == 3 ? "rule solid" : "rule");
        int32_t ruleX0 = rule.x1;
        int32_t ruleX1 = rule.x0;
        for (int32_t ry = rule.y0; ry < rule.y1; ++ry) {
            for (int32_t x = rule.x0; x < rule.x1; ++x) {
                if ((sheet.At(x, ry) >> 24) != 0) {
                    ruleX0 = std::min(ruleX0, x);
                    ruleX1 = std::max(ruleX1, x + 1);
                }
            }
        }
        ASSERT_LT(ruleX0, ruleX1) << "a rule is painted";
        const double scale = kWidth / static_cast<double>(rule.x1 - rule.x0);
        EXPECT_GE(static_cast<double>(ruleX0 - rule.x0) * scale, frameLeft)
            << "the rule starts left of the frame";
        EXPECT_LE(static_cast<double>(ruleX1 - rule.x0) * scale, frameRight)
            << "the rule ends right of the frame";
    }
}

// A frame's bottom row shows between the same sides as its middle row: a
// bottom band that starts left of the left edge or ends right of the right
// one reads as a strip wider than its window (the light panel's band holds
// the fill patches and the quest details' title strip, whose places are
// fixed, so its sides must stand where those end).
TEST(SampleWindowSheets, EachFrameStylesBottomRowKeepsBetweenItsSides)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    for (int style = 0; style < 6; ++style) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        const std::string name = "style " + std::to_string(style) + " patch ";
        const stSheetRegion left = FrameSheetRegion(name + "6");
        const stSheetRegion right = FrameSheetRegion(name + "8");
        const FrameMargins margins = FrameSideMargins(sheet, style);
        const auto sideX0 = left.x0 + static_cast<int32_t>(margins.left * kUnit);
        const auto sideX1 = right.x1 - static_cast<int32_t>(margins.right * kUnit);
        for (int32_t y = left.y0; y < left.y1; ++y) {
            for (int32_t x = left.x0; x < right.x1; ++x) {
                if (x >= sideX0 && x < sideX1) {
                    continue;
                }
                EXPECT_EQ(sheet.At(x, y) >> 24, 0u) << "texel " << x << ", " << y;
            }
        }
    }
}

// A filtered read at a frame's outer top edge blends in the texel row above
// its block: that row must be clear over the block's left and middle
// columns, or every window of the style shows a line over its frame (the
// right columns of styles 1 and 3 lie under the scroll pieces).
TEST(SampleWindowSheets, NothingIsPaintedJustAboveAFrameStylesBlock)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    for (int style = 0; style < 6; ++style) {
        const std::string name = "style " + std::to_string(style) + " patch ";
        const stSheetRegion left = FrameSheetRegion(name + "0");
        const stSheetRegion middle = FrameSheetRegion(name + "1");
        int painted = 0;
        for (int32_t x = left.x0; x < middle.x1; ++x) {
            painted += (sheet.At(x, left.y0 - 1) >> 24) != 0 ? 1 : 0;
        }
        EXPECT_EQ(painted, 0) << "style " << style;
    }
}

// A message window without a tail may stand 8 pixels past the screen's
// bottom (its bottom band's last 8 units): the band's edge must lie above
// them, or the window runs off the screen with no bottom edge.
TEST(SampleWindowSheets, TheBalloonsBottomEdgeShowsAboveItsLastEightPixels)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    constexpr int32_t kFoot = 122 * kUnit;        // the bottom band's end
    constexpr int32_t kShown = kFoot - 8 * kUnit; // the first texel row past the screen
    for (int32_t u : {10, 64, 118}) {
        const int32_t x = u * kUnit;
        int32_t last = kFoot - 1;
        while (last > 0 && (sheet.At(x, last) >> 24) == 0) {
            --last;
        }
        EXPECT_LT(last, kShown) << u;
        EXPECT_EQ(sheet.At(x, last), 0xFF000000u | sample_sheets::kFrameEdgeRgb) << u;
    }
}

// A message window draws its own balloon from the frame sheet: every piece
// it reads (the three bands' corners, edges, stretched columns and tail
// slot, and the name plate strip) must hold a body, or the speech shows as
// bare text over the field. The body keeps off the box's first and last 8
// rows, which a box may stand past the screen's edge.
TEST(SampleWindowSheets, EveryBalloonPieceHasABodyInsideTheBoxsClearRows)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    struct Piece {
        const char* name;
        int32_t u0, v0, u1, v1;
    };
    const Piece pieces[] = {
        {"top-left corner", 0, 14, 21, 36},
        {"top edge", 32, 14, 33, 36},
        {"top-right corner", 107, 14, 128, 36},
        {"left edge", 0, 48, 21, 80},
        {"inner area", 96, 48, 97, 80},
        {"right edge", 107, 48, 128, 80},
        {"bottom-left corner", 0, 92, 21, 114},
        {"bottom-right corner", 107, 92, 128, 114},
        {"tail", 32, 92, 64, 114},
        {"tail, left", 64, 14, 96, 36},
        {"name plate left cap", 0, 135, 32, 160},
        {"name plate middle", 32, 135, 47, 160},
    };
    for (const Piece& p : pieces) {
        for (int32_t v : {p.v0, (p.v0 + p.v1) / 2, p.v1 - 1}) {
            for (int32_t u : {p.u0, (p.u0 + p.u1) / 2, p.u1 - 1}) {
                EXPECT_NE(sheet.At(u * kUnit, v * kUnit) >> 24, 0u)
                    << p.name << " at " << u << ", " << v;
            }
        }
    }
    for (const auto& [v0, v1] : {std::pair{6, 14}, std::pair{114, 122}}) {
        for (int32_t v = v0; v < v1; ++v) {
            for (int32_t u : {0, 10, 32, 64, 96, 127}) {
                EXPECT_EQ(sheet.At(u * kUnit, v * kUnit) >> 24, 0u)
                    << "clear row " << v << " at " << u;
            }
        }
    }
    // The edge runs along the body's outside: its top-left texel is the
    // frame's edge colour.
    EXPECT_EQ(sheet.At(0, 14 * kUnit) & 0xFFFFFFu, sample_sheets::kFrameEdgeRgb);
}

// The name plate strip (v 128-160) is drawn over a named window's box rows
// 4 to 36, the top band's rows from v 10 on: where that band is clear or
// draws the window's top edge and its shade, the strip is clear too, or the
// plate stands as a faint band above the window's edge (whatever lies under
// the window showing through it where the strip fades out) and cuts the
// edge.
TEST(SampleWindowSheets, TheNamePlateStripLeavesTheBalloonsTopEdgeAndTheRowsAboveIt)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    const uint32_t body = sheet.At(64 * kUnit, 64 * kUnit);
    int32_t edgeRows = 0;
    for (int32_t row = 4; row < 30; ++row) {
        // The band's row and the half unit under it, which a filtered read
        // blends in.
        const uint32_t band = sheet.At(64 * kUnit, (6 + row) * kUnit);
        const uint32_t under = sheet.At(64 * kUnit, (6 + row) * kUnit + kUnit / 2);
        if (band == body && under == body) {
            break;
        }
        edgeRows += (band >> 24) != 0 ? 1 : 0;
        for (int32_t u : {1, 10, 32, 40, 46}) {
            EXPECT_EQ(sheet.At(u * kUnit, (124 + row) * kUnit) >> 24, 0u)
                << "strip over box row " << row << " at " << u;
        }
    }
    EXPECT_GT(edgeRows, 0) << "the band's top edge";
}

// A waiting message window draws its marker, the hand cell of the sheet,
// as a 16-pixel square at the middle of its box's bottom, 24 rows above the
// box's end and bobbing down by up to 3 rows: the marker must stand on the
// balloon's body, not under the window. The bottom band (v 92-122) draws
// one box row a unit. At rest the marker lies wholly on the body; at its
// lowest bob its last row may reach the row under the body's edge.
TEST(SampleWindowSheets, TheWaitMarkerStandsOnTheBalloonsBody)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    const stSheetRegion hand = FrameSheetRegion("hand");
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t y = hand.y0; y < hand.y1; ++y) {
        for (int32_t x = hand.x0; x < hand.x1; ++x) {
            if ((sheet.At(x, y) >> 24) != 0) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
    }
    ASSERT_GE(first, 0) << "the marker's picture";
    // Rows above the box's end of a texel row's top in the marker's square.
    const auto above = [&](int32_t texel) {
        return 24 - (texel - hand.y0) * 16 / (hand.y1 - hand.y0);
    };
    int32_t bodyEnd = 122 * kUnit; // past the body's last texel row of the bottom band
    while (bodyEnd > 92 * kUnit && (sheet.At(64 * kUnit, bodyEnd - 1) >> 24) == 0) {
        --bodyEnd;
    }
    const int32_t bodyFoot = 122 - bodyEnd / kUnit; // box rows under the body
    constexpr int32_t kBob = 3;
    EXPECT_GE(above(last + 1), bodyFoot) << "the marker at rest under the window";
    EXPECT_GE(above(last + 1) - kBob, bodyFoot - 1) << "the marker bobbing under the window";
    EXPECT_LE(above(first), 30) << "the marker above the bottom band";
}

// The report popups draw the same cell as their next mark, a 16-pixel
// square over the middle of the frame's bottom band (its last 16 rows),
// bobbing up to 3 pixels down: at the bob's lowest its picture must still
// end above the band's border, or the mark lies across the window's edge.
TEST(SampleWindowSheets, TheReportsNextMarkBobsAboveTheFramesBottomBorder)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    const stSheetRegion hand = FrameSheetRegion("hand");
    int32_t last = -1;
    for (int32_t y = hand.y0; y < hand.y1; ++y) {
        for (int32_t x = hand.x0; x < hand.x1; ++x) {
            last = (sheet.At(x, y) >> 24) != 0 ? y : last;
        }
    }
    ASSERT_GE(last, 0) << "the mark's picture";
    // Pixels of the square down to the end of its last painted texel row.
    const int32_t markEnd =
        ((last + 1 - hand.y0) * 16 + hand.y1 - hand.y0 - 1) / (hand.y1 - hand.y0);

    const stSheetRegion band = FrameSheetRegion("style 0 patch 7");
    const int32_t x = (band.x0 + band.x1) / 2;
    int32_t border = band.y0;
    while (border < band.y1 && sheet.At(x, border) == sheet.At(x, band.y0)) {
        ++border;
    }
    ASSERT_LT(border, band.y1) << "the band's border";
    const int32_t borderTop = (border - band.y0) * 16 / (band.y1 - band.y0);
    constexpr int32_t kBob = 3;
    EXPECT_LE(markEnd + kBob, borderTop) << "mark to " << markEnd << ", border from " << borderTop;
}

// The time window writes its numbers over its row labels from their left
// edge: the medal row's cell (64 x 32 texels at u 448, v 384) holds its
// picture in its first 20 texels and is clear past them. The money and play
// time cells above it lie over the banner style's middle and bottom rows.
TEST(SampleWindowSheets, TheMedalLabelKeepsClearOfTheNumbers)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kTop = 384;
    int picture = 0;
    int past = 0;
    for (int32_t y = kTop; y < kTop + 32; ++y) {
        for (int32_t x = 448; x < kFrameSheetSide; ++x) {
            const bool inked = (sheet.At(x, y) >> 24) != 0;
            (x < 448 + 20 ? picture : past) += inked ? 1 : 0;
        }
    }
    EXPECT_GT(picture, 0);
    EXPECT_EQ(past, 0);
}

// The time window draws its money and play-time cells (64 x 32 texels each
// at u 448, from v 320) whole over its own body (style 4), its figures over
// them: each of their texels, and each filtered read halfway between two
// neighbours (which blends their colours and their alphas alike, so a clear
// texel's colour counts too), laid over that body, leaves it as it is, or the
// window shows whatever is painted there round its figures. (The cells lie
// over the area-name banner's middle and bottom rows.)
TEST(SampleWindowSheets, TheMoneyAndPlayTimeLabelsLeaveTheTimeWindowsBodyAsItIs)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    const stSheetRegion middle = FrameSheetRegion("style 4 patch 4");
    const uint32_t body = sheet.At((middle.x0 + middle.x1) / 2, (middle.y0 + middle.y1) / 2);
    ASSERT_NE(body >> 24, 0u);
    constexpr int32_t kTolerance = 2;
    const auto changesBody = [&](uint32_t p, uint32_t q) {
        const auto channel = [](uint32_t t, int shift) {
            return static_cast<int32_t>((t >> shift) & 0xFF);
        };
        const int32_t a = channel(p, 24) + channel(q, 24);
        for (int shift : {0, 8, 16}) {
            const int32_t under = channel(body, shift);
            const int32_t over = channel(p, shift) + channel(q, shift);
            const int32_t seen = (over * a + 2 * under * (510 - a) + 510) / 1020;
            if (std::abs(seen - under) > kTolerance) {
                return true;
            }
        }
        return false;
    };
    constexpr int32_t kTop = 320;
    constexpr int32_t kBottom = 384;
    constexpr int32_t kLeft = 448;
    int marked = 0;
    std::string first;
    for (int32_t y = kTop; y < kBottom; ++y) {
        for (int32_t x = kLeft; x < kFrameSheetSide; ++x) {
            const uint32_t t = sheet.At(x, y);
            const struct {
                const char* read;
                bool inside;
                uint32_t other;
            } reads[] = {{"at", true, t},
                         {"right of", x + 1 < kFrameSheetSide,
                          x + 1 < kFrameSheetSide ? sheet.At(x + 1, y) : t},
                         {"below", y + 1 < kBottom, y + 1 < kBottom ? sheet.At(x, y + 1) : t}};
            for (const auto& r : reads) {
                if (r.inside && changesBody(t, r.other) && marked++ == 0) {
                    first = std::string(r.read) + " u " + std::to_string(x) + ", v " +
                            std::to_string(y);
                }
            }
        }
    }
    EXPECT_EQ(marked, 0) << "first " << first;
}

// The maps' area-name banner (style 5) hangs 8 pixels above the screen, so
// the screen shows its top row from the row's 16th texel row on. Walking in
// from each of its four sides, through each of its three rows or columns,
// over what the screen shows of it, the first texel painted is the frame's
// and not the body's (on its lit top and left sides, opaque): the plate is
// framed all round.
TEST(SampleWindowSheets, TheAreaNameBannerIsFramedOnEverySideTheScreenShows)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    const stSheetRegion topLeft = FrameSheetRegion("style 5 patch 0");
    const stSheetRegion middle = FrameSheetRegion("style 5 patch 4");
    const stSheetRegion bottomRight = FrameSheetRegion("style 5 patch 8");
    const int32_t shownTop = topLeft.y0 + 16;
    const uint32_t body = sheet.At((middle.x0 + middle.x1) / 2, (middle.y0 + middle.y1) / 2);
    ASSERT_NE(body >> 24, 0u);
    const auto firstPainted = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
        for (; x >= topLeft.x0 && x < bottomRight.x1 && y >= shownTop && y < bottomRight.y1;
             x += dx, y += dy) {
            if ((sheet.At(x, y) >> 24) != 0) {
                return sheet.At(x, y);
            }
        }
        return 0u;
    };
    for (int32_t k = 0; k < 3; ++k) {
        const stSheetRegion column = FrameSheetRegion("style 5 patch " + std::to_string(k));
        const stSheetRegion row = FrameSheetRegion("style 5 patch " + std::to_string(3 * k));
        const int32_t x = (column.x0 + column.x1) / 2;
        const int32_t y = std::max((row.y0 + row.y1) / 2, shownTop + 8);
        const struct {
            const char* side;
            uint32_t texel;
            bool lit;
        } sides[] = {{"top", firstPainted(x, shownTop, 0, 1), true},
                     {"bottom", firstPainted(x, bottomRight.y1 - 1, 0, -1), false},
                     {"left", firstPainted(topLeft.x0, y, 1, 0), true},
                     {"right", firstPainted(bottomRight.x1 - 1, y, -1, 0), false}};
        for (const auto& s : sides) {
            EXPECT_NE(s.texel >> 24, 0u) << s.side << " side, " << k;
            EXPECT_NE(s.texel, body) << s.side << " side, " << k;
            if (s.lit) {
                EXPECT_EQ(s.texel >> 24, 0xFFu) << s.side << " side, " << k;
            }
        }
    }
}

// A frame's middle column is stretched across the window's whole width:
// each of its texel rows must be one colour across (the body, the edge),
// or a window shows whatever lies there drawn out into streaks, as the
// area-name banner of the maps did with pictures painted over its rows.
// Every row of the frame stays whole too: each patch has a body. (A patch
// that shares its texels with another piece of the sheet, as the light
// style's bottom middle does with the solid fill, is that piece's.)
TEST(SampleWindowSheets, EachFrameStylesMiddleColumnIsTheSameAcrossAndHasABody)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    const auto shared = [](const stSheetRegion& r) {
        for (const stSheetRegion& other : FrameSheetRegions()) {
            if (other.name.rfind("style ", 0) != 0 && other.x0 < r.x1 && r.x0 < other.x1 &&
                other.y0 < r.y1 && r.y0 < other.y1) {
                return true;
            }
        }
        return false;
    };
    for (int style = 0; style < 6; ++style) {
        for (int patch = 0; patch < 9; ++patch) {
            const stSheetRegion r = FrameSheetRegion("style " + std::to_string(style) + " patch " +
                                                     std::to_string(patch));
            if (shared(r)) {
                continue;
            }
            int streaked = 0;
            int body = 0;
            for (int32_t y = r.y0; y < r.y1; ++y) {
                for (int32_t x = r.x0; x < r.x1; ++x) {
                    streaked += patch % 3 == 1 && sheet.At(x, y) != sheet.At(r.x0, y) ? 1 : 0;
                    body += (sheet.At(x, y) >> 24) != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(streaked, 0) << "style " << style << " patch " << patch;
            EXPECT_GT(body, 0) << "style " << style << " patch " << patch;
        }
    }
}

// The Vyrite window and the exchange list mark each element's row with its
// icon: each cell holds a picture of its own colour.
TEST(SampleWindowSheets, EachElementHasAnIconOfItsOwn)
{
    const SampleCanvas icons = sample_sheets::IconSheet();
    std::vector<uint32_t> seen;
    for (int32_t e = 0; e < sample_sheets::kElements; ++e) {
        const int32_t cell = sample_sheets::kFirstElementIcon + e;
        const uint32_t centre = icons.At(cell % 16 * 16 + 8, cell / 16 * 16 + 8);
        EXPECT_EQ(centre >> 24, 0xFFu) << "element " << e;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), centre), 0) << "element " << e;
        seen.push_back(centre);
    }
}

// The help line of an art or a quartz sets an icon before each element
// value (cells 105-111), a quartz's before its element's name (cells 89-95)
// and an art of no element the icon of cell 55, and
// the help lines set a button glyph (cells from (48, 160)) before their
// words: none of them is a blank cell that leaves a gap in the line.
TEST(SampleWindowSheets, TheHelpLinesIconsAndButtonGlyphsArePainted)
{
    const SampleCanvas icons = sample_sheets::IconSheet();
    const auto inked = [&](int32_t u, int32_t v) {
        int n = 0;
        for (int32_t y = v; y < v + 16; ++y) {
            for (int32_t x = u; x < u + 16; ++x) {
                n += (icons.At(x, y) >> 24) != 0 ? 1 : 0;
            }
        }
        return n;
    };
    for (int32_t e = 0; e < sample_sheets::kElements; ++e) {
        const int32_t cell = sample_sheets::kFirstValueIcon + e;
        EXPECT_EQ(icons.At(cell % 16 * 16 + 8, cell / 16 * 16 + 8),
                  icons.At((sample_sheets::kFirstElementIcon + e) % 16 * 16 + 8,
                           (sample_sheets::kFirstElementIcon + e) / 16 * 16 + 8))
            << "element " << e << "'s value icon in its element's colour";
    }
    const int32_t none = sample_sheets::kFirstElementIcon - 1;
    EXPECT_GT(inked(none % 16 * 16, none / 16 * 16), 20) << "no element";
    for (int32_t e = 0; e < sample_sheets::kElements; ++e) {
        const int32_t cell = sample_sheets::kFirstQuartzElementIcon + e;
        EXPECT_GT(inked(cell % 16 * 16, cell / 16 * 16), 20) << "quartz element " << e;
    }
    for (int32_t glyph = 0; glyph < sample_sheets::kButtonGlyphs; ++glyph) {
        EXPECT_GT(inked(sample_sheets::kFirstButtonU + 16 * glyph, sample_sheets::kButtonV), 100)
            << "button glyph " << glyph;
    }
}

// "Turn Page" names no key in its words: its button's cap carries the
// key's letter in light ink inside the cap's blue.
TEST(SampleWindowSheets, ThePageTurnButtonsCapIsLettered)
{
    const SampleCanvas icons = sample_sheets::IconSheet();
    const int32_t cx = sample_sheets::kFirstButtonU + 16 * sample_sheets::kPageTurnGlyph + 8;
    const int32_t cy = sample_sheets::kButtonV + 8;
    int letter = 0;
    for (int32_t y = cy - 4; y <= cy + 4; ++y) {
        for (int32_t x = cx - 4; x <= cx + 4; ++x) {
            letter += ((icons.At(x, y) >> 8) & 0xFF) > 0xC0 ? 1 : 0;
        }
    }
    EXPECT_GT(letter, 5);
}

// The lists put the hand's 32 x 32 block about half a line above the line
// it points at: the hand lies in the block's lower part, its last row on the
// block's last.
TEST(SampleWindowSheets, TheListHandLiesLowInItsBlock)
{
    const SampleCanvas icons = sample_sheets::IconSheet();
    struct Block {
        int32_t x0, x1;
    };
    for (const Block& b : {Block{0, 32}, Block{32, 48}}) {
        int32_t top = 160;
        int32_t bottom = 0;
        for (int32_t y = 128; y < 160; ++y) {
            for (int32_t x = b.x0; x < b.x1; ++x) {
                if ((icons.At(x, y) >> 24) != 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_EQ(bottom, 159) << "the block at " << b.x0;
        EXPECT_GE(top + bottom, 2 * 148) << "its middle in the lower third, block at " << b.x0;
    }
}

// The bounds of the texels seen.
struct Lit {
    int32_t count = 0;
    int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void Add(int32_t x, int32_t y)
    {
        ++count;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// The first pixel column of a frame style's body, counted from the
// window's x: the left middle patch's clear margin, edge and shade lie
// before it.
int32_t FrameBodyLeft(int style)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    const std::string name = "style " + std::to_string(style) + " patch ";
    const stSheetRegion left = FrameSheetRegion(name + "3");
    const stSheetRegion middle = FrameSheetRegion(name + "4");
    const int32_t y = (left.y0 + left.y1) / 2;
    const uint32_t body = sheet.At((middle.x0 + middle.x1) / 2, y);
    int32_t x = left.x0;
    while (x < left.x1 && sheet.At(x, y) != body) {
        ++x;
    }
    return (x - left.x0 + kUnit - 1) / kUnit;
}

// The menus draw their cursor block from a fixed place left of the window:
// the lists the hand's 32-texel block from 8 pixels left, the corvane slot
// menu from 12 left; the light panels their pointer's half block from 4
// left. Each pointer lies on its frame's body, clear of its edge and shade
// wherever it is drawn from (the lists' frames show their body from at most
// 7 pixels in), and ends left of the text (16 in). The shops' top menu
// draws the block from its entries' left side and slides the chosen entry
// 16 pixels right: the hand's finger reaches onto that entry. Each takes
// every column of its room, and the hand is taller than it is wide, its
// forefinger alone reaching its right side: a pointing hand rather than a
// blob.
TEST(SampleWindowSheets, TheMenuPointersStandOnTheFrameBodyLeftOfTheText)
{
    using namespace sample_sheets;
    const SampleCanvas icons = IconSheet();
    constexpr int32_t kTextLeft = 16;
    constexpr int32_t kShopEntryShift = 16;
    // The hand serves the lists of every frame style: it keeps right of the
    // body's left side of the frame whose body starts furthest in.
    int32_t listBodyLeft = 0;
    for (int style = 0; style < 6; ++style) {
        if (style != 3) {
            listBodyLeft = std::max(listBodyLeft, FrameBodyLeft(style));
        }
    }
    const struct {
        const char* name;
        int32_t blockX0, blockX1;
        int32_t startFrom, roomStart; // the block's left furthest left, the room's start
        int32_t endFrom, roomEnd;     // the block's left furthest right, the room's end
        int32_t minHeight;
    } cases[] = {{"list hand", 0, 32, -12, listBodyLeft, -8, kTextLeft, 10},
                 {"light panel pointer", 32, 48, -4, FrameBodyLeft(3), -4, kTextLeft, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lit ink;
        int32_t rowRight[kCursorBlockBottom - kCursorBlockTop] = {};
        for (int32_t y = kCursorBlockTop; y < kCursorBlockBottom; ++y) {
            for (int32_t x = c.blockX0; x < c.blockX1; ++x) {
                if ((icons.At(x, y) >> 24) != 0) {
                    ink.Add(x - c.blockX0, y - kCursorBlockTop);
                    rowRight[y - kCursorBlockTop] = x - c.blockX0;
                }
            }
        }
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(c.startFrom + ink.x0, c.roomStart) << "on the frame's edge or outside it";
        EXPECT_LE(c.endFrom + ink.x1 + 1, c.roomEnd) << "over the text";
        if (c.blockX0 == 0) {
            EXPECT_GE(ink.x1, kShopEntryShift) << "short of a shop's chosen entry";
        }
        const int32_t roomX0 = c.roomStart - c.startFrom;
        const int32_t roomX1 = std::min(c.blockX1 - c.blockX0, c.roomEnd - c.endFrom);
        EXPECT_EQ(ink.x0, roomX0) << "the room's first column unused";
        EXPECT_EQ(ink.x1 + 1, roomX1) << "the room's last column unused";
        EXPECT_GE(ink.y1 - ink.y0 + 1, c.minHeight) << "its height";
        if (c.blockX0 == 0) {
            const int32_t height = ink.y1 - ink.y0 + 1;
            EXPECT_GT(height, ink.x1 - ink.x0 + 1) << "taller than it is wide";
            int32_t finger = 0;
            for (int32_t row = ink.y0; row <= ink.y1; ++row) {
                finger += rowRight[row] == ink.x1 ? 1 : 0;
            }
            EXPECT_GT(finger, 0);
            EXPECT_LE(3 * finger, height) << "the finger as thick as the hand";
        }
    }
}

// Where the menus point with the cursor block: a list draws it from half a
// line above the chosen line's top (less the text's 16-pixel inset) and the
// chosen line's bar from the line's top less half the room between the
// line and its letters, so for the lists' usual 18-pixel lines of 14-pixel
// letters the bar's middle is the block's bottom edge; the title's top menu
// draws it at three quarters from 8 pixels above its 30-pixel strips, the
// difficulty menu at 0.65 (20 pixels) from 6 above its 24-pixel strips.
// Each pointer's point (the rows that reach its rightmost column) lies at
// that middle within a pixel and a half, so it points at its line's middle
// rather than at the bar's top.
TEST(SampleWindowSheets, TheMenuPointersPointAtTheMiddleOfTheChosenLine)
{
    using namespace sample_sheets;
    constexpr int32_t kLineHeight = 18;
    constexpr int32_t kGlyphHeight = 14;
    constexpr int32_t kTextInset = 16;
    constexpr int32_t kListMiddle =
        kLineHeight / 2 + kTextInset - (kLineHeight - kGlyphHeight) / 2 + kLineHeight / 2;
    const struct {
        const char* name;
        int32_t blockX0, blockX1;
        double middle; // the line's middle below the drawn block's top
        double drawn;  // the block's drawn height
    } cases[] = {{"list hand", 0, 32, kListMiddle, 32.0},
                 {"light panel pointer", 32, 48, kListMiddle, 32.0},
                 {"title's top menu", 0, 32, 8.0 + 15.0, 24.0},
                 {"title's difficulty menu", 0, 32, 6.0 + 12.0, 20.0}};
    const SampleCanvas icons = IconSheet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t right = -1;
        int32_t pointTop = kCursorBlockBottom;
        int32_t pointBottom = kCursorBlockTop;
        for (int32_t y = kCursorBlockTop; y < kCursorBlockBottom; ++y) {
            for (int32_t x = c.blockX1 - 1; x >= c.blockX0; --x) {
                if ((icons.At(x, y) >> 24) == 0) {
                    continue;
                }
                if (x > right) {
                    right = x;
                    pointTop = y;
                }
                if (x == right) {
                    pointBottom = y + 1;
                }
                break;
            }
        }
        ASSERT_GE(right, 0);
        const int32_t side = kCursorBlockBottom - kCursorBlockTop;
        const double point = (0.5 * (pointTop + pointBottom) - kCursorBlockTop) * c.drawn / side;
        EXPECT_LE(std::abs(point - c.middle), 1.5)
            << "the point spans rows " << pointTop << " to " << pointBottom;
    }
}

// The notebook ring reads its four icons from (80, 178) and its label
// plate from (0, 192): each icon cell holds a book and the plate is opaque
// throughout, so a missing notebook's grey dashes lie on a plate beside a
// grey book, not alone over the field. The combat and fishing icons' lower
// rows are the top of the blob shadow's square, drawn under every figure:
// those rows stay clear, and the shadow's oval lies below them.
TEST(SampleWindowSheets, TheNotebookRingsIconsAndPlatesArePaintedClearOfTheBlob)
{
    using namespace sample_sheets;
    const SampleCanvas icons = IconSheet();
    for (int32_t k = 0; k < kRingIcons; ++k) {
        int book = 0;
        for (int32_t y = kRingIconV; y < kRingIconV + kRingIconSide; ++y) {
            for (int32_t x = kRingIconU + kRingIconSide * k;
                 x < kRingIconU + kRingIconSide * (k + 1); ++x) {
                book += icons.At(x, y) == (0xFF000000u | kRingIconRgb[k]) ? 1 : 0;
            }
        }
        EXPECT_GT(book, 150) << "icon " << k;
    }
    for (int32_t y = kRingPlateV; y < kRingPlateV + kRingPlateHeight; ++y) {
        for (int32_t x = 0; x < kRingPlateWidth; ++x) {
            ASSERT_EQ(icons.At(x, y) >> 24, 0xFFu) << x << ", " << y;
        }
    }
    for (int32_t y = kBlobY0 - 1; y < kRingIconV + kRingIconSide; ++y) {
        for (int32_t x = kBlobX0; x < kBlobX1; ++x) {
            ASSERT_EQ(icons.At(x, y) >> 24, 0u) << x << ", " << y;
        }
    }
    const int32_t centreX = (kBlobX0 + kBlobX1) / 2;
    EXPECT_EQ(icons.At(centreX, kBlobY0 + 42), kBlobShadowArgb);
    EXPECT_EQ(icons.At(kBlobX0 + 2, kBlobY0 + 42), kBlobShadowArgb) << "its width";
    EXPECT_EQ(icons.At(kBlobX0 + 1, kBlobY0 + 63) >> 24, 0u) << "its clear corner";
}

// A notebook the party lacks draws its plate in 0xFF808080, half of every
// channel: the edge, every texel of it kRingPlateEdge deep on each side,
// still stands well lighter than the body, and the body well off black,
// so the slot reads as a greyed, framed plate and not as a dark bar.
TEST(SampleWindowSheets, AMissingNotebooksGreyRingPlateKeepsItsFrame)
{
    using namespace sample_sheets;
    const SampleCanvas icons = IconSheet();
    const auto greyLevel = [](uint32_t argb) {
        return ((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF)) / 2;
    };
    const int32_t bottom = kRingPlateV + kRingPlateHeight;
    const uint32_t body =
        greyLevel(icons.At(kRingPlateWidth / 2, kRingPlateV + kRingPlateHeight / 2));
    EXPECT_GE(body, 100u) << "the greyed body";
    for (int32_t y = kRingPlateV; y < bottom; ++y) {
        for (int32_t x = 0; x < kRingPlateWidth; ++x) {
            const int32_t depth =
                std::min({x, kRingPlateWidth - 1 - x, y - kRingPlateV, bottom - 1 - y});
            if (depth < kRingPlateEdge) {
                ASSERT_GE(greyLevel(icons.At(x, y)), body + 80) << x << ", " << y;
            }
        }
    }
}

// The sell list draws tab i from u 32i / 256 of the frame sheet, 32 units
// wide, the active one from v 0.625 and the others from v 0.6875, 14 units
// high: each reads as an opaque plate, the active one unlike the others
// (the last one's plate ends where the area-name banner's block begins).
TEST(SampleWindowSheets, TheSellListsTabsArePlatesWithTheActiveOneLit)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    const stSheetRegion banner = FrameSheetRegion("style 5 patch 3");
    for (int32_t tab = 0; tab < sample_sheets::kSellTabs; ++tab) {
        const int32_t x0 = 64 * tab + 8;
        const int32_t x1 = std::min(64 * tab + 56, banner.x0 - 8);
        for (const int32_t top : {320, 352}) {
            int clear = 0;
            for (int32_t y = top + 4; y < top + 26; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    clear += (sheet.At(x, y) >> 24) != 0xFF ? 1 : 0;
                }
            }
            EXPECT_EQ(clear, 0) << "tab " << tab << " row " << top;
        }
        EXPECT_NE(sheet.At(x0, 330), sheet.At(x0, 362)) << "tab " << tab;
    }
}

// The lit tab's plate is light: its number reads on it only when drawn dark,
// in strokes that keep dark texels at the half size the tabs are drawn at.
TEST(SampleWindowSheets, TheLitSellTabsNumberIsDarkOnItsLightPlate)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    for (int32_t tab = 0; tab < sample_sheets::kSellTabs; ++tab) {
        int dark = 0;
        for (int32_t y = 320; y < 348; ++y) {
            for (int32_t x = 64 * tab; x < std::min(64 * tab + 64, 416); ++x) {
                const uint32_t c = sheet.At(x, y);
                const bool low =
                    ((c >> 16) & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50;
                dark += (c >> 24) == 0xFF && low ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 20) << "tab " << tab;
    }
}

// The hint bar stretches its strip of the frame sheet across the top of the
// screen, 480 pixels wide: anything painted there shows as bands over the
// hints. The report's stamp, whose cell overlaps the strip, stands above it.
TEST(SampleWindowSheets, TheHintBarsStripIsClearAndTheStampKeepsAboveIt)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    int painted = 0;
    for (int32_t y = sample_sheets::kHintBarTop; y < kFrameSheetSide; ++y) {
        for (int32_t x = sample_sheets::kHintBarLeft; x < sample_sheets::kHintBarRight; ++x) {
            painted += (sheet.At(x, y) >> 24) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(painted, 0);
    int stamp = 0;
    for (int32_t y = sample_quests::kStampCell0; y < sample_sheets::kHintBarTop; ++y) {
        for (int32_t x = sample_quests::kStampCell0; x < sample_quests::kStampCell1; ++x) {
            stamp += (sheet.At(x, y) & 0xFFFFFF) == sample_quests::kStampRgb ? 1 : 0;
        }
    }
    EXPECT_GT(stamp, 0);
}

} // namespace

namespace {

// The ink of icon cell `cell` in its columns [x0, x1), and how much of it is
// the colour `argb`.
struct CellInk {
    int ink = 0;
    int of = 0;
};

CellInk InkOfCell(const SampleCanvas& icons, int32_t cell, int32_t x0, int32_t x1, uint32_t argb)
{
    CellInk count;
    const int32_t u = cell % 16 * 16;
    const int32_t v = cell / 16 * 16;
    for (int32_t y = v; y < v + 16; ++y) {
        for (int32_t x = u + x0; x < u + x1; ++x) {
            count.ink += (icons.At(x, y) >> 24) != 0 ? 1 : 0;
            count.of += icons.At(x, y) == argb ? 1 : 0;
        }
    }
    return count;
}

// The corvane slot rows show each slot by its icon (cells 32 + attribute for
// an open slot, 40 for a closed one) and its level (cells 124 + level), the
// level icon drawn over the slot icon's last three columns: every one is
// painted, an element's slot in its element's colour, and the level pips
// keep clear of those columns; each level reads unlike the others.
TEST(SampleWindowSheets, TheCorvaneSlotAndLevelIconsArePainted)
{
    using namespace sample_sheets;
    const SampleCanvas icons = IconSheet();
    for (int32_t a = 0; a <= kElements; ++a) {
        const uint32_t rgb = a == 0 ? kNoElementRgb : kElementRgb[a - 1];
        const CellInk slot = InkOfCell(icons, kFirstSlotIcon + a, 0, 16, 0xFF000000u | rgb);
        EXPECT_GT(slot.of, 30) << "attribute " << a;
    }
    EXPECT_GT(InkOfCell(icons, kClosedSlotIcon, 0, 16, 0).ink, 60);
    std::vector<std::vector<uint32_t>> levels;
    for (int32_t level = 0; level < kSlotLevels; ++level) {
        const int32_t cell = kFirstLevelIcon + level;
        EXPECT_EQ(InkOfCell(icons, cell, 0, 3, 0).ink, 0) << "level " << level;
        EXPECT_GT(InkOfCell(icons, cell, 3, 16, 0).ink, 8) << "level " << level;
        std::vector<uint32_t> texels;
        for (int32_t y = cell / 16 * 16; y < cell / 16 * 16 + 16; ++y) {
            for (int32_t x = cell % 16 * 16; x < cell % 16 * 16 + 16; ++x) {
                texels.push_back(icons.At(x, y));
            }
        }
        EXPECT_EQ(std::find(levels.begin(), levels.end(), texels), levels.end())
            << "level " << level;
        levels.push_back(std::move(texels));
    }
}

} // namespace
