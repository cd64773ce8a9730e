/*
 * Exercises the parts of a battle that decide what is on screen: hiding and showing actors, saving
 * their positions round an effect, releasing character resources late, and aiming the camera.
 * Actors stand on the battle grid, and the tests read the hidden bits of their bodies, the release
 * counters or the camera's look targets after each call. Much of this state outlives a single
 * call, such as the saved positions, the release delay and the last camera preset, so the order of
 * calls within a test matters. Tests that lend the battle the global camera take it away again at
 * the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "support/battle_grid_fixture.h"

namespace {

class BattleVisibility : public BattleGridTest {
protected:
    void SetUp() override
    {
        BattleGridTest::SetUp();
        // The remainder keeps the column below 17: actor 16 stands at x 16, while 17 comes out at
        // 0 and 19 at 2. Actor 0 is at x 0, the value the restore test expects back.
        for (int n : {0, 1, 6, 8, 9, 16, 17, 19}) {
            Place(n, static_cast<float>(n % 17), 4.0f);
        }
    }

    bool Hidden(int n) const { return (m_bodies[n].m_wFlags & CBattle::kBodyHiddenFlag) != 0; }
    int16_t Pending(int channel) const
    {
        // One array holds several kinds of release counters. Those for waiting releases begin at
        // kPendingCount, with one for each channel.
        return m_battle->m_anReleaseCount[CBattle::kPendingCount + channel];
    }
};

TEST_F(BattleVisibility, GroupsHideAndShowTheirActors)
{
    // Group 247 covers the party, the enemies and slot 19, but leaves out slots 6, 16 and 17. Each
    // hidden actor gets the body flag and also the camera's display bit.
    m_battle->HideChrGroup(nullptr, 247);
    for (int n : {0, 1, 8, 9, 19}) {
        EXPECT_TRUE(Hidden(n)) << "actor " << n;
        EXPECT_NE(m_bodies[n].m_bDispFlags & CBattle::kDispCameraHidden, 0) << "actor " << n;
    }
    for (int n : {6, 16, 17}) {
        EXPECT_FALSE(Hidden(n)) << "guest slot " << n << " stays visible";
    }
    m_battle->HideChrGroup(nullptr, 16);
    EXPECT_TRUE(Hidden(16)) << "a single actor by its number";

    m_battle->SetCondition(Actor(9), nullptr, kCondVanish, 9999, 0);
    // The same group number reaches slot 16 here, though hiding with it did not. Actor 9 stays
    // hidden because its VANISH outranks the request.
    m_battle->ShowChrGroup(nullptr, 247, 1);
    for (int n : {0, 1, 8, 16}) {
        EXPECT_FALSE(Hidden(n)) << "actor " << n;
    }
    EXPECT_TRUE(Hidden(9)) << "VANISH keeps an actor hidden";

    // Group 233 takes the enemies only, so actor 0 must not change.
    m_battle->HideChrGroup(nullptr, 233);
    EXPECT_TRUE(Hidden(8));
    EXPECT_FALSE(Hidden(0));
    m_battle->ShowChrGroup(nullptr, 233, 0);
    EXPECT_FALSE(Hidden(8));

    // Group 252 reads the target list of the actor passed in, whichever side the targets are on:
    // here one member and one enemy, but not the owner.
    Actor(0)->m_awTarget[0] = 1;
    Actor(0)->m_awTarget[1] = 8;
    Actor(0)->m_nTargetCount = 2;
    m_battle->HideChrGroup(Actor(0), 252);
    EXPECT_TRUE(Hidden(1));
    EXPECT_TRUE(Hidden(8));
    EXPECT_FALSE(Hidden(0)) << "the work's targets only";
}

TEST_F(BattleVisibility, TheOpeningHidesThePartyAndLaterShowsItWithoutTheEnemies)
{
    m_battle->m_nStep = 0;
    EXPECT_EQ(m_battle->OpeningDemo(), 1);
    EXPECT_TRUE(Hidden(0));
    EXPECT_TRUE(Hidden(1));
    EXPECT_FALSE(Hidden(8)) << "the enemies stand while the camera pans over them";

    // The step is set by hand to reach the swap directly: the party appears, the enemies
    // disappear, and the demo moves on to step 4.
    m_battle->m_nStep = 3;
    EXPECT_EQ(m_battle->OpeningDemo(), 1);
    EXPECT_EQ(m_battle->m_nStep, 4);
    EXPECT_FALSE(Hidden(0));
    EXPECT_FALSE(Hidden(1));
    EXPECT_TRUE(Hidden(8));
    EXPECT_TRUE(Hidden(9));

    // Ambushed, the party is on screen from the start and nobody is hidden.
    m_battle->ShowChrGroup(nullptr, 247, 0);
    m_battle->m_nAdvantageKind = CBattle::kEncounterAmbushed;
    for (int step : {0, 3}) {
        // The step is written before each call, since the demo may advance it by itself.
        m_battle->m_nStep = step;
        m_battle->OpeningDemo();
        for (int n : {0, 1, 8, 9}) {
            EXPECT_FALSE(Hidden(n)) << "step " << step << " actor " << n;
        }
    }
}

TEST_F(BattleVisibility, SavedPositionsComeBackAfterTheEffect)
{
    m_bodies[0].m_vScale = CVector(1.0f, 1.0f, 1.0f);
    // The request is a one-time mark: SaveChrPos carries it out and sets it back to 0.
    m_battle->m_wKeepPositions = 1;
    m_battle->SaveChrPos();
    EXPECT_EQ(m_battle->m_wKeepPositions, 0);
    // Stands in for what an effect may do to an actor: move it, shrink it to nothing and hide it.
    // Guest 16 is moved as well, to show that it is left where it is.
    m_bodies[0].m_vPos = CVector(9.0f, 3.0f, 9.0f);
    m_bodies[0].m_vScale = CVector(0.0f, 0.0f, 0.0f);
    m_bodies[0].m_wFlags |= CBattle::kBodyHiddenFlag;
    m_bodies[16].m_vPos = CVector(5.0f, 0.0f, 5.0f);

    m_battle->RestoreChrPos(false);
    EXPECT_EQ(m_bodies[0].m_vPos.x, 9.0f) << "positions stay without the restore";
    EXPECT_FALSE(Hidden(0)) << "the flags always come back";

    // The second restore uses the same saved data, so the first one, without positions, must not
    // have used it up.
    m_battle->RestoreChrPos(true);
    EXPECT_EQ(m_bodies[0].m_vPos.x, 0.0f);
    EXPECT_EQ(m_bodies[0].m_vPos.y, 0.0f);
    EXPECT_EQ(m_bodies[0].m_vScale.x, 1.0f);
    EXPECT_EQ(m_bodies[16].m_vPos.x, 5.0f) << "guests are not saved";
    EXPECT_TRUE(Actor(19)->IsEmptySlot()) << "records 18 and 19 are cleared";
}

TEST_F(BattleVisibility, AReleaseHappensOnTheThirdFrameStepAfterItsLastRequest)
{
    // Runs one frame step and tells whether that step released resource 123, going by the log
    // line.
    const auto released = [&] {
        return LogOf([&] { m_battle->StepDeferredRelease(); }).find("ReleaseChrAtode:[123]") !=
               std::string::npos;
    };
    m_battle->ReleaseChrAtode(0x123, 1, 0);
    EXPECT_FALSE(released());
    // The step before had already used up part of the delay. Asking again adds no second entry but
    // puts the delay back to 2, so two more steps pass and the third releases.
    m_battle->ReleaseChrAtode(0x123, 1, 0);
    EXPECT_EQ(Pending(0), 1) << "queued once";
    EXPECT_EQ(m_battle->m_anReleaseCount[CBattle::kReleaseDelay], 2) << "the delay restarts";
    EXPECT_FALSE(released());
    EXPECT_FALSE(released());
    EXPECT_TRUE(released());
    EXPECT_EQ(Pending(0), 0);

    // A full queue is carried out at once to make room.
    for (int i = 0; i < CBattle::kPendingPairs; ++i) {
        // Each id is different, since a repeated one would not take up another place in the queue.
        m_battle->ReleaseChrAtode(0x200 + i, 1, 1);
    }
    const std::string log = LogOf([&] { m_battle->ReleaseChrAtode(0x300, 1, 1); });
    EXPECT_NE(log.find("released at once"), std::string::npos) << log;
    // The full queue was emptied first, so only the newest request is waiting.
    EXPECT_EQ(Pending(1), 1);
    EXPECT_EQ(Pending(0), 0) << "the channels are apart";
}

TEST_F(BattleVisibility, KeptResourcesAreListedOnceAndReleasedTogether)
{
    const uint32_t id = 0x00300010u | (1u << 20);
    // With true the resource goes on the list of kept ones. The second call has the same id and
    // the third passes false, so neither adds an entry and the count stays 1.
    EXPECT_EQ(m_battle->LoadChrResource(Actor(0), 2, id, true, 0), 1);
    m_battle->LoadChrResource(Actor(0), 3, id, true, 0);
    m_battle->LoadChrResource(Actor(0), 4, 0x00300020u, false, 0);
    EXPECT_EQ(m_battle->m_anReleaseCount[CBattle::kLoadedCount], 1);
    // The mask keeps the low 20 bits of the id, which turns 0x00300010 into 0x00010.
    EXPECT_EQ(m_bodies[0].m_anChrTex[2] & 0xFFFFF, 0x00010);
    // The list is emptied into the delayed queue of channel 0, so its one entry is now waiting
    // there.
    m_battle->ReleaseChrAtodeAll(0);
    EXPECT_EQ(m_battle->m_anReleaseCount[CBattle::kLoadedCount], 0);
    EXPECT_EQ(Pending(0), 1);
}

TEST_F(BattleVisibility, Preset18SetsUpItsLookTargetOnlyOnce)
{
    m_battle->m_pCamera = &m_g->m_Camera;
    m_battle->m_nCurrentActor = 0;
    // The targets are cleared by hand before the calls, so that a target found afterwards must
    // come from the preset.
    m_g->m_Camera.LookingTgt_Clear();
    m_battle->SetBattleCamera(18, 100);
    EXPECT_EQ(m_g->m_Camera.m_nLookTargets, 1);
    EXPECT_EQ(m_g->m_Camera.m_aLookTarget[0].m_wKey, 0);
    m_g->m_Camera.LookingTgt_Clear();
    m_battle->SetBattleCamera(18, 100);
    EXPECT_EQ(m_g->m_Camera.m_nLookTargets, 0) << "the second call changes nothing";
    // A different preset in between makes 18 count as new, and its target is set up again.
    m_battle->SetBattleCamera(4, 100);
    m_battle->SetBattleCamera(18, 100);
    EXPECT_EQ(m_g->m_Camera.m_nLookTargets, 1);
    m_g->m_Camera.LookingTgt_Clear();
    m_battle->m_pCamera = nullptr;
}

TEST_F(BattleVisibility, ScriptLookTargetsAreReadInsideTheScript)
{
    m_battle->m_pCamera = &m_g->m_Camera;
    CCamera& camera = m_g->m_Camera;
    BtScriptRecord& record = m_battle->m_aScript[1];
    const char names[] = "\x01the_frame_name_of_a_sword_that_is_longer_than_forty\0x\0";
    std::memcpy(record.m_abyData + 0x20, names, sizeof(names));
    // Bytes 4 and 5 give the offset of the names within the record, low byte first: 0x0020, where
    // the block was just copied.
    record.m_abyData[4] = 0x20;
    record.m_abyData[5] = 0;
    // The length takes in the closing zeros, so the whole name lies inside the script.
    record.m_dwLength = 0x20 + sizeof(names);
    m_battle->SetLookTargetsFromScript(1, false, 100);
    ASSERT_EQ(camera.m_nLookTargets, 1);
    // The name has 51 characters. One byte of the buffer is kept for the closing zero.
    EXPECT_EQ(std::strlen(camera.m_aLookTarget[0].m_szName),
              static_cast<size_t>(LookTarget::kNameBytes - 1))
        << "a long name is cut to the camera's 40 characters";

    // A name running past the loaded script is not read.
    record.m_dwLength = 0x24;
    // The script now ends four bytes into the names, before the first one is closed, and no target
    // may be set.
    m_battle->SetLookTargetsFromScript(1, false, 100);
    EXPECT_EQ(camera.m_nLookTargets, 0);
    // With true the actor itself is the target, so the names are not needed and the short length
    // does not matter.
    m_battle->SetLookTargetsFromScript(1, true, 100);
    ASSERT_EQ(camera.m_nLookTargets, 1);
    EXPECT_STREQ(camera.m_aLookTarget[0].m_szName, "") << "the actor itself";
    camera.LookingTgt_Clear();
    m_battle->SetLookTargetsFromScript(17, true, 100);
    EXPECT_EQ(camera.m_nLookTargets, 0) << "actors above 16 are ignored";
    camera.LookingTgt_Clear();
    m_battle->m_pCamera = nullptr;
}

// The battle camera orbits its look-at, so a yaw move turns the eye round
// it; the presets that end an action put a saved fixed eye back fixed.
TEST_F(BattleVisibility, PresetsOrbitTheCameraAndPutBackASavedFixedEye)
{
    constexpr float kRadians = 3.14159265f / 180.0f;
    m_battle->m_pCamera = &m_g->m_Camera;
    CCamera& camera = m_g->m_Camera;
    camera.Init(&m_g->m_SaveData.m_Camera);
    for (int preset : {19, 23}) {
        SCOPED_TRACE(testing::Message() << "preset " << preset);
        // Mode 0 is the fixed eye, so each preset has to release it before the yaw can turn the
        // camera.
        camera.SetEyeMode(0);
        m_battle->SetBattleCamera(preset, 0);
        EXPECT_FALSE(camera.IsFixedEye());
        camera.MoveYaw(30.0f, 0, 1);
        // The move is given no duration, and one update is enough to bring the yaw to 30 degrees.
        camera.Update(0, 0);
        EXPECT_NEAR(camera.GetYaw(), 30.0f, 0.01f);
        const CVector eye = camera.GetEye() - camera.GetTarget();
        // Seen from the target, yaw 0 puts the eye on the negative y side. At 30 degrees the
        // offset is in the ratio -0.5 to -0.866, and turning both signs lets atan2 return the yaw.
        EXPECT_NEAR(std::atan2(-eye.x, -eye.y), 30.0f * kRadians, 0.001f) << "the eye turned";
    }

    for (int preset : {22, 24}) {
        for (const bool fixed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "preset " << preset << " fixed " << fixed);
            // SaveChrPos records the eye mode too. The mode is then switched to the opposite, so
            // the check holds only if the preset puts the saved one back.
            camera.SetEyeMode(fixed ? 0 : 1);
            m_battle->SaveChrPos();
            camera.SetEyeMode(fixed ? 1 : 0);
            m_battle->SetBattleCamera(preset, 0);
            EXPECT_EQ(camera.IsFixedEye(), fixed);
        }
    }
    m_battle->m_pCamera = nullptr;
}

} // namespace
