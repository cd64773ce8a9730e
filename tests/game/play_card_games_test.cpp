#include <gtest/gtest.h>

#include <string>

#include "game/main/minigame/cblackjackgame.h"
#include "game/main/minigame/cpokergame.h"
#include "game/main/minigame/minigame_table.h"
#include "game/play_through_fixture.h"
#include "support/sample_landmarks.h"

namespace {

// Frames a game may run before the test gives up on it.
constexpr int kStuckFrames = 1500;

bool MenuReady(const CYr6Menu& menu)
{
    return menu.m_ != nullptr && (menu.m_->m_wFlags & kWorkOpen) != 0 &&
           (menu.m_->m_wFlags & kWorkFadingIn) == 0 && menu.m_->m_fAlpha >= 255.0f;
}

// One card game at the game table with no medals: Begin, which refuses
// with its message, the message read, then Quit from the menu that comes
// back.
struct CardGameRun {
    int line;      // the game's line on the table's menu
    int menuState; // the game's main menu state
    int quitLine;  // Quit on the game's main menu
    int messageState;
    bool begun = false;
    bool refused = false; // the menu came back after Begin
    bool quit = false;
    int frames = 0;
};

class PlayCardGames : public GlPlayThrough {
protected:
    // The table's talk, the game chosen on its menu and played as `run`
    // says until the field is back.
    bool Play(PlayThrough& play, CardGameRun& run)
    {
        const int table = sample_scene::GameTableChr(0);
        if (!play.StartTalk(table, sample_scene::kGameTableX, sample_scene::kGameTableY)) {
            return false;
        }
        const auto keys = [&]() -> int {
            void* game = RunningMiniGame();
            if (game == nullptr) {
                if (run.begun) {
                    return 0;
                }
                CYr6Menu& menu = m_g->m_aScriptMenu[m_g->m_nScriptMenu % CGlobal::kScriptMenus];
                if (m_g->IsWindowListed(&menu) == 0 || !MenuReady(menu)) {
                    return 0;
                }
                return menu.GetCursorIndex() == run.line ? play.DecideKey() : play.Way(2);
            }
            if (++run.frames > kStuckFrames) {
                m_g->m_Window.m_quit = 1;
                return 0;
            }
            int state = 0;
            CMiniGameSelect5* choice = nullptr;
            if (run.line == 0) {
                auto* poker = static_cast<CPokerGame*>(game);
                state = poker->m_nState;
                choice = &poker->m_Choice;
            } else {
                auto* blackjack = static_cast<CBlackjackGame*>(game);
                state = blackjack->m_nState;
                choice = &blackjack->m_choice;
            }
            if (state == run.messageState) {
                return play.DecideKey();
            }
            if (state != run.menuState || !MenuReady(*choice)) {
                return 0;
            }
            if (run.begun) {
                run.refused = true;
            } else if (run.line == 0) {
                CaptureAs("play_poker.png");
            }
            const int want = run.begun ? run.quitLine : 0;
            if (choice->GetCursorIndex() != want) {
                return play.Way(2);
            }
            run.quit = run.begun;
            run.begun = true;
            return play.DecideKey();
        };
        return play.TapUntil(
            keys,
            [&] {
                return run.begun && RunningMiniGame() == nullptr &&
                       m_g->m_SaveData.m_SceneThread.m_bActive == ScriptThread::kStateIdle;
            },
            600, "the card game did not give the field back");
    }
};

// Poker and blackjack with no medals: Begin refuses with its message, the
// game's menu comes back and Quit leaves the game.
TEST_F(PlayCardGames, EachCardGameWithNoMedalsRefusesAndLetsThePlayerOut)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    // The host's medal gift taken before: the games meet a player with none.
    m_g->m_SaveData.SetFlag(sample_scene::kMedalGiftFlag);
    ASSERT_EQ(m_g->m_SaveData.m_Medals, 0);
    CardGameRun runs[] = {
        {.line = 0, .menuState = 15, .quitLine = 3, .messageState = 13},
        {.line = 1, .menuState = 13, .quitLine = 2, .messageState = 10},
    };
    for (CardGameRun& run : runs) {
        const bool back = Play(play, run);
        const char* name = run.line == 0 ? "poker" : "blackjack";
        EXPECT_LT(run.frames, kStuckFrames) << name << " locked the player in";
        EXPECT_TRUE(run.refused) << name << "'s menu came back after the refusal";
        EXPECT_TRUE(run.quit) << name << "'s Quit was chosen";
        ASSERT_TRUE(back) << name << ": " << play.m_failure << LogTail();
        EXPECT_EQ(m_g->m_SaveData.m_Medals, 0);
        Frames(30);
    }
}

