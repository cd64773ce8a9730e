#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemagmenu.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/cscreencapture.h"
#include "game/main/menu/gl_capture.h"
#include "graphics/ctexmgr.h"
#include "support/panel_mark_ink.h"
#include "support/pixel565.h"
#include "support/sample_at_bar.h"
#include "support/sample_battle.h"
#include "support/sample_battle_hud.h"
#include "support/sample_camp.h"
#include "support/sample_scene.h"
#include "support/sample_sheets.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"

using namespace battle_turn;

namespace {

using gl_capture::At;

// The window pixel of a body's point (x, height, depth), with the matrices
// the last frame was drawn with.
std::pair<int, int> PixelOf(const CCamera& camera, const CVector& body)
{
    const float rect[4] = {0.0f, 0.0f, static_cast<float>(gl_capture::kWidth),
                           static_cast<float>(gl_capture::kHeight)};
    CVector out;
    CYr6Calc::WorldToScreen(out, CVector(body.x, body.z, body.y, 1.0f), rect, &camera.m_mProjection,
                            &camera.m_mView, nullptr, 0);
    return {static_cast<int>(out.x), static_cast<int>(out.y)};
}

// Window pixels of [x0, x1) x [y0, y1) whose 8-bit channels pass `keep`
// (red, green, blue).
template <class Keep>
int ChannelPixels(const std::vector<uint16_t>& frame, int x0, int y0, int x1, int y1, Keep keep)
{
    return gl_capture::PixelsWhere(x0, y0, x1, y1,
                                   [&](size_t i) {
                                       const uint16_t p = frame[i];
                                       return keep((p >> 11) << 3, ((p >> 5) & 0x3F) << 2,
                                                   (p & 0x1F) << 3);
                                   })
        .count;
}

int Luma(uint16_t p)
{
    return (p >> 11) * 2 + ((p >> 5) & 0x3F) + (p & 0x1F) * 2;
}

// Light ink (white or light yellow digits and labels) in the window
// rectangle of the 480 x 272 screen box [x0, x1) x [y0, y1).
int InkPixels(const std::vector<uint16_t>& frame, int x0, int y0, int x1, int y1)
{
    return ChannelPixels(frame, 2 * x0, 2 * y0, 2 * x1, 2 * y1,
                         [](int r, int g, int) { return r >= 0xC0 && g >= 0xC0; });
}

// The pad bit of the next tab of a list.
constexpr uint32_t kNextTabBit = 0x20;

// Window pixels within 2 steps of `rgb` in a box around (x, y).
int CountNear(const std::vector<uint16_t>& frame, std::pair<int, int> at, int left, int up,
              int right, int down, uint32_t rgb)
{
    return gl_capture::PixelsWhere(at.first - left, at.second - up, at.first + right,
                                   at.second + down,
                                   [&](size_t i) { return Within565(frame[i], rgb, 2); })
        .count;
}

// Follows the running sample battle from the window's end-of-frame hooks:
// each presented frame of the battle without a key to release goes to
// Step, and the window closes after kMostFrames of them. Keys are tapped for
// one frame and released the next, as a player would.
struct FrameWatch {
    static constexpr int kMostFrames = 3000;
    FrameWatch(CGlobal& g, FakeInputSource& input) : g(g), input(input)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<FrameWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<FrameWatch*>(w)->After(); }, this);
    }
    virtual ~FrameWatch() = default;
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;
    void Before() { g.CheckFrameBeforePresent(); }
    void After()
    {
        g.CheckFrameAfterPresent();
        CBattle* battle = g.m_pBattle;
        if (battle == nullptr || closed) {
            return;
        }
        if (++frames >= kMostFrames) {
            Close();
            return;
        }
        if (pressed) {
            // A key is held one frame, then released for one.
            input.ReleaseAll();
            pressed = false;
            return;
        }
        Step(*battle);
    }
    virtual void Step(CBattle& battle) = 0;
    void Tap(int key)
    {
        input.PressVirtualKey(key);
        pressed = true;
    }
    // Closes the window: the battle leaves through its release.
    void Close()
    {
        g.m_Window.m_quit = 1;
        closed = true;
    }
    // The frame just presented, also kept as a picture.
    std::vector<uint16_t> Screen(const char* name) const
    {
        std::vector<uint16_t> frame = gl_capture::Capture(g.m_Window);
        EXPECT_TRUE(gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/" + name));
        return frame;
    }
    CGlobal& g;
    FakeInputSource& input;
    bool pressed = false;
    bool closed = false;
    int frames = 0;
};

