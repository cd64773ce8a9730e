#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "graphics/ctexmgr.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"
#include "support/sample_battle.h"
#include "support/sample_field.h"
#include "support/sample_field_glow.h"
#include "support/sample_scene.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"
#include "system/file_cache.h"
#include "system/file_system.h"
#include "system/le_bytes.h"

namespace {

constexpr float kWalk = 0.085f * 0.6988235f;
constexpr float kRun = 0.085f;
constexpr float kWallX = 20.0f;
constexpr uint8_t kAttacking = 11;

// The scene's draw1 and post hooks, counted: a battle start draws its
// transition frames through them.
CGlobal::DrawHook g_draw1 = nullptr;
CGlobal::PostHook g_post = nullptr;
int g_draw1Calls = 0;
int g_postCalls = 0;

void CountedDraw1(CGlobal& g)
{
    ++g_draw1Calls;
    g_draw1(g);
}

void CountedPost(CGlobal& g)
{
    ++g_postCalls;
    g_post(g);
}

// Follows a running battle from the window's end-of-frame hook. From the
// frame its entry reached phase 4 it plays the party: at the command ring
// and at the target step it taps Decide (the ring's Attack, then the target
// under the cursor). Per turn it notes the actor and what it chose once
// its choice is made (the step machine waits on the action, step 10). It
// decides the battle as won once four turns have been announced; with
// `quitAt` it closes the window at that frame instead.
struct BattleWatch {
    static constexpr int kMostFrames = 3000;
    // Turns announced before the watch decides the battle, fewer than the
    // party needs to fell both slimes.
    static constexpr int32_t kDecidedAt = 4;
    struct Turn {
        int32_t actor;
        uint16_t kind; // 0 attack, 1 move
        uint16_t id;
        uint16_t target; // the first of its target list
        bool commanded;  // it went through the target step
    };
    BattleWatch(CGlobal& g, FakeInputSource& input, int decide, int quitAt = 0)
        : g(g), input(input), decide(decide), quitAt(quitAt)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<BattleWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<BattleWatch*>(w)->After(); }, this);
    }
    void Before() { g.CheckFrameBeforePresent(); }
    void After()
    {
        g.CheckFrameAfterPresent();
        CBattle* battle = g.m_pBattle;
        if (battle == nullptr || decided) {
            return;
        }
        ++frames;
        if (entered < 0 && battle->m_nTopPhase >= 4) {
            entered = frames;
        }
        if (entered >= 0) {
            Play(*battle);
        }
        if (quitAt > 0 && frames >= quitAt) {
            g.m_Window.m_quit = 1;
            return;
        }
        if (battle->m_nTurnCount >= kDecidedAt) {
            battle->m_byEndKind = 0;
            battle->m_nTopPhase = 11; // the finish, from its first sub-step
            battle->m_nSubStep = 0;
            decided = true;
        }
        if (frames >= kMostFrames) {
            g.m_Window.m_quit = 1;
        }
    }
    void Play(CBattle& battle)
    {
        // Decide also turns a tutorial page (step 59), such as the counter's.
        const bool choosing = battle.m_nStep == 12 || battle.m_nStep == 14 || battle.m_nStep == 59;
        if (choosing && !pressed) {
            input.PressVirtualKey(decide);
            pressed = true;
        } else if (pressed) {
            input.ReleaseAll();
            pressed = false;
        }
        commanded = commanded || battle.m_nStep == 14;
        if (battle.m_nStep == 10 && battle.m_nTurnCount != lastTurn) {
            lastTurn = battle.m_nTurnCount;
            const int32_t n = battle.m_nCurrentActor;
            const BtChrWork& actor = battle.m_aChrWork[n];
            turns.push_back({n, actor.m_wActKind, actor.m_wActId, actor.m_awTarget[0], commanded});
            commanded = false;
        }
    }
    CGlobal& g;
    FakeInputSource& input;
    int decide;
    int quitAt;
    bool pressed = false;
    bool commanded = false;
    int32_t lastTurn = -1;
    int frames = 0;
    int entered = -1;
    std::vector<Turn> turns;
    bool decided = false;
};

