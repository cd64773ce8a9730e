#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "host/system/crt_rand.h"
#include "support/sample_field.h"
#include "support/script_process_steps.h"
#include "support/script_scene_fixture.h"
#include "support/temp_root.h"

namespace {

constexpr float kRadius = 0.5f;

// Script motions on the sample field: its floor at height 0 over x, y in
// -50..50, its wall at x = 20 and the low platform (top 0.4 over x -2..2,
// y -12..-8). Characters 1-3 take part, every other one is off the field.
class FieldScriptMotion : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        ScriptSceneTest::SetUp();
        ASSERT_EQ(NullGlobalTest::Start(), 1) << m_startLog;
        sample_field::stOptions options;
        options.lowPlatform = true;
        ASSERT_TRUE(sample_field::Load(*m_g, options));
        ASSERT_GT(m_g->m_Map.m_nHitMesh, 0);
        for (int i = 0; i < kCharacters; ++i) {
            m_chrWork[i].m_nIndex = i;
            m_chrWork[i].m_fRadius = kRadius;
            m_chrWork[i].m_wFlags = ChrWork::kFlagOff;
        }
        m_g->m_Camera.m_fYaw = 0.0f;
        CrtSrand(7);
        Load(0, {"idle"});
        Script().ClearPathBuffers();
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->ReleaseMap(&m_g->m_Map);
        }
        ScriptSceneTest::TearDown();
        m_temp.Leave();
    }
    // One logic step in the field's order: the processes of characters on
    // placed objects, the commands, the processes of the others.
    void Step()
    {
        m_g->m_Clock.m_fStep = m_steps.Next();
        Script().RunProcesses(0);
        m_g->m_Script.RunThreads();
        Script().RunProcesses(1);
    }
    ScriptThread& Run(const std::string& code)
    {
        Load(0, {code});
        return Start(1, 0, 0);
    }
    // Steps while the thread is in `state`; the highest height character 1
    // reached on the way. m_walked: its walking frame moved on the way.
    float StepWhile(const ScriptThread& t, uint8_t state)
    {
        const ChrWork& c = m_chrWork[1];
        float top = c.m_afPos[2];
        m_walked = false;
        for (int i = 0; i < 2000 && t.m_bActive == state; ++i) {
            Step();
            top = std::max(top, c.m_afPos[2]);
            m_walked = m_walked || c.m_fFramePos != 0.0f;
        }
        return top;
    }

    TempRoot m_temp;
    ProcessSteps m_steps;
    bool m_walked = false;
};