// A watch of the party's turns that counts the frames each step has lasted.
struct PartyStepWatch : FrameWatch {
    using FrameWatch::FrameWatch;
    // The battle's step on a party member's turn, -1 on anyone else's;
    // `waited` starts again at 0 when the step changes.
    int32_t PartyStep(const CBattle& battle)
    {
        if (battle.m_nTopPhase != 4 || battle.m_nCurrentActor >= 4) {
            return -1;
        }
        if (battle.m_nStep != lastStep) {
            lastStep = battle.m_nStep;
            waited = 0;
        }
        return lastStep;
    }
    int32_t lastStep = -1;
    int waited = 0;
};

// A new game walked into the sample battle, on the play command's data and
// on the sample-data tool's output.
class GlBattleScreenPlay : public GlPlayOrToolDataTest {
protected:
    // What the battle made, noted before it runs, to compare once it left.
    struct Held {
        std::vector<int32_t> textures;
        int32_t effects = 0;
    };
    static constexpr int kMark = 6;
    Held Note()
    {
        CPU::LeakMark(kMark);
        Held held;
        for (int32_t slot = 0; slot < CTexMgr::kSlots; ++slot) {
            if (m_g->m_TexMgr.IsLive(slot)) {
                held.textures.push_back(slot);
            }
        }
        held.effects = m_g->m_EffectMngr.CountReferences();
        return held;
    }
    void ExpectReleased(const Held& held)
    {
        EXPECT_EQ(m_g->m_pBattle, nullptr) << "the battle block is freed";
        // The bodies' character sheets stay in the game's sprite table until
        // the next scene entry or the game's release empties it, as here.
        m_g->ReleaseChrTex(0);
        bool leaked = true;
        const std::string leaks = Capture([&] { leaked = CPU::LeakCheck(kMark); }).log;
        EXPECT_FALSE(leaked) << leaks;
        std::vector<int32_t> after;
        for (int32_t slot = 0; slot < CTexMgr::kSlots; ++slot) {
            if (m_g->m_TexMgr.IsLive(slot)) {
                after.push_back(slot);
            }
        }
        EXPECT_EQ(after, held.textures) << "the battle's textures are released";
        EXPECT_EQ(m_g->m_EffectMngr.CountReferences(), held.effects);
    }
};

// The party takes the ring's Attack (turning the ring with Up to it) and
// the target under the cursor; each new turn is noted as its AT bonus is
// awarded (the AT bar has just made its actor the head), with what the
// actor does once its action starts and whether an enemy's action ran its
// attack function. Once more than kTurns turns have started, the window
// closes.
struct TurnWatch : FrameWatch {
    static constexpr int32_t kTurns = 9;
    static constexpr uint32_t kSlimeHp = 5000;
    struct Turn {
        int32_t actor;
        int32_t head;      // the AT bar's head as the turn starts
        bool smallestAT;   // no other standing actor had a smaller AT counter
        uint16_t kind = 0; // the action, once it runs
        uint16_t id = 0;
        uint16_t target = 255;
        bool acted = false;           // its action started
        bool ranAttackScript = false; // its body ran the attack function
    };
    TurnWatch(CGlobal& g, FakeInputSource& input, int decide, int up)
        : FrameWatch(g, input), decide(decide), up(up)
    {
    }
    void Step(CBattle& battle) override
    {
        if (phases.empty() || phases.back() != battle.m_nTopPhase) {
            phases.push_back(battle.m_nTopPhase);
        }
        if (battle.m_nTopPhase != 4) {
            return;
        }
        if (map.empty() && battle.m_nStep == kStepCommand) {
            map = Screen("battle_screen_map.png");
        }
        if (!hardened) {
            // Forced: the slimes take many blows, so that the battle lasts
            // the turns this watch follows.
            for (int n = 8; n < 16; ++n) {
                BtChrWork& enemy = battle.m_aChrWork[n];
                if (!enemy.IsEmptySlot()) {
                    enemy.m_Status.m_dwMaxHP = enemy.m_Status.m_dwHP = kSlimeHp;
                }
            }
            for (int n = 0; n < 4; ++n) {
                const BtChrWork& member = battle.m_aChrWork[n];
                firstHp[n] = member.IsEmptySlot() ? 0 : member.m_Status.m_dwHP;
            }
            hardened = true;
        }
        for (int n = 0; n < 4; ++n) {
            const BtChrWork& member = battle.m_aChrWork[n];
            if (!member.IsEmptySlot() && member.m_Status.m_dwHP < firstHp[n]) {
                partyHit = true;
            }
        }
        if (battle.m_nStep == kStepCommand) {
            Tap(battle.m_MainMenu.GetCursor() == CBattleMainMenu::kAttack ? decide : up);
        } else if (battle.m_nStep == kStepTarget) {
            Tap(decide);
        }
        if (battle.m_nStep == kStepATBonus && battle.m_nTurnCount != lastTurn) {
            if (turns.size() > static_cast<size_t>(kTurns)) {
                Close();
                return;
            }
            lastTurn = battle.m_nTurnCount;
            const int32_t actor = battle.m_nCurrentActor;
            bool smallest = true;
            for (int n = 0; n < 16; ++n) {
                const BtChrWork& other = battle.m_aChrWork[n];
                if (!other.IsEmptySlot() && other.m_Status.m_dwHP > 0 &&
                    other.m_nAT < battle.m_aChrWork[actor].m_nAT) {
                    smallest = false;
                }
            }
            turns.push_back({actor, battle.m_ActTurn.GetHeadChr(), smallest});
        }
        if (turns.empty() || battle.m_nCurrentActor != turns.back().actor) {
            return;
        }
        Turn& turn = turns.back();
        const BtChrWork& actor = battle.m_aChrWork[turn.actor];
        if (battle.m_nStep == kStepWaitAction && !turn.acted) {
            turn.acted = true;
            turn.kind = actor.m_wActKind;
            turn.id = actor.m_wActId;
            turn.target = actor.m_awTarget[0];
        }
        if (turn.acted && actor.m_pBody != nullptr &&
            actor.m_pBody->m_nLastFunc == sample_battle::kActionFunction) {
            turn.ranAttackScript = true;
        }
    }
    int decide;
    int up;
    bool hardened = false;
    uint32_t firstHp[4] = {};
    bool partyHit = false;
    int32_t lastTurn = -1;
    std::vector<int32_t> phases;
    std::vector<Turn> turns;
    std::vector<uint16_t> map;
};

