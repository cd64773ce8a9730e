/*
 * Tests how battle scripts move between functions, records and threads: gosub and return, calls
 * into the common and system scripts, waits on those scripts, and blocks run on another actor's
 * thread. A test loads script text into a record, starts a thread at one of its labels and reads
 * what the run left behind: signals, the running flag, the counter and the captured log. Starting
 * a thread also runs it, so actor fields, flags and armed threads have to be set beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

constexpr const char* kExecutedReturn = "### execute -> return";

class ScriptCalls : public BattleScriptTest {
protected:
    // Puts thread `n` of `record` on `offset`, running, without running it.
    void Arm(int record, int n, uint32_t offset)
    {
        BtScriptThread& t = *Thread(record, n);
        t.m_Base = {static_cast<uint32_t>(record), 0};
        t.m_Ip = {static_cast<uint32_t>(record), offset};
        t.m_byFlags = kThreadRunning;
    }
};

} // namespace

TEST_F(ScriptCalls, AReturnOnAnEmptyStackEndsTheThreadWithTheLineOnlyWhenExecuted)
{
    // Signal 1 sits behind the return, so finding it unset shows that the thread ended there and
    // did not fall through.
    const BattleScriptCode code = Load(4, {"cas_return\ncas_signal 1\ncas_end"});
    for (bool executed : {false, true}) {
        const std::string log = Capture([&] {
            m_battle->StartThreadAt(Actor(4), 4, 0, code.labels.at("f0"), false, executed);
        }).log;
        EXPECT_FALSE(Thread(4, 0)->IsRunning());
        EXPECT_FALSE(m_battle->TestScriptThread(Actor(4), 4, 0, 1));
        EXPECT_EQ(log.find(kExecutedReturn) != std::string::npos, executed) << log;
    }
}

TEST_F(ScriptCalls, AFifthNestedGosubIsDroppedAndItsReturnLandsAtTheFourthCallsSite)
{
    // Function 0 and s1 to s4 make one call each, five in all, while the stack holds four return
    // sites. The signal behind a call tells whether its site was returned to: s1 holds signal 2,
    // s4 holds signal 5.
    std::string text = "cas_gosub s1\ncas_signal 1\ncas_end\n";
    for (int level = 1; level <= 4; ++level) {
        text += "s" + std::to_string(level) + ":\ncas_gosub s" + std::to_string(level + 1) +
                "\ncas_signal " + std::to_string(level + 1) + "\ncas_return\n";
    }
    // No site was saved for the call to s5, so this return takes the one s3 saved when it called
    // s4. The run goes on there with signal 4, then 3 in s2, 2 in s1 and 1 in function 0.
    text += "s5:\ncas_return";
    const BattleScriptCode code = Load(4, {text});
    const std::string log =
        Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_NE(log.find("cas_gosub: the call stack is full"), std::string::npos) << log;
    // Signal 5 followed the dropped call; the others ran on the way back out.
    for (int signal : {1, 2, 3, 4}) {
        EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, signal)) << signal;
    }
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, 255));
}

TEST_F(ScriptCalls, CallRestartsTheCommonScriptForTheCallerAndRunsItsFourThreads)
{
    // Function 1 signals only for an actor with step byte 3.
    const BattleScriptCode common =
        Load(kRecordCommon, {"idle:\ncas_wait_set 100\ncas_wait\ncas_jump idle",
                             "cas_if 1 1 3 no\ncas_signal 1\nno:\ncas_end",
                             "cas_signal 7\ncas_end"});
    Actor(4)->m_byStep = 3;
    // The operand 0xFFFF takes the function from the caller's action, so action 1 makes both calls
    // of the loop reach function 1.
    Actor(4)->m_wAction = 1;
    for (const char* call : {"cas_call 1", "cas_call 0xFFFF"}) {
        SCOPED_TRACE(call);
        // Thread 0 is busy in the idle loop for actor 9, so the call has to take it over. Thread 2
        // is armed but not run; its signal 7 shows that the call also runs threads it did not
        // restart.
        StartAt(kRecordCommon, 0, common.labels.at("f0"), Actor(9));
        Arm(kRecordCommon, 2, common.labels.at("f2"));
        const BattleScriptCode code = Load(4, {std::string(call) + "\ncas_signal 3\ncas_end"});
        StartAt(4, 0, code.labels.at("f0"), Actor(4));
        EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), kRecordCommon, 0, 1));
        EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), kRecordCommon, 2, 7));
        EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, 3));
        EXPECT_TRUE(m_battle->IsScriptIdle(kRecordCommon, -1));
    }
    // An own craft (ids from 1000) names the function by its record's proc
    // number; past the own table there is no record and nothing is called.
    Actor(4)->m_aMagic[3].m_wId = 1;
    // 1003 less 1000 selects m_aMagic[3], and the 1 stored there leads to function 1 again.
    Actor(4)->m_wAction = 1003;
    StartAt(kRecordCommon, 0, common.labels.at("f0"), Actor(9));
    Arm(kRecordCommon, 2, common.labels.at("f2"));
    const BattleScriptCode code = Load(4, {"cas_call 0xFFFF\ncas_end"});
    StartAt(4, 0, code.labels.at("f0"), Actor(4));
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), kRecordCommon, 0, 1));
    Actor(4)->m_wAction = 1016;
    const std::string log = Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    EXPECT_TRUE(m_battle->IsScriptIdle(kRecordCommon, -1));
    EXPECT_NE(log.find("cas_call: no record of action 1016"), std::string::npos) << log;
}

TEST_F(ScriptCalls, CallSystemRunsTheSystemScriptFunctionOfTheChosenActionFrom400)
{
    // Action 401 less 400 gives function 1, the one that signals. Action 399 lies below the range
    // and is tried first, before a run has set the signal.
    Load(kRecordSystem2, {"cas_end", "cas_signal 1\ncas_end"});
    const BattleScriptCode code = Load(4, {"cas_call_system\ncas_end"});
    for (uint16_t action : {399, 401}) {
        Actor(4)->m_wAction = action;
        StartAt(4, 0, code.labels.at("f0"), Actor(4));
        EXPECT_EQ(m_battle->TestScriptThread(Actor(4), kRecordSystem2, 0, 1), action == 401)
            << action;
    }
}

TEST_F(ScriptCalls, DecodeOnlyCallsContinueInTheCalledFunction)
{
    const BattleScriptCode common = Load(kRecordCommon, {"cas_end", "cas_reg_sub 1\ncas_end"});
    const BattleScriptCode code = Load(4, {"cas_call 1\ncas_reg_sub 5\ncas_end"});
    m_battle->m_bDecodeOnly = 1;
    // The counter tells which subtraction ran: 10 less 1 leaves 9, while the caller's own
    // cas_reg_sub 5 would leave 5, or 4 if both ran.
    Thread(4, 0)->m_byCounter = 10;
    StartAt(4, 0, code.labels.at("f0"), Actor(4));
    EXPECT_EQ(Thread(4, 0)->m_byCounter, 9);
    // The calling thread itself has moved into the common record; no thread of the common script
    // was started for it.
    EXPECT_EQ(Thread(4, 0)->m_Base.m_nRecord, kRecordCommon);
    EXPECT_TRUE(m_battle->IsScriptIdle(kRecordCommon, -1));
}

TEST_F(ScriptCalls, WaitSystemWaitsWhileACommonThreadRuns)
{
    for (int record : {kRecordCommon, kRecordSystem2}) {
        SCOPED_TRACE(record);
        const BattleScriptCode system = Load(record, {"idle:\ncas_wait_set 100\ncas_wait\ncas_jump idle"});
        // The busy thread is number 3, so a wait that looked at thread 0 alone would let the
        // caller through.
        StartAt(record, 3, system.labels.at("f0"), Actor(4));
        const BattleScriptCode code = Load(
            4, {record == kRecordCommon ? "cas_wait_system\ncas_end" : "cas_wait_system2\ncas_end"});
        StartAt(4, 0, code.labels.at("f0"), Actor(4));
        EXPECT_TRUE(Thread(4, 0)->IsRunning());
        // The loop never ends by itself, so its thread is stopped by hand. The wait is tested
        // again when the waiting thread next runs, hence the explicit run.
        Thread(record, 3)->m_byFlags = 0;
        m_battle->RunScriptThread(Actor(4), Thread(4, 0));
        EXPECT_FALSE(Thread(4, 0)->IsRunning());
    }
}

TEST_F(ScriptCalls, InlineThreadRunsItsBlockOnTheActorsThreadAndStepsOverIt)
{
    // Threads are numbered 0 to 3, so the second block has nowhere to run. Signal 1 behind both
    // blocks shows that the caller steps over a block whether or not it was started.
    const BattleScriptCode code =
        Load(4, {"cas_inline_thread 6 1 {\ncas_signal 2\ncas_return\n}\n"
                 "cas_inline_thread 6 4 {\ncas_signal 3\ncas_return\n}\ncas_signal 1\ncas_end"});
    const std::string log = Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, 1));
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(6), 6, 1, 2));
    EXPECT_FALSE(Thread(6, 1)->IsRunning());
    // The block's code stays in record 4, so the thread has its base there although its signals
    // are kept under record 6.
    EXPECT_EQ(Thread(6, 1)->m_Base.m_nRecord, 4u);
    // No gosub led into the block, so its cas_return meets an empty stack and ends the thread.
    EXPECT_NE(log.find(kExecutedReturn), std::string::npos) << log;
    EXPECT_NE(log.find("cas_inline_thread: no thread 4"), std::string::npos) << log;
    for (int n = 0; n < 4; ++n) {
        EXPECT_FALSE(m_battle->TestScriptThread(Actor(6), 6, n, 3));
    }
}

TEST_F(ScriptCalls, InstructionsWithoutEffectStepOverTheirOperands)
{
    const BattleScriptCode code =
        Load(4, {"cas_nop\ncas_nop2 1 0x203\ncas_redirect 401\ncas_file_ref 0 \"eff/a.eff\"\n"
                 "cas_file_ref 1 \"01234567890123456789012345678901R3\"\ncas_signal 1\ncas_end"});
    StartAt(4, 0, code.labels.at("f0"), Actor(4));
    // The long name counts 31 characters; the thread steps one byte past them
    // and lands inside the name ("R3" and its zero byte: cas_reg_set 0x33, end).
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_FALSE(m_battle->TestScriptThread(Actor(4), 4, 0, 1));
    // The character 3 is the byte 0x33, taken here as the operand of cas_reg_set.
    EXPECT_EQ(Thread(4, 0)->m_byCounter, 0x33);
}
