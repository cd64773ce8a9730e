#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/main/battle/battle_result_steps.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "support/panel_mark_ink.h"
#include "support/pixel565.h"
#include "support/sample_battle.h"
#include "support/sample_battle_hud.h"
#include "support/sample_records.h"
#include "support/sample_scene.h"
#include "support/sample_sheets.h"

using namespace battle_turn;

namespace {

enum : int32_t {
    kPhaseTurns = 4,
    kPhaseResults = 6,
    kPhaseFinish = 11,
    kPhaseNextBattle = 12,
};

constexpr int32_t kNextBattleAppear = 2; // the chain set-up's step that walks enemies in

// The result window of member 0 and where its face sits in it.
constexpr int32_t kPanelX = 16;
constexpr int32_t kPanelY = 12;
constexpr int32_t kFaceInPanelX = 4;
constexpr int32_t kFaceInPanelY = 8;
constexpr int32_t kFaceSide = 64;
// The Vyrite window's x once it has slid in.
constexpr int32_t kVyriteX = 18;

// Plays the running sample battle from the window's end-of-frame hook as a
// player at the keyboard would: every party turn turns the command ring to
// Attack and presses Decide on it and on the target under the cursor, until
// the enemies fall; then Decide every other frame through the results. It
// records the turn loop's steps and the top phases as they change, the
// chained rows, the result steps and what the result windows showed, and
// captures the screen once member 0's window stands counting at its place.
struct VictoryWatch {
    static constexpr int kMostFrames = 6000;

