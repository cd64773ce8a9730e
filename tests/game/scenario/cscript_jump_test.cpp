/*
 * Tests the script commands that move a character over time: jumps, orbits and prepared paths. Run
 * loads a one-function scene and starts it for character 1, one Frame lets the thread reach its
 * command and enter the matching process state, and StepsWhile then drives the processes alone
 * until that state is left. A process that ends hands the thread back to the running state, so
 * nearly every test checks the state first and the character's place after. Script operands are in
 * thousandths, while positions are floats in whole units.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/script_process_steps.h"
#include "support/script_scene_fixture.h"

namespace {

class ScriptJump : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        Load(0, {"idle"});
        Script().ClearPathBuffers();
    }
    // Loading again replaces the scene in slot 0, so a test can run several scripts in turn on the
    // same thread and character.
    ScriptThread& Run(const std::string& code)
    {
        Load(0, {code});
        return Start(1, 0, 0);
    }
    // Process steps while the thread stays in `state`: the time they took.
    float StepsWhile(const ScriptThread& t, uint8_t state)
    {
        float ms = 0.0f;
        // The cap keeps a process that never ends from hanging the test; the state check after the
        // call then fails instead.
        for (int i = 0; i < 10000 && t.m_bActive == state; ++i) {
            m_g->m_Clock.m_fStep = m_steps.Next();
            Script().RunProcesses(1);
            ms += m_g->m_Clock.m_fStep;
        }
        return ms;
    }
    ChrWork& Chr() { return m_chrWork[1]; }

    ProcessSteps m_steps;
};

// Heights: a character with the height-free flag lands on the goal's own
// height, the sample scene having no ground.
TEST_F(ScriptJump, JumpsLastTheirFlightAndLandOnTheGoal)
{
    // The times fit free fall at 9.81 from a top of 1.0: 0.4515 s up and as much down make 903 ms,
    // while falling 3.0 from the top to -2.0 takes 0.782 s, which makes 1233 ms in all. A goal at
    // 3.0 lies above the top and gets no flight time.
    const struct {
        const char* code;
        uint32_t duration;
        float landZ;
    } cases[] = {
        {"jump 254 0 0 0 1000 1000\nidle", 903, 0.0f},
        {"jump 254 0 -2000 0 1000 1000\nidle", 1233, -2.0f},
        {"jump 254 0 3000 0 1000 1000\nidle", 0, 3.0f}, // above the top
        {"jump_to 254 4000 0 0 1000 1000\nidle", 903, 0.0f},
    };
    for (const auto& c : cases) {
        // Each case starts from the origin again, or the landing place of the case before would
        // change its flight.
        Chr().m_afPos[0] = Chr().m_afPos[1] = Chr().m_afPos[2] = 0.0f;
        Chr().m_wFlags = ChrWork::kFlagNoGround | 0x0200;
        // Set beforehand so that the take-off can be seen to clear it and the landing to set it
        // again.
        m_objectWork[1].m_wFlags = ObjectWork::kFlagLanded;
        ScriptThread& t = Run(c.code);
        Frame(33.0f);
        ASSERT_EQ(t.m_bActive, CScript::kProcJump) << c.code;
        EXPECT_NEAR(static_cast<double>(t.m_dwDuration), c.duration, 1.0) << c.code;
        EXPECT_EQ(m_objectWork[1].m_wFlags & ObjectWork::kFlagLanded, 0) << c.code;
        m_g->m_Clock.m_fStep = 300.0f;
        Script().RunProcesses(1);
        if (c.duration > 300) {
            EXPECT_GT(Chr().m_afPos[2], 0.5f) << "in the air: " << c.code;
            // The exact comparison of the flags after landing fails if this bit survives, so the
            // jump has to put back the flags it found at its start.
            Chr().m_wFlags |= 0x0001; // changed during the flight
        }
        StepsWhile(t, CScript::kProcJump);
        EXPECT_EQ(Chr().m_afPos[2], c.landZ) << c.code;
        EXPECT_EQ(Chr().m_wFlags, ChrWork::kFlagNoGround | 0x0200) << "flags restored";
        EXPECT_NE(m_objectWork[1].m_wFlags & ObjectWork::kFlagLanded, 0) << c.code;
        EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    }
    EXPECT_EQ(Chr().m_afPos[0], 4.0f) << "the jump to a point ends on it";
}

TEST_F(ScriptJump, OrbitsTurnAroundTheCentreOrOnlySetTheFacing)
{
    Chr().m_afPos[0] = 2.0f;
    Chr().m_afPos[1] = 0.0f;
    // A quarter circle of radius 2.0 is 3.1416 long; at a speed of 2.0 that takes 1570.8 ms,
    // truncated to 1570.
    ScriptThread& t = Run("orbit 254 0 0 90000 2000 2\nidle");
    Frame(33.0f);
    ASSERT_EQ(t.m_bActive, CScript::kProcOrbit);
    EXPECT_EQ(t.m_dwDuration, 1570u);
    const float ms = StepsWhile(t, CScript::kProcOrbit);
    EXPECT_GE(ms, 1570.0f);
    EXPECT_LT(ms, 1570.0f + 34.0f);
    EXPECT_NEAR(Chr().m_afPos[0], 0.0f, 1e-3f);
    EXPECT_NEAR(Chr().m_afPos[1], -2.0f, 1e-3f) << "90 degrees around the centre";

    // Any value other than 0 would do: it makes the change of facing visible.
    Chr().m_fFacing = 33.0f;
    ScriptThread& still = Run("orbit 254 0 0 0 2000 0\nidle");
    Frame(33.0f);
    EXPECT_EQ(still.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(Chr().m_fFacing, 0.0f) << "angle 0 only sets the facing";
}

TEST_F(ScriptJump, PathCommandsStoreScriptOrderAndGoOnWithoutABuffer)
{
    ScriptThread& t = Run("path_begin 254\npath_point 1000 5000 2000\npath_go 254 1000 0\nidle");
    Frame(33.0f);
    ASSERT_EQ(t.m_bActive, CScript::kProcPath);
    const CMovePath& path = Script().m_aPath[0];
    // The script gives 1000 5000 2000, and the second operand lands in z, the third in y. The
    // first scripted point is at index 1.
    EXPECT_EQ(path.m_point[1].x, 1.0f);
    EXPECT_EQ(path.m_point[1].y, 2.0f);
    EXPECT_EQ(path.m_point[1].z, 5.0f);
    StepsWhile(t, CScript::kProcPath);
    EXPECT_EQ(Chr().m_afPos[1], 2.0f);

    // Asks for as many paths as there are buffers, for characters 2 and up, so that character 1
    // finds none left below.
    for (int i = 0; i < CScript::kPaths; ++i) {
        Script().BeginPath(static_cast<uint16_t>(2 + i), &Thread(2 + i, 0));
    }
    const struct {
        const char* code;
    } cases[] = {
        {"path_begin 254\npath_point 1000 0 0\npath_go 254 1000 0\nset_flag 9\nidle"},
        {"path_go 254 0 0\nset_flag 9\nidle"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a flag left by the case before cannot pass for this one.
        m_g->m_SaveData.ClearFlag(9);
        ScriptThread& none = Run(c.code);
        Frame(33.0f);
        EXPECT_EQ(none.m_bActive, ScriptThread::kStateRunning) << c.code;
        EXPECT_TRUE(m_g->m_SaveData.TestFlag(9)) << "the set-up went on: " << c.code;
    }
}

TEST_F(ScriptJump, ARestoredPathWithoutItsBufferEndsWithALog)
{
    const int32_t words[] = {0, 3, 9, -1};
    for (const int32_t word : words) {
        // Each word in a scene of its own: a fault line is said once a scene.
        Script().m_ScriptFaults.Close("scene");
        ScriptThread& t = Thread(1, 0);
        Script().ClearThread(&t);
        // Puts the thread into the path state by hand, as a restored thread would be, without
        // BeginPath having prepared a buffer for the word in its register.
        t.m_bActive = CScript::kProcPath;
        t.m_wProcessChr = 1;
        t.m_dwDuration = 1000;
        t.m_nRegister = word; // buffer 3 is free
        testing::internal::CaptureStderr();
        Script().RunProcesses(1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning) << word;
        EXPECT_NE(log.find("no prepared path buffer"), std::string::npos) << log;
    }
}

} // namespace