TEST_P(GlBattleScreenPlay, TheBattleTakesTurnsUntilTheWindowClosesAndLeavesNothingBehind)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    const Held held = Note();
    TurnWatch watch(*m_g, m_input, decide, up);
    const std::string log = RunBattle();

    // The run starts in phase 0, enters the battle and reaches its turns.
    ASSERT_FALSE(watch.phases.empty());
    EXPECT_EQ(watch.phases.front(), 0);
    EXPECT_EQ(watch.phases.back(), 4);
    EXPECT_TRUE(std::is_sorted(watch.phases.begin(), watch.phases.end()));
    const size_t entry = log.find("CBattle::Entry() end");
    ASSERT_NE(entry, std::string::npos) << log.substr(0, 4000);
    size_t announced = 0;
    for (size_t at = log.find("の出番", entry); at != std::string::npos;
         at = log.find("の出番", at + 1)) {
        ++announced;
    }
    EXPECT_GE(announced, 8u);

    // Every turn goes to the head of the AT bar, the actor with the
    // smallest AT counter. The party's turns are its attacks (or walks
    // toward the target when out of reach); the slimes' AI picks their
    // tackle at a party member, and its attack function runs.
    ASSERT_GT(watch.turns.size(), static_cast<size_t>(TurnWatch::kTurns)) << log.substr(0, 4000);
    int partyTurns = 0;
    int enemyAttacks = 0;
    for (const TurnWatch::Turn& t : watch.turns) {
        SCOPED_TRACE(testing::Message() << "actor " << t.actor << " kind " << t.kind);
        EXPECT_EQ(t.actor, t.head);
        EXPECT_TRUE(t.smallestAT);
        if (!t.acted) {
            continue;
        }
        if (t.actor < 4) {
            ++partyTurns;
            EXPECT_LE(t.kind, 1);
            EXPECT_GE(t.target, 8);
        } else {
            EXPECT_EQ(t.id, t.kind == 0 ? sample_battle::kSlimeTackle : 0);
            EXPECT_LT(t.target, 4);
            if (t.kind == 0 && t.ranAttackScript) {
                ++enemyAttacks;
                const std::string thought =
                    std::to_string(t.actor) + " はターゲット" + std::to_string(t.target) + "を攻撃";
                EXPECT_NE(log.find(thought, entry), std::string::npos) << thought;
            }
        }
    }
    EXPECT_GE(partyTurns, 1);
    EXPECT_GE(enemyAttacks, 1) << log.substr(entry, 8000);
    EXPECT_TRUE(watch.partyHit) << "a slime's tackle lowers a party member's HP";

    // The first command's frame shows the battle map's floor.
    ASSERT_FALSE(watch.map.empty());
    const gl_capture::Lit floor =
        gl_capture::PixelsWhere(0, 0, gl_capture::kWidth, gl_capture::kHeight, [&](size_t i) {
            return Within565(watch.map[i], sample_battle::kFloorRgb, 2);
        });
    EXPECT_GT(floor.count, gl_capture::kWidth * gl_capture::kHeight / 4);

    // Closing the window left the battle and released what it made.
    ExpectReleased(held);
}

