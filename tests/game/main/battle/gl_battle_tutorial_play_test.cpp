#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/battle/cbtlwindow.h"
#include "game/main/battle/chintportrait.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "support/sample_notebook.h"
#include "support/sample_scene.h"

using namespace battle_turn;

namespace {

constexpr uint16_t kPageAtBar = 0x1;
constexpr uint16_t kPageAttack = 0x2;
constexpr int32_t kAtBarKeyWait = 2;   // the AT-bar page's sub-step that waits for a press
constexpr uint32_t kDetailsBit = 0x10; // the pad bit that holds the target's information open
// The AT-bar page's hint: a 20 x 190 frame at (7, 6), 3 pixels thick, spans
// x 4-30 and y 3-199 of the screen in the small phase of its pulse.
constexpr int32_t kHintLeft = 4;
constexpr int32_t kHintRight = 30;
constexpr int32_t kHintTop = 3;
constexpr int32_t kHintBottom = 199;

// Plays the tutorial battle from the window's end-of-frame hook as a player
// at the keyboard would: Decide turns every tutorial page (on the AT-bar
// page once its frame has been captured in its small phase), the command
// ring takes Attack and Decide hands it to the target step, where the attack
// page opens once the ring has slid out; after it, the details button is
// held and the enemy window it opens is captured. The battle is then decided
// as won.
struct TutorialWatch {
    static constexpr int kMostFrames = 3000;
    static constexpr int kMostHintFrames = 90;
    static constexpr int kDetailsFrames = 20;
    static constexpr int kRestFrames = 5;
    static constexpr size_t kMostTrace = 4000;
    TutorialWatch(CGlobal& g, FakeInputSource& input, int decide, int turn, int details)
        : g(g), input(input), decide(decide), turn(turn), details(details)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<TutorialWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<TutorialWatch*>(w)->After(); }, this);
    }
    void Before() { g.CheckFrameBeforePresent(); }
    void After()
    {
        g.CheckFrameAfterPresent();
        CBattle* battle = g.m_pBattle;
        if (battle == nullptr || decided) {
            return;
        }
        if (++frames >= kMostFrames) {
            g.m_Window.m_quit = 1;
            return;
        }
        Trace(*battle);
        if (battle->m_nTopPhase == 4) {
            Play(*battle);
        }
    }
    // The phases, steps, sub-steps and pages the battle went through, for a
    // failure's message.
    void Trace(const CBattle& battle)
    {
        char now[64];
        std::snprintf(now, sizeof(now), "%d/%d/%d/%x ", battle.m_nTopPhase, battle.m_nStep,
                      battle.m_nSubStep, battle.m_wTutorialPage);
        if (now != last && trace.size() < kMostTrace) {
            trace += now;
            last = now;
        }
    }
    void Tap(int key)
    {
        if (pressed) {
            input.ReleaseAll();
            pressed = false;
            return;
        }
        input.PressVirtualKey(key);
        pressed = true;
    }
    // The hint frame's pixels at the left of a capture: its colour exactly,
    // which it has only while its pulse adds nothing.
    static gl_capture::Lit HintFrame(const std::vector<uint16_t>& frame)
    {
        return gl_capture::PixelsWhere(
            0, 0, 2 * (kHintRight + 8), gl_capture::kHeight,
            [&](size_t i) { return NearColour(frame[i], CHintPortrait::kFrameColour & 0xFFFFFF); });
    }
    // A page is turned by a press once it has rested on a sub-step, the AT-bar
    // page's wait only after its frame has been captured in the small phase.
    void Page(CBattle& battle)
    {
        const int32_t at = battle.m_wTutorialPage << 8 | battle.m_nSubStep;
        if (at != pageAt) {
            pageAt = at;
            still = 0;
        }
        if (pressed) {
            input.ReleaseAll();
            pressed = false;
            return;
        }
        if (battle.m_wTutorialPage == kPageAtBar && battle.m_nSubStep == kAtBarKeyWait &&
            hintFrame.empty()) {
            reportOpen = reportOpen || g.IsReportOpen() != 0;
            hintListed = hintListed || g.IsWindowListed(&battle.m_aHint[0]) != 0;
            std::vector<uint16_t> now = gl_capture::Capture(g.m_Window);
            ++hintFrames;
            const gl_capture::Lit lit = HintFrame(now);
            if (lit.count > 400 || hintFrames >= kMostHintFrames) {
                hintFrame = std::move(now);
                gl_capture::WritePng(hintFrame,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/battle_tutorial.png");
            }
            return;
        }
        if (++still >= kRestFrames) {
            input.PressVirtualKey(decide);
            pressed = true;
            still = 0;
        }
    }
    void Play(CBattle& battle)
    {
        const int32_t step = battle.m_nStep;
        if (step == kStepTutorial) {
            pages |= battle.m_wTutorialPage;
            Page(battle);
            return;
        }
        const int32_t actor = battle.m_nCurrentActor;
        if (actor < 0 || actor >= 4) {
            if (pressed) {
                Tap(0);
            }
            return;
        }
        if (step == kStepCommand) {
            Tap(battle.m_MainMenu.GetCursor() == CBattleMainMenu::kAttack ? decide : turn);
        } else if (step == kStepSelection) {
            Tap(decide);
        } else if (step == kStepTarget && (pages & kPageAttack) != 0) {
            Details(battle);
        } else if (pressed) {
            Tap(0);
        }
    }
    void Details(CBattle& battle)
    {
        if (held == 0) {
            input.ReleaseAll();
            input.PressVirtualKey(details);
            pressed = true;
        }
        if (++held < kDetailsFrames) {
            return;
        }
        const CBtlWindow& window = battle.m_BtlWindow;
        windowListed = g.IsWindowListed(&window) != 0;
        knowledge = window.m_dwKnowledge;
        shown = window.m_nShown;
        if (shown >= 0 && shown < CBattle::kActors) {
            shownId = battle.m_aChrWork[shown].m_dwDataId;
            shownLevel = battle.m_aChrWork[shown].m_Status.m_wLevel;
            shownMaxHp = battle.m_aChrWork[shown].m_Status.m_dwMaxHP;
        }
        if (window.m_ != nullptr) {
            windowX = window.m_->m_nX;
            windowY = window.m_->m_nY;
        }
        windowFrame = gl_capture::Capture(g.m_Window);
        gl_capture::WritePng(windowFrame,
                             std::string(VARNEL_TEST_LOG_DIR) + "/battle_enemy_window.png");
        input.ReleaseAll();
        // What the test shows has been seen: the battle is decided as won
        // from the finish's first sub-step.
        battle.m_byEndKind = 0;
        battle.m_nTopPhase = 11;
        battle.m_nSubStep = 0;
        decided = true;
    }

    CGlobal& g;
    FakeInputSource& input;
    int decide;
    int turn;
    int details;
    bool pressed = false;
    int frames = 0;
    uint16_t pages = 0;
    int32_t pageAt = -1;
    int still = 0;
    bool reportOpen = false;
    bool hintListed = false;
    int hintFrames = 0;
    std::vector<uint16_t> hintFrame;
    int held = 0;
    bool windowListed = false;
    uint32_t knowledge = 0;
    int32_t shown = -1;
    uint32_t shownId = 0;
    uint16_t shownLevel = 0;
    uint32_t shownMaxHp = 0;
    int32_t windowX = 0;
    int32_t windowY = 0;
    std::vector<uint16_t> windowFrame;
    bool decided = false;
    std::string trace;
    std::string last;
};

