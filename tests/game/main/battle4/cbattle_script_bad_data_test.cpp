#include <gtest/gtest.h>

#include <string>

#include "support/battle_script_fixture.h"
#include "support/log_lines.h"
#include "system/log_capture.h"

namespace {

class ScriptBadData : public BattleScriptTest {
protected:
    // Loads `bytes` after a one-function header into record 4, runs function
    // 0 on thread 0 and answers the log.
    std::string RunRaw(const std::vector<uint8_t>& tail, BtChrWork* self)
    {
        BattleScriptCode code = BuildBattleScript({""});
        code.bytes.insert(code.bytes.end(), tail.begin(), tail.end());
        LoadRecord(4, code.bytes);
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), self); }).log;
    }
};

} // namespace

TEST_F(ScriptBadData, BadInstructionsEndOnlyTheirThreadWithALogLine)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const Case cases[] = {
        {{0x30}, "unassigned opcode 0x30"},
        {{0x54, 1, 0xFF}, "unassigned opcode 0xFF"},
        {{0x06, 0x10, 0x27}, "operand past the end"},      // cas_wait_set cut short
        {{0x01, 0xF0, 0x40}, "jump past the end"},         // cas_jump past the record
        {{0x4B, 0, 1, 0, 0, 0, 0, 0xFF, 0x7F}, "jump past the end"}, // cas_if kind 0 jumps
        {{0x12, 0, 0, 'a', 'b'}, "text without its zero byte"}, // cas_effect_load
        {{0x54, 1}, "instruction past the end"},           // no end byte
        {{0xAE, 255, 1, 9, 0x51}, "inline block past the end"},
        {{0x91, 0, 3, 1, 2}, "past the end"},               // target list without 255
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case as in a battle of its own: a fault line is said once a
        // battle.
        m_battle->m_ScriptFaults.Close("battle");
        // A thread of another record keeps running.
        const BattleScriptCode idle = Load(5, {"idle:\ncas_wait_set 1000\ncas_wait\ncas_jump idle"});
        StartAt(5, 0, idle.labels.at("f0"), Actor(5));
        const std::string log = RunRaw(c.bytes, Actor(4));
        EXPECT_FALSE(Thread(4, 0)->IsRunning());
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        m_battle->RunChrScripts(Actor(5), 5);
        EXPECT_TRUE(Thread(5, 0)->IsRunning());
    }
}

TEST_F(ScriptBadData, AnUnassignedOpcodeIsLoggedOncePerRecordItsRepeatsCountedAtTheEnd)
{
    std::string log = RunRaw({0x63}, Actor(4));
    log += RunRaw({0x63}, Actor(4));
    log += RunRaw({0x74}, Actor(4));
    EXPECT_EQ(CountOf(log, "unassigned opcode"), 1u) << log;
    log = Capture([&] { m_battle->m_ScriptFaults.Close("battle"); }).log;
    EXPECT_NE(log.find("battle: repeated 2 more times: battle script: record 4 offset"),
              std::string::npos)
        << log;
}

TEST_F(ScriptBadData, ALoopThatNeverYieldsEndsItsThread)
{
    const BattleScriptCode code = Load(4, {"top:\ncas_reg_sub 1\ncas_jump top"});
    const std::string log = Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_NE(log.find("65536 instructions without a yield"), std::string::npos) << log;
}

TEST_F(ScriptBadData, HeaderOffsetsPastTheLoadedLengthStartNothing)
{
    BattleScriptHeader header;
    header.functionTable = 0x7000;
    Load(4, {"cas_signal 1\ncas_end"}, header);
    std::string log = Capture([&] { m_battle->StartScriptFunc(Actor(4), 4, 0, 0, 0); }).log;
    EXPECT_TRUE(m_battle->IsScriptIdle(4, -1));
    EXPECT_EQ(m_bodies[4].m_nLastFunc, -1);
    EXPECT_NE(log.find("has no function 0"), std::string::npos) << log;

    BattleScriptHeader anchors;
    anchors.anchors = 0xFFFF;
    Load(4, {"cas_signal 1\ncas_end"}, anchors);
    log = Capture([&] { m_battle->StartScriptFunc(Actor(4), 4, 0, 0, 0); }).log;
    EXPECT_TRUE(m_battle->IsScriptIdle(4, -1));

    // The line is printed once per battle and record: record 4's is spent.
    Load(5, {"cas_signal 1\ncas_end"});
    log = Capture([&] { m_battle->StartScriptFunc(Actor(5), 5, 3, 0, 0); }).log;
    EXPECT_NE(log.find("record 5 has no function 3"), std::string::npos) << log;
}