// A kept frame and where each body's point lay on it.
struct Shot {
    std::vector<uint16_t> frame;
    std::pair<int, int> at[CBattle::kActors];
};

void Take(const FrameWatch& watch, const CBattle& battle, Shot* shot, const char* name)
{
    shot->frame = watch.Screen(name);
    for (int n = 0; n < CBattle::kActors; ++n) {
        shot->at[n] = PixelOf(watch.g.m_Camera, battle.m_aChrObj[n].m_vPos);
    }
}

// The party's first turn: the frame at the command ring, once it has
// settled, and the frame at its Attack's target step are kept with where
// the bodies stand on them; then the window closes.
struct SceneWatch : PartyStepWatch {
    static constexpr int kSettle = 40;
    SceneWatch(CGlobal& g, FakeInputSource& input, int decide)
        : PartyStepWatch(g, input), decide(decide)
    {
    }
    void Step(CBattle& battle) override
    {
        const int32_t step = PartyStep(battle);
        if (step < 0 || ++waited <= kSettle) {
            return;
        }
        if (step == kStepCommand && party.frame.empty()) {
            Take(*this, battle, &party, "battle_screen_party.png");
            Tap(decide);
        } else if (step == kStepTarget) {
            Take(*this, battle, &target, "battle_screen_target.png");
            Close();
        }
    }
    int decide;
    Shot party;
    Shot target;
};

TEST_P(GlBattleScreenPlay, TheFrameShowsTheBodiesWithTheirShadowsAndThePanels)
{
    const int decide = Key(field_pad::kDecide);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    SceneWatch watch(*m_g, m_input, decide);
    const std::string log = RunBattle();
    ASSERT_FALSE(watch.target.frame.empty()) << log.substr(0, 4000);
    const uint16_t floor = gl_capture::Packed565(sample_battle::kFloorRgb);

    // A body's sprite stands on its point in its chip's colour, over a
    // ground shadow darker than the floor (a body three quarters of a cell
    // wide: at least two rows of the box under the point).
    const auto bodyShows = [&](const Shot& shot, int n, uint32_t rgb, bool shadow) {
        const std::pair<int, int> at = shot.at[n];
        const int shade =
            gl_capture::PixelsWhere(at.first - 8, at.second + 4, at.first + 8, at.second + 28,
                                    [&](size_t i) {
                                        return !Within565(shot.frame[i], rgb, 2) &&
                                               Luma(shot.frame[i]) < Luma(floor) * 3 / 4;
                                    })
                .count;
        return CountNear(shot.frame, at, 8, 60, 8, 4, rgb) > 8 * 40 && (!shadow || shade > 16 * 2);
    };
    // The first command: the four members' chips, and their panels' plates
    // along the bottom edge.
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(bodyShows(watch.party, n, sample_scene::kPartyChipRgb[n], true))
            << "member " << n;
        EXPECT_TRUE(Within565(At(watch.party.frame, 104 * n + 90, 208 + 60),
                              sample_battle_hud::kPlateRgb, 2))
            << "plate " << n;
        // The HP's units digit, at its top rows above the gauge: neither the
        // S-Break mark nor the next panel's portrait covers it.
        EXPECT_GT(InkPixels(watch.party.frame, 104 * n + 98, 208 + 17, 104 * n + 106, 208 + 23), 8)
            << "units digit " << n;
        // The gauge labels: a word beside each gauge, in 13-row bands from
        // the panel's row 25, not a solid block. The words lie on the plate
        // alone, so a pixel of a word is at least half way from the plate's
        // blue to the labels' light blue.
        for (int row = 0; row < 3; ++row) {
            const int top = 208 + 25 + 13 * row;
            const int word = ChannelPixels(
                watch.party.frame, 2 * (104 * n + 52), 2 * top, 2 * (104 * n + 68), 2 * (top + 13),
                [](int r, int g, int b) { return r <= 0xB0 && g >= 0x88 && b >= 0xCF; });
            EXPECT_GT(word, 30) << "gauge label " << row << " of panel " << n;
            EXPECT_LT(word, 32 * 26 / 2) << "gauge label " << row << " of panel " << n;
        }
        // Its S-Break mark: lit for member 0, whose S-craft is set, unlit
        // for the others; no ring label shows through either.
        const MarkInk mark = PanelMarkInk(watch.party.frame, gl_capture::kSide, 2, n);
        EXPECT_TRUE(ShowsMark(mark, n == 0)) << "mark " << n << ": " << mark;
    }
    // The Attack's target step looks at the slimes: both stand in the frame,
    // framed towards its top, where the command's name window may hide one;
    // their cells are lit as the attack's area over their shadows. The
    // slime the cursor stands on is out of the first member's reach: the
    // out-of-reach mark bobs over it, in front of its body.
    int shown = 0;
    int marked = 0;
    for (int n : {8, 9}) {
        const std::pair<int, int> at = watch.target.at[n];
        EXPECT_TRUE(at.first >= 0 && at.first < gl_capture::kWidth && at.second >= 0 &&
                    at.second < gl_capture::kHeight)
            << "slime " << n << " at " << at.first << ", " << at.second;
        const bool mark =
            CountNear(watch.target.frame, at, 16, 110, 16, 0, sample_at_bar::kOutOfRangeRgb) > 20;
        marked += mark ? 1 : 0;
        shown += mark || bodyShows(watch.target, n, sample_scene::kMonsterRgb, false) ? 1 : 0;
    }
    EXPECT_GE(shown, 1);
    EXPECT_EQ(marked, 1);
    // The cell cursor: a light blue billboard on the cursor's cell.
    EXPECT_GT(ChannelPixels(watch.target.frame, 2 * 40, 0, gl_capture::kWidth, 2 * 200,
                            [](int r, int g, int b) { return r < 0x40 && g > 0x80 && b > 0xE0; }),
              200)
        << "the cursor shows";
}