    VictoryWatch(CGlobal& g, FakeInputSource& input, int decide, int turn, bool fell = false)
        : g(g), input(input), decide(decide), turn(turn), fell(fell)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<VictoryWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<VictoryWatch*>(w)->After(); }, this);
    }
    void Before() { g.CheckFrameBeforePresent(); }
    void After()
    {
        g.CheckFrameAfterPresent();
        CBattle* battle = g.m_pBattle;
        if (battle == nullptr) {
            return;
        }
        if (++frames >= kMostFrames) {
            g.m_Window.m_quit = 1;
            return;
        }
        if (block == nullptr) {
            block = battle;
        }
        sameBlock = sameBlock && block == battle;
        Record(*battle);
        if (battle->m_nTopPhase == kPhaseTurns) {
            Play(*battle);
        } else if (battle->m_nTopPhase == kPhaseResults) {
            Note(*battle);
            Tap(decide);
        } else if (battle->m_nTopPhase == kPhaseNextBattle) {
            Appear(*battle);
            Release();
        } else {
            Release();
        }
    }
    void Record(const CBattle& battle)
    {
        const int32_t phase = battle.m_nTopPhase;
        // The phases from the turn loop's first start on.
        if ((!phases.empty() || phase == kPhaseTurns) && (phases.empty() || phases.back() != phase)) {
            phases.push_back(phase);
            if (phase == kPhaseTurns) {
                rows.push_back(battle.m_byChainIndex);
            }
        }
        if (phase == kPhaseTurns && (steps.empty() || steps.back() != battle.m_nStep)) {
            steps.push_back(battle.m_nStep);
        }
        endKind = battle.m_byEndKind;
        chainIndex = battle.m_byChainIndex;
    }
    void Tap(int key)
    {
        if (pressed) {
            Release();
            return;
        }
        input.PressVirtualKey(key);
        pressed = true;
    }
    void Release()
    {
        if (pressed) {
            input.ReleaseAll();
            pressed = false;
        }
    }
    void Play(CBattle& battle)
    {
        const int32_t step = battle.m_nStep;
        const int32_t actor = battle.m_nCurrentActor;
        if (actor < 0 || actor >= 4) {
            Release();
        } else if (fell && step == kStepCommand) {
            // Forced: every enemy of the row falls at the party's command
            // and the end check runs, as after an action that felled them.
            for (int n = 8; n < 16; ++n) {
                BtChrWork& enemy = battle.m_aChrWork[n];
                if (!enemy.IsEmptySlot()) {
                    enemy.m_Status.m_dwHP = 0;
                    enemy.Conditions() |= kCondKO;
                }
            }
            battle.m_nStep = kStepEndCheck;
            battle.m_nSubStep = 0;
        } else if (step == kStepCommand) {
            if (battle.m_MainMenu.m_x == CBattleMainMenu::kRestX &&
                battle.m_nTurnCount != commandTurn) {
                commandTurn = battle.m_nTurnCount;
                command = gl_capture::Capture(g.m_Window);
            }
            Tap(battle.m_MainMenu.GetCursor() == CBattleMainMenu::kAttack ? decide : turn);
        } else if (step == kStepSelection || step == kStepTarget) {
            Tap(decide);
        } else {
            Release();
        }
    }
    // The chain set-up's enemies, as each is told to walk in.
    void Appear(const CBattle& battle)
    {
        if (battle.m_nStep != kNextBattleAppear) {
            appearing = -1;
            return;
        }
        if (battle.m_nNextAppearing != appearing) {
            if (appearing >= 0) {
                appearedAt.push_back(battle.m_nElapsed);
            }
            appearing = battle.m_nNextAppearing;
        }
    }
    void Note(const CBattle& battle)
    {
        resultSteps.insert(battle.m_nStep);
        ++resultFrames;
        const CBTResultChara& panel = battle.m_aResultChara[0];
        if (g.IsWindowListed(&panel) != 0 && panel.m_nFaceTex >= 0 && panel.m_ != nullptr) {
            faceShown = true;
            shownExp.push_back(panel.m_dwShownExp);
            if (frame.empty() && battle.m_nStep == battle_result::kStepCount &&
                panel.m_->m_nX == kPanelX && panel.m_->m_nY == kPanelY) {
                frame = gl_capture::Capture(g.m_Window);
            }
        }
        if (g.IsWindowListed(&battle.m_ResultVyrite) != 0) {
            vyriteAt = vyriteAt < 0 ? resultFrames : vyriteAt;
            const CWindowWork* work = battle.m_ResultVyrite.m_;
            if (vyrite.empty() && work != nullptr && work->m_nX == kVyriteX) {
                vyrite = gl_capture::Capture(g.m_Window);
                vyriteY = work->m_nY;
            }
        }
        if (g.IsWindowListed(&battle.m_ResultItem) != 0) {
            itemAt = itemAt < 0 ? resultFrames : itemAt;
        }
    }

    CGlobal& g;
    FakeInputSource& input;
    int decide;
    int turn;
    bool fell; // the enemies fall at the party's first command of each row
    bool pressed = false;
    int frames = 0;
    const CBattle* block = nullptr;
    bool sameBlock = true;
    std::vector<int32_t> phases;
    std::vector<int32_t> steps;
    std::vector<uint8_t> rows; // the chain index at each start of the turn loop
    int32_t appearing = -1;
    std::vector<int32_t> appearedAt; // battle ms
    std::set<int32_t> resultSteps;
    int resultFrames = 0;
    bool faceShown = false;
    std::vector<uint32_t> shownExp;
    int vyriteAt = -1; // the result frame each window first showed
    int itemAt = -1;
    std::vector<uint16_t> frame;
    std::vector<uint16_t> command; // the last party command's, its ring at rest
    std::vector<uint16_t> vyrite;  // the Vyrite window's first frame at its place
    int32_t vyriteY = -1;
    int32_t commandTurn = -1;
    int32_t endKind = -1;
    int32_t chainIndex = -1;
};

// Whether `want` appears in `seen` in its order, other entries between.
bool InOrder(const std::vector<int32_t>& seen, const std::vector<int32_t>& want)
{
    size_t next = 0;
    for (const int32_t s : seen) {
        if (next < want.size() && s == want[next]) {
            ++next;
        }
    }
    return next == want.size();
}

