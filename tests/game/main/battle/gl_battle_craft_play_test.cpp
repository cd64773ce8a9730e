#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cscreenoverlay.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "support/sample_combo_craft.h"

using namespace battle_turn;

namespace {

constexpr uint32_t kFlagComboCraft = 0x8000;
constexpr int32_t kComboTab = 2;
constexpr uint8_t kPopupDamage = 0;
constexpr uint32_t kNextTabBit = 0x20;
constexpr uint32_t kSkipBit = 0x200;

struct Keys {
    int decide;
    int turn;
    int nextTab;
    int skip;
};

// Plays the party of the running sample battle from the window's
// end-of-frame hook as a player at the keyboard would: the turns of the
// craft's two partners turn the command ring to Craft, step through the craft
// list's tabs to "Combine" and take the combination craft on the enemy under
// the target cursor; the other members attack. It follows the craft: with
// `skip` it presses the skip button once the stand-by shows and notes the
// black cover, its fade and the replayed hits; without, it captures the
// screen while both cut-ins hold. Then it decides the battle as won.
struct CraftWatch {
    static constexpr int kMostFrames = 3000;

    CraftWatch(CGlobal& g, FakeInputSource& input, Keys keys, bool skip)
        : g(g), input(input), keys(keys), skip(skip)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<CraftWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<CraftWatch*>(w)->After(); }, this);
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
        if (battle->m_nTopPhase != 4) {
            return;
        }
        if (!started && (battle->m_dwFlags & kFlagComboCraft) != 0) {
            Start(*battle);
        }
        if (started) {
            Follow(*battle);
        } else {
            Choose(*battle);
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
    void Release()
    {
        if (pressed) {
            Tap(0);
        }
    }
    void Choose(CBattle& battle)
    {
        const int32_t actor = battle.m_nCurrentActor;
        if (actor < 0 || actor >= 4) {
            Release();
            return;
        }
        const uint16_t chr = battle.m_aChrWork[actor].m_wChrNo;
        const bool partner =
            chr == sample_combo_craft::kPartners[0] || chr == sample_combo_craft::kPartners[1];
        switch (battle.m_nStep) {
        case kStepCommand: {
            const int16_t want = partner ? CBattleMainMenu::kCraft : CBattleMainMenu::kAttack;
            Tap(battle.m_MainMenu.GetCursor() == want ? keys.decide : keys.turn);
            break;
        }
        case kStepList:
            if (battle.m_MagMenu.m_ == nullptr) {
                Release();
            } else if (battle.m_MagMenu.m_->m_nTab != kComboTab) {
                Tap(keys.nextTab);
            } else {
                if (battle.m_MagMenu.m_->m_nLineCount > 0 &&
                    battle.m_MagMenu.m_->m_pdwValues != nullptr) {
                    listed = battle.m_MagMenu.m_->m_pdwValues[0];
                }
                uint8_t partners[2];
                battle.GetComboPartners(sample_combo_craft::kComboCraft, partners);
                for (int i = 0; i < 2; ++i) {
                    cpBefore[i] = partners[i] < CBattle::kActors
                                      ? battle.m_aChrWork[partners[i]].m_Status.m_wCP
                                      : -1;
                }
                Tap(keys.decide);
            }
            break;
        case kStepSelection:
        case kStepTarget:
        case kStepTutorial: // a page the battle shows once: Decide turns it
            Tap(keys.decide);
            break;
        default:
            Release();
            break;
        }
    }
    void Start(CBattle& battle)
    {
        started = true;
        Release();
        const BtChrWork* leader = battle.GetChainMember(0);
        members = battle.m_wChainMembers;
        if (leader == nullptr || leader->m_nTargetCount < 1 ||
            leader->m_awTarget[0] >= CBattle::kActors) {
            return;
        }
        leaderChr = leader->m_wChrNo;
        actId = leader->m_wActId;
        target = leader->m_awTarget[0];
        hpBefore = static_cast<int64_t>(battle.m_aChrWork[target].m_Status.m_dwHP);
        for (int i = 0; i < 2; ++i) {
            const BtChrWork* member = battle.GetChainMember(i);
            cpAfter[i] = member != nullptr ? member->m_Status.m_wCP : -1;
        }
    }
    void Follow(CBattle& battle)
    {
        const CScreenOverlay* overlay = g.m_aOverlay;
        for (int i = 0; i < 2; ++i) {
            if (startX[i] < 0.0f && overlay[i].m_nState != CScreenOverlay::kIdle) {
                startX[i] = overlay[i].m_fX;
            }
        }
        if (skip) {
            FollowSkip(battle);
        } else if (frame.empty() && overlay[0].m_nState == CScreenOverlay::kHolding &&
                   overlay[1].m_nState == CScreenOverlay::kHolding &&
                   overlay[0].m_fTotal >= 600.0f) {
            // The flash has faded: each panel shows its portrait.
            frame = gl_capture::Capture(g.m_Window);
            gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/battle_cut_ins.png");
            for (int i = 0; i < 2; ++i) {
                capturedX[i] = overlay[i].m_fX;
            }
        }
        if (target < CBattle::kActors) {
            hpAfter = static_cast<int64_t>(battle.m_aChrWork[target].m_Status.m_dwHP);
        }
        if ((battle.m_dwFlags & kFlagComboCraft) == 0 && battle.m_nCueReplay == 0 &&
            battle.m_nStep != kStepWaitAction) {
            ended = true;
            battle.m_byEndKind = 0;
            battle.m_nTopPhase = 11; // the finish, from its first sub-step
            battle.m_nSubStep = 0;
            decided = true;
        }
    }
    void FollowSkip(CBattle& battle)
    {
        if (!skipped) {
            if (battle.m_bEffectSkip != 0) {
                skipped = true;
                Release();
                alphaAtSkip = battle.m_nSkipAlpha;
                frame = gl_capture::Capture(g.m_Window);
                gl_capture::WritePng(frame,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/battle_craft_skip.png");
            } else if (g.m_SaveData.TestMode2(CBattle::kMode2SkipStandBy) != 0) {
                Tap(keys.skip);
            }
            return;
        }
        if (battle.m_bEffectSkip != 0) {
            cues = battle.m_nDamageCues;
            if (target < CBattle::kActors) {
                hpWhileSkipping = static_cast<int64_t>(battle.m_aChrWork[target].m_Status.m_dwHP);
            }
            return;
        }
        const int32_t cue = battle.m_nCueReplay;
        if (cue > 0 && cue <= CBattle::kCueReplayStart) {
            fade.push_back({cue, battle.m_nSkipAlpha});
        }
        for (int i = 0; i < CBattle::kPopups; ++i) {
            const CBtPopup& popup = battle.m_aPopup[i];
            const bool running = popup.IsRunning();
            if (running && !wasRunning[i] && popup.m_byKind == kPopupDamage &&
                target < CBattle::kActors && popup.m_pBody == battle.m_aChrWork[target].m_pBody) {
                numbers.push_back({cue, std::abs(popup.m_nValue)});
            }
            wasRunning[i] = running;
        }
    }

    struct Step {
        int32_t cue;
        int32_t value; // the alpha of a fade step, the figure of a number
    };
    CGlobal& g;
    FakeInputSource& input;
    Keys keys;
    bool skip;
    bool pressed = false;
    int frames = 0;
    bool started = false;
    bool ended = false;
    bool decided = false;
    uint32_t listed = 0;
    int32_t members = 0;
    int32_t leaderChr = -1;
    int32_t actId = -1;
    uint16_t target = CBattle::kActors;
    int64_t hpBefore = -1;
    int64_t hpAfter = -1;
    int32_t cpBefore[2] = {-1, -1};
    int32_t cpAfter[2] = {-1, -1};
    float startX[2] = {-1.0f, -1.0f};
    float capturedX[2] = {-1.0f, -1.0f};
    std::vector<uint16_t> frame;
    bool skipped = false;
    int32_t alphaAtSkip = -1;
    int32_t cues = 0;
    int64_t hpWhileSkipping = -1;
    std::vector<Step> fade;
    std::vector<Step> numbers;
    bool wasRunning[CBattle::kPopups] = {};
};

// The columns of screen row `y` (in screen units) whose pixel is `rgb`, as
// a span in screen units.
gl_capture::Lit Span(const std::vector<uint16_t>& frame, int32_t y, uint32_t rgb)
{
    const uint16_t want = gl_capture::Packed565(rgb);
    gl_capture::Lit lit = gl_capture::PixelsWhere(0, 2 * y, gl_capture::kWidth, 2 * y + 1,
                                                  [&](size_t i) { return frame[i] == want; });
    return lit;
}

// A new game walked into the sample battle, on the play command's data and
// on the sample-data tool's output.
class GlBattleCraftPlay : public GlPlayOrToolDataTest {
protected:
    Keys LookUpKeys()
    {
        return {Key(field_pad::kDecide), Key(kPadUp), Key(kNextTabBit), Key(kSkipBit)};
    }
};

TEST_P(GlBattleCraftPlay, TheCombinationCraftShowsBothCutIns)
{
    const Keys keys = LookUpKeys();
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    CraftWatch watch(*m_g, m_input, keys, false);
    const std::string log = RunBattle();
    ASSERT_TRUE(watch.started) << log.substr(0, 4000);

    // The craft list's "Combine" tab lists the craft; both partners join
    // and pay its CP.
    EXPECT_EQ(watch.listed, sample_combo_craft::kComboCraft);
    EXPECT_EQ(watch.members, 2);
    EXPECT_EQ(watch.leaderChr, 0) << "character 0 leads the pair";
    EXPECT_EQ(watch.actId, sample_combo_craft::kComboCraft);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(watch.cpAfter[i], watch.cpBefore[i] - sample_combo_craft::kComboCost) << i;
    }

    // The two panels start at x 112 and 376 and drift apart; the capture
    // shows each portrait about its panel's centre line.
    EXPECT_FLOAT_EQ(watch.startX[0], 112.0f);
    EXPECT_FLOAT_EQ(watch.startX[1], 376.0f);
    ASSERT_FALSE(watch.frame.empty()) << "both cut-ins held";
    for (int i = 0; i < 2; ++i) {
        const gl_capture::Lit span = Span(watch.frame, 136, sample_combo_craft::kPortraitRgb[i]);
        ASSERT_GT(span.count, 40) << "panel " << i;
        // The panels are slanted: the first one's middle row sits 3.6 units
        // right of its centre line.
        const float centre = static_cast<float>(span.x0 + span.x1 + 1) / 4.0f;
        EXPECT_NEAR(centre, watch.capturedX[i], 5.0f) << "panel " << i;
        EXPECT_NEAR(centre, watch.startX[i], 20.0f) << "panel " << i;
    }

    // The craft's hits land on the enemy.
    ASSERT_TRUE(watch.ended) << log.substr(0, 4000);
    EXPECT_LT(watch.hpAfter, watch.hpBefore);
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
}