// The party's first command ring: its centre is noted every frame as it
// slides in; once it rests, its frame is kept, Down turns it one command
// on and that frame is kept, and Decide opens the craft list, whose frame
// is kept; the next tab, the S-Craft tab (the member's S-crafts are taken
// away, so it has no lines), is kept too before the window closes.
struct RingWatch : FrameWatch {
    static constexpr int kSettle = 20;
    RingWatch(CGlobal& g, FakeInputSource& input, int decide, int down, int nextTab)
        : FrameWatch(g, input), decide(decide), down(down), nextTab(nextTab)
    {
    }
    void Step(CBattle& battle) override
    {
        if (battle.m_nTopPhase != 4 || battle.m_nCurrentActor >= 4) {
            return;
        }
        if (!cpCleared) {
            // The sample's combination partners start with 100 CP, whose
            // S-Break buttons would show the ring at half alpha; the ring's
            // own colours are looked at without them.
            for (int n = 0; n < 4; ++n) {
                battle.m_aChrWork[n].m_Status.m_wCP = 0;
            }
            for (BtAiEntry& craft : battle.m_aChrWork[0].m_aSCraftAi) {
                craft = BtAiEntry{};
            }
            cpCleared = true;
        }
        CBattleMainMenu& ring = battle.m_MainMenu;
        if (battle.m_nStep == kStepCommand && rested.empty()) {
            if (ring.GetFlags() != 0) {
                xs.push_back(ring.m_x);
            }
            if (ring.m_x == CBattleMainMenu::kRestX && ++waited > kSettle) {
                rested = Screen("battle_screen_ring.png");
                restY = ring.m_y;
                restCursor = ring.GetCursor();
                waited = 0;
                Tap(down);
            }
        } else if (battle.m_nStep == kStepCommand && turned.empty()) {
            float progress = 0.0f;
            ring.GetTurn(&progress);
            if (progress >= 1.0f && ++waited > kSettle) {
                turned = Screen("battle_screen_ring_turned.png");
                turnedCursor = ring.GetCursor();
                waited = 0;
                Tap(decide);
            }
        } else if (!turned.empty() && list.empty() &&
                   g.IsWindowListed(&battle.m_MagMenu) != 0 && ++waited > kSettle) {
            list = Screen("battle_screen_crafts.png");
            listX = battle.m_MagMenu.m_->m_nX;
            listY = battle.m_MagMenu.m_->m_nY;
            listKind = battle.m_MagMenu.m_->m_nKind;
            waited = 0;
            Tap(nextTab);
        } else if (!list.empty() && battle.m_MagMenu.m_ != nullptr &&
                   battle.m_MagMenu.m_->m_nTab == 1 && ++waited > kSettle) {
            emptyTab = Screen("battle_screen_crafts_empty_tab.png");
            emptyTabLines = battle.m_MagMenu.m_->m_nLineCount;
            Close();
        }
    }
    int decide;
    int down;
    int nextTab;
    int emptyTabLines = -1;
    std::vector<uint16_t> emptyTab;
    int waited = 0;
    bool cpCleared = false;
    std::vector<int16_t> xs;
    std::vector<uint16_t> rested;
    std::vector<uint16_t> turned;
    std::vector<uint16_t> list;
    int16_t restY = -1;
    int16_t restCursor = -1;
    int16_t turnedCursor = -1;
    int listX = -1;
    int listY = -1;
    int32_t listKind = -1;
};

