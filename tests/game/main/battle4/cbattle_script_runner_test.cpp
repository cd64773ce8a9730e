/*
 * Checks how script threads are run: when they yield and end, how jumps, waits and decode-only
 * walks move through a record, and how one thread starts, stops or waits for others. Most tests
 * load texts into records, start a thread with StartAt, which runs it up to its first yield, and
 * step it on with RunScriptThread. What ran is read from signals, the thread's counter,
 * m_nLastFunc and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/battle_script_fixture.h"
#include "support/log_lines.h"
#include "system/log_capture.h"

namespace {

// Keeps a thread busy for a test to wait on or stop. The wait inside makes it yield; a bare jump
// loop would be ended after 65536 instructions.
const char* const kIdleLoop = "idle:\ncas_wait_set 1000\ncas_wait\ncas_jump idle";

class ScriptRunner : public BattleScriptTest {
protected:
    // Sub-steps until thread 0 of record 0 ends, counting the one that
    // started it; 0 when it still runs after 20.
    int SubStepsToEnd()
    {
        for (int steps = 1; steps <= 20; ++steps) {
            if (!Thread(0, 0)->IsRunning()) {
                return steps;
            }
            m_battle->RunScriptThread(Actor(0), Thread(0, 0));
        }
        return 0;
    }
};

} // namespace

TEST_F(ScriptRunner, WaitYieldsUntilItsTimeIsUpThenTheNextInstructionRunsInTheFollowingSubStep)
{
    const BattleScriptCode probe = BuildBattleScript({"cas_wait_set 100\ncas_wait\ncas_end"});
    // Pins the encoding: 0x06 with its time in four bytes, low byte first (100 is 0x64), then 0x07
    // for the wait and 0x00 for the end.
    const uint32_t f0 = probe.labels.at("f0");
    EXPECT_EQ(std::vector<uint8_t>(probe.bytes.begin() + f0, probe.bytes.end()),
              (std::vector<uint8_t>{0x06, 0x64, 0x00, 0x00, 0x00, 0x07, 0x00}));
    struct Case {
        const char* text;
        bool instant;
        bool decodeOnly;
        int subSteps; // sub-steps the thread runs, the one that starts it included
    };
    // In the first case six sub-steps go to the wait, the starting one included, and the seventh
    // runs only cas_end. Instant and decode-only runs do not yield at the wait, so the start
    // itself reaches the end.
    const Case cases[] = {
        {"cas_wait_set 100\ncas_wait\ncas_end", false, false, 7},
        {"cas_wait_set 100\ncas_wait\ncas_end", true, false, 1},
        {"cas_wait_set 100\ncas_wait\ncas_end", false, true, 1},
        {"cas_wait\ncas_end", false, false, 2}, // a timer at 0 yields once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BattleScriptCode code = Load(0, {c.text});
        Thread(0, 0)->m_fTimer = 0.0f;
        m_battle->m_fSubStepTime = kSubStep;
        m_battle->m_bInstantRun = c.instant ? 1 : 0;
        m_battle->m_bDecodeOnly = c.decodeOnly ? 1 : 0;
        StartAt(0, 0, code.labels.at("f0"), Actor(0));
        EXPECT_EQ(SubStepsToEnd(), c.subSteps);
    }
}

TEST_F(ScriptRunner, JumpCountsFromTheRecordsFirstByte)
{
    // The operand bytes 0x34 0x12 are 0x1234, low byte first. The record is lengthened to 0x1240
    // so that the target lies inside it; a jump counted from the function or the instruction would
    // miss the signal placed there.
    BattleScriptCode code = BuildBattleScript({"byte 0x01 0x34 0x12"});
    code.bytes.resize(0x1240, 0);
    code.bytes[0x1234] = 0x54; // cas_signal 9
    code.bytes[0x1235] = 9;
    LoadRecord(0, code.bytes);
    StartAt(0, 0, code.labels.at("f0"), Actor(0));
    EXPECT_FALSE(Thread(0, 0)->IsRunning());
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(0), 0, 0, 9));
}

TEST_F(ScriptRunner, ControlSetOnSelfStartsItsOwnFunctionOnThreadZero)
{
    const BattleScriptCode code =
        Load(0, {"byte 0x49 0xFF 0x02 0x00", "cas_end", "cas_signal 5\ncas_end"});
    // The caller runs on thread 1, so signal 5 on thread 0 shows that the function does not simply
    // take over the caller's thread.
    StartAt(0, 1, code.labels.at("f0"), Actor(0));
    EXPECT_EQ(m_bodies[0].m_nLastFunc, 2);
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(0), 0, 0, 5));
}

TEST_F(ScriptRunner, AFunctionThatBeginsWithTheEndByteEndsAtItsStart)
{
    Load(0, {"cas_end"});
    m_battle->StartScriptFunc(Actor(0), 0, 0, 0, 0);
    EXPECT_FALSE(Thread(0, 0)->IsRunning());
    EXPECT_EQ(Thread(0, 0)->m_Ip.m_nRecord, 0u);
}

TEST_F(ScriptRunner, ThirtyTwoBitOperandsAtOddOffsetsReadRight)
{
    for (const char* pad : {"", "cas_nop\n"}) {
        const BattleScriptCode code = Load(0, {std::string(pad) + "cas_mode 0 0x12345678\ncas_end"});
        // Cleared for each pass, or the first pass's value would hide a second read that changed
        // nothing.
        m_g->m_SaveData.m_Mode = 0;
        StartAt(0, 0, code.labels.at("f0"), Actor(0));
        EXPECT_EQ(m_g->m_SaveData.m_Mode, 0x12345678u) << "code at " << code.labels.at("f0");
    }
}

TEST_F(ScriptRunner, DecodeOnlyWalksFollowLoopsAFewTimesAndEnd)
{
    struct Case {
        const char* text;
        uint8_t counterLeft; // from 10, one less per pass through the body
    };
    const Case cases[] = {
        // A backward jump is followed three times; the fourth ends the walk.
        {"top:\ncas_reg_sub 1\ncas_jump top", 6},
        // A backward branch to the last branch target falls through.
        {"top:\ncas_reg_sub 1\ncas_if 1 1 0 top\ncas_end", 8},
        // A target loop body runs twice.
        {"cas_target_first\nloop:\ncas_target_loop done\ncas_reg_sub 1\ncas_target_next\n"
         "cas_jump loop\ndone:\ncas_end",
         8},
    };
    // The counter shows the passes: a jump followed three times runs the body four times, 10 down
    // to 6; a branch followed once runs it twice, 10 down to 8. The walk must end within the
    // start, as no further step is given.
    m_battle->m_bDecodeOnly = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BattleScriptCode code = Load(0, {c.text});
        Thread(0, 0)->m_byCounter = 10;
        StartAt(0, 0, code.labels.at("f0"), Actor(0));
        EXPECT_FALSE(Thread(0, 0)->IsRunning());
        EXPECT_EQ(Thread(0, 0)->m_byCounter, c.counterLeft);
    }
}

TEST_F(ScriptRunner, AFunctionStartedAgainRunsOnceUntilThreadZeroOrAllAreStopped)
{
    Load(0, {"cas_end", "cas_signal 1\ncas_end"});
    for (int stop : {255, 0, 1}) {
        SCOPED_TRACE(stop);
        // The pass before leaves 1 here, and a function equal to the last one is not started
        // again, even when its thread has ended.
        m_bodies[0].m_nLastFunc = -1;
        m_battle->StartScriptFunc(Actor(0), 0, 1, 0, 0);
        m_battle->StartScriptFunc(Actor(0), 0, 1, 0, 1);
        EXPECT_TRUE(m_battle->TestScriptThread(Actor(0), 0, 0, 1));
        EXPECT_FALSE(m_battle->TestScriptThread(Actor(0), 0, 1, 1));
        m_battle->StopChrScript(Actor(0), stop);
        m_battle->StartScriptFunc(Actor(0), 0, 1, 0, 1);
        // Stopping thread 1 alone does not lift the block on function 1, so its start on thread 1
        // is refused; after 255 or 0 it runs there.
        EXPECT_EQ(m_battle->TestScriptThread(Actor(0), 0, 1, 1), stop != 1);
    }
}

TEST_F(ScriptRunner, TestScriptThreadConsumesOneSignalPerCall)
{
    const BattleScriptCode code = Load(0, {"cas_signal 2\ncas_end"});
    StartAt(0, 0, code.labels.at("f0"), Actor(0));
    StartAt(0, 2, code.labels.at("f0"), Actor(0));
    // Thread -1 looks through the actor's threads. Threads 0 and 2 each hold one signal 2, so two
    // calls succeed and the third finds none.
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(0), 0, -1, 2));
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(0), 0, -1, 2));
    EXPECT_FALSE(m_battle->TestScriptThread(Actor(0), 0, -1, 2));
}

TEST(ScriptCompare, CodesOneToFive)
{
    struct Case {
        int32_t code;
        uint32_t a;
        uint32_t b;
        bool expected;
    };
    // Codes 0 and 6, just outside the range, are false even for equal values. Code 4 is true for a
    // at or above b, compared unsigned: 0xFFFFFFFF passes against 1, which a signed -1 would not.
    const Case cases[] = {
        {0, 1, 1, false},      {6, 1, 1, false},          {1, 7, 7, true},  {1, 7, 8, false},
        {2, 6, 3, true},       {2, 4, 3, false},          {3, 7, 8, true},  {3, 7, 7, false},
        {4, 7, 7, true},       {4, 0xFFFFFFFF, 1, true},  {4, 1, 2, false}, {5, 1, 3, true},
        {5, 3, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBattle::TestCompare(c.code, c.a, c.b), c.expected)
            << c.code << " " << c.a << " " << c.b;
    }
}

TEST_F(ScriptRunner, ThreadStartRunsCodeOfTheCallersRecordOnAnotherActor)
{
    // Thread 2 of actor 1 runs f1 out of record 0. The second start names thread 4, past the last
    // one, 3; it is logged and the caller goes on to signal 3.
    const BattleScriptCode code =
        Load(0, {"cas_thread_start 1 2 f1 0\ncas_thread_start 1 4 f1 0\ncas_signal 3\ncas_end",
                 "cas_signal 4\ncas_return"});
    std::string log = Capture([&] { StartAt(0, 0, code.labels.at("f0"), Actor(0)); }).log;
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(0), 0, 0, 3));
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(1), 1, 2, 4));
    EXPECT_TRUE(m_battle->IsScriptIdle(1, -1));
    EXPECT_NE(log.find("cas_thread_start: no thread 4"), std::string::npos) << log;
    // The started thread carries the executed bit: its outermost return ends it with the line.
    EXPECT_NE(log.find("### execute -> return"), std::string::npos) << log;
}

TEST_F(ScriptRunner, ThreadWaitGoesOnForActorsFromEighteenAndForNoTargets)
{
    struct Case {
        int waitedActor;
        const char* text;
        bool waits;
    };
    const Case cases[] = {
        {18, "cas_thread_wait 18 0\ncas_end", false},
        {3, "cas_thread_wait 252 0\ncas_end", false},
        {3, "cas_thread_wait 3 0\ncas_end", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BattleScriptCode idle = Load(c.waitedActor, {kIdleLoop});
        StartAt(c.waitedActor, 0, idle.labels.at("f0"), Actor(c.waitedActor));
        const BattleScriptCode code = Load(0, {c.text});
        // With the target list empty, 252 names nobody to wait for, although actor 3's thread is
        // running.
        SetTargets(0, {});
        StartAt(0, 0, code.labels.at("f0"), Actor(0));
        EXPECT_EQ(Thread(0, 0)->IsRunning(), c.waits);
        m_battle->StopChrScript(Actor(c.waitedActor), 255);
    }
}

TEST_F(ScriptRunner, TwoControlSetsOfOneFunctionStartItOnceAndLogOncePerRecord)
{
    const BattleScriptCode code =
        Load(0, {"control_set 2 1\ncontrol_set 2 1\ncontrol_set 3 1\ncas_end"});
    Load(2, {"cas_end", "cas_reg_sub 1\ncas_end"});
    Load(3, {"cas_end", "cas_end"});
    // Function 1 of record 2 takes 1 off this counter, so 9 and not 8 means that the second
    // control_set did not run it again.
    Thread(2, 0)->m_byCounter = 10;
    const std::string log = Capture([&] { StartAt(0, 0, code.labels.at("f0"), Actor(0)); }).log;
    EXPECT_EQ(Thread(2, 0)->m_byCounter, 9);
    EXPECT_EQ(CountOf(log, "control_set 2 1\n"), 1u) << log;
    EXPECT_EQ(CountOf(log, "control_set 3 1\n"), 1u) << log;
}

TEST_F(ScriptRunner, ThreadStopOfAllFourOnSelfCompletesTheInstructionThenStops)
{
    const BattleScriptCode code = Load(0, {kIdleLoop, "cas_thread_stop 255 255\ncas_signal 1\ncas_end"});
    for (int t = 1; t < 4; ++t) {
        StartAt(0, t, code.labels.at("f0"), Actor(0));
    }
    // Any value but -1 would do: it lets the reset by the stop be seen. The stop includes the
    // thread that asks for it, so the signal after it is never reached.
    m_bodies[0].m_nLastFunc = 7;
    StartAt(0, 0, code.labels.at("f1"), Actor(0));
    EXPECT_TRUE(m_battle->IsScriptIdle(0, -1));
    EXPECT_EQ(m_bodies[0].m_nLastFunc, -1);
    EXPECT_FALSE(m_battle->TestScriptThread(Actor(0), 0, 0, 1));
}

TEST_F(ScriptRunner, RecordWaitWaitsOnThreadZeroOfTheNamedRecord)
{
    const BattleScriptCode idle = Load(5, {kIdleLoop});
    StartAt(5, 0, idle.labels.at("f0"), Actor(5));
    const BattleScriptCode code = Load(0, {"cas_record_wait 5\ncas_end", "cas_record_wait 30\ncas_end"});
    StartAt(0, 0, code.labels.at("f0"), Actor(0));
    EXPECT_TRUE(Thread(0, 0)->IsRunning());
    // Stopping thread 0 of record 5 is enough; the waiting thread notices at its next run, which
    // also takes it to cas_end.
    m_battle->StopChrScript(Actor(5), 0);
    m_battle->RunScriptThread(Actor(0), Thread(0, 0));
    EXPECT_FALSE(Thread(0, 0)->IsRunning());
    const std::string log = Capture([&] { StartAt(0, 1, code.labels.at("f1"), Actor(0)); }).log;
    EXPECT_FALSE(Thread(0, 1)->IsRunning());
    EXPECT_NE(log.find("cas_record_wait: no script record 30"), std::string::npos) << log;
}

TEST_F(ScriptRunner, WaitStateWaitsForSelfsChainState)
{
    const BattleScriptCode code = Load(0, {"cas_wait_state 3\ncas_end"});
    StartAt(0, 0, code.labels.at("f0"), Actor(0));
    EXPECT_TRUE(Thread(0, 0)->IsRunning());
    // The wait compares the state again at the next run and, finding 3, goes on to cas_end in that
    // same run.
    Actor(0)->m_byChainState = 3;
    m_battle->RunScriptThread(Actor(0), Thread(0, 0));
    EXPECT_FALSE(Thread(0, 0)->IsRunning());
}