// A new game on the play command's sample data, through the real scene
// entry, frames and render thread on the OpenGL device (960 x 544), the
// keyboard scripted.
class GlFieldPlayTest : public GlPlayDataTest {
protected:
    ChrWork& Leader() { return m_g->m_SaveData.m_ChrWork[0]; }
    ObjectWork& LeaderObj() { return m_g->m_SaveData.m_ObjectWork[0]; }
    // The window pixel of a field point.
    std::pair<int, int> Pixel(const CVector& p)
    {
        const float rect[4] = {0.0f, 0.0f, static_cast<float>(gl_capture::kWidth),
                               static_cast<float>(gl_capture::kHeight)};
        CVector out;
        CYr6Calc::WorldToScreen(out, p, rect, &m_g->m_Camera.m_mProjection, &m_g->m_Camera.m_mView,
                                nullptr, 0);
        return {static_cast<int>(out.x), static_cast<int>(out.y)};
    }
    std::vector<uint16_t> CaptureAs(const char* name)
    {
        std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
        EXPECT_TRUE(gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/" + name));
        return frame;
    }
    static uint16_t PixelOf(const std::vector<uint16_t>& frame, std::pair<int, int> at)
    {
        return frame[static_cast<size_t>(at.second) * gl_capture::kSide + at.first];
    }
    static int Luma(uint16_t p) { return (p >> 11) * 2 + ((p >> 5) & 0x3F) + (p & 0x1F) * 2; }
    // The chip's colour in the picture: its texels times the lit colour,
    // plus the second lit colour (the placed lights' overflow).
    static uint32_t LitChip(uint32_t texel, uint32_t lit, uint32_t add)
    {
        uint32_t rgb = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t c =
                (texel >> shift & 0xFF) * (lit >> shift & 0xFF) / 255 + (add >> shift & 0xFF);
            rgb |= std::min<uint32_t>(c, 255) << shift;
        }
        return rgb;
    }
    // The topmost row of column x showing `pixel`, or -1.
    static int FirstRowOf(const std::vector<uint16_t>& frame, int x, uint16_t pixel)
    {
        for (int y = 0; y < gl_capture::kHeight; ++y) {
            if (PixelOf(frame, {x, y}) == pixel) {
                return y;
            }
        }
        return -1;
    }
};