TEST_P(GlBattleScreenPlay, TheRingSlidesInTurnsAndOpensTheCraftList)
{
    const int decide = Key(field_pad::kDecide);
    const int down = Key(kPadDown);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    RingWatch watch(*m_g, m_input, decide, down, Key(kNextTabBit));
    const std::string log = RunBattle();
    ASSERT_FALSE(watch.list.empty()) << log.substr(0, 4000);

    // It slides in from the right and rests at (240, 112).
    ASSERT_GE(watch.xs.size(), 3u);
    EXPECT_GT(watch.xs.front(), CBattleMainMenu::kRestX);
    EXPECT_TRUE(std::is_sorted(watch.xs.rbegin(), watch.xs.rend())) << "it only moves left";
    EXPECT_EQ(watch.restY, CBattleMainMenu::kRestY);

    // The icons stand at the ring's places for the command under the
    // cursor: the current one white, the others dimmed.
    const auto expectIcons = [&](const std::vector<uint16_t>& frame, int16_t cursor) {
        for (int i = 0; i < sample_battle_hud::kRingIcons; ++i) {
            int32_t dx = 0;
            int32_t dy = 0;
            CBattleMenu::RingOffset(i, static_cast<float>(cursor * 60), &dx, &dy);
            const float scale = i == cursor ? 1.0f : 192.0f / 255.0f;
            // Its upper left corner: the labels cover the rest.
            const uint16_t p =
                At(frame, CBattleMainMenu::kRestX + dx - 12, CBattleMainMenu::kRestY + dy - 12);
            EXPECT_TRUE(Shows565(p, sample_battle_hud::RingIconRgb(i), scale))
                << "icon " << i << " with the cursor on " << cursor << ": " << std::hex << p;
        }
    };
    EXPECT_EQ(watch.restCursor, CBattleMainMenu::kAttack);
    expectIcons(watch.rested, watch.restCursor);
    EXPECT_EQ(watch.turnedCursor, CBattleMainMenu::kCraft);
    expectIcons(watch.turned, watch.turnedCursor);
    // The current command's large label is written beside the ring.
    const int labelX = CBattleMainMenu::kRestX + 108;
    const int labelY = CBattleMainMenu::kRestY - 20;
    EXPECT_GT(InkPixels(watch.rested, labelX, labelY, labelX + 48, labelY + 32), 16) << "Attack";
    EXPECT_GT(InkPixels(watch.turned, labelX, labelY, labelX + 48, labelY + 32), 16) << "Craft";
    // Above and below the current command the arrows point up and down.
    for (const int dy : {-26, 28}) {
        const uint16_t p =
            At(watch.rested, CBattleMainMenu::kRestX + 70, CBattleMainMenu::kRestY + dy);
        EXPECT_TRUE(Shows565(p, sample_camp::kArrowRgb))
            << "arrow at " << dy << ": " << std::hex << p;
    }

    // The craft list opens at (80, 32): its frame's edge is at its corner.
    EXPECT_EQ(watch.listKind, CBattleMagMenu::kCrafts);
    EXPECT_EQ(watch.listX, CBattleMagMenu::kX);
    EXPECT_EQ(watch.listY, CBattleMagMenu::kY);
    EXPECT_GT(CountNear(watch.list, {2 * CBattleMagMenu::kX, 2 * CBattleMagMenu::kY}, 0, 0, 40, 40,
                        sample_sheets::kFrameEdgeRgb),
              20);
    // Without CP the member cannot pay for Slash, the list's first line:
    // its name is grey and its cost keeps the window's white.
    EXPECT_EQ(InkPixels(watch.list, 114, 62, 170, 78), 0) << "the greyed name";
    EXPECT_GT(InkPixels(watch.list, 276, 62, 300, 76), 8) << "its cost";
    // The help window under it, at (16, 212), describes the line under the
    // cursor; over the S-Craft tab without lines it is gone, and the list
    // stays.
    const std::pair<int, int> help{2 * 16, 2 * 212};
    EXPECT_GT(CountNear(watch.list, help, 0, 0, 40, 40, sample_sheets::kFrameEdgeRgb), 20);
    ASSERT_FALSE(watch.emptyTab.empty()) << log.substr(0, 4000);
    EXPECT_EQ(watch.emptyTabLines, 0);
    EXPECT_EQ(CountNear(watch.emptyTab, help, 0, 0, 40, 40, sample_sheets::kFrameEdgeRgb), 0);
    EXPECT_GT(CountNear(watch.emptyTab, {2 * CBattleMagMenu::kX, 2 * CBattleMagMenu::kY}, 0, 0, 40,
                        40, sample_sheets::kFrameEdgeRgb),
              20);
}