int32_t Luma(uint16_t p)
{
    return static_cast<int32_t>((p >> 11 & 0x1F) * 2 + (p >> 5 & 0x3F) + (p & 0x1F) * 2);
}

// The brightest pixel of the eight either side of window pixel (x, y)
// along (dx, dy).
int32_t BrightestAcross(const std::vector<uint16_t>& frame, int32_t x, int32_t y, int32_t dx,
                        int32_t dy)
{
    int32_t best = 0;
    for (int32_t k = -8; k <= 8; ++k) {
        const size_t at = static_cast<size_t>(y + k * dy) * gl_capture::kSide +
                          static_cast<size_t>(x + k * dx);
        best = std::max(best, Luma(frame[at]));
    }
    return best;
}

std::vector<int32_t> Phases(std::initializer_list<int32_t> list)
{
    return std::vector<int32_t>(list);
}

// A new game on the play command's data and on the sample-data tool's
// output: the party walks into a sample symbol and wins its battle at the
// keyboard.
class GlBattleVictoryPlay : public GlPlayOrToolDataTest {
protected:
    const ChrWork& Leader() const { return m_g->m_SaveData.m_ChrWork[0]; }
    uint16_t Meals() const { return m_g->m_ItemProc.GetItemNum(sample_battle::kSlimeDrop, 0); }
    uint16_t Victories() const
    {
        return m_g->m_SaveData.m_InheritBlock[CSSaveData::kCounterVictories];
    }
    bool Gone(int chr) const
    {
        return (m_g->m_SaveData.m_ObjectWork[chr].m_wFlags & ObjectWork::kFlagNotInUse) != 0;
    }

    // NewGame until the field is drawn; then the leader walks through
    // `route`, a key at a time the one nearest the way to the next point,
    // until a battle begins.
    void WalkThrough(const std::vector<std::pair<float, float>>& route)
    {
        const int keys[4] = {Key(kPadUp), Key(kPadRight), Key(kPadDown), Key(kPadLeft)};
        NewGame();
        ASSERT_TRUE(FramesUntil([&] {
            return m_g->m_nScene == 2 && m_g->m_pGameData != nullptr &&
                   m_g->m_SaveData.m_ChrWorkNum > sample_scene::ChainCompanionChr(1) &&
                   m_g->m_bDraw != 0;
        })) << m_log;
        int held = -1;
        size_t next = 0;
        for (int i = 0; i < 900 && m_g->m_pBattle == nullptr; ++i) {
            float dx = route[next].first - Leader().m_afPos[0];
            float dy = route[next].second - Leader().m_afPos[1];
            if (next + 1 < route.size() && dx * dx + dy * dy < 0.25f) {
                ++next;
                dx = route[next].first - Leader().m_afPos[0];
                dy = route[next].second - Leader().m_afPos[1];
            }
            // "Up" walks away from the camera, "Right" a quarter turn on.
            const float yaw = m_g->m_Camera.GetYaw() * 0.017453292f;
            const float ways[4][2] = {{std::sin(yaw), std::cos(yaw)},
                                      {std::cos(yaw), -std::sin(yaw)},
                                      {-std::sin(yaw), -std::cos(yaw)},
                                      {-std::cos(yaw), std::sin(yaw)}};
            int best = 0;
            for (int k = 1; k < 4; ++k) {
                if (ways[k][0] * dx + ways[k][1] * dy > ways[best][0] * dx + ways[best][1] * dy) {
                    best = k;
                }
            }
            if (best != held) {
                m_input.ReleaseAll();
                m_input.PressVirtualKey(keys[best]);
                held = best;
            }
            Frames(1);
        }
        m_input.ReleaseAll();
    }
};

