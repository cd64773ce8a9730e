/*
 * Drives the two group attacks of a battle, the chain craft run by ChainCraftStep and the
 * combination craft run by AlgoComboCraft, and checks what they leave in the actors, the pack
 * slots and the save data. Both work on the battle's member list, so a test fills that list before
 * it runs a step. The chain craft requests the members' voice packs in sub-step 0, waits for them
 * in 1, applies costs and actions in 2, and returns to the battle's step 10 from sub-step 100.
 * Tests write the step numbers directly to enter at the part they need, which means they must also
 * set up what the skipped steps would have prepared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "support/battle_algo_fixture.h"
#include "support/cclm_builder.h"
#include "support/recording_script_sound.h"
#include "support/temp_root.h"
#include "system/ccc.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/log_capture.h"
#include "system/pack_cache_link.h"

namespace {

constexpr int kEnemy = 9;
constexpr uint16_t kDelay = 50;
constexpr uint16_t kComboCost = 40;
constexpr int kDecide = 5;
constexpr int kCancel = 7;

// A record with the AT delay `delay` (bytes 14-15) and CP cost `cost`.
MagicData Timed(uint16_t delay, uint16_t cost)
{
    MagicData record{};
    // The delay is stored low byte first: 50 becomes 0x32 in byte 6 and 0 in byte 7.
    record.battle8[6] = static_cast<uint8_t>(delay);
    record.battle8[7] = static_cast<uint8_t>(delay >> 8);
    record.epCost = cost;
    return record;
}

class ChainAttack : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        // The temporary root has to be entered before the data root is set, because ./data is
        // relative to it and VoicePack writes its files there.
        ASSERT_TRUE(m_temp.Enter());
        BattleAlgoTest::SetUp();
        FileSystemInit();
        m_g->m_Window.SetDataRoot("./data");
        // An empty function replaces the sleep between pack polls, so waiting costs the tests no
        // real time.
        SetPackWaitSleep([] {});
        m_g->m_FilePool.Init();
        m_g->m_CCC.Init();
        m_g->m_CCC.SetLayout(0); // slots 40-43 each have a file slot of their own
        // The table must reach past id 330, the highest craft used here. Craft 140 costs no CP,
        // while craft 330 costs 40 of the 100 CP each member starts with.
        std::vector<MagicData> records(340, MagicData{});
        records[140] = Timed(kDelay, 0);
        records[330] = Timed(kDelay, kComboCost);
        LendRecords(records);
        LoadActors({0, 1, 2, 3, kEnemy});
        for (int n = 0; n < 4; ++n) {
            Actor(n)->m_wChrNo = static_cast<uint16_t>(n);
            // These ids become the start of the pack file names, so VoicePack has to use the same
            // 0x100 + n.
            Actor(n)->m_dwPackId = 0x100 + n;
            Actor(n)->m_Status.m_wCP = 100;
        }
        m_battle->m_nCurrentActor = 0;
        SetTargets(0, {kEnemy});
        Actor(0)->m_wActId = 140;
    }
    void TearDown() override
    {
        m_g->m_CCC.ClearBlocking();
        m_g->m_FilePool.Clear();
        ClearFileCache();
        FileBuffersRelease();
        SetPackWaitSleep(nullptr);
        BattleAlgoTest::TearDown();
        SetDataRootFolder(nullptr);
        // Leaving the temporary root comes last, after the pools, caches and data root that refer
        // to files inside it are released.
        m_temp.Leave();
    }
    void Members(std::initializer_list<int> actors)
    {
        m_battle->ClearChainMembers();
        for (const int n : actors) {
            m_battle->AddChainMember(n, false);
        }
    }
    // The team-rush pack (sub key 30) of actor n, holding files `names`.
    void VoicePack(int n, const std::vector<std::string>& names)
    {
        CCLmBuilder pack;
        for (const std::string& name : names) {
            pack.Raw(name, "v");
        }
        char path[64];
        // Actor 0 gives 00100030.bcc: the pack id as five hex digits, followed by the sub key.
        std::snprintf(path, sizeof(path), "data/cclm/battle2/%05x030.bcc", 0x100 + n);
        m_temp.WriteFile(path, pack.Build());
        m_g->m_dwPackMode = 0x2;
    }
    // One frame of step 32 with the pack controller's step.
    void Frame()
    {
        // The controller steps first, so a load it finishes is already visible to the battle step
        // of the same frame.
        m_g->m_CCC.Step(-1, 1);
        m_battle->ChainCraftStep();
    }
    // Runs frames until the sub-step is `sub` (at most `limit` frames);
    // answers the frames.
    int RunUntil(int32_t sub, int limit = 200)
    {
        int frames = 0;
        // The sub-step is tested before each frame, so the answer is 0 if it is already reached. A
        // result equal to the limit can mean that it never was.
        while (m_battle->m_nSubStep != sub && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Requests the members' packs and steps the controller until they are in.
    void LoadPacks()
    {
        m_battle->m_nSubStep = 0;
        m_battle->ChainCraftStep();
        // Only the controller runs here. Calling Frame instead would also advance the voice wait
        // and use up part of its 90 frames.
        for (int i = 0; i < 20; ++i) {
            m_g->m_CCC.Step(-1, 1);
        }
    }

    TempRoot m_temp;
    RecordingScriptSound m_sound;
};

} // namespace

TEST_F(ChainAttack, TwoMembersUseCraft140AndOnlyTheFirstPaysTheDelay)
{
    Members({0, 1});
    m_battle->m_nStep = 32;
    m_battle->m_nSubStep = 2;
    // Clearing the action first shows that the 140 found later was copied from actor 0 by the
    // step. The target is checked the same way, since the setup gave targets to actor 0 alone.
    Actor(1)->m_wActId = 0;
    const int32_t at0 = Actor(0)->m_nAT;
    const int32_t at1 = Actor(1)->m_nAT;
    m_battle->ChainCraftStep();
    EXPECT_GT(Actor(0)->m_nAT, at0);
    EXPECT_EQ(Actor(1)->m_nAT, at1);
    EXPECT_EQ(Actor(1)->m_wActId, 140) << "the others take the current actor's action";
    EXPECT_EQ(Actor(1)->m_awTarget[0], kEnemy);
    EXPECT_EQ(m_battle->m_nSubStep, 4) << "sub-step 3 runs in the same frame";
}

TEST_F(ChainAttack, AMemberWithoutAPackSizeIsNotRequested)
{
    // Actor 0's pack exists but holds no voice file, and actor 1 has no pack at all. The first
    // therefore occupies slot 40 without causing a wait, and the second leaves slot 41 empty.
    VoicePack(0, {"readme.txt"});
    Members({0, 1});
    m_battle->m_nSubStep = 0;
    m_battle->ChainCraftStep();
    EXPECT_NE(m_g->m_CCC.GetSlotState(40), 0);
    EXPECT_EQ(m_g->m_CCC.GetSlotState(41), 0);
    EXPECT_EQ(m_battle->m_byVoiceWaitLimit, 90);
    EXPECT_EQ(m_battle->m_nSubStep, 1);
    EXPECT_EQ(RunUntil(2), 1) << "no voice files: nothing to wait for";
}

TEST_F(ChainAttack, AVoiceFileThatNeverLoadsEndsTheWaitAfter90Frames)
{
    VoicePack(0, {"yr7se0123.vag"});
    Members({0, 1});
    LoadPacks();
    int frames = 0;
    const std::string log = Capture([&] { frames = RunUntil(2); }).log;
    // 90 is the limit set by sub-step 0 and lies well under RunUntil's own 200, so it was the
    // craft that gave up and not the helper.
    EXPECT_EQ(frames, 90);
    EXPECT_NE(log.find("ChainCraft SE Wait : TimeOut"), std::string::npos) << log;
}

TEST_F(ChainAttack, EachMemberWaitsForTheFilesOfItsOwnSlot)
{
    // The acting member comes first, so list positions are not actor numbers.
    VoicePack(2, {"yr7v0201.vag"});
    VoicePack(0, {"yr7v0001.vag", "yr7v0002.vag"});
    VoicePack(1, {"readme.txt"});
    Members({2, 0, 1});
    LoadPacks();
    m_battle->ChainCraftStep();
    // The first index is the position in the member list, the second the file. Indexed by actor
    // number instead, row 0 would show actor 0's two files and the next check would fail.
    EXPECT_NE(m_battle->m_aabVoiceWait[0][0], 0) << "actor 2's one file";
    EXPECT_EQ(m_battle->m_aabVoiceWait[0][1], 0);
    EXPECT_NE(m_battle->m_aabVoiceWait[1][0], 0) << "actor 0's two files";
    EXPECT_NE(m_battle->m_aabVoiceWait[1][1], 0);
    EXPECT_EQ(m_battle->m_aabVoiceWait[2][0], 0) << "actor 1 has no voice file";
}

TEST_F(ChainAttack, TheEndReturnsToStep10AndKeepsTheSoundNumbersOnce)
{
    // Of these names only the first yields a new number, 123. Number 55 is already in the loaded
    // list, and the last two give no usable number and are logged instead. Actor 1's pack repeats
    // 123, which must still be kept only once.
    VoicePack(0, {"yr7se0123.vag", "yr7v0055.vag", "yr7sex.vag", "yr7se999999.vag"});
    VoicePack(1, {"yr7se0123.vag"});
    Members({0, 1});
    LoadPacks();
    m_battle->m_nLoadedSounds = 1;
    m_battle->m_anLoadedSound[0] = 55;
    m_battle->m_nStep = 32;
    m_battle->m_nSubStep = 100;
    const std::string log = Capture([&] { m_battle->ChainCraftStep(); }).log;
    EXPECT_EQ(m_battle->m_nStep, 10);
    EXPECT_EQ(m_battle->m_nSubStep, 0);
    ASSERT_EQ(m_g->m_CCC.GetVolatileCount(), 1);
    EXPECT_EQ(m_g->m_CCC.GetVolatile(0), 123);
    EXPECT_NE(log.find("\"yr7sex.vag\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"yr7se999999.vag\""), std::string::npos) << log;
}

TEST_F(ChainAttack, FourMembersLeaveNoGapAndTwoLeave300Ms)
{
    for (const auto& [members, gap] : {std::pair{2, 300}, std::pair{4, 0}}) {
        if (members == 2) {
            Members({0, 1});
        } else {
            Members({0, 1, 2, 3});
        }
        m_battle->m_nSubStep = 7;
        m_battle->m_nSeqCounter = 0;
        m_battle->m_nSeqTimer = 0;
        // A frame of 1000 ms outlasts the 300 ms gap, so the loop needs no more than one call for
        // each member.
        m_battle->m_fFrameTime = 1000.0f;
        for (int i = 0; i < members && m_battle->m_nSubStep == 7; ++i) {
            m_battle->ChainCraftSequence();
        }
        EXPECT_EQ(m_battle->m_nSubStep, 8) << members;
        EXPECT_EQ(m_battle->m_nSeqTimer, gap) << members;
        for (int k = 0; k < members; ++k) {
            EXPECT_EQ(Actor(k)->m_byChainState, 1) << k;
        }
    }
}

TEST_F(ChainAttack, MembersArePlacedOutsideTheGridWithTheirGoals)
{
    Members({0, 1, 2, 3});
    m_battle->m_nSubStep = 8;
    m_battle->m_nSeqCounter = 4;
    for (int k = 0; k < 4; ++k) {
        // The starting cells differ from every expected place, so the positions checked below must
        // come from the sequence.
        m_bodies[k].m_vPos = CVector(8.0f, 0.0f, static_cast<float>(4 + k));
    }
    m_battle->ChainCraftSequence();
    EXPECT_EQ(m_battle->m_nSubStep, 9);
    // Measured from (8, 8), the members start 7, 9, 11 and 13 cells out, on the -z, +z, -x and +x
    // sides in turn. Their goals all lie 6 cells out on the same sides, which leaves them 1, 3, 5
    // and 7 cells to travel.
    const float places[4][2] = {{8, 1}, {8, 17}, {-3, 8}, {21, 8}};
    const int16_t goals[4][2] = {{8, 2}, {8, 14}, {2, 8}, {14, 8}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(m_bodies[k].m_vPos.x, places[k][0]) << k;
        EXPECT_FLOAT_EQ(m_bodies[k].m_vPos.z, places[k][1]) << k;
        EXPECT_EQ(Actor(k)->m_anChainGoal[0], goals[k][0]) << k;
        EXPECT_EQ(Actor(k)->m_anChainGoal[1], goals[k][1]) << k;
        EXPECT_EQ(Actor(k)->m_byChainState, 3) << k;
    }
}

TEST_F(ChainAttack, TheComboCounterRisesForCharacterZerosPartner)
{
    struct Case {
        uint16_t first;
        uint16_t second;
        uint16_t before;
        uint16_t after; // of the second character's counter
    } const cases[] = {{0, 5, 3, 4}, {0, 5, 0xFFFF, 0xFFFF}, {1, 3, 3, 3}};
    for (const Case& c : cases) {
        Actor(0)->m_wChrNo = c.first;
        Actor(1)->m_wChrNo = c.second;
        // Each character's counter is 16 bits wide, low byte first, at twice the character number;
        // character 5 uses bytes 10 and 11.
        m_g->m_SaveData.m_KeptBytes4[2 * c.second] = static_cast<uint8_t>(c.before);
        m_g->m_SaveData.m_KeptBytes4[2 * c.second + 1] = static_cast<uint8_t>(c.before >> 8);
        Members({0, 1});
        Actor(0)->m_wActId = 330;
        Actor(0)->m_wAlgo = 15;
        // The cases share the same actors, so the step and the CP must be put back or the next
        // call would continue the previous craft.
        Actor(0)->m_wAlgoStep = 0;
        Actor(0)->m_Status.m_wCP = 100;
        Actor(1)->m_Status.m_wCP = 100;
        Actor(1)->m_nAT = 0;
        const int32_t at1 = Actor(1)->m_nAT;
        m_battle->AlgoComboCraft(Actor(0));
        EXPECT_EQ(m_g->m_SaveData.GetComboCount(c.second), c.after) << c.first << " " << c.second;
        EXPECT_GT(Actor(1)->m_nAT, at1) << "each member pays its delay";
        EXPECT_EQ(Actor(0)->m_Status.m_wCP, 100 - kComboCost);
        EXPECT_EQ(Actor(1)->m_Status.m_wCP, 100 - kComboCost);
        EXPECT_EQ(Actor(0)->m_wAlgoStep, 1);
        EXPECT_EQ(Actor(1)->m_wActKind, 10);
    }
}

TEST_F(ChainAttack, TheComboRestoresThePartnerAndReplaysCuesAfterASkip)
{
    Members({0, 1});
    Actor(0)->m_wActId = 330;
    Actor(1)->m_wAlgo = 6; // casting when the craft began
    m_battle->AlgoComboCraft(Actor(0));
    // Overwriting the saved position after the craft has begun shows that step 100 places the body
    // from this field.
    m_bodies[0].m_vSavedPos = CVector(3.0f, 0.0f, 4.0f);
    Actor(0)->m_wAlgoStep = 100;
    m_battle->AlgoComboCraft(Actor(0));
    EXPECT_EQ(Actor(0)->m_wAlgoStep, 101);
    EXPECT_FLOAT_EQ(m_bodies[0].m_vPos.x, 3.0f);
    EXPECT_EQ(Actor(1)->m_wAlgo, 6) << "the partner goes back to its cast";

    // While effects are skipped, the damage leaves a cue in a queue; step 101 replays it once the
    // fade is over.
    m_battle->StartEffectSkip();
    m_battle->ApplyActionEffects(Actor(0), Actor(kEnemy));
    ASSERT_EQ(m_battle->m_nDamageCues, 1);
    int frames = 0;
    while (Actor(0)->m_wAlgoStep == 101 && frames < 100) {
        m_battle->AlgoComboCraft(Actor(0));
        ++frames;
    }
    EXPECT_EQ(frames, 32) << "30 frames of fade, one cue, the end";
    EXPECT_EQ(m_battle->m_nDamageCues, 0);
    EXPECT_EQ(Actor(0)->m_wAlgoStep, 102);
}

// A combination craft gathers its targets and hides every actor; its end
// puts back what the actors were when it began: each keeps its side, so the
// enemies still stand and the battle goes on.
TEST_F(ChainAttack, TheComboGivesEveryActorItsSideAndPlaceBack)
{
    Members({0, 1});
    Actor(0)->m_wActId = 330;
    m_bodies[kEnemy].m_vPos = CVector(12.0f, 0.0f, 5.0f);
    // The flags are read before the craft begins, because its first step changes them.
    const uint16_t party = Actor(0)->m_wFlags;
    const uint16_t enemy = Actor(kEnemy)->m_wFlags;
    ASSERT_NE(party & 0x4000, 0) << "the party's side";
    ASSERT_NE(enemy & 0x1000, 0) << "the enemies' side";
    m_battle->AlgoComboCraft(Actor(0));
    // Jumping straight to the end leaves only what the first step saved to restore the actors
    // from.
    Actor(0)->m_wAlgoStep = 100;
    m_battle->AlgoComboCraft(Actor(0));
    EXPECT_EQ(Actor(0)->m_wFlags, party);
    EXPECT_EQ(Actor(1)->m_wFlags, party);
    EXPECT_EQ(Actor(kEnemy)->m_wFlags, enemy);
    EXPECT_FLOAT_EQ(m_bodies[kEnemy].m_vPos.x, 12.0f) << "back from the centre cell";
    EXPECT_FLOAT_EQ(m_bodies[kEnemy].m_vPos.z, 5.0f);
    EXPECT_FALSE(m_battle->AllEnemiesDefeated(0, -1)) << "the enemy still stands";
}

TEST_F(ChainAttack, TheTeamRushCursorAnswersCancelDecideAndNothing)
{
    m_battle->m_apCandidate[0] = Actor(kEnemy);
    m_battle->m_wCandidateCount = 1;
    m_battle->m_anTarget[0] = kEnemy;
    m_battle->m_anTarget[1] = -11;
    Actor(0)->m_wActKind = 9;

    m_g->m_Pad.m_abTrig[kCancel] = CPadState::kPressed;
    EXPECT_EQ(m_battle->SelectTeamRushTarget(Actor(0)), 254);
    EXPECT_EQ(m_sound.m_calls.back(), "SoundEffectPlay 2 1 0 100 0 35 0");
    // The trigger must be cleared by hand, or the next call would read it as another cancel.
    m_g->m_Pad.m_abTrig[kCancel] = 0;

    EXPECT_EQ(m_battle->SelectTeamRushTarget(Actor(0)), -1) << "no decide";
    EXPECT_EQ(m_battle->m_anTarget[1], kEnemy) << "the marker followed";
    m_g->m_Pad.m_abTrig[kDecide] = CPadState::kPressed;
    EXPECT_EQ(m_battle->SelectTeamRushTarget(Actor(0)), 0);
    EXPECT_EQ(m_sound.m_calls.back(), "SoundEffectPlay 1 1 0 100 0 35 0");

    // Decide is still pressed from the check above, so the -1 comes from the missing target and
    // not from a missing button.
    m_battle->m_anTarget[0] = -11;
    EXPECT_EQ(m_battle->SelectTeamRushTarget(Actor(0)), -1);
    EXPECT_EQ(m_battle->m_anCursorCell[0], -1);
    m_g->m_Pad.m_abTrig[kDecide] = 0;
}