// The party plays Attack on the target under the cursor. From the first
// party attack that strikes (its action kind 0), the watch keeps the frame
// on which the art's name and the actor's word both show, notes the
// camera's yaw, keeps the darkest frame of the fade-out and the frame after
// the fade-in, and closes the window once the action ends.
struct StagingWatch : FrameWatch {
    StagingWatch(CGlobal& g, FakeInputSource& input, int decide)
        : FrameWatch(g, input), decide(decide)
    {
    }
    void Step(CBattle& battle) override
    {
        if (battle.m_nTopPhase != 4) {
            return;
        }
        const int32_t n = battle.m_nCurrentActor;
        const bool party = n >= 0 && n < 4;
        if (party && (battle.m_nStep == kStepCommand || battle.m_nStep == kStepTarget)) {
            Tap(decide);
            return;
        }
        const bool striking =
            party && battle.m_nStep == kStepWaitAction && battle.m_aChrWork[n].m_wActKind == 0;
        if (!striking) {
            if (actor >= 0) {
                Close();
            }
            return;
        }
        actor = n;
        CScreenCapture& fade = g.m_Capture;
        if (battle.m_pCamera != nullptr) {
            yaws.push_back(battle.m_pCamera->GetYaw());
        }
        const CBtMessage* word = nullptr;
        for (const CBtMessage& message : battle.m_aMessage) {
            if (message.InUse() && g.IsWindowListed(&message) != 0) {
                word = &message;
            }
        }
        const bool shown = word != nullptr && g.IsWindowListed(&battle.m_ArtsName) != 0 &&
                           battle.m_ArtsName.m_->m_fAlpha >= 255.0f && word->m_->m_fAlpha >= 255.0f;
        if (staging.frame.empty() && shown) {
            Take(*this, battle, &staging, "battle_screen_staging.png");
            name = battle.m_ArtsName.GetText();
            const CWindowWork& w = *battle.m_ArtsName.m_;
            nameBox = {w.m_nX, w.m_nY, w.m_nOuterWidth, w.m_nOuterHeight};
            wordBox = {word->m_->m_nX, word->m_->m_nY, word->m_->m_nOuterWidth,
                       word->m_->m_nOuterHeight};
        }
        if (fade.IsFadingOut()) {
            fadedOut = true;
        }
        if (fadedOut && fade.m_fAlpha > darkest) {
            darkest = fade.m_fAlpha;
            dark = Screen("battle_screen_faded.png");
        }
        if (fade.IsFadingIn()) {
            fadingIn = true;
        } else if (fadingIn && !fade.IsFading() && restored.empty()) {
            restored = Screen("battle_screen_restored.png");
        }
    }
    struct Box {
        int x, y, width, height;
    };
    int decide;
    int32_t actor = -1;
    Shot staging;
    std::string name;
    Box nameBox{};
    Box wordBox{};
    std::vector<float> yaws;
    bool fadedOut = false;
    bool fadingIn = false;
    float darkest = 0.0f;
    std::vector<uint16_t> dark;
    std::vector<uint16_t> restored;
};

// The window pixels above the panels and right of the AT bar that show the
// lit floor: green above red and blue.
int FieldPixels(const std::vector<uint16_t>& frame)
{
    return ChannelPixels(frame, 130, 0, gl_capture::kWidth, 2 * 208,
                         [](int r, int g, int b) { return g > r + 16 && g > b + 16 && g > 48; });
}

TEST_P(GlBattleScreenPlay, AnAttackShowsItsNameItsWordTheCameraAndTheFade)
{
    const int decide = Key(field_pad::kDecide);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    StagingWatch watch(*m_g, m_input, decide);
    const std::string log = RunBattle();
    ASSERT_GE(watch.actor, 0) << log.substr(0, 4000);
    ASSERT_FALSE(watch.staging.frame.empty()) << log.substr(0, 4000);

    // The name window at the top centre, its frame's edge on the screen.
    EXPECT_EQ(watch.name, "Attack");
    const StagingWatch::Box name = watch.nameBox;
    EXPECT_NEAR(name.x + name.width / 2, 240, 2);
    EXPECT_LT(name.y, 40);
    EXPECT_GT(gl_capture::PixelsWhere(
                  2 * name.x, 2 * name.y, 2 * (name.x + name.width), 2 * (name.y + name.height),
                  [&](size_t i) {
                      return Within565(watch.staging.frame[i], sample_sheets::kFrameEdgeRgb, 2);
                  })
                  .count,
              2 * name.width);
    // The balloon above the actor, over its point; while the camera has
    // the actor's point beyond a side of the screen, the balloon stays
    // whole on the screen at that side.
    const StagingWatch::Box word = watch.wordBox;
    const std::pair<int, int> actor = watch.staging.at[watch.actor];
    const int over = std::clamp(actor.first, word.width, gl_capture::kWidth - word.width);
    EXPECT_NEAR(2 * (word.x + word.width / 2), over, 2 * word.width) << actor.first;
    EXPECT_LT(2 * word.y, actor.second);
    EXPECT_GT(2 * (word.y + word.height), actor.second - 2 * 120) << "near the actor";

    // The camera turns from the battle's 45 degrees to the script's yaw
    // ("cas_cam_yaw 30 300") and rests there.
    constexpr float kScriptYaw = 30.0f;
    ASSERT_GE(watch.yaws.size(), 20u);
    EXPECT_NEAR(watch.yaws.front(), 45.0f, 0.5f);
    const auto reached = std::find_if(watch.yaws.begin(), watch.yaws.end(),
                                      [&](float yaw) { return std::abs(yaw - kScriptYaw) < 0.1f; });
    ASSERT_NE(reached, watch.yaws.end()) << "the camera never reaches the scripted yaw";
    EXPECT_NEAR(watch.yaws.back(), kScriptYaw, 0.1f);

    // The fade-out darkens the screen and the fade-in brings it back. The
    // camera has turned and closed in meanwhile, so the floor fills less of
    // the restored screen than before the fade.
    ASSERT_FALSE(watch.dark.empty());
    ASSERT_FALSE(watch.restored.empty());
    const int before = FieldPixels(watch.staging.frame);
    const int dark = FieldPixels(watch.dark);
    EXPECT_GT(before, 5000);
    EXPECT_LT(dark, before / 10);
    EXPECT_GT(FieldPixels(watch.restored), 1000) << "dark " << dark;
}