// A new game walked into the tutorial monster with the sample save's
// record of the slime, on the play command's data and on the sample-data
// tool's output.
using GlBattleTutorialPlay = GlPlayOrToolDataTest;

TEST_P(GlBattleTutorialPlay, TheAtBarPageFramesTheBarAndTheDetailsShowTheRecordedSlime)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    const int details = Key(kDetailsBit);
    WalkIntoTheTutorialMonster(&sample_notebook::RecordSampleMonster);
    const ChrWork& leader = m_g->m_SaveData.m_ChrWork[0];
    ASSERT_NE(m_g->m_pBattle, nullptr)
        << "leader at " << leader.m_afPos[0] << ", " << leader.m_afPos[1] << "\n"
        << m_log.substr(m_log.size() > 4000 ? m_log.size() - 4000 : 0);
    ASSERT_EQ(m_g->m_pBattle->m_nTutorialKind, sample_scene::kTutorialKind);
    TutorialWatch watch(*m_g, m_input, decide, up, details);
    const std::string log = RunBattle();
    ASSERT_TRUE(watch.decided) << "phase/step/sub-step/page: " << watch.trace;

    // The first turn opened the AT-bar page: its text in the report and its
    // blue frame around the bar; Decide turned it, and the attack page
    // followed at the target step.
    EXPECT_TRUE(watch.reportOpen);
    EXPECT_TRUE(watch.hintListed);
    ASSERT_FALSE(watch.hintFrame.empty());
    EXPECT_LT(watch.hintFrames, TutorialWatch::kMostHintFrames) << "the frame's small phase showed";
    const gl_capture::Lit lit = TutorialWatch::HintFrame(watch.hintFrame);
    EXPECT_NEAR(lit.x0, 2 * kHintLeft, 2);
    EXPECT_NEAR(lit.x1, 2 * kHintRight - 1, 2);
    EXPECT_NEAR(lit.y0, 2 * kHintTop, 2);
    EXPECT_NEAR(lit.y1, 2 * kHintBottom - 1, 2);
    EXPECT_EQ(watch.pages & (kPageAtBar | kPageAttack), kPageAtBar | kPageAttack);
    EXPECT_EQ(m_g->m_SaveData.m_TutorialSteps & (kPageAtBar | kPageAttack),
              kPageAtBar | kPageAttack)
        << "both pages are shown for the rest of the game";

    // The details button opened the enemy window on the slime with what the
    // notebook holds of it: HP, level and experience, no more.
    EXPECT_TRUE(watch.windowListed);
    EXPECT_GE(watch.shown, 8) << "an enemy";
    EXPECT_EQ(watch.shownId, sample_scene::kTutorialEnemyId);
    EXPECT_EQ(watch.knowledge &
                  (CBtlWindow::kShowHp | CBtlWindow::kShowLevel | CBtlWindow::kShowExp),
              CBtlWindow::kShowHp | CBtlWindow::kShowLevel | CBtlWindow::kShowExp);
    EXPECT_EQ(watch.knowledge & (CBtlWindow::kShowText | CBtlWindow::kShowResist), 0u);
    EXPECT_EQ(watch.shownLevel, sample_notebook::kSlimeLevel);
    EXPECT_EQ(watch.shownMaxHp, sample_notebook::kSlimeMaxHp);
    ASSERT_FALSE(watch.windowFrame.empty());
    // Its name, captions and the known level, HP and experience show in
    // the top left panel as light letters and digits.
    const auto light = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return gl_capture::PixelsWhere(2 * (watch.windowX + x0), 2 * (watch.windowY + y0),
                                       2 * (watch.windowX + x1), 2 * (watch.windowY + y1),
                                       [&](size_t i) {
                                           const uint16_t p = watch.windowFrame[i];
                                           return (p >> 11) > 20 && ((p >> 5) & 0x3F) > 40 &&
                                                  (p & 0x1F) > 16;
                                       })
            .count;
    };
    EXPECT_GT(light(16, 14, 60, 32), 40) << "the name";
    EXPECT_GT(light(56, 26, 90, 66), 20) << "the captions";
    EXPECT_GT(light(96, 24, 148, 66), 60) << "the numbers";
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleTutorialPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
