#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle_play_watch.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/battle/game_over.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "support/shown_text.h"

using namespace battle_turn;

namespace {

constexpr int kMostFrames = 3000;
// The party's AT counters once put at 1 HP: behind the slimes, whose
// tackles then come one after the other.
constexpr int32_t kLateAT = 9999;
constexpr const char* kTitleChoice = "Return to Title Screen";

// Plays the sample battle to a defeat from the window's end-of-frame hooks:
// at the party's first command ring the party is put at 1 HP and at the
// end of the AT bar (forced, so that the slimes act next and the party's
// attacks cannot win the battle first); every party turn then takes Attack from the ring with the
// keyboard until the slimes' tackles have felled the party. At the game
// over it dismisses the message, notes the banner and the menu, moves the
// menu's cursor to `answer` and decides it. After a retry it notes the
// restarted battle at its first command ring and then decides it as won
// (forced) so that the battle hands back to the field.
struct GameOverWatch : BattlePlayWatch {
    GameOverWatch(CGlobal& g, FakeInputSource& input, const char* answer, int decide, int up,
                  int down)
        : BattlePlayWatch(g, input, kMostFrames), answer(answer), decide(decide), up(up), down(down)
    {
    }
    void Look() override
    {
        const CBattle* battle = g.m_pBattle;
        if (battle != nullptr && !looked && battle->m_nTopPhase == 11 &&
            battle->m_GameOver.m_byState == GameOver::kStateMenu &&
            battle->m_GameOver.m_fBannerLevel >= 1.0f) {
            LookAtTheBanner();
        }
    }
    void Play(CBattle& battle) override
    {
        returnTitle = battle.m_wReturnTitle;
        if (battle.m_nTopPhase == 4) {
            Fight(battle);
        } else if (battle.m_nTopPhase == 11 && retried < 0) {
            AtTheFinish(battle);
        } else if (battle.m_nTopPhase == 0 && choice >= 0 && retried < 0) {
            retried = battle.m_nTutorialKind;
        } else if (pressed) {
            Tap(0);
        }
    }
    void Fight(CBattle& battle)
    {
        const int32_t actor = battle.m_nCurrentActor;
        const bool ring = battle.m_nStep == kStepCommand && actor >= 0 && actor < 4;
        if (ring && firstHp.empty()) {
            number = battle.m_nTutorialKind;
            for (int n = 0; n < 4; ++n) {
                BtChrWork& member = battle.m_aChrWork[n];
                firstHp.push_back(member.IsEmptySlot() ? 0 : member.m_Status.m_dwHP);
                if (!member.IsEmptySlot()) {
                    member.m_Status.m_dwHP = 1;
                    member.m_nAT = kLateAT;
                    battle.m_ActTurn.SetChrAT(&member, kLateAT);
                }
            }
        }
        if (retried >= 0) {
            if (ring && retryHp.empty()) {
                for (int n = 0; n < 4; ++n) {
                    const BtChrWork& member = battle.m_aChrWork[n];
                    retryHp.push_back(member.IsEmptySlot() ? 0 : member.m_Status.m_dwHP);
                }
                battle.m_byEndKind = 0; // forced: the retried battle is left as won
                battle.m_nTopPhase = 11;
                battle.m_nSubStep = 0;
            }
            return;
        }
        const bool party = actor >= 0 && actor < 4;
        if (ring) {
            Tap(battle.m_MainMenu.GetCursor() == CBattleMainMenu::kAttack ? decide : up);
        } else if (party && (battle.m_nStep == kStepSelection || battle.m_nStep == kStepTarget)) {
            Tap(decide);
        } else if (pressed) {
            Tap(0);
        }
    }
    void AtTheFinish(CBattle& battle)
    {
        const GameOver& over = battle.m_GameOver;
        if ((over.m_wFlags & GameOver::kOpen) == 0) {
            return;
        }
        endKind = battle.m_byEndKind;
        if (over.m_byState == GameOver::kStateMessage) {
            messageShown = messageShown || over.m_nMessageShown != 0;
            const CMessageWork* work = battle.m_PopupWindow.GetWork();
            if (message.empty() && work != nullptr) {
                message = work->m_szText;
            }
            Tap(decide);
            return;
        }
        if (over.m_byState != GameOver::kStateMenu || !looked || choice >= 0) {
            if (pressed) {
                Tap(0);
            }
            return;
        }
        CYr6Menu& menu = battle.m_YesNo;
        if (menuTexts.empty()) {
            for (int i = 0; i < 4 && menu.GetItemText(i) != nullptr; ++i) {
                menuTexts.push_back(menu.GetItemText(i));
            }
            menuListed = g.IsWindowListed(&menu) != 0;
        }
        const char* under = menu.GetItemText(menu.GetCursorIndex());
        if (pressed) {
            Tap(0);
        } else if (under != nullptr && std::strcmp(under, answer) == 0) {
            Tap(decide);
            choice = menu.GetCursorIndex();
        } else {
            Tap(down);
        }
    }
    // The banner "GAME OVER" at (136, 72): the sample font's large letter
    // cells are dark under any tint, so its letters show as dark cells on
    // the darkened floor, from the banner's left edge and top. Its rows are
    // those dark across more than 100 units: the dark beyond the map's edge
    // or a body's shadow may reach into the box, but not that wide.
    void LookAtTheBanner()
    {
        const std::vector<uint16_t> frame = gl_capture::Capture(g.m_Window);
        const auto dark = [&](size_t i) {
            const uint16_t p = frame[i];
            return (p >> 11 & 0x1F) < 4 && (p >> 5 & 0x3F) < 8 && (p & 0x1F) < 4;
        };
        int32_t top = -1;
        int32_t bottom = -1;
        for (int32_t y = 2 * 60; y < 2 * 110; ++y) {
            if (gl_capture::PixelsWhere(2 * 120, y, 2 * 380, y + 1, dark).count > 2 * 100) {
                top = top < 0 ? y : top;
                bottom = y + 1;
            }
        }
        if (top >= 0) {
            banner = gl_capture::PixelsWhere(2 * 120, top, 2 * 380, bottom, dark);
        }
        looked = true;
    }