TEST_P(GlBattleCraftPlay, TheSkipButtonCutsTheCraftShortAndReplaysItsHits)
{
    const Keys keys = LookUpKeys();
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    CraftWatch watch(*m_g, m_input, keys, true);
    const std::string log = RunBattle();
    ASSERT_TRUE(watch.skipped) << log.substr(0, 4000);

    // The skip covers the screen in black at once.
    EXPECT_EQ(watch.alphaAtSkip, 255);
    ASSERT_FALSE(watch.frame.empty());
    EXPECT_EQ(gl_capture::CountOther(watch.frame, 2 * 160, 2 * 96, 2 * 320, 2 * 176, 0), 0)
        << "the middle of the screen is black";

    // The three hits and their flinches ran unseen as cues and dealt
    // nothing yet.
    EXPECT_EQ(watch.cues, 2 * sample_combo_craft::kComboHits);
    EXPECT_EQ(watch.hpWhileSkipping, watch.hpBefore);

    // The cover fades over the 30 steps from cue counter 10 to 40, from
    // opaque to clear.
    ASSERT_FALSE(watch.fade.empty());
    for (const CraftWatch::Step& step : watch.fade) {
        const int32_t shown = step.cue - 1; // the counter moves on after each step
        const int32_t want = shown >= CBattle::kCueReplayStart
                                 ? 0
                                 : 255 - (shown - CBattle::kCueFadeStart) * 255 /
                                             (CBattle::kCueReplayStart - CBattle::kCueFadeStart);
        EXPECT_EQ(step.value, want) << "cue " << step.cue;
    }
    for (size_t i = 1; i < watch.fade.size(); ++i) {
        EXPECT_LE(watch.fade[i].value, watch.fade[i - 1].value);
    }

    // After the fade the three damage numbers show one after another, and
    // the enemy's HP falls by their sum.
    ASSERT_TRUE(watch.ended) << log.substr(0, 4000);
    ASSERT_EQ(watch.numbers.size(), static_cast<size_t>(sample_combo_craft::kComboHits));
    int64_t sum = 0;
    for (size_t i = 0; i < watch.numbers.size(); ++i) {
        EXPECT_GT(watch.numbers[i].cue, CBattle::kCueReplayStart);
        if (i > 0) {
            EXPECT_GT(watch.numbers[i].cue, watch.numbers[i - 1].cue) << "one number a step";
        }
        sum += watch.numbers[i].value;
    }
    EXPECT_GT(sum, 0);
    EXPECT_EQ(watch.hpBefore - watch.hpAfter, sum);
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleCraftPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
