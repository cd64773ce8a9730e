/*
 * Checks what the battle display draws for numbers and for the banner between chained battles, and
 * what happens when an action list opens. The drawing tests run one draw function, catch its draw
 * commands and turn the vertices back into digits or letters with position, size and colour.
 * DigitsOf does this for DrawNumber and LettersAt for DrawNextBattle at a chosen moment. The list
 * test looks at state instead: the title popup, the targets and the windows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"

namespace {

class BattleNumbers : public BattleHudTest {
protected:
    void TearDown() override
    {
        // The list test opens the arts menu and the help window, so both are taken down while the
        // battle and the global object are still usable.
        m_battle->m_MagMenu.Destroy();
        m_g->DestroyHelpWindow();
        BattleHudTest::TearDown();
    }

    // The digit quads of one DrawNumber call: left edge, top, the digit its
    // texture cell shows (large sheet) and the corner colour.
    struct Digit {
        float x;
        float y;
        float width;
        int digit;
        uint32_t colour;
    };
    // Draws one number and reads it back from its vertices, in order from left to right. An empty
    // result means that nothing was drawn.
    std::vector<Digit> DigitsOf(int32_t value, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t sheet, float overlap, int32_t centred)
    {
        const std::vector<stCueCommand> draws = DrawsOf([&] {
            m_battle->DrawNumber(value, x, y, width, height, sheet, overlap, centred, 0x80FFFFFFu,
                                 0xFF102030u);
        });
        std::vector<Digit> digits;
        if (draws.empty()) {
            return digits;
        }
        EXPECT_EQ(draws.size(), 1u) << "one draw call";
        const std::vector<Corner> corners = CornersOf(draws[0]);
        const float texels = static_cast<float>(m_g->m_TexMgr.GetWidth(m_sheet));
        // Texel column where the digit 0 begins and the width of one digit cell: 192 and 32 on the
        // large sheet, 352 and 16 on the small one.
        const float firstU = sheet == 0 ? 192.0f : 352.0f;
        const float cell = sheet == 0 ? 32.0f : 16.0f;
        // Six corners make one digit, two triangles. Taking the smallest and largest values over
        // all six keeps the result independent of the corner order.
        for (size_t q = 0; q + 6 <= corners.size(); q += 6) {
            float left = corners[q].x;
            float right = corners[q].x;
            float top = corners[q].y;
            float u = corners[q].u;
            for (size_t k = q; k < q + 6; ++k) {
                left = std::min(left, corners[k].x);
                right = std::max(right, corners[k].x);
                top = std::min(top, corners[k].y);
                u = std::min(u, corners[k].u);
            }
            // The left texture edge gives the digit back: on the large sheet, texel 256 is (256 -
            // 192) / 32 = 2. Rounding absorbs small errors from the division by the sheet width.
            const int digit = static_cast<int>(std::lround((u * texels - firstU) / cell));
            digits.push_back({left, top, right - left, digit, corners[q].colour});
        }
        // Callers take index 0 as the leftmost digit, whatever order the digits were drawn in.
        std::sort(digits.begin(), digits.end(),
                  [](const Digit& a, const Digit& b) { return a.x < b.x; });
        return digits;
    }
    static std::string Shown(const std::vector<Digit>& digits)
    {
        std::string text;
        for (const Digit& d : digits) {
            text += static_cast<char>('0' + d.digit);
        }
        return text;
    }
};

TEST_F(BattleNumbers, UpToFiveDigitsAreDrawnAndZeroOrLessShowsZero)
{
    struct Case {
        int32_t value;
        const char* shown;
    };
    // A sixth digit makes the number vanish instead of being cut, and a negative value shows as 0.
    // Leading zeros are left out, but the zeros inside 10000 and 305 are drawn.
    const Case cases[] = {{100000, ""},   {99999, "99999"}, {10000, "10000"},
                          {1234, "1234"}, {305, "305"},     {10, "10"},
                          {7, "7"},       {0, "0"},         {-42, "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(DigitsOf(c.value, 100, 50, 32, 62, 0, 0.0f, 0)), c.shown) << c.value;
    }
}

TEST_F(BattleNumbers, DigitsSitRightAlignedInFiveSlotsAndCloseTheirOverlap)
{
    // Large sheet: every slot half a pixel up and left (then truncated).
    std::vector<Digit> digits = DigitsOf(42, 100, 50, 32, 62, 0, 0.0f, 0);
    ASSERT_EQ(digits.size(), 2u);
    // 42 fills the last two of the five slots, 3 and 4. Slot 3 starts at 100 + 96 = 196, less half
    // a pixel is 195.5, cut to 195; in the same way the top goes from 50 to 49.
    EXPECT_FLOAT_EQ(digits[0].x, 100.0f + 3 * 32 - 1);
    EXPECT_FLOAT_EQ(digits[1].x, 100.0f + 4 * 32 - 1);
    EXPECT_FLOAT_EQ(digits[0].y, 49.0f);
    EXPECT_NEAR(digits[0].width, 32.0f, 0.01f);
    // A quarter overlap moves the units 8 pixels toward the tens.
    digits = DigitsOf(42, 100, 50, 32, 62, 0, 0.25f, 0);
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_NEAR(digits[1].x - digits[0].x, 24.0f, 0.01f);
    // Small sheet: slots 1-4 a further 5-8 pixels left.
    digits = DigitsOf(123, 100, 50, 8, 12, 1, 0.0f, 0);
    ASSERT_EQ(digits.size(), 3u);
    EXPECT_EQ(Shown(digits), "123");
    // The digits of 123 sit in slots 2 to 4. Slot 2 moves 6 pixels left, to 110, and slot 4 moves
    // 8, to 124. The top stays at 50, as the half pixel belongs to the large sheet alone.
    EXPECT_FLOAT_EQ(digits[0].x, 100.0f + 2 * 8 - 6);
    EXPECT_FLOAT_EQ(digits[2].x, 100.0f + 4 * 8 - 8);
    EXPECT_FLOAT_EQ(digits[0].y, 50.0f);
}

TEST_F(BattleNumbers, ACentredNumberIsCentredOnThePoint)
{
    // Three digits 16 wide: the first starts 1.5 digits left of x (then the
    // large sheet's half pixel).
    std::vector<Digit> digits = DigitsOf(456, 200, 100, 16, 32, 0, 0.0f, 1);
    ASSERT_EQ(digits.size(), 3u);
    // 200 - 24 - 0.5 = 175.5, cut to 175. The height is centred too: half of 32 above 100, less
    // the half pixel, is 83.5, cut to 83.
    EXPECT_FLOAT_EQ(digits[0].x, std::trunc(200.0f - 24.0f - 0.5f));
    EXPECT_NEAR(digits[1].x - digits[0].x, 16.0f, 0.01f);
    EXPECT_NEAR(digits[2].x - digits[1].x, 16.0f, 0.01f);
    EXPECT_FLOAT_EQ(digits[0].y, std::trunc(100.0f - 16.0f - 0.5f));
    // One digit of 20: centred as well.
    digits = DigitsOf(5, 200, 100, 20, 32, 0, 0.0f, 1);
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_FLOAT_EQ(digits[0].x, std::trunc(200.0f - 10.0f - 0.5f));
}

TEST_F(BattleNumbers, VerticesTakeTheSecondColoursHueAndTheFirstColoursAlpha)
{
    const std::vector<Digit> digits = DigitsOf(8, 10, 10, 16, 32, 1, 0.0f, 0);
    ASSERT_EQ(digits.size(), 1u);
    // DigitsOf passes 0x80FFFFFF and then 0xFF102030: alpha 80 comes from the first and 102030
    // from the second.
    EXPECT_EQ(digits[0].colour, 0x80102030u);
}

// The digits have a sheet of their own: without the ring sheet
// ("battle1.itp") they are still drawn, and the ring's art never shows
// through them.
TEST_F(BattleNumbers, TheDigitsComeFromTheNumberSheetNotTheRingSheet)
{
    m_battle->m_anTexSlot[2] = -1;
    EXPECT_EQ(Shown(DigitsOf(42, 100, 50, 8, 12, 1, 0.0f, 0)), "42");
}

class NextBattleBanner : public BattleNumbers {
protected:
    struct Letter {
        Box box;
        uint32_t colour;
    };
    // The banner as it stands t milliseconds after its start, one entry per letter in draw order.
    std::vector<Letter> LettersAt(int32_t t)
    {
        // Any start but 0 would do; 0 itself means that there is no banner, as the first check
        // below shows.
        m_battle->m_nBannerStart = 5000;
        m_battle->m_nElapsed = 5000 + t;
        std::vector<Letter> letters;
        for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawNextBattle(); })) {
            letters.push_back({BoundsOf(Vertices2D(draw)), CornersOf(draw)[0].colour});
        }
        return letters;
    }
};

TEST_F(NextBattleBanner, LettersShrinkInOneAfterAnotherAndFadeUpwardsAfterTwoSeconds)
{
    m_battle->m_nBannerStart = 0;
    EXPECT_TRUE(DrawsOf([&] { m_battle->DrawNextBattle(); }).empty()) << "no banner";

    std::vector<Letter> letters = LettersAt(0);
    ASSERT_EQ(letters.size(), 1u) << "the N";
    // A letter enters at twice its final width of 28.
    EXPECT_FLOAT_EQ(letters[0].box.Width(), 56.0f);
    EXPECT_FLOAT_EQ(letters[0].box.x0, 119.0f);

    letters = LettersAt(200);
    ASSERT_GE(letters.size(), 1u);
    // The widths fit a scale that falls from 2 to 1 within 255 ms: after 200 ms it is 1.216, and
    // 28 x 1.216 = 34.04, cut to 34.
    EXPECT_FLOAT_EQ(letters[0].box.Width(), 34.0f) << "still above 1.0";
    letters = LettersAt(255);
    EXPECT_FLOAT_EQ(letters[0].box.Width(), 28.0f);
    EXPECT_FLOAT_EQ(letters[0].box.Height(), 32.0f);
    EXPECT_FLOAT_EQ(letters[0].box.y0, 108.0f);

    letters = LettersAt(399);
    EXPECT_EQ(letters.size(), 9u) << "the last E comes at 400 ms; the space is never drawn";
    letters = LettersAt(600);
    ASSERT_EQ(letters.size(), 10u);
    // The last letter began at 400 ms, so 600 and 655 are its own 200 and 255 ms, with the same
    // widths as the first letter had then.
    EXPECT_FLOAT_EQ(letters[9].box.Width(), 34.0f);
    letters = LettersAt(655);
    ASSERT_EQ(letters.size(), 10u);
    EXPECT_FLOAT_EQ(letters[9].box.Width(), 28.0f);
    EXPECT_FLOAT_EQ(letters[9].box.Height(), 32.0f);
    // Letters are 22 pixels apart, and the space adds 16 for those after it: 119 + 198 + 16 = 333.
    EXPECT_FLOAT_EQ(letters[9].box.x0, 119.0f + 9 * 22 + 16);
    for (const Letter& letter : letters) {
        EXPECT_EQ(letter.colour, 0xFFC0C0C0u);
    }

    // The exit: the first letter fades as it rises; the last, not started
    // yet, keeps its place with the alpha the letter before it left.
    letters = LettersAt(2000 + 255);
    ASSERT_EQ(letters.size(), 10u);
    EXPECT_FLOAT_EQ(letters[0].box.y0, 108.0f - 32.0f);
    EXPECT_EQ(letters[0].colour >> 24, 0u);
    EXPECT_FLOAT_EQ(letters[9].box.y0, 108.0f);
    EXPECT_EQ(letters[9].colour, letters[8].colour);
    EXPECT_GT(letters[8].colour >> 24, 0u);
    EXPECT_FLOAT_EQ(letters[9].box.Width(), 28.0f);
}

TEST_F(BattleNumbers, OpeningAListShowsItsTitleOnceAndResetsTheTargetStep)
{
    m_battle->m_nCurrentActor = 1;
    // Leftovers of an earlier target choice, put in so that the reset by OpenActionMenu can be
    // seen.
    m_battle->m_anTarget[0] = 9;
    m_battle->m_anTarget[1] = 9;
    m_battle->m_anCursorCell[0] = 4;
    Actor(1)->m_nTargetCount = 2;
    Actor(1)->m_awTarget[0] = 9;

    m_battle->OpenActionMenu(CBattleMagMenu::kArts);
    EXPECT_STREQ(m_battle->m_ArtsName.GetText(), "  Arts  ");
    EXPECT_FLOAT_EQ(m_battle->m_ArtsName.m_fTime, 2000.0f);
    // Later checks compare with this value, since the clock's starting time is not known here.
    const float opened = m_battle->m_ArtsName.m_fOpenTime;
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtInvalid);
    EXPECT_EQ(m_battle->m_anTarget[1], kTgtInvalid);
    for (int16_t cell : m_battle->m_anCursorCell) {
        EXPECT_EQ(cell, -1);
    }
    EXPECT_EQ(Actor(1)->m_nTargetCount, 0);
    EXPECT_EQ(m_g->m_wBattleList, 1);
    EXPECT_NE(m_g->m_SaveData.TestMode(0x20), 0u);
    EXPECT_EQ(m_battle->m_byOpenList, CBattleMagMenu::kArts);
    EXPECT_EQ(m_g->IsWindowListed(&m_battle->m_MagMenu), 1);
    ASSERT_NE(m_g->m_InfoWindow.m_, nullptr);
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_nX, 16);
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_nY, 212);

    // Again at a later time: the title popup keeps running.
    m_g->m_Clock.m_dwTime += 500;
    m_battle->OpenActionMenu(CBattleMagMenu::kArts);
    EXPECT_FLOAT_EQ(m_battle->m_ArtsName.m_fOpenTime, opened);

    // Another list restarts it with its own title.
    m_battle->OpenActionMenu(CBattleMagMenu::kItems);
    EXPECT_STREQ(m_battle->m_ArtsName.GetText(), " Items  ");
    EXPECT_FLOAT_EQ(m_battle->m_ArtsName.m_fOpenTime, opened + 500.0f);

    // A closing title is restarted too.
    m_battle->m_ArtsName.SetWorkFlags(kWorkClosing);
    m_g->m_Clock.m_dwTime += 500;
    m_battle->OpenActionMenu(CBattleMagMenu::kItems);
    EXPECT_FLOAT_EQ(m_battle->m_ArtsName.m_fOpenTime, opened + 1000.0f);
    EXPECT_EQ(m_battle->m_ArtsName.GetWorkFlags() & kWorkClosing, 0);
}

} // namespace