// The sample monster's battle, won at the keyboard: the last action's end
// runs the end-of-action steps to the end check, the victory sequence shows
// the result windows with member 0's face, counts its experience up, then
// the Vyrite and the item window; the field comes back without the symbol,
// with one more victory and the slimes' drops in the bag.
TEST_P(GlBattleVictoryPlay, TheKeyboardWinsTheBattleAndItsSpoilsReachTheField)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    const uint16_t meals = Meals();
    const uint16_t victories = Victories();
    VictoryWatch watch(*m_g, m_input, decide, up);
    const std::string log = RunBattle();
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << log.substr(0, 4000);
    EXPECT_LT(watch.frames, VictoryWatch::kMostFrames) << "the battle ended by itself";
    EXPECT_EQ(watch.endKind, 0) << "a victory";
    EXPECT_EQ(watch.phases, Phases({kPhaseTurns, 5, kPhaseResults, kPhaseFinish}))
        << "no chained battle";

    // The last action ends through the end-of-action steps to the end check.
    EXPECT_TRUE(InOrder(watch.steps, {kStepWaitAction, kStepEndOfAction, kStepReflectEnd,
                                      kStepOwnConditions, kStepKnockOut, kStepDeaths,
                                      kStepAIReaction, kStepEndCheck}));
    EXPECT_NE(log.find("DropItem " + std::to_string(sample_battle::kSlimeDrop)), std::string::npos)
        << "each slime leaves its drop as it falls";

    // At the last command the panels still carry their S-Break marks:
    // member 0's lit, as its S-craft is set, the others' unlit; no ring
    // label shows in them.
    ASSERT_FALSE(watch.command.empty());
    for (int n = 0; n < 4; ++n) {
        const MarkInk mark = PanelMarkInk(watch.command, gl_capture::kSide, 2, n);
        EXPECT_TRUE(ShowsMark(mark, n == 0)) << "mark " << n << ": " << mark;
    }

    // The victory sequence with its presses: the pose, the bonus, the panels
    // counting, the Vyrite, the items and the close.
    for (const int32_t step :
         {battle_result::kStepBonus, battle_result::kStepPanels, battle_result::kStepCount,
          battle_result::kStepVyrite, battle_result::kStepItems, battle_result::kStepGone}) {
        EXPECT_TRUE(watch.resultSteps.count(step) != 0) << "step " << step;
    }
    EXPECT_TRUE(watch.faceShown);
    ASSERT_FALSE(watch.shownExp.empty());
    EXPECT_GT(watch.shownExp.back(), watch.shownExp.front()) << "the experience counts up";
    EXPECT_TRUE(std::is_sorted(watch.shownExp.begin(), watch.shownExp.end()));
    ASSERT_GE(watch.vyriteAt, 0) << "the Vyrite window";
    ASSERT_GE(watch.itemAt, 0) << "the item window";
    EXPECT_LT(watch.vyriteAt, watch.itemAt) << "the Vyrite window before the items";

    // The Vyrite window names each kind by its gem, 16 units square at
    // (8 + 57 i, 110) in the window (whose inside starts 16 units in).
    ASSERT_FALSE(watch.vyrite.empty());
    for (int kind = 0; kind < 7; ++kind) {
        const uint16_t p = gl_capture::At(watch.vyrite, kVyriteX + 16 + 8 + 57 * kind + 8,
                                          watch.vyriteY + 16 + 110 + 8);
        EXPECT_TRUE(Shows565(p, sample_sheets::kElementRgb[kind]) ||
                    Shows565(p, sample_sheets::kElementRgb[kind], 0x66 / 255.0f))
            << "kind " << kind << ": " << std::hex << p;
    }

    // The picture of member 0's window counting at its place: its face (the
    // first of its sheet, 64 units square at (4, 8) in the window, a disc in
    // it) in its colour, inside the window's frame.
    ASSERT_FALSE(watch.frame.empty()) << "member 0's window stood at (16, 12) while counting";
    EXPECT_TRUE(gl_capture::WritePng(watch.frame, std::string(VARNEL_TEST_LOG_DIR) +
                                                      "/battle_victory_results.png"));
    const uint32_t face = sample_battle_hud::FaceRgb(0, 0);
    const gl_capture::Lit faceLit =
        gl_capture::PixelsWhere(0, 0, gl_capture::kWidth / 2, gl_capture::kHeight / 2,
                                [&](size_t i) { return Within565(watch.frame[i], face, 2); });
    // Most of the face shows: at least 80 % of its disc, two pixels a unit.
    const int32_t radius = sample_battle_hud::kFaceRadius;
    EXPECT_GE(faceLit.count, 4 * 5 * radius * radius / 2);
    const int32_t insetX = sample_battle_hud::kFaceCentreX - sample_battle_hud::kFaceRadius;
    const int32_t insetY = kFaceSide / 2 - sample_battle_hud::kFaceRadius;
    EXPECT_NEAR(faceLit.x0, 2 * (kPanelX + kFaceInPanelX + insetX), 2);
    EXPECT_NEAR(faceLit.y0, 2 * (kPanelY + kFaceInPanelY + insetY), 2);
    EXPECT_NEAR(faceLit.Width(), 2 * (2 * sample_battle_hud::kFaceRadius), 4);
    // The frame: a line across the window's left and top sides brighter
    // than the window's ground beside the face. The sample's frames stand
    // four pixels inside their window's edge (eight in the capture).
    const int32_t ground = Luma(gl_capture::At(watch.frame, kPanelX + 120, kPanelY + 40));
    constexpr int32_t kFrameInset = 8;
    EXPECT_GT(BrightestAcross(watch.frame, 2 * kPanelX + kFrameInset, 2 * kPanelY + 100, 1, 0),
              ground + 40)
        << "the left side";
    EXPECT_GT(BrightestAcross(watch.frame, 2 * kPanelX + 300, 2 * kPanelY + kFrameInset, 0, 1),
              ground + 40)
        << "the top side";

    // The field is rebuilt without the fought symbol; the victory is counted
    // and both slimes' Meals are in the bag.
    Frames(2);
    EXPECT_EQ(m_g->m_nScene, 2);
    EXPECT_NE(m_g->m_Map.m_pRoot, nullptr) << "the field is rebuilt";
    EXPECT_TRUE(Gone(sample_scene::MonsterChr()));
    EXPECT_FALSE(Gone(sample_scene::ChainChr()));
    EXPECT_EQ(Victories(), victories + 1);
    EXPECT_EQ(Meals(), meals + 2);
}

