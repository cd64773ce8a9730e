/*
 * Opens the game-over screen of a loaded battle and steps it with updates given in milliseconds.
 * Open starts the music and the darkening and, for the kinds that have one, shows a message. The
 * menu and the banner begin at the first update without a message, or after an advance input with
 * one. The tests read the screen's state, flags and levels directly, and the menu as a list of
 * text lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "support/battle_root_fixture.h"
#include "support/recording_script_sound.h"
#include "support/shown_text.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kSlime = 2;
constexpr int kDecideButton = 5; // raw pad bit 0x8

// The game-over screen of a loaded sample battle.
class GameOverTest : public BattleRootTest {
protected:
    void SetUp() override
    {
        BattleRootTest::SetUp();
        StartBattle({kSlime});
        ASSERT_EQ(LoadBattle(), 1) << m_log;
        // The screen is a member of the battle, so it can be set up only once the battle is
        // loaded.
        Screen().Init();
    }
    void TearDown() override
    {
        // The windows go first, since the screen that closes them is freed along with the battle.
        Screen().DestroyWindows();
        FreeBattle();
        BattleRootTest::TearDown();
    }
    GameOver& Screen() { return m_battle->m_GameOver; }
    void Open(int32_t kind, bool proceed = false)
    {
        m_log = Capture([&] { Screen().Open(kind, 1, proceed ? 1 : 0); }).log;
    }
    // The menu's lines as "text" or "text (off)" for a disabled one.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        const CYr6Menu& menu = m_battle->m_YesNo;
        // The null test precedes the line count, so before the menu is built the result is an
        // empty list, not a bad read.
        for (int i = 0; menu.m_ != nullptr && i < menu.m_->m_nLineCount; ++i) {
            lines.push_back(std::string(menu.GetItemText(i)) +
                            (menu.IsItemDisabled(i) ? " (off)" : ""));
        }
        return lines;
    }

    RecordingScriptSound m_sound;
};

TEST_F(GameOverTest, OpenPlaysItsMusicAndGivesUpTheInterfaceSheets)
{
    // The slots must hold textures beforehand, or finding -1 in them after Open would prove
    // nothing.
    for (int i = 0; i < 4; ++i) {
        ASSERT_GE(m_battle->m_anTexSlot[i], 0) << i;
    }
    EXPECT_EQ(Screen().GetResult(), -1) << "no menu before the screen opens";
    Open(GameOver::kKindNoMessage);
    EXPECT_NE(m_log.find("GameOver::Open"), std::string::npos) << m_log;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_battle->m_anTexSlot[i], -1) << i;
    }
    // The whole list of calls is compared, so a second sound call would fail the test too.
    EXPECT_EQ(m_sound.m_calls, std::vector<std::string>{"PlayBgm 5 0 0 0"});
    // Compared for equality, not by mask: any further flag set by Open is an error.
    EXPECT_EQ(Screen().m_wFlags, GameOver::kOpen | GameOver::kDarkening | GameOver::kMenuWanted);
}

TEST_F(GameOverTest, TheMessagesShowInTheGamesLetters)
{
    struct Case {
        int32_t kind;
        const char* shown;
    };
    for (const Case& c : {Case{GameOver::kKindDestroyed, "#5CThe party was destroyed\u2026"},
                          Case{GameOver::kKindEscaped, "#5CEscaped from the enemy\u2026"}}) {
        SCOPED_TRACE(c.shown);
        Open(c.kind);
        const CMessageWork* work = m_battle->m_PopupWindow.GetWork();
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(shown_text::Utf8(work->m_szText), c.shown);
        EXPECT_EQ(shown_text::Missing(work->m_szText), "");
        // Closes this kind's message so that the next pass reads the text of a newly opened one.
        Screen().DestroyWindows();
    }
}

TEST_F(GameOverTest, WithoutAMessageTheBannerAndTheMenuStartAtTheFirstUpdate)
{
    Open(GameOver::kKindNoMessage);
    EXPECT_EQ(m_battle->m_PopupWindow.m_, nullptr) << "no message";
    EXPECT_EQ(Screen().GetResult(), -1);
    Screen().Update(100.0f);
    EXPECT_EQ(Screen().m_byState, GameOver::kStateMenu);
    // The update that brings up the menu also moves the banner: 100 ms of its 400 ms give 0.25.
    EXPECT_FLOAT_EQ(Screen().m_fBannerLevel, 0.25f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Retry", "Lower Difficulty and Retry",
                                                 "Return to Title Screen"}));
}

TEST_F(GameOverTest, AMessageWaitsForAnAdvanceInput)
{
    Open(GameOver::kKindDestroyed);
    ASSERT_NE(m_battle->m_PopupWindow.m_, nullptr);
    // Two updates without input show that time alone does not dismiss the message.
    Screen().Update(100.0f);
    Screen().Update(100.0f);
    EXPECT_EQ(Screen().m_byState, GameOver::kStateMessage);
    EXPECT_FLOAT_EQ(Screen().m_fBannerLevel, 0.0f) << "the banner waits for the message";
    EXPECT_GT(Screen().m_fDarkness, 0.0f) << "the darkening does not";
    m_g->m_Pad.m_abTrig[kDecideButton] = CPadState::kPressed;
    Screen().Update(100.0f);
    // Cleared by hand after one update, so the press counts as a single trigger.
    m_g->m_Pad.m_abTrig[kDecideButton] = 0;
    EXPECT_EQ(Screen().m_byState, GameOver::kStateMenu);
    // The message window still exists here and is only marked as closing.
    EXPECT_NE(m_battle->m_PopupWindow.m_->m_wFlags & kWorkClosing, 0) << "the message closes";
}

TEST_F(GameOverTest, TheChoicesFollowTheDifficultyProceedAndEasing)
{
    struct Case {
        const char* name;
        uint8_t difficulty;
        bool proceed;
        // Counts two for each easing: 16 after eight still allows the lower difficulty, while 18
        // after nine keeps the line but disables it. Difficulties 1 and 2 drop the line, and an
        // allowed proceed takes its place.
        int16_t easing;
        std::vector<std::string> lines;
    };
    const std::string retry = "Retry";
    const std::string lower = "Lower Difficulty and Retry";
    const std::string title = "Return to Title Screen";
    const Case cases[] = {
        {"normal", 0, false, 0, {retry, lower, title}},
        {"easy, eased eight times", 3, false, 16, {retry, lower, title}},
        {"eased nine times", 0, false, 18, {retry, lower + " (off)", title}},
        {"hard", 1, false, 0, {retry, title}},
        {"nightmare", 2, false, 0, {retry, title}},
        {"proceed allowed", 0, true, 0, {retry, "Proceed", title}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The difficulty and the easing are set before the screen opens, because the menu lines
        // are chosen from them when the menu is built.
        m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = c.difficulty;
        m_battle->m_nDifficultyRev = c.easing;
        // Returns the screen to its start state, as every pass reuses the same battle.
        Screen().Init();
        Open(GameOver::kKindNoMessage, c.proceed);
        // Any short time will do: without a message the first update already builds the menu.
        Screen().Update(10.0f);
        EXPECT_EQ(Lines(), c.lines);
    }
    m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = 0;
}

TEST_F(GameOverTest, TheBannerAndTheDarkeningRunOnTheirOwnTimers)
{
    Open(GameOver::kKindNoMessage);
    Screen().Update(400.0f);
    EXPECT_FLOAT_EQ(Screen().m_fBannerLevel, 1.0f) << "the banner is full after 400 ms";
    // The darkening takes 3000 ms, so after 400 ms it is at about 0.133 while the banner is
    // already full.
    EXPECT_NEAR(Screen().m_fDarkness, 400.0f / 3000.0f, 1e-5f);
    EXPECT_NE(Screen().m_wFlags & GameOver::kDarkening, 0);
    // Brings the total to exactly 3000 ms, where the level reaches 1 and the darkening flag drops.
    Screen().Update(2600.0f);
    EXPECT_FLOAT_EQ(Screen().m_fDarkness, 1.0f);
    EXPECT_EQ(Screen().m_wFlags & GameOver::kDarkening, 0);

    Screen().StartFadeOut();
    Screen().Update(400.0f);
    // The banner fades at half the speed it rose: 400 ms take it from 1 to 0.5, and 800 ms to 0.
    EXPECT_FLOAT_EQ(Screen().m_fBannerLevel, 0.5f);
    Screen().Update(400.0f);
    EXPECT_FLOAT_EQ(Screen().m_fBannerLevel, 0.0f);
}

} // namespace
