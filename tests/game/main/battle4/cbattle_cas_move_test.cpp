/*
 * Drives the script instructions that turn and move an actor, in fixed sub-steps of 50 ms, and
 * checks positions, facings and the number of sub-steps taken. Start runs the first sub-step
 * itself and Step runs one more, with the thread keeping its place in between. A marker
 * instruction after the movement separates two behaviours: some movements let the script go on in
 * the sub-step in which they end, others yield once more. Lengths in the scripts are thousandths
 * of a world unit, times are milliseconds and angles are degrees.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

// Actor 4 runs the scripts in sub-steps of 50 ms; each function ends with
// `cas_keep_positions 1`, which shows when the instruction after the
// movement has run.
class ScriptMoveOps : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        m_battle->m_fSubStepTime = 50.0f;
    }
    // Starts `text` on thread 0 of actor 4 (the start runs it at once);
    // answers the log.
    std::string Start(const std::string& text)
    {
        m_battle->m_wKeepPositions = 0;
        const BattleScriptCode code = Load(4, {text + "\ncas_keep_positions 1\ncas_end"});
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
    // One later sub-step of the record.
    void Step()
    {
        Capture([&] { m_battle->RunChrScripts(Actor(4), 4); });
    }
    bool Went() const { return m_battle->m_wKeepPositions == 1; }
    void Face(int n, float angle)
    {
        // The body's yaw and the actor's facing are separate fields, so both are set to give a
        // turn one consistent starting angle.
        m_bodies[n].m_fYaw = angle;
        Actor(n)->m_fFacing = angle;
    }
};

} // namespace

TEST_F(ScriptMoveOps, AQuarterTurnAt180DegreesPerSecondTakes500Ms)
{
    Face(4, 0.0f);
    Start("cas_turn 255 253 90 180 0");
    int steps = 1; // the start ran the first sub-step
    // The limit of 100 turns a movement that never arrives into a failed count instead of an
    // endless loop. The comparison is exact, so the turn has to finish on 90 itself and not near
    // it.
    while (m_bodies[4].m_fYaw != 90.0f && steps < 100) {
        EXPECT_FALSE(Went());
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 10); // 10 x 50 ms
    EXPECT_FALSE(Went()) << "the turn yields after it ends";
    // The phase bit marks a movement in progress. It has to be clear afterwards, or the next
    // instruction on this thread would take itself for already started.
    EXPECT_EQ(Thread(4, 0)->m_byFlags & kThreadPhase1, 0);
    Step();
    EXPECT_TRUE(Went());
}

TEST_F(ScriptMoveOps, TurnGoalsByMode)
{
    struct Case {
        const char* text;
        float facing; // before
        float goal;
    };
    // Angle 0 looks along +z and 90 along +x: the point at z = -2 gives 180, and actor 6 at x = 3
    // gives 90. With 252 an angle is added to the direction found; if the point lies under the
    // actor its own facing is used, so 10 + 45 = 55. For the large angles, 32857 - 91 * 360 = 97
    // and -32778 + 92 * 360 = 342.
    const Case cases[] = {
        {"cas_turn 255 253 90 0 0", 30.0f, 90.0f},            // speed 0: at once
        {"cas_turn 255 253 0 360 0", 0.0f, 0.0f},             // faces it already
        {"cas_turn 255 252 0 0 -2000 0 720 1", 0.0f, 180.0f}, // toward a point, eased
        {"cas_turn 255 252 0 0 0 45 0 0", 10.0f, 55.0f},      // the point under it: keeps
        {"cas_turn 255 6 0 0 0", 0.0f, 90.0f},                // toward actor 6
        // Goals past the 16-bit range wrap into one round: 90 + 32767 and
        // -10.5 - 32768 (truncated to -10 first).
        {"cas_turn 255 252 0 0 0 32767 0 0", 90.0f, 97.0f},
        {"cas_turn 255 252 0 0 0 -32768 0 0", -10.5f, 342.0f},
    };
    m_bodies[6].m_vPos = CVector(3.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        Face(4, c.facing);
        Start(c.text);
        // Turns differ in when they yield, so the loop runs until the marker shows instead of a
        // fixed number of sub-steps.
        for (int i = 0; i < 20 && !Went(); ++i) {
            Step();
        }
        EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, c.goal) << c.text;
    }
    Face(4, 90.0f);
    Start("cas_turn 255 253 90 0 0");
    EXPECT_TRUE(Went()) << "a turn to the present facing goes on at once";
}

TEST_F(ScriptMoveOps, TurnOfABadActorAdvancesAndYields)
{
    // No actor has number 23. The script must not stay on the instruction for ever, but it does
    // give up the rest of this sub-step.
    Start("cas_turn 23 253 90 180 0");
    EXPECT_FALSE(Went());
    Step();
    EXPECT_TRUE(Went());
}

TEST_F(ScriptMoveOps, MoveTimedInterpolatesAndArrivesAtTheEnd)
{
    m_bodies[4].m_vPos = CVector(1.0f, 0.0f, 1.0f);
    // The start uses up no time, so 100 ms need two further sub-steps: after 50 ms x is 1 + 2 *
    // 0.5 = 2, after 100 ms it is 3. Zero milliseconds still wait for the second run.
    Start("cas_move_timed 255 253 3000 0 1000 100 1");
    EXPECT_EQ(m_bodies[4].m_vPos, CVector(1.0f, 0.0f, 1.0f)) << "the first run only starts";
    EXPECT_EQ(Actor(4)->m_vDestination, CVector(3.0f, 0.0f, 1.0f));
    Step();
    EXPECT_FLOAT_EQ(m_bodies[4].m_vPos.x, 2.0f);
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 90.0f) << "bit 0 faces the way of the move";
    EXPECT_FALSE(Went());
    Step();
    EXPECT_EQ(m_bodies[4].m_vPos, CVector(3.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Went()) << "the end goes on in the same sub-step";

    m_bodies[4].m_vPos = CVector();
    Start("cas_move_timed 255 253 0 0 5000 0 0");
    EXPECT_FALSE(Went());
    Step();
    EXPECT_EQ(m_bodies[4].m_vPos, CVector(0.0f, 0.0f, 5.0f)) << "0 ms arrives on the second run";
    EXPECT_TRUE(Went());
}

TEST_F(ScriptMoveOps, JumpsLandOnTheirEndPoint)
{
    m_bodies[4].m_vHome = CVector(2.0f, 0.0f, 2.0f);
    m_bodies[4].m_vPos = CVector(5.0f, 0.0f, 5.0f);
    Start("cas_jump_home 1000 0");
    EXPECT_EQ(m_bodies[4].m_vPos, CVector(2.0f, 0.0f, 2.0f)) << "gravity 0 arrives at once";
    EXPECT_TRUE(Went());

    // Unlike the timed move, this jump already travels in the sub-step that starts it, which is
    // why the count begins at 1 and the height is above 0 straight away.
    Start("cas_jump_to 255 253 4000 0 2000 1000 1000");
    EXPECT_GT(m_bodies[4].m_vPos.y, 0.0f) << "the start steps once";
    int steps = 1;
    while (!Went() && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(m_bodies[4].m_vPos, CVector(4.0f, 0.0f, 2.0f));
    EXPECT_LT(steps, 100);
    EXPECT_EQ(Thread(4, 0)->m_byFlags & kThreadPhase1, 0);
}

TEST_F(ScriptMoveOps, ApproachWithoutACurrentTargetGoesOn)
{
    // With an empty list there is nobody to walk up to, and the script carries on in the same
    // sub-step.
    SetTargets(4, {});
    Start("cas_approach 1000 1000");
    EXPECT_TRUE(Went());
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(ScriptMoveOps, KnockbackMovesAlongTheBodyDirection)
{
    m_bodies[4].m_vPos = CVector(2.0f, 0.0f, 2.0f);
    m_bodies[4].m_vDir = CVector(0.0f, 0.0f, 0.0f);
    Start("cas_knockback 0 255 3000 1000");
    EXPECT_FALSE(Went());
    Step();
    EXPECT_TRUE(Went()) << "a zero direction ends on its first step";
    EXPECT_EQ(m_bodies[4].m_vPos, CVector(2.0f, 0.0f, 2.0f));

    // The direction has length 2 but the body moves by the 1 unit asked for, from x = 2 to 3, so
    // just the way it points counts. It is scaled for the move alone; the stored vector keeps its
    // length.
    m_bodies[4].m_vDir = CVector(2.0f, 0.0f, 0.0f);
    Face(4, 45.0f);
    Start("cas_knockback 1 255 1000 10000");
    Step();
    Step();
    EXPECT_TRUE(Went());
    EXPECT_EQ(m_bodies[4].m_vPos, CVector(3.0f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 45.0f) << "mode 1 keeps the facing";
    EXPECT_EQ(m_bodies[4].m_vDir, CVector(2.0f, 0.0f, 0.0f)) << "the stored vector stays";
}

TEST_F(ScriptMoveOps, DashRunsThroughItsPoint)
{
    m_bodies[4].m_vPos = CVector(0.0f, 0.0f, 0.0f);
    m_bodies[9].m_vPos = CVector(0.0f, 0.0f, 4.0f);
    SetTargets(4, {9});
    // The target stands at z = 4 and 1000 adds one unit beyond it, so the run ends at 5. The
    // body's direction is left as a unit vector along the run.
    Start("cas_dash 0 255 254 1000 100000");
    Step();
    EXPECT_TRUE(Went());
    EXPECT_EQ(m_bodies[4].m_vPos, CVector(0.0f, 0.0f, 5.0f)) << "one further than the target";
    EXPECT_EQ(m_bodies[4].m_vDir, CVector(0.0f, 0.0f, 1.0f));

    // Mode 2 approaches the current target; without one named the actor
    // stays, logged.
    const std::string log = Start("cas_dash 2 255 253 0 1000");
    EXPECT_TRUE(Went());
    EXPECT_NE(log.find("cas_dash: mode 2"), std::string::npos) << log;
}

TEST_F(ScriptMoveOps, WalkHomeFromItsOwnCellGoesOn)
{
    m_bodies[4].m_vPos = CVector(3.0f, 0.0f, 7.0f);
    // The cell matches the position, x = 3 and z = 7, so there is no way to walk.
    Actor(4)->m_anCell[0] = 3;
    Actor(4)->m_anCell[1] = 7;
    Start("cas_walk_home 0");
    EXPECT_TRUE(Went());
}

TEST_F(ScriptMoveOps, OnlyDecodingStepsOverEveryMove)
{
    m_battle->m_bDecodeOnly = 1;
    // Both operand layouts of the turn are included, since the one with a point is longer. No
    // position may change and no phase bit may stay set, or a later real run would resume a
    // movement that never began.
    Start("cas_turn 255 252 1 2 3 90 10 0\ncas_turn 255 253 90 10 0\n"
          "cas_jump_to 255 253 1 2 3 4 5\ncas_approach 1 2\ncas_jump_home 1 2\n"
          "cas_move_timed 255 253 1 2 3 4 0\ncas_move_to_target 0\ncas_jump_to_safe 1 2 0\n"
          "cas_dash 0 255 253 1 2\ncas_knockback 0 255 1 2\ncas_walk_to_safe 255 0\n"
          "cas_walk_home 0");
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_EQ(m_bodies[4].m_vPos, CVector());
    EXPECT_EQ(Thread(4, 0)->m_byFlags & (kThreadPhase1 | kThreadPhase2), 0);
}
