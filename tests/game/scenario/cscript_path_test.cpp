/*
 * Builds paths point by point and checks the buffers, the duration, the travel and the end.
 * BeginPath takes one of four shared buffers and enters the character's position as the first
 * point, AddPathPoint adds up to three more, and SetupPath turns length and speed into a duration
 * and starts the process. The thread's m_nRegister ties these calls together: it holds the
 * buffer's index plus one, or 0 for none. The process moves the character during RunProcesses and
 * gives the buffer back when it ends.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/script_scene_fixture.h"

namespace {

class ScriptPath : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        Load(0, {"idle"});
        Script().ClearPathBuffers();
    }
    // Character 1 at (x, y, z) begins a path on its thread 0.
    ScriptThread& Begin(float x, float y, float z)
    {
        m_chrWork[1].m_afPos[0] = x;
        m_chrWork[1].m_afPos[1] = y;
        m_chrWork[1].m_afPos[2] = z;
        ScriptThread& t = Thread(1, 0);
        Script().BeginPath(1, &t);
        return t;
    }
    // Process steps of `stepMs` through the process pass.
    void Steps(int n, float stepMs)
    {
        m_g->m_Clock.m_fStep = stepMs;
        for (int i = 0; i < n; ++i) {
            // Pass 1 serves characters that do not stand on a placed object.
            Script().RunProcesses(1);
        }
    }
    const float* Pos() const { return m_chrWork[1].m_afPos; }
};

TEST_F(ScriptPath, PointsComeInScriptOrderAndFourBuffersAreShared)
{
    ScriptThread& t = Begin(7.0f, 8.0f, 9.0f);
    ASSERT_EQ(t.m_nRegister, 1) << "buffer 0 taken";
    // Script order is x, height, y, so 5 becomes z and 2 becomes y.
    Script().AddPathPoint(1.0f, 5.0f, 2.0f, &t);
    const CMovePath& path = Script().m_aPath[0];
    ASSERT_EQ(path.m_count, 2);
    EXPECT_EQ(path.m_point[0].x, 7.0f);
    EXPECT_EQ(path.m_point[0].z, 9.0f);
    EXPECT_EQ(path.m_point[1].x, 1.0f);
    EXPECT_EQ(path.m_point[1].y, 2.0f);
    EXPECT_EQ(path.m_point[1].z, 5.0f);
    // Two points are in, so the third of these would be the fifth.
    for (int i = 0; i < 3; ++i) {
        Script().AddPathPoint(3.0f, 3.0f, 3.0f, &t);
    }
    EXPECT_EQ(path.m_count, 4) << "a fifth point is ignored";

    for (int chr = 2; chr <= 4; ++chr) {
        Script().BeginPath(static_cast<uint16_t>(chr), &Thread(chr, 0));
    }
    EXPECT_EQ(Script().FindFreePath(), -1);
    ScriptThread& fifth = Thread(5, 0);
    Script().BeginPath(5, &fifth);
    EXPECT_EQ(fifth.m_nRegister, 0) << "all four in use: none";
    // Without a buffer both calls do nothing, so a script that finds none goes on without its
    // path.
    Script().AddPathPoint(1.0f, 1.0f, 1.0f, &fifth);
    EXPECT_EQ(Script().SetupPath(5, 1.0f, 0, &fifth), 0);
    EXPECT_EQ(fifth.m_bActive, ScriptThread::kStateIdle) << "nothing started";

    Script().ClearPathBuffers();
    EXPECT_EQ(Script().FindFreePath(), 0);
}

TEST_F(ScriptPath, FourPointsAtSpeedOneTakeTheirLengthInSecondsAndEndOnTheLastPoint)
{
    ScriptThread& t = Begin(0.0f, 0.0f, 0.0f);
    Script().AddPathPoint(3.0f, 0.0f, 0.0f, &t); // (3, 0, 0)
    Script().AddPathPoint(3.0f, 0.0f, 4.0f, &t); // (3, 4, 0)
    Script().AddPathPoint(3.0f, 2.0f, 4.0f, &t); // (3, 4, 2)
    // Legs of 3, 4 and 2 make 9 units, or 9,000 ms at speed 1.
    ASSERT_EQ(Script().SetupPath(1, 1.0f, 0, &t), 1);
    EXPECT_EQ(t.m_bActive, CScript::kProcPath);
    EXPECT_EQ(t.m_dwDuration, 9000u);

    Steps(3, 1000.0f);
    EXPECT_NEAR(Pos()[0], 3.0f, 1e-4f) << "a third of the way is the second point";
    EXPECT_NEAR(Pos()[1], 0.0f, 1e-4f);
    Steps(5, 1000.0f);
    EXPECT_EQ(t.m_bActive, CScript::kProcPath);
    Steps(1, 1000.0f);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    // Compared exactly, because the last step puts the character on the end point itself.
    EXPECT_EQ(Pos()[0], 3.0f);
    EXPECT_EQ(Pos()[1], 4.0f);
    EXPECT_EQ(Pos()[2], 2.0f);
    EXPECT_EQ(t.m_nRegister, 0) << "the thread gave up its buffer";
    EXPECT_EQ(Script().FindFreePath(), 0) << "and the buffer is free";
}

TEST_F(ScriptPath, SpeedZeroStartsNothingANegativeSpeedArrivesOnTheNextStep)
{
    ScriptThread& t = Begin(0.0f, 0.0f, 0.0f);
    Script().AddPathPoint(10.0f, 0.0f, 10.0f, &t);
    EXPECT_EQ(Script().SetupPath(1, 0.0f, 0, &t), 0);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateIdle);
    // The refused call left the buffer and its points in place, so the same path can be set up
    // again.
    ASSERT_EQ(Script().SetupPath(1, -1.0f, 0, &t), 1);
    EXPECT_EQ(t.m_dwDuration, 1u);
    Steps(1, 33.0f);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(Pos()[0], 10.0f);
    EXPECT_EQ(Pos()[1], 10.0f);
}

TEST(ScriptProcess, DurationsTruncateAndStayInsideThirtyTwoBits)
{
    EXPECT_EQ(CScript::ProcessDuration(1500.9f), 1500u);
    EXPECT_EQ(CScript::ProcessDuration(0.0f), 0u);
    // Converting a float beyond the unsigned range is undefined in C++, so the value has to be
    // clamped first.
    EXPECT_EQ(CScript::ProcessDuration(1e12f), UINT32_MAX) << "a long path at a crawl";
    EXPECT_EQ(CScript::ProcessDuration(std::numeric_limits<float>::infinity()), UINT32_MAX);
    EXPECT_EQ(CScript::ProcessDuration(std::numeric_limits<float>::quiet_NaN()), 0u);
}

// Facing flag 0x2 turns the mover along its travel, 0x4 pitches it (-90
// straight up, 90 straight down).
TEST_F(ScriptPath, FacingFlagsFollowTheDirectionOfTravel)
{
    // Down 4 over 4 along +y gives a pitch of 45. Straight up has no horizontal direction, yet the
    // yaw is still written and comes out as 90.
    const struct {
        float to[3]; // script order: x, height, y
        float yaw;
        float pitch;
    } cases[] = {
        {{4.0f, 0.0f, 0.0f}, 90.0f, 0.0f},   // along +x
        {{0.0f, 0.0f, 4.0f}, 0.0f, 0.0f},    // along +y
        {{0.0f, -4.0f, 4.0f}, 0.0f, 45.0f},  // down along +y
        {{0.0f, 4.0f, 0.0f}, 90.0f, -90.0f}, // straight up
        {{-4.0f, 0.0f, 0.0f}, -90.0f, 0.0f}, // along -x: not wrapped
    };
    for (const auto& c : cases) {
        Script().ClearPathBuffers();
        ChrWork& chr = m_chrWork[1];
        // 12 is none of the expected angles, so a value left unwritten shows.
        chr.m_fFacing = chr.m_afRot[ChrWork::kRotYaw] = chr.m_afRot[1] = 12.0f;
        ScriptThread& t = Begin(0.0f, 0.0f, 0.0f);
        Script().AddPathPoint(c.to[0], c.to[1], c.to[2], &t);
        ASSERT_EQ(Script().SetupPath(1, 1.0f, CScript::kPathFaceYaw | CScript::kPathFacePitch, &t),
                  1);
        Steps(1, 100.0f);
        EXPECT_NEAR(chr.m_fFacing, c.yaw, 1e-3f) << c.to[0] << " " << c.to[1] << " " << c.to[2];
        EXPECT_NEAR(chr.m_afRot[ChrWork::kRotYaw], c.yaw, 1e-3f);
        EXPECT_NEAR(chr.m_afRot[1], c.pitch, 1e-2f);
        // At 4 units or more the path is still running after 100 ms, so it is stopped before the
        // next case uses the thread.
        Script().ClearThread(&t);
    }
}

TEST_F(ScriptPath, AProcessWhoseCharacterIsGoneEndsAndFreesItsBuffer)
{
    ScriptThread& t = Begin(0.0f, 0.0f, 0.0f);
    Script().AddPathPoint(1.0f, 0.0f, 0.0f, &t);
    ASSERT_EQ(Script().SetupPath(1, 1.0f, 0, &t), 1);
    // Work 0 is now the last one, so character 1 no longer has any although its process is still
    // active.
    m_g->m_SaveData.m_ChrWorkNum = 1;
    testing::internal::CaptureStderr();
    Steps(1, 33.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(Script().FindFreePath(), 0);
    EXPECT_NE(log.find("has no work"), std::string::npos) << log;
}

} // namespace
