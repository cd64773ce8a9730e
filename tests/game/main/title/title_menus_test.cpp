/*
 * Runs the title's menus on the title block that TitleTest puts in place and checks their strips,
 * locked rows, help lines and summary cells. The strip tests call Setup directly, then read from
 * each sprite the texels it shows, where it starts and where it is to move. Before input is
 * tested, steps run until the window's open flag is set; the pad word then goes straight to Input.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/main/title/chikitugimenu.h"
#include "game/main/title/ctitlemenu.h"
#include "title_fixture.h"

namespace {

// A power of two, so a row such as 344 / 512 = 0.671875 is exact as a float and scales back
// without rounding.
constexpr float kSheet = 512.0f;

// The texel rows a strip spans.
float TexelTop(const CAnimeSprite& s)
{
    return s.m_v0 * kSheet;
}
float TexelBottom(const CAnimeSprite& s)
{
    return s.m_v1 * kSheet;
}

// The lines of a window's line buffer.
std::string LineOf(const CYr6Window& w, int n)
{
    return w.m_->m_ppszMenu + static_cast<ptrdiff_t>(n) * w.m_->m_wLineStride;
}

} // namespace

class TitleMenusTest : public TitleTest {};

TEST_F(TitleMenusTest, TheTopMenuCutsItsStripsByValueAndSlidesThemToRest)
{
    CTitleTopMenu& top = m_title->m_TopMenu;
    top.Setup(m_title, CTitleTopMenu::kTopMode);
    ASSERT_EQ(top.m_->m_nLineCount, 4);
    EXPECT_EQ(top.GetCursorIndex(), 1);
    // Rows follow the item's value, not its line: the strip at 404 belongs to Extra and is passed
    // over here.
    const float tops[] = {344, 374, 434, 464}; // New Game, Continue, Settings, Quit
    for (int j = 0; j < 4; ++j) {
        const CAnimeSprite& s = top.m_aItem[j];
        EXPECT_EQ(TexelTop(s), tops[j]) << j;
        EXPECT_EQ(TexelBottom(s), tops[j] + 30) << j;
        EXPECT_EQ(s.m_u1 * kSheet, 118.0f);
        EXPECT_EQ(s.m_x, -16 * j - 16) << "starts left of the screen";
        EXPECT_EQ(s.m_fMoveToX, j == 1 ? -1.0f : -11.0f) << "the cursor item rests further right";
        EXPECT_EQ(s.m_fMoveToY, 107.0f + 30.0f * static_cast<float>(j));
        EXPECT_EQ(s.m_dwColor, 0x00FFFFFFu) << "transparent until the fade";
    }
    EXPECT_EQ(top.m_aLineRect[2][1], m_g->m_Window.ScaleY(167));
    EXPECT_EQ(top.m_aLineRect[2][3], m_g->m_Window.ScaleY(197));

    // A cleared game puts Extra in as a fifth line at index 2, and the second Setup must leave the
    // cursor index set just before it.
    m_g->m_dwSystemStatus = CGlobal::kSystemClearedGame;
    top.SetCursorState(3);
    top.Setup(m_title, CTitleTopMenu::kTopMode);
    ASSERT_EQ(top.m_->m_nLineCount, 5);
    EXPECT_EQ(top.GetCursorIndex(), 3) << "the top menu keeps its cursor";
    EXPECT_EQ(TexelTop(top.m_aItem[2]), 404.0f) << "Extra";
}

TEST_F(TitleMenusTest, TheDifficultyMenuOpensOnNormalAndMovesItsCursorStrip)
{
    CTitleTopMenu& diff = m_title->m_DiffMenu;
    diff.Setup(m_title, CTitleTopMenu::kDiffMode);
    ASSERT_EQ(diff.m_->m_nLineCount, 4);
    EXPECT_EQ(diff.GetCursorIndex(), 1);
    for (int j = 0; j < 4; ++j) {
        const CAnimeSprite& s = diff.m_aItem[j];
        EXPECT_EQ(s.m_u0 * kSheet, 118.0f);
        EXPECT_EQ(s.m_u1 * kSheet, 218.0f);
        EXPECT_EQ(TexelTop(s), 344.0f + 24.0f * static_cast<float>(j));
        EXPECT_EQ(s.m_x, -16 * j - 12);
        EXPECT_EQ(s.m_fMoveToX, j == 1 ? 2.0f : -11.0f);
        EXPECT_EQ(s.m_fMoveToY, 167.0f + 21.0f * static_cast<float>(j));
    }
    ASSERT_TRUE(StepUntil([&] { return (diff.m_->m_wFlags & kWorkOpen) != 0; }));
    m_g->m_Pad.Apply(0, 0, 0);
    m_g->m_Pad.Apply(kPadDown, 0, 0);
    diff.Input(m_g->m_Pad.m_dwMenuWord);
    ASSERT_EQ(diff.GetCursorIndex(), 2);
    // A strip that loses the cursor goes to -12, not to the -11 that Setup gives the other lines;
    // its y stays 167 + 21 * 1 = 188.
    EXPECT_EQ(diff.m_aItem[1].m_fMoveToX, -12.0f) << "the old cursor strip goes back to x";
    EXPECT_EQ(diff.m_aItem[1].m_fMoveToY, 188.0f);
    EXPECT_EQ(diff.m_aItem[2].m_fMoveToX, 2.0f);
    EXPECT_EQ(diff.m_aItem[2].m_fMoveToY, 209.0f);
}

TEST_F(TitleMenusTest, LockedCarryOverRowsCannotBeChosenAndHintHowToUnlock)
{
    // Two of the twelve data rows are unlocked; rows 12 and 13 have value 0 and stay open without
    // a bit, hence r >= 11 below. Row 11's value is 0x40 << 11 = 0x20000.
    m_g->m_dwExtraBought = CHikitugiMenu::RowBit(0) | CHikitugiMenu::RowBit(11);
    m_title->m_nState = 11;
    Step();
    ASSERT_EQ(m_title->m_nState, 13);
    CHikitugiMenu& carry = m_title->m_InheritMenu;
    for (int r = 0; r < CHikitugiMenu::kRows; ++r) {
        const bool open = r == 0 || r >= 11;
        EXPECT_EQ(carry.IsItemDisabled(r), !open) << r;
        EXPECT_EQ(carry.m_anValue[r], r < 12 ? 0x40u << r : 0u) << r;
    }
    // Step runs no window list pass, so the predicate updates the list itself to bring the menu to
    // its open state.
    ASSERT_TRUE(StepUntil([&] {
        m_g->UpdateWindowList();
        return (carry.m_->m_wFlags & kWorkOpen) != 0;
    }));
    carry.SetCursorState(2);
    m_g->m_Pad.Apply(0, 0, 0);
    m_g->m_Pad.Apply(0x8, 0, 0);
    EXPECT_EQ(carry.Input(m_g->m_Pad.m_dwMenuWord), CYr6Menu::kDisabled);

    struct Case {
        int row;
        const char* help;
        const char* hint;
    };
    const Case cases[] = {
        {0, "Inherit the Combat Notebook contents.", ""},
        {2, "Inherit the Fishing Notebook contents, fishes, baits and rods.",
         CHikitugiMenu::kUnlockHint},
        {12, "Start the game inheriting the above data.", ""},
        {13, "Return to Title Screen.", ""},
    };
    for (const Case& c : cases) {
        m_g->ShowInheritHelp(0, c.row, &carry);
        EXPECT_EQ(LineOf(m_g->m_InfoWindow, 0), c.help) << c.row;
        EXPECT_EQ(LineOf(m_g->m_InfoWindow, 1), c.hint) << c.row;
    }
}

TEST_F(TitleMenusTest, TheSummaryPlacesCraftEnhancementBelowTheFirstColumn)
{
    struct Case {
        int item, column, row;
    };
    // The cases are the ends of each run: items 0-6 fill the first column and 7-10 the second, at
    // 8, with item 10 in row 10 - 7 = 3; item 11 returns to the first column's row 7.
    const Case cases[] = {{0, 0, 0}, {6, 0, 6}, {7, 8, 0}, {10, 8, 3}, {11, 0, 7}};
    for (const Case& c : cases) {
        int32_t column = -1;
        int32_t row = -1;
        CHikitugiMenu::SummaryCell(c.item, &column, &row);
        EXPECT_EQ(column, c.column) << c.item;
        EXPECT_EQ(row, c.row) << c.item;
    }
}
