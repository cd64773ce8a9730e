#include <gtest/gtest.h>

#include <vector>

#include "support/sample_camp.h"
#include "support/sample_camp_pictures.h"
#include "support/sample_sheets.h"

namespace {

// The label column of the camp sheet: sixteen 32 x 16 cells at u 480. The
// party panels draw their HP, EP, CP and experience gauges through rows 6
// to 8 of the label cell beside them, and the status window its HP, EP and
// CP gauges through the same rows and the combat values' underlines through
// rows 9 and 10: a label's lettering lies above row 6. Those six rows are
// too few for smoothed strokes (an E blurs into a B): each texel of a label
// is full or clear.
TEST(SampleCampSheet, EachLabelIsLetteredInWholeTexelsAboveTheGaugeThatCrossesItsCell)
{
    const SampleCanvas sheet = sample_camp::CampSheet();
    constexpr int32_t kLeft = 480;
    constexpr int32_t kCell = 16;
    constexpr int32_t kClearFrom = 6;
    for (int cell = 0; cell < 16; ++cell) {
        int above = 0;
        int below = 0;
        int partial = 0;
        for (int32_t row = 0; row < kCell; ++row) {
            for (int32_t x = kLeft; x < kLeft + 32; ++x) {
                const uint32_t alpha = sheet.At(x, cell * kCell + row) >> 24;
                if (alpha != 0) {
                    (row < kClearFrom ? above : below) += 1;
                }
                partial += alpha != 0 && alpha != 0xFF ? 1 : 0;
            }
        }
        EXPECT_GT(above, 10) << "cell " << cell << " is lettered";
        EXPECT_EQ(below, 0) << "cell " << cell << " has no ink from row " << kClearFrom;
        EXPECT_EQ(partial, 0) << "cell " << cell << " has only full or clear texels";
    }
}

// The status window writes its left column's values (4 figures of 5 pixels
// from x 37) up to the first column of its right column's labels (DEF, ADF
// and MOV, cells 6, 8 and 12, from x 58): those words keep three texels
// clear at their cell's left, so that a value does not run into them.
TEST(SampleCampSheet, TheRightColumnsLabelsStandClearOfTheLeftColumnsValues)
{
    const SampleCanvas sheet = sample_camp::CampSheet();
    for (const int cell : {6, 8, 12}) {
        int near = 0;
        int word = 0;
        for (int32_t row = 0; row < 16; ++row) {
            for (int32_t x = 480; x < 512; ++x) {
                const bool ink = (sheet.At(x, cell * 16 + row) >> 24) != 0;
                (x < 483 ? near : word) += ink ? 1 : 0;
            }
        }
        EXPECT_EQ(near, 0) << "cell " << cell;
        EXPECT_GT(word, 10) << "cell " << cell;
    }
}

// The shop's member panels draw the nine combat labels (STR to RNG, cells 5
// to 13) in three columns 42 pixels apart, each label from 5 past its
// column and each value's last figure in the cell that ends just where the
// next column's label begins (from 40 to 47): every one of those words keeps
// its cell's first three texels clear, so no value runs into the label after
// it, and all nine start on the same texel, so the panel's rows line up.
TEST(SampleCampSheet, TheShopPanelsCombatLabelsStandClearOfTheValueBeforeThemAndLineUp)
{
    const SampleCanvas sheet = sample_camp::CampSheet();
    const auto firstInkedColumn = [&](int cell) {
        for (int32_t x = 480; x < 512; ++x) {
            for (int32_t row = 0; row < 16; ++row) {
                if ((sheet.At(x, cell * 16 + row) >> 24) != 0) {
                    return x;
                }
            }
        }
        return 512;
    };
    const int32_t first = firstInkedColumn(5);
    EXPECT_GE(first, 483);
    EXPECT_LT(first, 490);
    for (int cell = 6; cell <= 13; ++cell) {
        EXPECT_EQ(firstInkedColumn(cell), first) << "cell " << cell;
    }
}

// The item list and the equipment slot list draw their title tags (u 336
// from v 272 and v 292 of the sheet, 35 x 10), the arts list, the corvane
// slot menu and the quartz list theirs (from v 342, 30 x 10 and 32 as the
// arts preview's header, v 362, 25 x 10, and v 372, 45 x 10), across the
// top line of their window's frame: each tag is a plate, opaque throughout,
// so the line does not run through the word, and the word stands out on it.
// The battle layout's label over its grid is such a plate too, lettered,
// not a blank box.
TEST(SampleCampSheet, TheTitleTagsArePlatesThatHideTheFrameLineBehindTheirWord)
{
    const SampleCanvas sheet = sample_camp::CampSheet();
    struct TagCell {
        int32_t left, top, width, height;
    };
    // The item list's and the slot list's tags, the arts list's, the corvane
    // slots' and the quartz list's, and the battle layout's label over its
    // grid.
    for (const TagCell& tag :
         {TagCell{336, 272, 35, 10}, TagCell{336, 292, 35, 10}, TagCell{336, 342, 32, 10},
          TagCell{336, 362, 25, 10}, TagCell{336, 372, 45, 10}, TagCell{448, 472, 64, 16}}) {
        const int32_t top = tag.top;
        int clear = 0;
        int lettered = 0;
        const uint32_t plate = sheet.At(tag.left, top) & 0xFFFFFFu;
        for (int32_t y = top; y < top + tag.height; ++y) {
            for (int32_t x = tag.left; x < tag.left + tag.width; ++x) {
                clear += (sheet.At(x, y) >> 24) != 0xFF ? 1 : 0;
                lettered += (sheet.At(x, y) & 0xFFFFFFu) != plate ? 1 : 0;
            }
        }
        EXPECT_EQ(clear, 0) << "the tag at v " << top << " is opaque";
        EXPECT_GT(lettered, 20) << "the tag at v " << top << " holds its word";
    }
}

// The windows' title tags (the item list's, the equipment page's and its
// four slot kinds', the arts list's, the corvane slots', the quartz list's
// and the shops' buy and sell lists') are drawn texel for pixel, ten rows
// tall: smoothed strokes blur there into a smear, so each tag's texels are
// the plate's or the word's own colour, nothing between, and the word's
// strokes stand clear of the plate's edges, whole in the tag.
TEST(SampleCampSheet, EachTitleTagIsACrispWordWholeOnItsPlate)
{
    const SampleCanvas sheet = sample_camp::CampSheet();
    struct TagCell {
        int32_t top, width;
    };
    constexpr int32_t kLeft = 336;
    constexpr int32_t kHeight = 10;
    for (const TagCell& tag :
         {TagCell{272, 35}, TagCell{292, 35}, TagCell{302, 45}, TagCell{312, 36}, TagCell{322, 36},
          TagCell{332, 65}, TagCell{342, 30}, TagCell{362, 25}, TagCell{372, 45}, TagCell{402, 60},
          TagCell{412, 60}}) {
        const uint32_t plate = sheet.At(kLeft, tag.top);
        int ink = 0;
        int between = 0;
        int onEdge = 0;
        for (int32_t y = tag.top; y < tag.top + kHeight; ++y) {
            for (int32_t x = kLeft; x < kLeft + tag.width; ++x) {
                const uint32_t texel = sheet.At(x, y);
                if (texel == plate) {
                    continue;
                }
                const bool edge = y == tag.top || y == tag.top + kHeight - 1 || x == kLeft ||
                                  x == kLeft + tag.width - 1;
                (texel == (0xFF000000u | sample_camp::kLabelRgb) ? ink : between) += 1;
                onEdge += edge ? 1 : 0;
            }
        }
        EXPECT_EQ(between, 0) << "the tag at v " << tag.top << " has blended texels";
        EXPECT_EQ(onEdge, 0) << "the tag at v " << tag.top << " runs to its plate's edge";
        EXPECT_GT(ink, 20) << "the tag at v " << tag.top << " holds its word";
    }
}

// A page's title is drawn from its 110 x 32 entry cell (u 0, v 272 + 32 x
// page) at y 3 of the screen, and the sub-page tab below it from y 28, over
// the cell's rows from 25 on: those rows are clear, so the tab does not cut
// into the title's box, while the rows above are the title's opaque plate
// holding its whole word.
TEST(SampleCampSheet, EachPageTitleEndsAboveWhereItsSubPageTabBegins)
{
    const SampleCanvas sheet = sample_camp::CampSheet();
    constexpr int32_t kTitleWidth = 110;
    constexpr int32_t kTabRow = 25;
    for (int page = 0; page < 6; ++page) {
        const int32_t top = 272 + 32 * page;
        int underTab = 0;
        int seeThrough = 0;
        int word = 0;
        for (int32_t row = 0; row < 32; ++row) {
            for (int32_t x = 0; x < kTitleWidth; ++x) {
                const uint32_t texel = sheet.At(x, top + row);
                if (row >= kTabRow) {
                    underTab += (texel >> 24) != 0 ? 1 : 0;
                } else {
                    seeThrough += (texel >> 24) != 0xFF ? 1 : 0;
                    word += texel != sheet.At(0, top) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(underTab, 0) << "page " << page << " is painted where its tab lies";
        EXPECT_EQ(seeThrough, 0) << "page " << page;
        EXPECT_GT(word, 40) << "page " << page << " holds its name";
    }
}

// The arts page draws its caption's left strip (texels 0-40 x 0-128) from
// screen x 223 to 303, between its lists and the corvane, and the whole
// caption down under the help band from y 226 (texel row 106): the strip is
// clear, and the right piece's frame closes above the band.
TEST(SampleCampSheet, TheArtsCaptionLeavesTheLeftStripClearAndClosesAboveTheHelpBand)
{
    const SampleCanvas sheet = sample_camp_pictures::CaptionSheet();
    int strip = 0;
    int underBand = 0;
    int frame = 0;
    for (int32_t y = 0; y < 128; ++y) {
        for (int32_t x = 0; x < 128; ++x) {
            const bool ink = (sheet.At(x, y) >> 24) != 0;
            strip += ink && x < 40 ? 1 : 0;
            underBand += ink && y >= 106 ? 1 : 0;
            frame += ink && x >= 40 ? 1 : 0;
        }
    }
    EXPECT_EQ(strip, 0);
    EXPECT_EQ(underBand, 0);
    EXPECT_GT(frame, 0);
}

// The formation draws its tab headers (the icon sheet's bar, texels 100-140
// of rows 211-223) and their labels (the camp sheet's cells at u 336, v 382
// and v 392, 10 rows each) from 7 pixels below the window's top, where the
// sample frame's top line ends: their first rows are clear, so a gap parts
// the tabs from that line, and each label's word lies below them.
TEST(SampleCampSheet, TheFormationTabsLeaveAGapUnderTheFramesTopLine)
{
    const SampleCanvas icons = sample_sheets::IconSheet();
    constexpr int32_t kClear = 2;
    int barInClearRows = 0;
    int bar = 0;
    for (int32_t y = 211; y < 223; ++y) {
        for (int32_t x = 100; x < 140; ++x) {
            const bool ink = (icons.At(x, y) >> 24) != 0;
            (y < 211 + kClear ? barInClearRows : bar) += ink ? 1 : 0;
        }
    }
    EXPECT_EQ(barInClearRows, 0);
    EXPECT_GT(bar, 0);

    const SampleCanvas sheet = sample_camp::CampSheet();
    for (const int32_t top : {382, 392}) {
        int labelInClearRows = 0;
        int lettered = 0;
        const uint32_t plate = sheet.At(336, top + kClear) & 0xFFFFFFu;
        for (int32_t y = top; y < top + 10; ++y) {
            for (int32_t x = 336; x < 399; ++x) {
                if (y < top + kClear) {
                    labelInClearRows += (sheet.At(x, y) >> 24) != 0 ? 1 : 0;
                } else {
                    lettered += (sheet.At(x, y) & 0xFFFFFFu) != plate ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(labelInClearRows, 0) << "the label at v " << top;
        EXPECT_GT(lettered, 20) << "the label at v " << top;
    }
}

// The camp's sub-menus and the shops' top menu stack their entry pictures
// 24 pixels apart and slide the chosen one 16 pixels out to the right. Each
// picture, as the menu reads it (24 rows from its top), is a plate of its
// own with a clear first and last row and a clear left column, so that the
// column reads as separate buttons with the chosen one stepped out of it,
// not as one block with a notch and a bar standing off its corner.
TEST(SampleCampSheet, EachMenuEntryPictureIsAPlateOfItsOwnWithAClearRim)
{
    const SampleCanvas sheet = sample_camp::CampSheet();
    struct Entry {
        int32_t left, top, width;
    };
    std::vector<Entry> entries;
    for (const int cell : {0, 1, 3, 4, 5, 6, 7, 8, 9}) {
        entries.push_back({224, 272 + 24 * cell, 104});
    }
    for (const int32_t top : {272, 296, 320, 344, 368, 390, 416, 440}) {
        entries.push_back({128, top, 96});
    }
    const auto clear = [&](int32_t x, int32_t y) { return (sheet.At(x, y) >> 24) == 0; };
    for (const Entry& e : entries) {
        int rim = 0;
        for (int32_t x = e.left; x < e.left + e.width; ++x) {
            rim += clear(x, e.top) ? 0 : 1;
            rim += clear(x, e.top + 23) ? 0 : 1;
        }
        for (int32_t y = e.top; y < e.top + 24; ++y) {
            rim += clear(e.left, y) ? 0 : 1;
        }
        EXPECT_EQ(rim, 0) << "the entry at " << e.left << ", " << e.top;
        EXPECT_EQ(sheet.At(e.left + 1, e.top + 12) & 0xFFFFFF, sample_camp::kMenuEntryEdgeRgb)
            << "the entry at " << e.left << ", " << e.top << " is edged";
        EXPECT_EQ(sheet.At(e.left + 4, e.top + 12) & 0xFFFFFF, sample_camp::kMenuEntryRgb)
            << "the entry at " << e.left << ", " << e.top << " is a plate";
    }
}

// The element points window names each of its rows with the line mark of
// the camp's icon sheet (texels 0-32 x 80-96), drawn additively in the
// line's colour at the row's left: the mark is painted there, bright, so
// each row shows whose line its totals are.
TEST(SampleCampSheet, TheLineMarkThatNamesEachElementRowIsPainted)
{
    SampleCanvas sheet(256, 256);
    sample_camp_pictures::PaintDiagramCells(sheet);
    int lit = 0;
    for (int32_t y = 80; y < 96; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            lit += sheet.At(x, y) == (0xFF000000u | sample_camp_pictures::kLineMarkRgb) ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 120);
}

} // namespace