TEST_F(ScriptBadData, AnchorsReachTheBodyWhenAFunctionStarts)
{
    BattleScriptHeader header;
    for (int i = 0; i < 16; ++i) {
        header.anchorPairs[i] = static_cast<uint8_t>(i + 1);
    }
    Load(4, {"cas_end"}, header);
    m_bodies[4].m_vOffset = CVector(1.0f, 2.0f, 3.0f);
    m_battle->StartScriptFunc(Actor(4), 4, 0, 0, 0);
    EXPECT_EQ(m_bodies[4].m_abScriptPairs[0][0], 1);  // x of direction 0
    EXPECT_EQ(m_bodies[4].m_abScriptPairs[1][0], 2);  // y of direction 0
    EXPECT_EQ(m_bodies[4].m_abScriptPairs[0][7], 15); // x of direction 7
    EXPECT_EQ(m_bodies[4].m_vOffset.x, 0.0f);
}

TEST_F(ScriptBadData, ThreadAndRecordNumbersOutsideTheirRangesDoNothing)
{
    Load(4, {"idle:\ncas_wait_set 1000\ncas_wait\ncas_jump idle"});
    StartAt(4, 0, BuildBattleScript({""}).labels.at("f0"), Actor(4));
    const std::string log = Capture([&] {
        m_battle->StopChrScript(Actor(4), 4);
        m_battle->StartThreadAt(Actor(4), 4, 4, 0, false, false);
        m_battle->StartThreadAt(Actor(4), 23, 0, 0, false, false);
        EXPECT_TRUE(m_battle->IsScriptIdle(23, -1));
    }).log;
    EXPECT_TRUE(Thread(4, 0)->IsRunning());
    // The second start of no thread is the same fault as the first: it is
    // counted, not said again.
    EXPECT_EQ(CountOf(log, "nothing"), 2u) << log;
    EXPECT_EQ(m_battle->m_ScriptFaults.Repeats(), 1u);
}

TEST_F(ScriptBadData, TheBattlesOwnRecordSkipsInstructionsThatNeedSelfLoggedOnceEach)
{
    const BattleScriptCode code =
        Load(kRecordBattle, {"cas_wait_state 1\ncontrol_set 255 0\ncas_target_first\n"
                             "cas_target_first\ncas_signal 1\ncas_end"});
    std::string log;
    for (int run = 0; run < 2; ++run) {
        log += Capture([&] { StartAt(kRecordBattle, 0, code.labels.at("f0"), nullptr); }).log;
    }
    EXPECT_FALSE(Thread(kRecordBattle, 0)->IsRunning());
    EXPECT_TRUE(m_battle->TestScriptThread(nullptr, kRecordBattle, 0, 1));
    // Each instruction's fault once a battle, however often it is met.
    for (const char* name : {"cas_wait_state:", "control_set:", "cas_target_first:"}) {
        EXPECT_EQ(CountOf(log, name), 1u) << name << log;
    }
    EXPECT_EQ(CountOf(log, "has no actor"), 3u) << log;
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(ScriptBadData, ThreadsThatStartEachOtherRunAtOnceOnlyAFewDeep)
{
    // Each start replaces the thread that runs it and runs it again at once:
    // the deepest run is left to the next step, so the loop that never
    // yields ends as any other.
    const BattleScriptCode code = Load(4, {"cas_thread_start 255 0 f0 0\ncas_end"});
    const std::string log = Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_NE(log.find("threads started 8 deep"), std::string::npos);
    EXPECT_NE(log.find("65536 instructions without a yield"), std::string::npos);
    EXPECT_EQ(m_battle->m_nRunDepth, 0);
}

TEST_F(ScriptBadData, ALoopStartingASpinningScriptEndsWithinItsStep)
{
    // Every start spins for ever inside the loop's instruction: the loop and
    // the runs it starts share one step's budget, so the first start returns
    // once that is spent and the loop ends at its next instruction.
    const char* const loops[] = {
        "top:\ncas_call 0\ncas_jump top",
        "top:\ncas_thread_start 5 1 f1 0\ncas_jump top",
        "top:\ncas_inline_thread 6 2 {\nturn:\ncas_reg_sub 1\ncas_jump turn\n}\ncas_jump top",
    };
    Load(kRecordCommon, {"spin:\ncas_reg_sub 1\ncas_jump spin"});
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        m_battle->m_ScriptFaults.Close("battle");
        const BattleScriptCode code = Load(4, {loop, "spin:\ncas_reg_sub 1\ncas_jump spin"});
        const std::string log =
            Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
        EXPECT_FALSE(Thread(4, 0)->IsRunning());
        EXPECT_TRUE(m_battle->IsScriptIdle(kRecordCommon, -1));
        EXPECT_TRUE(m_battle->IsScriptIdle(5, -1));
        EXPECT_TRUE(m_battle->IsScriptIdle(6, -1));
        EXPECT_EQ(CountOf(log, "65536 instructions without a yield"), 2u) << log;
    }
}

