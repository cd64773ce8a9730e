#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/notebook/gl_notebook_play_fixture.h"
#include "support/sample_notebook.h"
#include "support/sample_sheets.h"
#include "support/sample_supplies.h"

namespace {

using GlMonsterNotebookPlay = GlNotebookPlayTest;

TEST_P(GlMonsterNotebookPlay, TheRingOpensTheRecordedSlimeWithItsPictureAndCancelReturnsToTheField)
{
    // The sample save's record of the slime (the new game records no
    // monster).
    sample_notebook::RecordSampleMonster();
    ASSERT_EQ(m_g->m_ItemProc.GetItemNum(sample_supplies::kMonsterNotebook, 0), 1);

    // Decide opens the slime's sheet; its picture is read while the sheet
    // turns in. The first capture that shows the picture is kept; two
    // cancels then leave the sheet and the notebook.
    std::vector<uint16_t> frame;
    int shownAt = 0;
    const bool closed = ThroughTheRing(m_right, [&](int step) {
        if (step == 30) {
            m_input.PressVirtualKey(m_decide);
        } else if (shownAt == 0 && step > 30 && step % 10 == 0) {
            std::vector<uint16_t> now = gl_capture::Capture(m_g->m_Window);
            if (Count(now, sample_notebook::kMonsterRgb) > 2000 || step >= 300) {
                frame = std::move(now);
                shownAt = step;
                gl_capture::WritePng(frame,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/monster_notebook.png");
            }
        } else if (shownAt != 0 && step > shownAt + 10 && step % 20 == 0) {
            PressCancel();
        }
    });
    ASSERT_TRUE(closed) << LogTail();
    EXPECT_NE(m_log.find("CNoteBase::Success ./data/monsnote/mn00002.itp"), std::string::npos)
        << "the slime's picture was read";
    ASSERT_FALSE(frame.empty());
    EXPECT_LT(shownAt, 300) << "the picture showed once read";
    EXPECT_GT(Count(frame, sample_notebook::kBookRgb), 20000) << "the book's cover";
    EXPECT_GT(Count(frame, sample_notebook::kMonsterRgb), 2000) << "the slime's picture";
    // The sheet's help line: "Turn Page" (17 pixels past its button, nine
    // 6-pixel letters) ends 4 pixels before the Back button at x 432, and
    // no white letter stands in that gap.
    constexpr int32_t kBackX = 432;
    constexpr int32_t kTurnX = kBackX - 4 - 17 - 9 * 6;
    EXPECT_GT(ButtonAt(frame, kTurnX, sample_sheets::kOtherButtonRgb), 100)
        << "the Turn Page button";
    EXPECT_EQ(LettersBefore(frame, kBackX), 0) << "Turn Page runs to the Back button";
    EXPECT_EQ(HintInkOnTheBookFoot(frame), 0) << "the help line over the page counter";

    // Back in the field: no menu, and the leader walks.
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    EXPECT_EQ(m_g->m_pCampMenu, nullptr);
    Frames(5);
    m_input.PressVirtualKey(m_up);
    Frames(4);
    EXPECT_GT(m_g->m_SaveData.m_ObjectWork[0].m_fSpeed, 0.0f) << LogTail();
}

// The notebook opens on the battle record: its rows stand on the right page
// (page position + 16 + 124 to + 392, from 17 below the page's top), where
// the book shows no fold between them.
TEST_P(GlMonsterNotebookPlay, TheRecordRowsStandOnTheRightPageClearOfTheFold)
{
    std::vector<uint16_t> frame;
    const bool closed = ThroughTheRing(m_right, [&](int step) {
        if (step == 60) {
            frame = gl_capture::Capture(m_g->m_Window);
            gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/monster_record.png");
        } else if (step > 60 && step % 20 == 0) {
            PressCancel();
        }
    });
    ASSERT_TRUE(closed) << LogTail();
    ASSERT_FALSE(frame.empty());
    constexpr int32_t kRowsLeft = 20 + 16 + 124;
    constexpr int32_t kRowsRight = 20 + 16 + 392;
    constexpr int32_t kRowsTop = 45 + 16 + 24;
    constexpr int32_t kRowsBottom = kRowsTop + 17 * 10;
    const int32_t cover =
        gl_capture::PixelsWhere(
            2 * kRowsLeft, 2 * kRowsTop, 2 * kRowsRight, 2 * kRowsBottom,
            [&](size_t at) { return NearColour(frame[at], sample_notebook::kBookRgb); })
            .count;
    EXPECT_EQ(cover, 0) << "the book's cover shows between the record's rows";
    // Each row's 208-wide strip shows as an even band of the panels' body
    // across its width between two rows' letters (8 below the strip's top),
    // one colour from end to end.
    const int32_t stripX0 = 2 * (kRowsLeft + 2);
    const int32_t stripX1 = 2 * (kRowsLeft + 206);
    const int32_t width = stripX1 - stripX0;
    for (int32_t i = 0; i < 10; ++i) {
        const int32_t row = 2 * (kRowsTop + 17 * i + 8);
        const int32_t band =
            gl_capture::PixelsWhere(stripX0, row, stripX1, row + 1, [&](size_t at) {
                return NearColour(frame[at], sample_notebook::kPanelRgb);
            }).count;
        EXPECT_GT(band, width * 9 / 10) << "the band of row " << i;
    }
    // The help line's button glyphs before "Confirm" and "Back" (x 432),
    // above the book: the decide and the cancel key caps. "Confirm" (17
    // pixels past its button, seven 6-pixel letters) ends 4 pixels before
    // the Back button, which would cover its last letters from x 384; no
    // word of it lies on the page's foot or the book's frame.
    EXPECT_GT(ButtonAt(frame, 432 - 4 - 17 - 7 * 6, sample_sheets::kDecideButtonRgb), 100)
        << "the Confirm button";
    EXPECT_GT(ButtonAt(frame, 432, sample_sheets::kCancelButtonRgb), 100) << "the Back button";
    EXPECT_EQ(LettersBefore(frame, 432), 0) << "Confirm runs to the Back button";
    EXPECT_EQ(HintInkOnTheBookFoot(frame), 0) << "the help line on the page and the frame";
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlMonsterNotebookPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