TEST_F(FieldScriptMotion, MovesKeepToTheGroundAndPassWallsUntested)
{
    const struct {
        const char* code;
        float x, y, z; // the start
        uint8_t state;
        float goalX, goalY;
        float top; // the highest ground on the way
    } cases[] = {
        // Over the low platform (a character that may stand on placed
        // objects): up onto its top, down on the far side.
        {"walk_to 254 0 0 -6000 2000 0\nidle", 0.0f, -14.0f, 0.5f, CScript::kProcMoveFacing, 0.0f,
         -6.0f, sample_field::kLowPlatformTop},
        {"path_begin 254\npath_point 0 0 -6000\npath_go 254 2000 0\nidle", 0.0f, -14.0f, 0.0f,
         CScript::kProcPath, 0.0f, -6.0f, sample_field::kLowPlatformTop},
        // Through the wall at x = 20: script moves make no wall test.
        {"move_to 254 22000 0 5000 2000 0\nidle", 18.0f, 5.0f, 0.0f, CScript::kProcMove, 22.0f,
         5.0f, 0.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        ChrWork& c = Place(1, k.x, k.y, k.z);
        m_objectWork[1].m_wFlags = ObjectWork::kFlagOnObject;
        ScriptThread& t = Run(k.code);
        Step();
        ASSERT_EQ(t.m_bActive, k.state);
        EXPECT_LT(c.m_afPos[2], 0.01f) << "stepped down onto the floor at once";
        const float top = StepWhile(t, k.state);
        EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
        EXPECT_NEAR(top, k.top, 1e-4f);
        EXPECT_NEAR(c.m_afPos[0], k.goalX, 1e-4f);
        EXPECT_NEAR(c.m_afPos[1], k.goalY, 1e-4f);
        EXPECT_NEAR(c.m_afPos[2], 0.0f, 1e-4f) << "back on the floor";
        EXPECT_TRUE(m_walked) << "the walk animation ran";
    }
}

TEST_F(FieldScriptMotion, ALastStepBlockedEndsTheMoveWhereItStood)
{
    ChrWork& c = Place(1, 0.0f, 0.0f, 0.0f);
    ScriptThread& t = Run("walk_to 254 4000 0 0 2000 0\nset_work 1 [1]\nidle");
    for (int i = 0; i < 59; ++i) {
        Step();
    }
    ASSERT_EQ(t.m_bActive, CScript::kProcMoveFacing);
    const float x = c.m_afPos[0];
    Place(2, 4.2f, 0.0f, 0.0f);
    Step(); // 2,000 ms: the goal is taken
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(c.m_afPos[0], x);
    EXPECT_EQ(c.m_afPos[2], 0.0f);
    EXPECT_EQ(c.m_wFrame, 0) << "stand 0: the standing frame";
    Step();
    EXPECT_EQ(Work(1), 1) << "the thread goes on";
}

TEST_F(FieldScriptMotion, ABlockedRandomWalkPausesAndTheLoopWalksOn)
{
    ChrWork& c = Place(1, 0.0f, 0.0f, 0.0f);
    Place(2, 1.5f, 0.0f, 0.0f);
    // x1 = x2 = 3, y1 = y2 = 0: always toward (3, 0), through the blocker.
    ScriptThread& t = Run("top:\nwalk_random 254 3000 0 3000 0 1000\nset_work 1 [1]\ngoto top");
    Step();
    ASSERT_EQ(t.m_bActive, CScript::kProcWalkRandom);
    StepWhile(t, CScript::kProcWalkRandom);
    EXPECT_LT(c.m_afPos[0], 0.91f) << "held short of the blocker";
    EXPECT_EQ(c.m_wFrame, 0);
    EXPECT_EQ(c.m_afPos[2], 0.0f);
    Step();
    EXPECT_EQ(Work(1), 1) << "the pause ended the walk";
    EXPECT_EQ(t.m_bActive, CScript::kProcWalkRandom) << "the loop started the next walk";
}

TEST_F(FieldScriptMotion, JumpsLandOnTheFloorBelowTheirGoal)
{
    const struct {
        const char* code;
        float z;           // the start height
        uint32_t duration; // ms
        float landX;
    } cases[] = {
        {"jump 254 0 0 0 1000 1000\nidle", 0.0f, 903, 0.0f},
        {"jump 254 0 0 0 1000 1000\nidle", 2.0f, 1233, 0.0f},        // 2.0 down to the floor
        {"jump_to 254 25000 0 0 1000 1000\nidle", 0.0f, 903, 25.0f}, // over the wall
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        ChrWork& c = Place(1, 0.0f, 0.0f, k.z);
        m_objectWork[1].m_wFlags = ObjectWork::kFlagLanded;
        ScriptThread& t = Run(k.code);
        Step();
        ASSERT_EQ(t.m_bActive, CScript::kProcJump);
        EXPECT_NEAR(static_cast<double>(t.m_dwDuration), k.duration, 1.0);
        EXPECT_EQ(t.m_afGoal[2], 0.0f) << "the floor below the goal";
        StepWhile(t, CScript::kProcJump);
        EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
        EXPECT_EQ(c.m_afPos[0], k.landX);
        EXPECT_EQ(c.m_afPos[2], 0.0f);
        EXPECT_EQ(c.m_wFlags, 0) << "flags restored";
    }
}

TEST_F(FieldScriptMotion, PlacingOnTheGroundFindsTheFloorOrThePlatformTop)
{
    const struct {
        const char* code;
        float z;
    } cases[] = {
        {"chr_set_pos_ground 2 5000 500 5000 0\nidle", 0.0f},
        {"chr_set_pos_ground 2 0 200 -10000 0\nidle", sample_field::kLowPlatformTop},
        {"chr_set_pos_ground 2 30000 1000 0 0\nidle", 0.0f}, // past the wall
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        Place(2, 0.0f, 0.0f, 0.0f);
        m_objectWork[2].m_wFlags = ObjectWork::kFlagOnObject;
        Load(0, {k.code});
        Start(1, 0, 0);
        Step();
        EXPECT_NEAR(m_chrWork[2].m_afPos[2], k.z, 1e-4f);
    }
}

} // namespace