    const char* answer;
    int decide;
    int up;
    int down;
    int32_t number = -1;
    std::vector<uint32_t> firstHp;
    std::vector<uint32_t> retryHp;
    int32_t endKind = -1;
    bool messageShown = false;
    std::string message; // the text of the message window, as the game draws it
    bool looked = false;
    gl_capture::Lit banner;
    std::vector<std::string> menuTexts;
    bool menuListed = false;
    int32_t choice = -1;
    int32_t retried = -1; // the battle number of the restart, -1 none
    uint16_t returnTitle = 0;
};

// A new game walked into the sample battle, on the play command's data and
// on the sample-data tool's output.
using GlBattleGameOver = GlPlayOrToolDataTest;

TEST_P(GlBattleGameOver, ALostBattleShowsTheGameOverAndRetryRestartsIt)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    const int down = Key(kPadDown);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    GameOverWatch watch(*m_g, m_input, "Retry", decide, up, down);
    const std::string log = RunBattle();
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
    ASSERT_LT(watch.frames, kMostFrames) << log.substr(0, 4000);

    EXPECT_EQ(watch.endKind, 1) << "the party was destroyed";
    EXPECT_TRUE(watch.messageShown);
    EXPECT_EQ(shown_text::Utf8(watch.message.c_str()), "#5CThe party was destroyed\u2026");
    EXPECT_EQ(shown_text::Missing(watch.message.c_str()), "");
    ASSERT_TRUE(watch.looked) << "the banner at its full level with the menu";
    EXPECT_GT(watch.banner.count, 4000) << "nine letter cells";
    EXPECT_NEAR(watch.banner.x0, 2 * 136, 4);
    EXPECT_NEAR(watch.banner.y0, 2 * 72, 4);
    EXPECT_GT(watch.banner.Width(), 2 * 200) << "\"GAME OVER\" spans the screen's middle";
    EXPECT_TRUE(watch.menuListed);
    const std::vector<std::string> menu = {"Retry", "Lower Difficulty and Retry", kTitleChoice};
    EXPECT_EQ(watch.menuTexts, menu);
    EXPECT_EQ(watch.choice, 0);

    // The retry begins the same battle again from the snapshot taken at
    // its start: the party has its HP of then, not the 1 HP it fell with.
    EXPECT_EQ(watch.retried, watch.number);
    EXPECT_EQ(watch.retryHp, watch.firstHp);
    EXPECT_EQ(watch.returnTitle, 0);
    EXPECT_EQ(m_g->m_nScene, 2) << "back on the field";
}

TEST_P(GlBattleGameOver, TheTitleChoiceEndsTheBattleAtTheTitle)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    const int down = Key(kPadDown);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    GameOverWatch watch(*m_g, m_input, kTitleChoice, decide, up, down);
    const std::string log = RunBattle();
    ASSERT_LT(watch.frames, kMostFrames) << log.substr(0, 4000);
    // How the battle ended, for a run that never reaches the answer: the
    // end kind is -1 when no game over opened.
    EXPECT_EQ(watch.choice, 2) << "end kind " << watch.endKind << ", banner seen " << watch.looked
                               << ", frames " << watch.frames << "\n"
                               << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(watch.retried, -1);
    EXPECT_EQ(watch.returnTitle, 1) << "the return-to-title word";
    EXPECT_EQ(m_g->m_pBattle, nullptr);
    EXPECT_TRUE(FramesUntil([&] { return m_g->m_nScene == 1; })) << m_log;
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleGameOver, testing::Bool(), PlayOrToolDataName);

} // namespace