// The chain: the leader walks into its first symbol with both companions
// watching, and the three battles run in one battle block, each next row's
// enemies walking in 200 ms apart, the results once at the end. The rows'
// enemies are felled by force at the party's first command of each row.
TEST_P(GlBattleVictoryPlay, TheChainsThreeBattlesRunInOneBlockWithOneResult)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    // Round the door (its block reaches about two units from x 10), then up
    // at the chain's first symbol from behind it, the way the sample monster
    // is met.
    WalkThrough({{12.0f, -3.2f},
                 {sample_scene::kChainX + 0.5f, -3.2f},
                 {sample_scene::kChainX + 0.5f, sample_scene::kChainY}});
    ASSERT_NE(m_g->m_pBattle, nullptr)
        << "leader at " << Leader().m_afPos[0] << ", " << Leader().m_afPos[1] << m_log;
    ASSERT_EQ(m_g->m_byTouchCount & 0x0F, sample_scene::kChainRows) << "both companions listed";
    EXPECT_EQ(m_g->m_wTouchList[0], sample_scene::ChainChr());
    const uint16_t victories = Victories();
    VictoryWatch watch(*m_g, m_input, decide, up, true);
    const std::string log = RunBattle();
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << log.substr(0, 4000);
    EXPECT_LT(watch.frames, VictoryWatch::kMostFrames) << "the chain ended by itself";
    EXPECT_EQ(watch.endKind, 0);
    EXPECT_TRUE(watch.sameBlock);
    EXPECT_EQ(watch.phases, Phases({kPhaseTurns, kPhaseNextBattle, kPhaseTurns, kPhaseNextBattle,
                                    kPhaseTurns, 5, kPhaseResults, kPhaseFinish}))
        << "rows 0, 1 and 2 one after the other, the results once";
    EXPECT_EQ(watch.rows, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(watch.chainIndex, 2) << "the index the field reads";
    EXPECT_NE(log.find("CBattle::NextBattleSetup: chain row 1"), std::string::npos);
    EXPECT_NE(log.find("CBattle::NextBattleSetup: chain row 2"), std::string::npos);
    // The set-up walks through the eight enemy slots of each next row one
    // after the other, 200 ms apart (a timer at exactly 0 waits one frame
    // more, so a 33 ms frame can add up to one frame).
    ASSERT_GE(watch.appearedAt.size(), 14u);
    for (size_t i = 1; i < watch.appearedAt.size(); ++i) {
        const int32_t gap = watch.appearedAt[i] - watch.appearedAt[i - 1];
        if (gap < 1000) { // not across the rows
            EXPECT_GE(gap, 200) << "appearance " << i;
            EXPECT_LE(gap, 250) << "appearance " << i;
        }
    }
    EXPECT_TRUE(watch.resultSteps.count(battle_result::kStepGone) != 0);

    // All three symbols are gone from the rebuilt field; the field counts
    // one victory.
    Frames(2);
    EXPECT_NE(m_g->m_Map.m_pRoot, nullptr) << "the field is rebuilt";
    EXPECT_TRUE(Gone(sample_scene::ChainChr()));
    EXPECT_TRUE(Gone(sample_scene::ChainCompanionChr(0)));
    EXPECT_TRUE(Gone(sample_scene::ChainCompanionChr(1)));
    EXPECT_FALSE(Gone(sample_scene::MonsterChr()));
    EXPECT_EQ(Victories(), victories + 1) << "one battle for the field";
}