// Leave on the table's menu: the menu goes away and the field is the
// player's again.
TEST_F(PlayCardGames, LeaveClosesTheTablesMenu)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    m_g->m_SaveData.SetFlag(sample_scene::kMedalGiftFlag);
    const int table = sample_scene::GameTableChr(0);
    ASSERT_TRUE(play.StartTalk(table, sample_scene::kGameTableX, sample_scene::kGameTableY))
        << play.m_failure << LogTail();
    constexpr int kLeaveLine = 4;
    CYr6Menu& menu = m_g->m_aScriptMenu[m_g->m_nScriptMenu % CGlobal::kScriptMenus];
    bool chosen = false;
    const auto keys = [&]() -> int {
        if (chosen || m_g->IsWindowListed(&menu) == 0 || !MenuReady(menu)) {
            return 0;
        }
        if (menu.GetCursorIndex() != kLeaveLine) {
            return play.Way(2);
        }
        chosen = true;
        return play.DecideKey();
    };
    const bool back = play.TapUntil(
        keys,
        [&] {
            return chosen && m_g->m_SaveData.m_SceneThread.m_bActive == ScriptThread::kStateIdle;
        },
        600, "the talk did not end after Leave");
    ASSERT_TRUE(back) << play.m_failure << LogTail();
    Frames(30);
    EXPECT_EQ(m_g->IsWindowListed(&menu), 0) << "the table's menu stays on the field";
}

// The host's greeting on the first talk stands until the player reads it,
// and only then come the medals; while the table's menu stands, its cursor
// keys move the cursor and leave the party where it is.
TEST_F(PlayCardGames, TheHostsGreetingWaitsForAKeyAndItsMenuHoldsTheParty)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_EQ(m_g->m_SaveData.m_Medals, 0);
    const int table = sample_scene::GameTableChr(0);
    ASSERT_TRUE(play.StartTalk(table, sample_scene::kGameTableX, sample_scene::kGameTableY))
        << play.m_failure << LogTail();
    // Three seconds without a key: the greeting is still there to read.
    Frames(90);
    EXPECT_NE(m_g->IsWindowListed(&m_g->m_MainMessage), 0) << "the greeting stands";
    EXPECT_TRUE(play.MessageWaits());
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 0) << "given once the greeting is read";

    CYr6Menu& menu = m_g->m_aScriptMenu[m_g->m_nScriptMenu % CGlobal::kScriptMenus];
    ASSERT_TRUE(play.TapUntil([&] { return play.MessageWaits() ? play.DecideKey() : 0; },
                              [&] { return m_g->IsWindowListed(&menu) != 0 && MenuReady(menu); },
                              300, "the table's menu did not come after the greeting"))
        << LogTail();
    EXPECT_EQ(m_g->m_SaveData.m_Medals, sample_scene::kMedalGift);
    // Beside the table, the fishing pond by the wall stands out.
    EXPECT_GT(CountNear(CaptureAs("play_host_menu.png"), 0, 0, 480, 272,
                        sample_landmarks::kWaterRgb, 2),
              4 * 300)
        << "the fishing pond";

    // Down to Leave, line by line.
    const float x = Leader().m_afPos[0];
    const float y = Leader().m_afPos[1];
    constexpr int kLeaveLine = 4;
    bool chosen = false;
    const auto keys = [&]() -> int {
        if (chosen || !MenuReady(menu)) {
            return 0;
        }
        if (menu.GetCursorIndex() != kLeaveLine) {
            return play.Way(2);
        }
        chosen = true;
        return play.DecideKey();
    };
    ASSERT_TRUE(play.TapUntil(
        keys,
        [&] {
            return chosen && m_g->m_SaveData.m_SceneThread.m_bActive == ScriptThread::kStateIdle;
        },
        600, "the talk did not end after Leave"))
        << LogTail();
    EXPECT_NEAR(Leader().m_afPos[0], x, 1e-3f) << "the cursor keys walked the party";
    EXPECT_NEAR(Leader().m_afPos[1], y, 1e-3f) << "the cursor keys walked the party";
}

} // namespace
