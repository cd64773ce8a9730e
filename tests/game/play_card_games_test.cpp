#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/main/minigame/cblackjackgame.h"
#include "game/main/minigame/cpokergame.h"
#include "game/main/minigame/croulettegame.h"
#include "game/main/minigame/cslotgame.h"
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

// The table's games by their line on its menu, with the line of Quit on
// the game's own menu and the state in which that menu takes a key.
struct TableGame {
    const char* name;
    int quitLine;
    int menuState;
};
constexpr TableGame kTableGames[] = {
    {"poker", 3, 15}, {"blackjack", 2, 13}, {"slots", 2, 0}, {"roulette", 2, 1}};

// The running game's state and its main menu, by its line on the table's
// menu.
std::pair<int, CYr6Menu*> GameMenu(int line, void* game)
{
    switch (line) {
    case 0:
        return {static_cast<CPokerGame*>(game)->m_nState,
                &static_cast<CPokerGame*>(game)->m_Choice};
    case 1: {
        auto* blackjack = static_cast<CBlackjackGame*>(game);
        return {blackjack->m_nState, &blackjack->m_choice};
    }
    case 2:
        return {static_cast<CSlotGame*>(game)->m_nState, &static_cast<CSlotGame*>(game)->m_menu};
    default: {
        // Roulette's menu takes a key once its message stands beside it.
        auto* roulette = static_cast<CRouletteGame*>(game);
        const bool ready = (roulette->m_MsgWnd.GetWorkFlags() & kWorkOpen) != 0;
        return {ready ? roulette->m_nState : -1, &roulette->m_Menu};
    }
    }
}

// The README's table from a new game: the host's first talk greets the
// party and, once read, hands over the 500 medals; then every game on its
// menu begins with its own menu and Quit leaves it for the field, the
// medals kept.
TEST_F(PlayCardGames, TheHostsMedalsThenEachTableGameBeginsAndIsLeft)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    const int table = sample_scene::GameTableChr(0);
    const int32_t& medals = m_g->m_SaveData.m_Medals;
    for (int line = 0; line < static_cast<int>(std::size(kTableGames)); ++line) {
        const TableGame& game = kTableGames[line];
        ASSERT_TRUE(play.StartTalk(table, sample_scene::kGameTableX, sample_scene::kGameTableY))
            << game.name << ": " << play.m_failure << LogTail();
        play.m_messages.clear();
        bool begun = false;
        bool quit = false;
        int frames = 0;
        const auto keys = [&]() -> int {
            void* running = RunningMiniGame();
            if (running == nullptr) {
                if (begun) {
                    return 0;
                }
                if (const int key = play.MessageKey(); key != 0) {
                    return key;
                }
                CYr6Menu& menu = m_g->m_aScriptMenu[m_g->m_nScriptMenu % CGlobal::kScriptMenus];
                if (m_g->IsWindowListed(&menu) == 0 || !MenuReady(menu)) {
                    return 0;
                }
                return menu.GetCursorIndex() == line ? play.DecideKey() : play.Way(2);
            }
            begun = true;
            if (++frames > kStuckFrames) {
                m_g->m_Window.m_quit = 1;
                return 0;
            }
            // After Quit, Decide reads the game's farewell until it ends.
            if (quit) {
                return play.DecideKey();
            }
            const auto [state, menu] = GameMenu(line, running);
            if (state != game.menuState || !MenuReady(*menu)) {
                return 0;
            }
            if (menu->GetCursorIndex() != game.quitLine) {
                return play.Way(2);
            }
            quit = true;
            return play.DecideKey();
        };
        ASSERT_TRUE(play.TapUntil(
            keys,
            [&] {
                return begun && RunningMiniGame() == nullptr &&
                       m_g->m_SaveData.m_SceneThread.m_bActive == ScriptThread::kStateIdle;
            },
            kStuckFrames, "the game did not give the field back"))
            << game.name << ": " << play.m_failure << LogTail();
        EXPECT_TRUE(quit) << game.name << "'s Quit was chosen";
        if (line == 0) {
            ASSERT_EQ(play.m_messages.size(), 1u);
            EXPECT_NE(play.m_messages[0].find(sample_scene::kHostGreeting), std::string::npos)
                << "the first talk's greeting: " << play.m_messages[0];
        } else {
            EXPECT_TRUE(play.m_messages.empty()) << game.name << ": greeted once";
        }
        EXPECT_EQ(medals, sample_scene::kMedalGift) << game.name << " kept the host's medals";
        // The table's fade back in comes to rest: until it does, the field
        // takes no button.
        Frames(30);
        EXPECT_EQ(m_g->m_Capture.m_nMode, CScreenCapture::kIdle)
            << game.name << ": the screen's fade never ended";
    }
}

} // namespace
