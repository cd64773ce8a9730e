/*
 * Runs walks, moves, turns and random walks on a few characters and checks where they stand, how
 * they face and what their thread does after a counted number of steps. A started motion writes
 * its process id into the thread's m_bActive; when it ends, the value goes back to kStateRunning
 * and the script continues. Motions start as script text through Run or by a set-up function
 * called on a thread. Because Step runs the commands between two process passes, a script resumes
 * in the same step or in the next, depending on the pass that serves its character.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "host/system/crt_rand.h"
#include "support/script_scene_fixture.h"

namespace {

// Three steps make 100 ms, so 30 steps are 1,000 ms and 60 are 2,000 ms; the step counts in the
// tests rest on this.
constexpr float kFakeSteps[3] = {33.0f, 33.0f, 34.0f};

// Characters 1-3 take part; every other character is off the field so
// that only the ones a test places meet each other.
class ScriptMotion : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        for (int i = 0; i < kCharacters; ++i) {
            m_chrWork[i].m_nIndex = i;
            m_chrWork[i].m_fRadius = 0.5f;
            m_chrWork[i].m_wFlags = ChrWork::kFlagOff;
        }
        m_g->m_Camera.m_fYaw = 0.0f; // no camera record: the yaw of the last update
        CrtSrand(7);
        // Processes run only on a loaded scenario, so tests that call the set-up functions without
        // Run need this one.
        Load(0, {"idle"});
    }
    // One logic step of the fake clock (33, 33, 34 ms in turn) in the
    // field's order: the processes of characters on placed objects, the
    // commands, then the processes of the others.
    void Step()
    {
        m_g->m_Clock.m_fStep = kFakeSteps[m_step++ % 3];
        Script().RunProcesses(0);
        Frame(m_g->m_Clock.m_fStep);
        Script().RunProcesses(1);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            Step();
        }
    }
    // The functions on slot 0, function 0 started on character 1's thread 0.
    ScriptThread& Run(const std::string& code)
    {
        Load(0, {code});
        return Start(1, 0, 0);
    }

    int m_step = 0;
};

TEST_F(ScriptMotion, WalkStandsOnTheGoalAfterItsTimeAndTheNextCommandRunsTheStepAfter)
{
    ChrWork& c = Place(1, 0.0f, 0.0f);
    // Distances and speeds are in thousandths and 254 stands for the thread's own character: 4
    // units at 2 a second take 2,000 ms. After 59 steps 1,966 ms have passed, one 34 ms step
    // short.
    ScriptThread& t = Run("walk_to 254 4000 0 0 2000 0\nset_work 1 [1]\nidle");
    Steps(59);
    EXPECT_EQ(t.m_bActive, CScript::kProcMoveFacing);
    EXPECT_LT(c.m_afPos[0], 4.0f);
    Step(); // 2,000 ms
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(c.m_afPos[0], 4.0f);
    EXPECT_NEAR(c.m_fFacing, 90.0f, 1e-4f) << "turned along +x";
    EXPECT_EQ(c.m_wFrame, 0);
    EXPECT_EQ(m_objectWork[1].m_fMoveYaw, c.m_fFacing);
    // Character 1 is served by the pass after the commands, so the script cannot go on before the
    // next step.
    EXPECT_EQ(Work(1), 0);
    Step();
    EXPECT_EQ(Work(1), 1);
}

TEST_F(ScriptMotion, TwoWalksInARowKeepTheWalkingFrameBetweenThem)
{
    ChrWork& c = Place(1, 0.0f, 0.0f);
    ScriptThread& t =
        Run("walk_to 254 1000 0 0 1000 0\nwalk_to 254 2000 0 0 1000 0\nset_work 1 [1]\nidle");
    Step();
    EXPECT_EQ(t.m_fValueA, 1.0f) << "followed by a walk: stand 1";
    Steps(29);
    ASSERT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_NE(c.m_fFramePos, 0.0f) << "the walking frame stays";
    Step();
    EXPECT_EQ(t.m_fValueA, 0.0f);
    Steps(30);
    EXPECT_EQ(c.m_afPos[0], 2.0f);
    EXPECT_EQ(c.m_wFrame, 0);
    EXPECT_EQ(c.m_fFramePos, 0.0f);
}

TEST_F(ScriptMotion, AMoveToTheCurrentPointEndsAtOnceAndStillSetsTheStepHeight)
{
    Place(1, 2.0f, 3.0f, 1.0f);
    ScriptThread& t = Thread(1, 0);
    t.m_bActive = ScriptThread::kStateRunning;
    Script().SetupMoveToPoint(1, 2.0f, 3.0f, 1.0f, 2.0f, 0, 0, &t);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_FLOAT_EQ(m_objectWork[1].m_fJumpStartHeight, 1.0f + 0.5f + 0.76f);
}

TEST_F(ScriptMotion, ACharacterInTheWayHoldsTheMoverUntilItLeaves)
{
    ChrWork& c = Place(1, 0.0f, 0.0f);
    ChrWork& blocker = Place(2, 2.0f, 0.0f);
    ScriptThread& t = Run("move_to 254 4000 0 0 2000 0\nidle");
    // 1,333 ms at 2 a second would reach 2.67, beyond the blocker at 2.
    Steps(40);
    EXPECT_EQ(t.m_bActive, CScript::kProcMove);
    EXPECT_LE(c.m_afPos[0], 1.4f);
    const uint32_t held = t.m_dwElapsed;
    Steps(10);
    EXPECT_EQ(t.m_dwElapsed, held) << "elapsed is kept while blocked";
    blocker.m_wFlags = ChrWork::kFlagOff;
    Steps(80);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(c.m_afPos[0], 4.0f);
}

TEST_F(ScriptMotion, ABlockedLastStepEndsTheMoveAtTheBlockedPoint)
{
    ChrWork& c = Place(1, 0.0f, 0.0f);
    // The blocker stands on the goal itself. Mid-way a blocked mover waits, but on the last step
    // it gives up, so the script is not held for good.
    Place(2, 4.0f, 0.0f);
    ScriptThread& t = Run("move_to 254 4000 0 0 0 0\nidle"); // speed 0: one step
    Step();
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(c.m_afPos[0], 0.0f);
}

TEST_F(ScriptMotion, AWalkToACharacterStopsAtTheFirstTenthStepOutsideTheStopDistance)
{
    Place(1, 0.0f, 0.0f);
    Place(2, 5.0f, 0.0f);
    ScriptThread& t = Run("walk_to_chr 254 2 1000 1000 0\nidle");
    Step();
    const float gap = 5.0f - t.m_afGoal[0];
    // The goal is backed off in tenths, so rounding may put it at 3.9 instead of 4.0; it must not
    // fall inside the distance of 1.0.
    EXPECT_GE(gap * gap, 1.0f);
    EXPECT_NEAR(t.m_afGoal[0], 4.0f, 0.11f);
    EXPECT_EQ(t.m_afGoal[1], 0.0f);

    ScriptThread& near = Thread(3, 0);
    Place(3, 4.5f, 0.0f);
    near.m_bActive = ScriptThread::kStateRunning;
    Script().SetupMoveToChr(3, 2, 1.0f, 1.0f, 1, 0, &near);
    EXPECT_EQ(near.m_bActive, ScriptThread::kStateRunning) << "already within the distance";

    // Far out a 0.1 step is lost in the float: the set-up still ends, at
    // the stop distance.
    Place(2, 1.0e8f, 0.0f);
    Script().SetupMoveToChr(3, 2, 1.0f, 1.0f, 1, 0, &near);
    EXPECT_EQ(near.m_bActive, CScript::kProcMoveToChrFacing);
    // Neighbouring floats near 1e8 are 8 apart, so subtracting 0.1 rounds back to the same number
    // and the result can be checked no closer than that.
    EXPECT_NEAR(near.m_afGoal[0], 1.0e8f, 8.0f);
}

TEST_F(ScriptMotion, AMoveAlongTheFacingGoesTheGivenDistance)
{
    ChrWork& c = Place(1, 1.0f, 1.0f);
    c.m_fFacing = 90.0f;
    // Facing 90 plus 90 gives 180, which is -y (0 is +y, 90 is +x): 3 units from (1, 1) end at (1,
    // -2), and at 3 a second they take 1,000 ms.
    ScriptThread& t = Run("move_dir 0 254 90 3000 3000 0\nidle"); // walk: turns to 180
    Step();
    EXPECT_NEAR(c.m_fFacing, 180.0f, 1e-4f);
    EXPECT_NEAR(t.m_afGoal[0], 1.0f, 1e-5f);
    EXPECT_NEAR(t.m_afGoal[1], -2.0f, 1e-5f);
    EXPECT_EQ(t.m_dwDuration, 1000u);
}

TEST_F(ScriptMotion, TurnsTakeTheShorterWayAndLastTheirAngleOverTheSpeed)
{
    struct Case {
        float facing;
        uint16_t angle;
        float from, to;
        float middle; // the facing half-way
    };
    // One end is raised by 360 when the short way crosses zero: 350 to 10 becomes 350 to 370, a
    // turn of 20 degrees instead of 340, and the half-way 360 is stored as 0.
    const Case cases[] = {
        {350.0f, 10, 350.0f, 370.0f, 0.0f},
        {10.0f, 350, 370.0f, 350.0f, 0.0f},
        {0.0f, 90, 0.0f, 90.0f, 45.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        ChrWork& c = Place(1, 0.0f, 0.0f);
        c.m_fFacing = k.facing;
        m_objectWork[1].m_btMapObject = 0; // a model, not a sprite
        ScriptThread& t = Thread(1, 0);
        t.m_bActive = ScriptThread::kStateRunning;
        ASSERT_EQ(Script().SetupTurnToAngle(1, k.angle, 10, &t), 1);
        EXPECT_EQ(t.m_fValueA, k.from);
        EXPECT_EQ(t.m_fValueB, k.to);
        const uint32_t duration = static_cast<uint32_t>(std::fabs(k.to - k.from) * 100.0f);
        EXPECT_EQ(t.m_dwDuration, duration);
        m_g->m_Clock.m_fStep = static_cast<float>(duration / 2);
        Script().ProcTurn(&t);
        EXPECT_NEAR(c.m_fFacing, k.middle, 1e-3f);
        Script().ProcTurn(&t);
        EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
        EXPECT_NEAR(c.m_fFacing, std::fmod(k.to, 360.0f), 1e-3f);
    }
}

TEST_F(ScriptMotion, ASpriteTurnInsideOneRowIsDoneAtOnceAndTheCommandGoesOn)
{
    ChrWork& c = Place(1, 0.0f, 0.0f);
    c.m_fFacing = 0.0f;
    // 0 and 10 share the row centred on 0, so no turn process is started and nothing holds the
    // thread back from set_work.
    ScriptThread& t = Run("turn_to_angle 254 10 30\nset_work 1 [1]\nidle");
    Step();
    EXPECT_EQ(c.m_fFacing, 10.0f);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(Work(1), 1) << "in the same step";
}

TEST_F(ScriptMotion, DirectionRowsAsSeenFromTheCamera)
{
    // Rows are 45 degrees wide with row 2 centred on 0; 337 is 22 from 315 and 23 from 360, so it
    // stays in row 1.
    const std::pair<int, int> cases[] = {{0, 2}, {45, 3}, {-30, 1}, {180, 6}, {337, 1}};
    for (const auto& [angle, row] : cases) {
        EXPECT_EQ(Script().GetDirIndex(angle), row) << angle;
    }
    m_g->m_Camera.m_fYaw = 90.0f;
    EXPECT_EQ(Script().GetDirIndex(90), 2);
    // A camera yaw past the integers still gives a row.
    for (const float yaw : {1e30f, -1e30f, NAN}) {
        m_g->m_Camera.m_fYaw = yaw;
        const int row = Script().GetDirIndex(90);
        EXPECT_GE(row, 0) << yaw;
        EXPECT_LT(row, 8) << yaw;
    }
    m_g->m_Camera.m_fYaw = 0.0f;
}

TEST_F(ScriptMotion, ATurnTowardACharacterOnTheSamePointLeavesTheFacing)
{
    ChrWork& c = Place(1, 1.0f, 1.0f);
    c.m_fFacing = 33.0f;
    // Half a thousandth away on each axis: taken literally, this would be a turn to 135 degrees.
    Place(2, 1.0005f, 0.9995f);
    ScriptThread& t = Run("turn_to_chr 254 2 30\nset_work 1 [1]\nidle");
    Step();
    EXPECT_EQ(c.m_fFacing, 33.0f);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(Work(1), 1);

    Place(2, 1.0f, 5.0f);
    m_objectWork[1].m_btMapObject = 0;
    Load(0, {"turn_to_chr 254 2 33\nset_work 1 [2]\nidle"});
    Start(1, 0, 0);
    // On a placed object: its process runs before the commands, from the
    // step after the turn began.
    Steps(30);
    // The first of the 30 steps only begins the turn; the other 29 add up to 967 ms.
    EXPECT_EQ(Thread(1, 0).m_bActive, CScript::kProcTurnToChr);
    Step(); // 33 degrees at 33 a second: 1,000 ms
    EXPECT_EQ(c.m_fFacing, 0.0f);
    EXPECT_EQ(Work(1), 2) << "the thread goes on in the same step";
}

TEST_F(ScriptMotion, RandomWalkPicksInsideTheBoxAndPausesAfterwards)
{
    ChrWork& c = Place(1, 0.0f, 0.0f);
    for (uint32_t seed : {1u, 2u, 99u}) {
        CrtSrand(seed);
        ScriptThread& t = Thread(1, 0);
        Script().SetupWalkRandom(1, 3.0f, 5.0f, 3.0f, -5.0f, 1.0f, &t);
        EXPECT_EQ(t.m_afGoal[0], 3.0f) << "x1 = x2 always picks x1";
        EXPECT_GE(t.m_afGoal[1], -5.0f);
        EXPECT_LE(t.m_afGoal[1], 5.0f);
        EXPECT_EQ(t.m_nRegister, 0);
    }

    // A zero box on the character's point: the pause of the third draw.
    c.m_afPos[0] = 2.0f;
    c.m_afPos[1] = 2.0f;
    // Seed, throw away two draws and read the third, then seed again so that the set-up meets the
    // same sequence; this holds as long as it draws twice before the pause.
    CrtSrand(11);
    CrtRand();
    CrtRand();
    const auto pause = static_cast<uint32_t>(CrtRand() % 3000);
    CrtSrand(11);
    ScriptThread& t = Start(1, 0, 0);
    Script().SetupWalkRandom(1, 2.0f, 2.0f, 2.0f, 2.0f, 1.0f, &t);
    EXPECT_EQ(t.m_bActive, CScript::kProcWalkRandom);
    EXPECT_EQ(t.m_nRegister, 1);
    EXPECT_EQ(t.m_dwDuration, pause);
    // The pause ends in the first step that reaches it.
    uint32_t total = 0;
    uint32_t last = 0;
    for (int i = 0; i < 200 && t.m_bActive == CScript::kProcWalkRandom; ++i) {
        last = static_cast<uint32_t>(kFakeSteps[m_step % 3]);
        total += last;
        Step();
    }
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_GE(total, pause);
    EXPECT_LE(total - last, pause);
}

TEST_F(ScriptMotion, AMonsterPausesOneMillisecondAndABlockedWalkPauses)
{
    ChrWork& c = Place(1, 0.0f, 0.0f);
    m_objectWork[1].m_wFlags = ObjectWork::kFlagMonster;
    ScriptThread& t = Start(1, 0, 0);
    Script().SetupWalkRandom(1, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, &t); // speed 0: 1 ms
    EXPECT_EQ(t.m_dwDuration, 1u);
    Step();
    EXPECT_EQ(c.m_afPos[0], 1.0f);
    EXPECT_EQ(t.m_nRegister, 1);
    // The duration now belongs to the pause, which is 1 ms for a monster instead of a random time.
    EXPECT_EQ(t.m_dwDuration, 1u);
    Step();
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);

    m_objectWork[1].m_wFlags = 0;
    Place(2, 1.3f, 0.0f);
    Script().SetupWalkRandom(1, 3.0f, 0.0f, 3.0f, 0.0f, 1.0f, &t);
    Step();
    EXPECT_EQ(c.m_afPos[0], 1.0f) << "blocked at once";
    EXPECT_EQ(c.m_wFrame, 0);
    // Unlike move_to, a blocked random walk does not wait for the way to clear: it goes over to
    // its pause at once.
    EXPECT_EQ(t.m_nRegister, 1);
    EXPECT_EQ(t.m_bActive, CScript::kProcWalkRandom);
}

} // namespace
