/*
 * Plays roulette against a real game object without its drawing, and checks the state number,
 * messages, medals and window places after chosen frames. SetUp builds and initialises the game
 * with 100 medals. Tick then runs one frame, and Until and Choose are loops of Tick, so they pass
 * time and input to the game the same way. A test reaches a late state either by playing to it or
 * by writing m_nState and the ball's place directly and ticking on from there. Result is called
 * before a game is dropped, in TearDown or in the test itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roulette_fixture.h"
#include "support/log_lines.h"
#include "system/log_capture.h"

namespace {

// The game started as the runner starts it (without a text table or
// textures) and stepped frame by frame: the clock and the listed windows,
// then the game's Update, Step and wheel step.
class RouletteFlow : public RouletteTest {
protected:
    // The base fixture goes first because m_g, used below, is not set here. The medals are set
    // after Init, so a test starts from 100 whatever Init does with the count.
    void SetUp() override
    {
        RouletteTest::SetUp();
        m_game.reset(new CRouletteGame());
        m_log += Capture([&] { m_game->Init(0); }).log;
        m_g->m_SaveData.m_Medals = 100;
    }
    // Result runs before the base TearDown, while m_g can still be used. The null checks cover a
    // test that has already dropped its game and a SetUp that did not get that far.
    void TearDown() override
    {
        if (m_game != nullptr && m_g != nullptr) {
            m_game->Result();
        }
        RouletteTest::TearDown();
    }
    // One frame with `word` as the step's menu word and the pad buttons of
    // `pressed` raw bits triggered; answers Update.
    int Tick(uint32_t word = 0, uint32_t pressed = 0)
    {
        int running = 1;
        m_log += Capture([&] {
                     Frame(word);
                     CPadState& pad = m_g->m_Pad;
                     // The pad is written after Frame, so Update sees exactly this input whatever
                     // Frame left there. The word and all buttons are replaced each time, so a
                     // press lasts one Tick and a plain Tick() releases it.
                     pad.m_dwMenuWord = word;
                     for (int i = 0; i < CPadState::kButtons; ++i) {
                         pad.m_abTrig[i] = (CPadState::kButtonBits[i] & pressed) != 0 ? 1 : 0;
                     }
                     running = m_game->Update();
                     m_game->Step();
                     m_game->UpdateWheel();
                 }).log;
        return running;
    }
    // Frames until the state is `state` (at most `limit`); false when it
    // never came.
    bool Until(uint8_t state, int limit = 2000)
    {
        for (int i = 0; i < limit && m_game->m_nState != state; ++i) {
            Tick();
        }
        return m_game->m_nState == state;
    }
    // Waits for the menu to take input, moves its cursor to `line` and
    // chooses it.
    void Choose(int line)
    {
        const auto open = [](const CYr6Window& w) { return (w.GetWorkFlags() & kWorkOpen) != 0; };
        // Gives up after 100 frames, and the check below then fails with the log. A failed ASSERT
        // leaves only Choose, not the calling test, so callers check the state afterwards.
        for (int i = 0; i < 100 && !(open(m_game->m_Menu) && open(m_game->m_MsgWnd)); ++i) {
            Tick();
        }
        ASSERT_NE(m_game->m_Menu.GetWorkFlags() & kWorkOpen, 0) << m_log;
        // The cursor is read again before each press and steps toward `line`, so its starting line
        // does not matter. Five presses bound the loop.
        for (int i = 0; i < 5 && m_game->m_Menu.GetCursorIndex() != line; ++i) {
            Tick(m_game->m_Menu.GetCursorIndex() < line ? kMenuDown : kMenuUp);
        }
        ASSERT_EQ(m_game->m_Menu.GetCursorIndex(), line);
        Tick(kMenuDecide);
    }
    // Empty when the message window has no work, so a text check fails as a plain mismatch instead
    // of reading through null.
    std::string Message() const
    {
        const CMessageWork* work = m_game->m_MsgWnd.GetWork();
        return work != nullptr ? work->m_szText : "";
    }
    // Stopping comes first, so no speed is left to carry the ball off the angle set after it.
    // Together with a written m_nState this decides a round without a spin.
    void BallRestsIn(int pocket)
    {
        m_game->StopWheel();
        m_game->m_fBallAngle = AngleOf(pocket);
    }

    // Log text from Init and every Tick, joined. Failure messages print it, and the explanation
    // test counts lines in it.
    std::string m_log;
};

// The shortest visit: greeting in state 1, Quit as the third menu line, farewell in state 8.
// Update keeps answering 1 while the farewell stands and answers 0 on the cancel press that ends
// it.
TEST_F(RouletteFlow, TheDealerGreetsAndQuitEndsWithResultOne)
{
    EXPECT_EQ(m_game->m_nState, 0);
    Tick();
    EXPECT_EQ(m_game->m_nState, 1);
    EXPECT_NE(Message().find("Welcome to the Roulette."), std::string::npos) << Message();
    EXPECT_EQ(m_game->m_nTableX, 75);
    EXPECT_EQ(m_game->m_nTableY, 180);
    ASSERT_NE(m_game->m_Menu.m_, nullptr);
    EXPECT_EQ(m_game->m_Menu.m_->m_nColumns, 11) << "\"Explanation\" within the frame";
    Choose(2);
    EXPECT_EQ(m_game->m_nState, 8);
    EXPECT_NE(Message().find("Please come again."), std::string::npos);
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(Tick(kMenuCancel), 0) << "the farewell read";
    EXPECT_EQ(m_game->Result(), 1);
    // Dropped here so that TearDown finds a null pointer and does not call Result a second time.
    m_game.reset();
}

// With no medals the first menu line leads to state 255 instead of the betting. Sixty frames
// without input show that the message does not time out.
TEST_F(RouletteFlow, BeginWithoutMedalsTellsThePlayerAndReturns)
{
    m_g->m_SaveData.m_Medals = 0;
    Tick();
    Choose(0);
    EXPECT_EQ(m_game->m_nState, 255);
    EXPECT_NE(Message().find("exchange Dalen for medals"), std::string::npos);
    for (int i = 0; i < 60; ++i) {
        Tick();
    }
    EXPECT_EQ(m_game->m_nState, 255) << "waits for decide";
    Tick(kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 0);
}

// Skips the spin by entering state 42 with the ball already lying, then follows the losing path
// through 50, 51, 100 and 101. Chips written straight into m_aBet take nothing from the save data,
// so the medals are set by hand to 100 - 4 = 96. They must still be 96 once the chips are gone,
// which tells a loss from the refund given on leaving.
TEST_F(RouletteFlow, ALostRoundClearsTheChipsAndNoGreetsAgain)
{
    Tick();
    Choose(0);
    ASSERT_EQ(m_game->m_nState, 3);
    EXPECT_TRUE(m_game->m_bBetting);
    m_game->m_aBet[7][2] = 4; // red
    m_g->m_SaveData.m_Medals = 96;
    BallRestsIn(2);
    m_game->m_nState = 42;
    Tick();
    EXPECT_EQ(m_game->m_nState, 50);
    Tick();
    EXPECT_EQ(m_game->m_nState, 51);
    EXPECT_EQ(Message(), "#0CToo bad.\x02");
    Tick(kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 100);
    EXPECT_FALSE(m_game->HasAnyBet());
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 96) << "no refund";
    Tick();
    EXPECT_EQ(m_game->m_nState, 101);
    EXPECT_NE(Message().find("Continue?"), std::string::npos);
    Choose(1);
    EXPECT_EQ(m_game->m_nState, 0);
    Tick();
    EXPECT_NE(Message().find("Welcome to the Roulette."), std::string::npos);
}

// State 100 is entered directly, since the question needs no round before it. Its first line
// brings back state 3 with betting switched on.
TEST_F(RouletteFlow, ContinueYesReturnsToBetting)
{
    m_game->m_nState = 100;
    Tick();
    Choose(0);
    EXPECT_EQ(m_game->m_nState, 3);
    EXPECT_TRUE(m_game->m_bBetting);
}

// The listed cells all win on pocket 1, and the table slides 37 for each winning cell: one cell
// gives 180 + 37 = 217, nine give 180 + 9 * 37 = 513. Medals start at 0, so the final count is the
// payout alone. Both cases share one game, so the chips are cleared before each.
TEST_F(RouletteFlow, WinningCellsSlideTheTableAndThePayoutRunsToTheEnd)
{
    struct Case {
        // Pairs of column and row. m_aBet is indexed row first, so the two are swapped when the
        // chips are placed.
        std::vector<std::pair<int, int>> cells;
        int slide;
    };
    const Case cases[] = {
        {{{0, 5}}, 37},
        {{{0, 5}, {0, 4}, {0, 0}, {1, 0}, {1, 4}, {0, 6}, {0, 7}, {2, 7}, {4, 7}}, 333},
    };
    for (const Case& c : cases) {
        m_game->ClearBets(false);
        for (const auto& [col, row] : c.cells) {
            m_game->m_aBet[row][col] = 1;
        }
        m_g->m_SaveData.m_Medals = 0;
        BallRestsIn(1);
        m_game->m_nState = 42;
        Tick();
        ASSERT_EQ(m_game->m_nState, 60);
        ASSERT_TRUE(Until(61));
        EXPECT_EQ(m_game->m_nTableY, 180 + c.slide);
        ASSERT_TRUE(Until(62));
        // The board lists the entries; the drawing advances the listing.
        m_game->m_nPayPhase = 2;
        Tick();
        EXPECT_EQ(m_game->m_nState, 70);
        Tick();
        EXPECT_EQ(m_game->m_nState, 71);
        Tick(kMenuDecide);
        EXPECT_EQ(m_game->m_nState, 72);
        // The bounce belongs to the payout: on in state 72, off again by state 100, when the table
        // is also back at 180.
        EXPECT_TRUE(m_game->m_bMedalBounce);
        ASSERT_TRUE(Until(100));
        EXPECT_EQ(m_g->m_SaveData.m_Medals, m_game->m_nWinTotal) << "paid in full";
        EXPECT_EQ(m_game->m_nTableY, 180);
        EXPECT_FALSE(m_game->HasAnyBet());
        EXPECT_FALSE(m_game->m_bMedalBounce);
    }
}

// Each case enters state 70 with a total beside a limit: 99 plays 87, 100 and 359 play 86, 360
// plays 85. The recorded calls are cleared per case, so a count of 1 speaks for this win alone.
TEST_F(RouletteFlow, TheFanfareFollowsTheWin)
{
    struct Case {
        int win;
        int sound;
    };
    for (const Case c : {Case{99, 87}, Case{100, 86}, Case{359, 86}, Case{360, 85}}) {
        m_sound.m_calls.clear();
        m_game->m_nWinTotal = c.win;
        m_game->m_nState = 70;
        Tick();
        EXPECT_EQ(Sounds(c.sound), 1) << c.win;
        EXPECT_EQ(Message(), "#0CWell done.\x02");
    }
}

// A digit takes two bytes, 0x82 and then 0x4f plus its value: 7 ends in 0x56, and 10 is 0x50
// followed by 0x4f after its lead bytes. Pocket 37 is announced as two zeros. Pockets 0 and 37
// have no colour, so the word is left out and two spaces remain.
TEST_F(RouletteFlow, TheResultNamesColourAndNumberInFullWidthDigits)
{
    struct Case {
        int pocket;
        const char* text;
    };
    const Case cases[] = {
        {37, "#0CIt's  \x82\x4f\x82\x4f.\x02"},
        {7, "#0CIt's Red \x82\x56.\x02"},
        {10, "#0CIt's Black \x82\x50\x82\x4f.\x02"},
        {0, "#0CIt's  \x82\x4f.\x02"},
    };
    for (const Case& c : cases) {
        BallRestsIn(c.pocket);
        m_game->m_nState = 35;
        // The state's start is put 1200 ms back, so its wait is over and a single Tick goes on to
        // state 40.
        m_game->m_nStateTime = m_g->m_Clock.m_dwTime - 1200;
        Tick();
        EXPECT_EQ(m_game->m_nState, 40);
        EXPECT_EQ(m_game->m_nPocket, c.pocket);
        EXPECT_EQ(Message(), c.text) << c.pocket;
    }
}

// Two chips cost 2 of the 100 medals, and Yes must bring them back. The second half lays no chips
// and answers No, which must return to state 3 with betting on.
TEST_F(RouletteFlow, LeavingWithChipsOnTheTableGivesThemBack)
{
    Tick();
    Choose(0);
    ASSERT_EQ(m_game->m_nState, 3);
    // 0x8 is a raw pad bit in the second argument, not a menu word. Each press lays one chip on
    // the cursor's cell.
    Tick(0, 0x8);
    Tick(0, 0x8);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 98);
    m_game->m_bOnQuit = 1;
    Tick(kMenuDecide);
    ASSERT_EQ(m_game->m_nState, 200);
    EXPECT_FALSE(m_game->m_bBetting);
    EXPECT_EQ(m_game->m_MsgWnd.m_Style.m_nPageColour, 5) << "the question's own colour";
    EXPECT_EQ(m_game->m_Menu.GetCursorIndex(), 1) << "on No";
    // The question and its answers leave the medal count to be read (its
    // plate 17 high from the table's point (31, -70), its figures standing
    // a little under the plate's bottom), the answers under the question.
    Tick();
    // Turns a height measured from the table's point into screen pixels and drops the fraction.
    // With the table at 180, -70 gives 62, and the plate's 17 pixels end at 79, which is also
    // screenY(-40).
    const auto screenY = [&](int32_t ly) {
        return static_cast<int32_t>(static_cast<float>(m_game->m_nTableY + ly) * 0.566667f);
    };
    const CWindowWork& question = *m_game->m_MsgWnd.m_;
    const CWindowWork& answers = *m_game->m_Menu.m_;
    EXPECT_GE(question.m_nY, screenY(-40)) << "under the medal count";
    EXPECT_GE(answers.m_nY, question.m_nY + question.m_nOuterHeight)
        << "under the question: " << question.m_nY << " + " << question.m_nOuterHeight
        << " against " << answers.m_nY;
    EXPECT_LE(answers.m_nY + answers.m_nOuterHeight, 272) << "on the screen";
    // Over the idle layout (148 pixels high from its point, inside a
    // 2-pixel frame) the answers lie over its last two rows whole: no strip
    // of the dozens' labels (from 93 pixels down) shows above them, and
    // they end inside the frame.
    const int32_t tableTop = screenY(0);
    EXPECT_LE(answers.m_nY, tableTop + 93) << "the dozens' labels peek out above the answers";
    EXPECT_LE(answers.m_nY + answers.m_nOuterHeight, tableTop + 146)
        << "the answers cross the layout's frame: " << answers.m_nY << " + "
        << answers.m_nOuterHeight << " against " << tableTop;
    Choose(0);
    EXPECT_EQ(m_game->m_nState, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 100);
    EXPECT_FALSE(m_game->HasAnyBet());

    // Leaving ended in state 0, so the greeting and the first menu line are gone through again
    // before the second question.
    Tick();
    Choose(0);
    m_game->m_bOnQuit = 1;
    Tick(kMenuDecide);
    ASSERT_EQ(m_game->m_nState, 200);
    Choose(1);
    EXPECT_EQ(m_game->m_nState, 3) << "No goes back to the betting";
    EXPECT_TRUE(m_game->m_bBetting);
}

// Plays one round from a laid chip to state 42: raw bit 0x200 starts it in state 30, the ball runs
// in 31, and 35 leads to the result shown in 40.
TEST_F(RouletteFlow, ASpinSlidesTheWheelInRollsAndZoomsToTheResult)
{
    Tick();
    Choose(0);
    Tick(0, 0x8);
    ASSERT_TRUE(m_game->HasAnyBet());
    Tick(0, 0x200);
    EXPECT_EQ(m_game->m_nState, 30);
    EXPECT_EQ(Sounds(92), 1);
    ASSERT_TRUE(Until(31, 20));
    EXPECT_EQ(m_game->m_nWheelX, 320);
    EXPECT_EQ(m_game->m_nWheelY, 240);
    EXPECT_TRUE(m_game->m_bBallVisible);
    // Read after the whole Tick that reached state 31, its wheel step included, so ranges are
    // checked and not single values.
    EXPECT_GT(m_game->m_fBallSpeed, 1163.0f);
    EXPECT_LT(m_game->m_fBallSpeed, 2034.0f);
    EXPECT_GE(m_game->m_fWheelSpeed, 625.0f);
    EXPECT_LE(m_game->m_fWheelSpeed, 873.75f);

    // Ticks only when the pocket changes, and at most once per 32 ms.
    uint32_t lastTick = 0;
    size_t seen = 0;
    while (m_game->m_nState == 31) {
        Tick();
        if (m_sound.m_calls.size() > seen) {
            // The record keeps growing, so only the calls added since the last look are examined.
            for (size_t i = seen; i < m_sound.m_calls.size(); ++i) {
                // rfind at position 0 tests for a prefix. The space after 93 keeps longer numbers
                // such as 930 out.
                if (m_sound.m_calls[i].rfind("SoundEffectPlay 93 ", 0) == 0) {
                    EXPECT_GE(m_g->m_Clock.m_dwTime - lastTick, 32u);
                    lastTick = m_g->m_Clock.m_dwTime;
                }
            }
            seen = m_sound.m_calls.size();
        }
        // Ends the loop if the spin never leaves state 31.
        ASSERT_LT(m_g->m_Clock.m_dwTime, 200000u);
    }
    EXPECT_GT(Sounds(93), 3);
    EXPECT_EQ(m_game->m_nState, 35);
    ASSERT_TRUE(Until(40, 3000));
    int pocket = -1;
    // A code of 0 or more means wheel and ball are at rest, so the pocket found now must be the
    // one the game stored for its announcement.
    EXPECT_GE(m_game->GetPocketAtAngle(&pocket), 0);
    EXPECT_EQ(pocket, m_game->m_nPocket);
    EXPECT_FLOAT_EQ(m_game->m_fWheelScale, 1.5f);
    Tick(kMenuDecide);
    ASSERT_TRUE(Until(42, 20));
    EXPECT_FLOAT_EQ(m_game->m_fWheelScale, 0.5f);
    EXPECT_EQ(m_game->m_nWheelX, 0);
    EXPECT_FALSE(m_game->m_bBallVisible);
}

// No explanation record is found, yet the pages must run through and lead back to state 0. Records
// 290 to 306 make 17 pages, 290 + 16 = 306. The first and the last are each reported once,
// although a page stays up for at least 40 frames.
TEST_F(RouletteFlow, WithoutTheTableTheExplanationShowsEmptyPagesAndReturns)
{
    Tick();
    Choose(1);
    ASSERT_EQ(m_game->m_nState, 2);
    int pages = 0;
    int framesOnPage = 0;
    for (int i = 0; i < 5000 && m_game->m_nState == 2; ++i) {
        // Taken before the Tick, so the frame that turns a page still counts toward the page it
        // ends.
        const int page = m_game->m_nExplPage;
        ++framesOnPage;
        // The drawing counts the delay down.
        if (m_game->m_nExplDelay > 0) {
            --m_game->m_nExplDelay;
        }
        // Decide is pressed on even frames and released on odd ones. An eager reader like this
        // shows that the 40 frames are the page's own hold, not a late press.
        Tick(i % 2 == 0 ? uint32_t{kMenuDecide} : 0u);
        if (m_game->m_nExplPage != page || m_game->m_nState != 2) {
            ++pages;
            EXPECT_GE(framesOnPage, 40) << "page " << page;
            framesOnPage = 0;
        }
        if (m_game->m_nExplPage == 16 && m_game->m_nExplPhase == 20) {
            EXPECT_TRUE(m_game->m_bExplSpinGlow);
            // 20 from each step, less one wheel step's friction.
            EXPECT_GT(m_game->m_fWheelSpeed, 18.0f);
        }
    }
    EXPECT_EQ(m_game->m_nState, 0);
    EXPECT_EQ(pages, 17);
    EXPECT_FALSE(m_game->m_bExplSpinGlow);
    EXPECT_EQ(CountOf(m_log, "explanation record 290 is missing"), 1u) << m_log;
    EXPECT_EQ(CountOf(m_log, "explanation record 306 is missing"), 1u);
}

} // namespace