// The chain met the other way: past the door the leader walks left below
// the symbols and up into the lower companion, which is touched first. The
// other two are chasing the leader, so all three battles follow one another
// and the won chain earns "Chain Fighter".
TEST_P(GlBattleVictoryPlay, ACompanionTouchedFirstLeadsTheChainOfThreeAndEarnsChainFighter)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    const float below = sample_scene::kChainY - sample_scene::kChainCompanionGap;
    WalkThrough({{12.0f, -3.2f},
                 {sample_scene::kChainCompanionX, -3.2f},
                 {sample_scene::kChainCompanionX, below}});
    ASSERT_NE(m_g->m_pBattle, nullptr)
        << "leader at " << Leader().m_afPos[0] << ", " << Leader().m_afPos[1] << m_log;
    EXPECT_EQ(m_g->m_wTouchList[0], sample_scene::ChainCompanionChr(0));
    ASSERT_EQ(m_g->m_byTouchCount & 0x0F, sample_scene::kChainRows) << "the other two listed";
    ASSERT_EQ(m_g->IsRecordUnlocked(sample_records::kChainFighter), 0);
    VictoryWatch watch(*m_g, m_input, decide, up, true);
    const std::string log = RunBattle();
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << log.substr(0, 4000);
    EXPECT_EQ(watch.endKind, 0);
    EXPECT_EQ(watch.rows, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_NE(m_g->IsRecordUnlocked(sample_records::kChainFighter), 0);

    Frames(2);
    EXPECT_TRUE(Gone(sample_scene::ChainChr()));
    EXPECT_TRUE(Gone(sample_scene::ChainCompanionChr(0)));
    EXPECT_TRUE(Gone(sample_scene::ChainCompanionChr(1)));
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleVictoryPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