TEST_F(GlFieldPlayTest, ANewGameWalksTheLeaderToTheWallAndSwingsTheAttack)
{
    const int up = Key(kPadUp);
    const int right = Key(kPadRight);
    const int run = Key(field_pad::kWalkRun);
    const int decide = Key(field_pad::kDecide);
    NewGame();
    ASSERT_TRUE(FramesUntil([&] {
        return m_g->m_nScene == 2 && m_g->m_pGameData != nullptr &&
               m_g->m_SaveData.m_ChrWorkNum > 0 && m_g->m_bDraw != 0;
    })) << m_log;
    EXPECT_EQ(m_log.find("\" not found"), std::string::npos)
        << "the sample ships every sheet its start and field load\n"
        << m_log;
    EXPECT_EQ(m_log.find("Effect Load NG"), std::string::npos)
        << "the sample ships every effect its start and field load\n"
        << m_log;
    EXPECT_EQ(m_log.find(".itc is not found"), std::string::npos)
        << "the sample ships the party's field attack sprites\n"
        << m_log;
    // A silent game with no menu functions starts without a line about the
    // effect table's entries or the system script, and every window that is
    // written to has its lines.
    for (const char* line : {"has no entry in the effect table", "00sys.bin missing",
                             "m_ppszMenu is NULL", "no growth data"}) {
        EXPECT_EQ(m_log.find(line), std::string::npos) << line << "\n" << m_log;
    }
    Frames(30);
    ASSERT_NEAR(Leader().m_afPos[0], sample_scene::kStartX, 1e-3f) << m_log;
    ASSERT_NEAR(Leader().m_afPos[1], sample_scene::kStartY, 1e-3f);
    // The scene's camera preset puts the eye behind and above the party.
    const CVector eye = m_g->m_Camera.GetEye();
    const CVector target0 = m_g->m_Camera.GetTarget();
    EXPECT_GT(eye.z - target0.z, 1.0f);

    // The first picture after the warm-up: the leader's figure in its lit
    // colour just above its feet near the centre, its blob shadow darker
    // than the floor beside it, the wall to the right.
    std::vector<uint16_t> first = CaptureAs("field_start.png");
    const CVector feet = Leader().Position();
    const auto figure = Pixel(feet + CVector(0.0f, 0.0f, 0.4f));
    EXPECT_NEAR(figure.first, gl_capture::kWidth / 2, 160);
    EXPECT_NEAR(figure.second, gl_capture::kHeight / 2, 160);
    const uint32_t chip =
        LitChip(sample_scene::kPartyChipRgb[0], Leader().m_dwLitColor, Leader().m_dwLitColor2);
    EXPECT_TRUE(NearColour(PixelOf(first, figure), chip))
        << figure.first << "," << figure.second << ": " << PixelOf(first, figure);
    const uint16_t shadow = PixelOf(first, Pixel(feet + CVector(0.0f, -0.3f, 0.0f)));
    const uint16_t floor = PixelOf(first, Pixel(feet + CVector(1.5f, -0.3f, 0.0f)));
    EXPECT_LT(Luma(shadow), Luma(floor)) << "the blob shadow darker than the floor beside it";
    // The map's glow lies on the floor in front of the door: at least as
    // red and green as its tint (the scene's light brightens it), far less
    // blue.
    const CVector glow(sample_field_glow::kGlowX, sample_field_glow::kGlowY,
                       sample_field_glow::kGlowHeight);
    const uint16_t glowPixel = PixelOf(first, Pixel(glow));
    EXPECT_GE(glowPixel >> 11, (sample_field_glow::kGlowRgb >> 16 & 0xFF) >> 3) << glowPixel;
    EXPECT_GE(glowPixel >> 5 & 0x3F, (sample_field_glow::kGlowRgb >> 8 & 0xFF) >> 2) << glowPixel;
    EXPECT_LT(glowPixel & 0x1F, 16) << glowPixel;
    const uint16_t wall = PixelOf(first, {gl_capture::kWidth - 4, 8});
    EXPECT_TRUE(NearColour(wall, sample_field::kWallRgb)) << "the wall at the top right";
    const auto door = Pixel(CVector(sample_field::kDoorX, 0.0f, 0.0f));
    const uint16_t doorPixel = PixelOf(first, door);
    const int doorTop0 = FirstRowOf(first, door.first, doorPixel);
    ASSERT_GE(doorTop0, 0);

    // "Up" walks away from the camera; the camera follows.
    const float yaw = m_g->m_Camera.GetYaw() * 0.017453292f;
    m_input.PressVirtualKey(up);
    const float x0 = Leader().m_afPos[0];
    const float y0 = Leader().m_afPos[1];
    Frames(6);
    EXPECT_NEAR(LeaderObj().m_fSpeed, kWalk, 1e-5f);
    const float dx = Leader().m_afPos[0] - x0;
    const float dy = Leader().m_afPos[1] - y0;
    const float moved = std::sqrt(dx * dx + dy * dy);
    ASSERT_GT(moved, 0.1f);
    EXPECT_NEAR(dx / moved, std::sin(yaw), 0.05f);
    EXPECT_NEAR(dy / moved, std::cos(yaw), 0.05f);
    const CVector target1 = m_g->m_Camera.GetTarget();
    EXPECT_GT(std::fabs(target1.x - target0.x) + std::fabs(target1.y - target0.y), 0.05f)
        << "the camera follows";

    // With the run button the leader runs.
    m_input.PressVirtualKey(run);
    Frames(1);
    EXPECT_NEAR(LeaderObj().m_fSpeed, kRun, 1e-5f);
    m_input.ReleaseAll();
    Frames(1);

    // The picture moved with the camera: the door, now nearer, reaches
    // lower down the screen.
    const std::vector<uint16_t> walked = CaptureAs("field_walked.png");
    EXPECT_GT(FirstRowOf(walked, door.first, doorPixel), doorTop0 + 4);

    // Right, into the wall: the leader stops within a step of its radius
    // while the key is still held.
    m_input.PressVirtualKey(right);
    Frames(2);
    ASSERT_GT(LeaderObj().m_fSpeed, 0.0f);
    for (int i = 0; i < 200 && LeaderObj().m_fSpeed != 0.0f; ++i) {
        Frames(1);
    }
    EXPECT_EQ(LeaderObj().m_fSpeed, 0.0f);
    const float gap = kWallX - Leader().m_afPos[0] - Leader().m_fRadius;
    EXPECT_GE(gap, 0.0f);
    EXPECT_LT(gap, kWalk * 34.0f / 10.0f + 0.01f);
    m_input.ReleaseAll();
    Frames(1);

    // Decide swings the field attack, which ends by itself.
    m_input.PressVirtualKey(decide);
    Frames(1);
    m_input.ReleaseAll();
    EXPECT_EQ(LeaderObj().m_btSymbolState, kAttacking);
    EXPECT_TRUE(FramesUntil([&] { return LeaderObj().m_btSymbolState != kAttacking; }));
}