TEST_F(ScriptBadData, LoopsThatRepeatALoggedFaultPrintItOncePerBattle)
{
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"top:\ncas_gosub top", "the call stack is full"},
        {"top:\ncontrol_set 2 1\ncas_jump top", "control_set 2 1"},
        {"cas_thread_start 255 0 f0 0\ncas_end", "threads started 8 deep"},
        {"top:\ncas_thread_start 5 4 f0 0\ncas_jump top", "no thread 4; nothing started"},
        {"top:\ncas_thread_wait 5 4\ncas_jump top", "no thread 4; nothing to wait for"},
        {"top:\ncas_record_wait 23\ncas_jump top", "no script record 23"},
        {"top:\ncas_set_chr_int 5 9 1\ncas_jump top", "value 9 is not one of the nine"},
        {"top:\ncas_effect_end 1 300\ncas_jump top", "300 names no effect slot"},
        {"top:\ncas_inline_thread 5 4 {\ncas_end\n}\ncas_jump top",
         "no thread 4; the block is stepped over"},
        {"top:\ncas_call 9\ncas_jump top", "record 20 has no function 9"},
        {"top:\ncontrol_set 2 9\ncas_jump top", "record 2 has no function 9"},
        {"top:\ncas_move_to_target 0\ncas_jump top", "に到達できない"},
    };
    Load(2, {"cas_end", "cas_end"});
    Load(kRecordCommon, {"cas_end"});
    // Actor 5 stands outside the field's bounds (none), where nothing reaches it.
    SetTargets(4, {5});
    m_bodies[5].m_vPos = CVector(10.0f, 0.0f, 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BattleScriptCode code = Load(4, {c.text});
        std::string log;
        for (int step = 0; step < 2; ++step) {
            log += Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
        }
        EXPECT_EQ(CountOf(log, c.line), 1u) << log.substr(0, 2000);
    }
}

TEST_F(ScriptBadData, ActorsWithoutARecordOfTheirOwnLeaveTheSharedRecordsAlone)
{
    // Actors 20-22 share their numbers with the common, battle and system
    // records: an instruction that works on an actor's own record refuses
    // them, and the caller goes on.
    struct Case {
        int caller;
        const char* text;
    };
    const Case cases[] = {
        {4, "cas_thread_stop 20 255\ncas_signal 1\ncas_end"},
        {5, "cas_thread_start 21 0 f1 0\ncas_signal 1\ncas_end"},
        {6, "control_set 22 1\ncas_signal 1\ncas_end"},
    };
    for (int record = kRecordCommon; record <= kRecordSystem2; ++record) {
        const BattleScriptCode shared =
            Load(record, {"idle:\ncas_wait_set 1000\ncas_wait\ncas_jump idle", "cas_end"});
        StartAt(record, 0, shared.labels.at("f0"), record == kRecordBattle ? nullptr : Actor(4));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BattleScriptCode code = Load(c.caller, {c.text, "cas_end"});
        std::string log;
        for (int step = 0; step < 2; ++step) {
            log += Capture([&] { StartAt(c.caller, 0, code.labels.at("f0"), Actor(c.caller)); }).log;
            EXPECT_TRUE(m_battle->TestScriptThread(Actor(c.caller), c.caller, 0, 1));
        }
        for (int record = kRecordCommon; record <= kRecordSystem2; ++record) {
            EXPECT_TRUE(Thread(record, 0)->IsRunning()) << record;
        }
        EXPECT_EQ(CountOf(log, "has no script record of its own"), 1u) << log;
    }
}