// The party's first turn takes Move (Up twice turns the ring from Attack
// past Arts): once the move step has settled its frame is kept with the
// cursor cell, Right moves the cursor and that frame is kept; then the
// window closes.
struct MoveWatch : PartyStepWatch {
    static constexpr int kSettle = 40;
    MoveWatch(CGlobal& g, FakeInputSource& input, int decide, int up, int right)
        : PartyStepWatch(g, input), decide(decide), up(up), right(right)
    {
    }
    void Step(CBattle& battle) override
    {
        const int32_t step = PartyStep(battle);
        if (step < 0) {
            return;
        }
        if (step == kStepCommand) {
            float progress = 0.0f;
            battle.m_MainMenu.GetTurn(&progress);
            if (progress >= 1.0f && ++waited > kSettle) {
                waited = 0;
                Tap(battle.m_MainMenu.GetCursor() == CBattleMainMenu::kMove ? decide : up);
            }
            return;
        }
        if (step != kStepMove || ++waited <= kSettle) {
            return;
        }
        if (before.frame.empty()) {
            Take(*this, battle, &before, "battle_screen_move.png");
            cellBefore = {battle.m_anCursorCell[0], battle.m_anCursorCell[1]};
            cellPixel = PixelOf(g.m_Camera, CVector(static_cast<float>(cellBefore.first), 0.05f,
                                                    static_cast<float>(cellBefore.second)));
            actor = battle.m_nCurrentActor;
            Tap(right);
        } else {
            Take(*this, battle, &after, "battle_screen_move_right.png");
            cellAfter = {battle.m_anCursorCell[0], battle.m_anCursorCell[1]};
            Close();
        }
    }
    int decide;
    int up;
    int right;
    int32_t actor = -1;
    Shot before;
    Shot after;
    std::pair<int, int> cellBefore{-1, -1};
    std::pair<int, int> cellAfter{-1, -1};
    std::pair<int, int> cellPixel{-1, -1};
};

// The grid squares' blue over the floor: blue well above red and green, in
// a box around the window pixel `at`.
int GridBlue(const std::vector<uint16_t>& frame, std::pair<int, int> at)
{
    constexpr int kBox = 40;
    return ChannelPixels(frame, at.first - kBox, at.second - kBox, at.first + kBox,
                         at.second + kBox,
                         [](int r, int g, int b) { return b > r + 48 && b > g + 24 && b > 96; });
}

TEST_P(GlBattleScreenPlay, TheMoveStepShowsTheGridAndTheKeysMoveItsCursor)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    const int right = Key(kPadRight);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    MoveWatch watch(*m_g, m_input, decide, up, right);
    const std::string log = RunBattle();
    ASSERT_FALSE(watch.after.frame.empty()) << log.substr(0, 4000);

    EXPECT_NE(watch.cellAfter, watch.cellBefore) << "Right moves the cursor";
    // The camera frames the cursor: the member's cell lies well inside the
    // window above the panels, under the grid's blue squares.
    const std::pair<int, int> cell = watch.cellPixel;
    EXPECT_GT(cell.first, 100);
    EXPECT_LT(cell.first, gl_capture::kWidth - 100);
    EXPECT_GT(cell.second, 60);
    EXPECT_LT(cell.second, 2 * 200);
    EXPECT_GT(GridBlue(watch.before.frame, cell), 40 * 40);
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleScreenPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
