#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "support/panel_mark_ink.h"
#include "support/sample_battle.h"
#include "system/cyr6calc.h"

using namespace battle_turn;

namespace {

constexpr uint8_t kPopupDamage = 0;
constexpr uint32_t kDamageRgb = 0xFF4400;

// Whether each channel of a captured pixel is within `steps` of `rgb`'s.
bool Within565(uint16_t pixel, uint32_t rgb, int steps)
{
    const uint16_t want = gl_capture::Packed565(rgb);
    const int channels[3][2] = {{pixel >> 11, want >> 11},
                                {(pixel >> 5) & 0x3F, (want >> 5) & 0x3F},
                                {pixel & 0x1F, want & 0x1F}};
    for (const auto& c : channels) {
        if (std::abs(c[0] - c[1]) > steps) {
            return false;
        }
    }
    return true;
}

// Plays the party of the running sample battle from the window's
// end-of-frame hook, as a player at the keyboard would: each party turn
// takes the next command of `plan` by turning the command ring (Up steps
// back one command) to it and pressing Decide, Decide on the first line of a
// list it opens, and Decide again on the target under the cursor; Decide
// also turns the tutorial pages a battle shows once (retreat, counter). It
// records the steps of the first commanded turn, what each party turn
// chose, each hit's damage number over its target (the screen captured
// while the first one shows in full) and the retreat prompt; once the
// prompt has shown (or after kMostFrames) it decides the battle as won.
struct CommandWatch {
    static constexpr int kMostFrames = 3000;
    struct Choice {
        int32_t actor;
        int32_t turn;
        uint16_t kind;        // 0 attack, 1 move toward the target
        uint16_t target;      // its main target
        int32_t cursorTarget; // the target cursor's actor at the decision
        uint32_t targetHp;    // its main target's HP as its action starts
        uint16_t actId;
    };
    // A damage number as it appears over its actor.
    struct Number {
        int32_t actor;  // the acting actor then
        uint16_t actId; // its action then
        int32_t turn;
        uint16_t target;
        int32_t value;
        int64_t hpBefore; // the target's HP on the frame before
        int64_t hpAfter;
    };
    CommandWatch(CGlobal& g, FakeInputSource& input, std::vector<int16_t> plan, int decide,
                 int turn)
        : g(g), input(input), plan(std::move(plan)), decide(decide), turn(turn)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<CommandWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<CommandWatch*>(w)->After(); }, this);
    }
    void Before() { g.CheckFrameBeforePresent(); }
    void After()
    {
        g.CheckFrameAfterPresent();
        CBattle* battle = g.m_pBattle;
        if (battle == nullptr || decided) {
            return;
        }
        endKind = battle->m_byEndKind;
        if (++frames >= kMostFrames) {
            g.m_Window.m_quit = 1;
            return;
        }
        if (battle->m_nTopPhase == 4) {
            if (sureHits) {
                // Forced: the enemies evade nothing, so every strike lands.
                for (int n = 8; n < 16; ++n) {
                    battle->m_aChrWork[n].m_Status.m_nAGL = 0;
                    battle->m_aChrWork[n].m_Status.m_nMod2 = 0;
                }
            }
            WatchNumbers(*battle);
            Play(*battle);
        }
    }
    void WatchNumbers(CBattle& battle)
    {
        for (int i = 0; i < CBattle::kPopups; ++i) {
            const CBtPopup& popup = battle.m_aPopup[i];
            const bool running = popup.IsRunning() && popup.m_byKind == kPopupDamage;
            if (running && !numberSeen[i]) {
                for (uint16_t n = 0; n < CBattle::kActors; ++n) {
                    const BtChrWork& work = battle.m_aChrWork[n];
                    if (work.m_pBody == nullptr || work.m_pBody != popup.m_pBody) {
                        continue;
                    }
                    const int32_t actor = battle.m_nCurrentActor;
                    const bool acting = actor >= 0 && actor < CBattle::kActors;
                    numbers.push_back({actor,
                                       acting ? battle.m_aChrWork[actor].m_wActId : uint16_t{0},
                                       battle.m_nTurnCount, n, popup.m_nValue, hp[n],
                                       static_cast<int64_t>(work.m_Status.m_dwHP)});
                    break;
                }
            }
            numberSeen[i] = running;
            if (running && frame.empty() && popup.m_fDelay <= 0.0f &&
                (popup.m_dwColor >> 24) == 0xFF && popup.m_fScale == 1.0f) {
                // The number shows in full: where the popup draws it.
                CVector point(popup.m_afPos[0], popup.m_afPos[1], popup.m_afPos[2], 1.0f);
                SwapYZ(point);
                CVector screen;
                CYr6Calc::ProjectToScreen(point, screen, nullptr);
                numberAt[0] = screen.x * g.m_Window.m_invScaleX + popup.m_fOffsetX;
                numberAt[1] = screen.y * g.m_Window.m_invScaleY + popup.m_fOffsetY;
                numberValue = popup.m_nValue;
                frame = gl_capture::Capture(g.m_Window);
                gl_capture::WritePng(frame,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/battle_damage.png");
            }
        }
        for (int n = 0; n < CBattle::kActors; ++n) {
            hp[n] = battle.m_aChrWork[n].m_Status.m_dwHP;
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
    void Play(CBattle& battle)
    {
        const int32_t step = battle.m_nStep;
        if (step == kStepTutorial) {
            // A battle explains its first retreat or counter once in a
            // tutorial page: Decide turns it.
            Tap(decide);
            return;
        }
        const int32_t actor = battle.m_nCurrentActor;
        const bool party = actor >= 0 && actor < 4;
        if (party && next >= plan.size() && step == kStepCommand && !plan.empty() &&
            plan.back() != CBattleMainMenu::kRetreat) {
            // Every command of the plan is taken: the battle is decided as
            // won, from the finish's first sub-step.
            battle.m_byEndKind = 0;
            battle.m_nTopPhase = 11;
            battle.m_nSubStep = 0;
            decided = true;
            return;
        }
        if (!party || next >= plan.size()) {
            if (pressed) {
                Tap(0);
            }
            return;
        }
        const bool recording = !firstSteps.empty() || step == kStepActivate;
        if (next == 0 && recording && (firstSteps.empty() || firstSteps.back() != step)) {
            firstSteps.push_back(step);
        }
        if (step == kStepTarget) {
            cursorTarget = battle.m_anTarget[0];
        }
        if (step == kStepCommand) {
            const bool there = battle.m_MainMenu.GetCursor() == plan[next];
            Tap(there ? decide : turn);
        } else if (step == kStepSelection || step == kStepTarget || step == kStepList) {
            Tap(decide);
        } else if (step == kStepRetreat && battle.m_nSubStep == 1 && prompt.empty()) {
            prompt = battle.m_szPrompt;
            rate = battle.GetRetreatRate();
            retreatTurn = battle.m_nTurnCount;
            battle.m_byEndKind = 0;
            battle.m_nTopPhase = 11; // the finish, from its first sub-step
            battle.m_nSubStep = 0;
            decided = true;
        } else if (step == kStepWaitAction && battle.m_nTurnCount != choiceTurn) {
            choiceTurn = battle.m_nTurnCount;
            const BtChrWork& work = battle.m_aChrWork[actor];
            const uint32_t hp = work.m_wMainTarget < CBattle::kActors
                                    ? battle.m_aChrWork[work.m_wMainTarget].m_Status.m_dwHP
                                    : 0;
            choices.push_back({actor, battle.m_nTurnCount, work.m_wActKind, work.m_wMainTarget,
                               cursorTarget, hp, work.m_wActId});
            const bool walked = plan[next] == CBattleMainMenu::kAttack && work.m_wActKind != 0;
            if (!(untilStrike && walked)) {
                ++next;
            }
        } else if (pressed) {
            Tap(0);
        }
    }
    CGlobal& g;
    FakeInputSource& input;
    std::vector<int16_t> plan;
    int decide;
    int turn;
    // An Attack of the plan is taken again while it only walks toward its
    // target.
    bool untilStrike = false;
    // The enemies cannot evade a strike.
    bool sureHits = false;
    bool pressed = false;
    size_t next = 0;
    int frames = 0;
    int32_t cursorTarget = -1;
    int32_t choiceTurn = -1;
    std::vector<int32_t> firstSteps;
    std::vector<Choice> choices;
    std::string prompt;
    int32_t rate = -1;
    int32_t retreatTurn = -1;
    bool decided = false;
    int32_t endKind = -1; // the battle's end kind on its last frame
    std::vector<Number> numbers;
    bool numberSeen[CBattle::kPopups] = {};
    int64_t hp[CBattle::kActors] = {};
    std::vector<uint16_t> frame;
    float numberAt[2] = {};
    int32_t numberValue = -1;
};

// A new game walked into the sample battle, on the play command's data and
// on the sample-data tool's output.
using GlBattleCommands = GlPlayOrToolDataTest;

TEST_P(GlBattleCommands, TheKeyboardAttacksAnEnemyThenAsksToRetreat)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    CommandWatch watch(*m_g, m_input, {CBattleMainMenu::kAttack, CBattleMainMenu::kRetreat}, decide,
                       up);
    const std::string log = RunBattle();
    ASSERT_TRUE(watch.decided) << log.substr(0, 4000);

    // The first party turn: its activation (30) asks for a command, the
    // ring (12) takes Attack, the selection (13) hands over to the target
    // step (14), and Decide there starts the action (10).
    const std::vector<int32_t> path = {kStepActivate, kStepCommand, kStepSelection, kStepTarget,
                                       kStepWaitAction};
    EXPECT_EQ(watch.firstSteps, path);
    ASSERT_GE(watch.choices.size(), 1u);
    const CommandWatch::Choice& attack = watch.choices[0];
    EXPECT_GE(attack.cursorTarget, 8) << "the cursor starts on an enemy";
    EXPECT_EQ(attack.target, attack.cursorTarget) << "the enemy under the cursor is the target";
    EXPECT_LE(attack.kind, 1) << "an attack, or a move toward the enemy when out of reach";

    // The AT bar moves on to later turns; a later party turn takes Retreat:
    // with the sample enemies able, the long prompt with the sample
    // battle's rate.
    ASSERT_EQ(watch.choices.size(), 1u) << "the retreat turn makes no choice";
    EXPECT_GT(watch.retreatTurn, attack.turn);
    EXPECT_GT(watch.rate, 0);
    EXPECT_LT(watch.rate, 100);
    EXPECT_EQ(watch.prompt,
              "#5CAttempt Retreat?\nRetreat Success Rate: #1C" + std::to_string(watch.rate) + "%");
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
}

// The sample party attacks until both slimes fall: an attack out of reach
// first walks toward its target, one within reach strikes it, and the
// battle ends in a victory and goes back to the field.
TEST_P(GlBattleCommands, TheKeyboardAttacksFellBothSlimes)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    CommandWatch watch(*m_g, m_input, std::vector<int16_t>(40, CBattleMainMenu::kAttack), decide,
                       up);
    const std::string log = RunBattle();
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << log.substr(0, 4000);
    EXPECT_EQ(watch.endKind, 0) << "a victory";

    // A strike may miss and none heals.
    for (size_t i = 0; i + 1 < watch.choices.size(); ++i) {
        const CommandWatch::Choice& c = watch.choices[i];
        const CommandWatch::Choice& next = watch.choices[i + 1];
        if (next.target == c.target) {
            EXPECT_LE(next.targetHp, c.targetHp);
        }
    }
    // A strike that lands lowers the slime's HP by the figure over it (no
    // more than the HP left); a strike often fells a slime at once, so the
    // numbers, not the HP at the next turn, show it. Each slime fell to at
    // least one of them.
    std::set<uint16_t> hurt;
    for (const CommandWatch::Number& n : watch.numbers) {
        if (n.actor < 0 || n.actor >= 4 || n.target < 8) {
            continue; // a slime's tackle
        }
        EXPECT_EQ(n.hpBefore - n.hpAfter, std::min<int64_t>(n.value, n.hpBefore));
        if (n.value > 0) {
            hurt.insert(n.target);
        }
    }
    EXPECT_EQ(hurt.size(), 2u);
    const std::set<uint16_t> targets = [&] {
        std::set<uint16_t> t;
        for (const CommandWatch::Choice& c : watch.choices) {
            t.insert(c.target);
        }
        return t;
    }();
    EXPECT_EQ(targets.size(), 2u) << "one slime, then the other";
}