TEST_F(GlFieldPlayTest, WalkingIntoTheMonsterStartsItsBattleAndTheFieldComesBack)
{
    const int decide = Key(field_pad::kDecide);
    // The frame that starts the battle draws two more field frames: the
    // field's draw1 and post hooks are counted from the run-up's first
    // frame, the counts kept of the last.
    std::string frameLog = WalkIntoTheMonster([] {
        CGlobal& g = *g_pGlobal;
        if (g.m_aHook.draw1 != &CountedDraw1) {
            g_draw1 = g.m_aHook.draw1;
            g_post = g.m_aHook.post;
            g.m_aHook.draw1 = &CountedDraw1;
            g.m_aHook.post = &CountedPost;
        }
        g_draw1Calls = 0;
        g_postCalls = 0;
    });
    const int monster = sample_scene::MonsterChr();
    ASSERT_NE(m_g->m_SaveData.m_ObjectWork[monster].m_wFlags & ObjectWork::kFlagMonster, 0);
    ASSERT_NE(m_g->m_pBattle, nullptr)
        << "leader at " << Leader().m_afPos[0] << ", " << Leader().m_afPos[1];
    EXPECT_EQ(g_draw1Calls, 1 + 2) << "the frame's own draw and the two transition frames";
    EXPECT_EQ(g_postCalls, 2 + 1);
    m_g->m_aHook.draw1 = g_draw1;
    m_g->m_aHook.post = g_post;

    // Row 0 holds the monster's battle set.
    const uint8_t* row = m_g->m_BattleSetup.m_aabRow[0];
    EXPECT_EQ(row[BattleSetupArea::kHead + 20], sample_scene::kBattleWeight) << "the head";
    EXPECT_EQ(ReadLE32(row + BattleSetupArea::kVariant), sample_scene::kEnemyId);
    EXPECT_EQ(ReadLE16(row + BattleSetupArea::kVariant + 36), sample_scene::kBattleBgm);
    for (uint8_t i = 0; i < 16; ++i) {
        EXPECT_EQ(row[BattleSetupArea::kWeights + i], sample_scene::kSlimeBonusWeights[i])
            << "AT-bonus weight " << int{i};
    }
    const uint8_t* cell = m_g->m_pBattle->m_nAdvantageKind == 1 ? sample_scene::kAmbushCell
                                                                : sample_scene::kEnemyCell;
    EXPECT_EQ(m_g->m_pBattle->GetEnemyPlacement(0),
              cell[0] | cell[1] << 8 | uint32_t{sample_scene::kEnemyFacing} << 16);
    EXPECT_STREQ(reinterpret_cast<const char*>(row + BattleSetupArea::kMapName),
                 sample_scene::kBattleMap);
    EXPECT_NE(frameLog.find("CBattle::Start: set "), std::string::npos) << frameLog;
    EXPECT_NE(frameLog.find("map \"b0001\""), std::string::npos) << frameLog;

    // The battle runs its own frame loop inside the step that started it;
    // the watch follows it from the window's end of frame, commands the
    // party, and decides the battle once four turns have been announced.
    BattleWatch watch(*m_g, m_input, decide);
    frameLog = RunBattle();
    ASSERT_GE(watch.entered, 0) << "the entry reached phase 4";
    EXPECT_GT(watch.entered, 1) << "the first frame only waits for the fade";
    EXPECT_TRUE(watch.decided) << frameLog.substr(0, 4000);
    const size_t entry = frameLog.find("CBattle::Entry() end");
    ASSERT_NE(entry, std::string::npos) << frameLog.substr(0, 4000);
    size_t turns = 0;
    for (size_t at = frameLog.find("の出番", entry); at != std::string::npos;
         at = frameLog.find("の出番", at + 1)) {
        ++turns;
    }
    EXPECT_GE(turns, static_cast<size_t>(BattleWatch::kDecidedAt))
        << "turns announced after the entry";
    // The party waits at the command ring and takes the scripted Attack on
    // an enemy (a move toward it when out of reach); an enemy chooses its
    // tackle on a party member through its AI.
    int party = 0;
    for (const BattleWatch::Turn& t : watch.turns) {
        SCOPED_TRACE(testing::Message() << "actor " << t.actor << " kind " << t.kind << " id "
                                        << t.id << " target " << t.target);
        if (t.actor < 4) {
            ++party;
            EXPECT_TRUE(t.commanded);
            EXPECT_LE(t.kind, 1);
            EXPECT_GE(t.target, 8);
        } else {
            EXPECT_FALSE(t.commanded);
            EXPECT_LE(t.kind, 1);
            EXPECT_EQ(t.id, t.kind == 0 ? sample_battle::kSlimeTackle : 0);
            EXPECT_LT(t.target, 4);
        }
    }
    EXPECT_GT(party, 0);

    // The decided battle leaves and the field is rebuilt without the fought
    // symbol.
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
    Frames(2);
    EXPECT_NE(m_g->m_Map.m_pRoot, nullptr) << "the field is rebuilt";
    EXPECT_EQ(m_g->m_nScene, 2);
    EXPECT_NE(m_g->m_SaveData.m_ObjectWork[monster].m_wFlags & ObjectWork::kFlagNotInUse, 0);
}

TEST_F(GlFieldPlayTest, ClosingTheWindowMidBattleReleasesWhatTheBattleMade)
{
    const int decide = Key(field_pad::kDecide);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr);
    constexpr int kMark = 5;
    CPU::LeakMark(kMark);
    std::vector<int32_t> textures;
    for (int32_t slot = 0; slot < CTexMgr::kSlots; ++slot) {
        if (m_g->m_TexMgr.IsLive(slot)) {
            textures.push_back(slot);
        }
    }
    const int32_t effects = m_g->m_EffectMngr.CountReferences();

    // The window closes some turns into the battle.
    BattleWatch watch(*m_g, m_input, decide, 400);
    const std::string frameLog = RunBattle();
    ASSERT_GE(watch.entered, 0) << frameLog.substr(0, 4000);
    ASSERT_LT(watch.entered, 400);
    EXPECT_EQ(m_g->m_pBattle, nullptr) << "the battle block is freed";
    // The bodies' character sheets stay in the game's sprite table until the
    // next scene entry or the game's release empties it, as here.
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
    EXPECT_EQ(after, textures) << "the battle's textures are released";
    EXPECT_EQ(m_g->m_EffectMngr.CountReferences(), effects);
}

} // namespace