// Attack until a strike, then Arts: the attack lowers the enemy's HP by the figure the
// damage number over it shows, the AT bar moves on, and the art chosen from
// the arts list ("Spark") is cast and strikes once its cast time has passed.
TEST_P(GlBattleCommands, TheKeyboardAttacksThenCastsTheArt)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    CommandWatch watch(*m_g, m_input, {CBattleMainMenu::kAttack, CBattleMainMenu::kArts}, decide,
                       up);
    watch.untilStrike = true;
    watch.sureHits = true;
    const std::string log = RunBattle();
    ASSERT_TRUE(watch.decided) << log.substr(0, 4000);
    ASSERT_GE(watch.choices.size(), 2u);

    // The attacks out of reach walk up to the enemy; the first within reach
    // strikes the enemy under the cursor: its HP falls by the figure of the
    // number that shows over it.
    const size_t strike = watch.choices.size() - 2;
    for (size_t i = 0; i < strike; ++i) {
        EXPECT_EQ(watch.choices[i].kind, 1) << "a move toward the enemy";
    }
    const CommandWatch::Choice& attack = watch.choices[strike];
    EXPECT_EQ(attack.kind, 0) << "the enemy is within reach";
    const auto hit = std::find_if(watch.numbers.begin(), watch.numbers.end(), [&](const auto& n) {
        return n.actor == attack.actor && n.turn == attack.turn;
    });
    ASSERT_NE(hit, watch.numbers.end()) << log.substr(0, 4000);
    EXPECT_EQ(hit->target, attack.target);
    EXPECT_GT(hit->value, 0);
    EXPECT_EQ(hit->hpBefore - hit->hpAfter, std::min<int64_t>(hit->value, hit->hpBefore));

    // The first number in full shows its digits, tinted, over its actor.
    ASSERT_FALSE(watch.frame.empty());
    const int x = static_cast<int>(watch.numberAt[0]);
    const int y = static_cast<int>(watch.numberAt[1]);
    const gl_capture::Lit digits =
        gl_capture::PixelsWhere(2 * (x - 48), 2 * (y - 48), 2 * (x + 48), 2 * (y + 24),
                                [&](size_t i) { return Within565(watch.frame[i], kDamageRgb, 3); });
    const int32_t figures = static_cast<int32_t>(std::to_string(watch.numberValue).size());
    EXPECT_GT(digits.count, figures * 60) << watch.numberValue;
    // The panels carry their S-Break marks: member 0's lit, as its S-craft
    // is set, the others' unlit; no ring label shows in them.
    for (int n = 0; n < 4; ++n) {
        const MarkInk mark = PanelMarkInk(watch.frame, gl_capture::kSide, 2, n);
        EXPECT_TRUE(ShowsMark(mark, n == 0)) << "mark " << n << ": " << mark;
    }

    // The AT bar moves on: the next party turn comes on a later turn.
    const CommandWatch::Choice& art = watch.choices.back();
    EXPECT_GT(art.turn, attack.turn);
    EXPECT_EQ(art.kind, 2) << "an art";
    EXPECT_EQ(art.actId, sample_battle::kMemberArt);

    // "Spark" strikes on a later turn than the one that began its cast.
    const auto spark = std::find_if(watch.numbers.begin(), watch.numbers.end(), [&](const auto& n) {
        return n.actor == art.actor && n.actId == sample_battle::kMemberArt;
    });
    ASSERT_NE(spark, watch.numbers.end()) << log.substr(0, 4000);
    EXPECT_GT(spark->turn, art.turn) << "the cast takes its time";
    EXPECT_EQ(spark->target, art.target);
    EXPECT_GT(spark->value, 0);
    EXPECT_EQ(spark->hpBefore - spark->hpAfter, std::min<int64_t>(spark->value, spark->hpBefore))
        << "no more than the HP left";
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleCommands, testing::Bool(), PlayOrToolDataName);

} // namespace
