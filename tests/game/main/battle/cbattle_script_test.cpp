/*
 * Checks how battle scripts are started on threads, for actors as well as for the common, system
 * and battle records. A script is loaded into a record, a start call runs the chosen function at
 * once up to its first wait, and the raised signal tells which function got there: 2 for function
 * 0, 1 for function 1. An actor's script lies in the record with the actor's own number. The
 * remaining tests cover starts that must do nothing, the redirect lookup and the current hit
 * target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

// Function 0 raises signal 2 at once and then waits; function 1 raises 1.
const std::vector<std::string> kFunctions = {
    "cas_signal 2\ncas_wait_set 1000\ncas_wait\ncas_end",
    "cas_signal 1\ncas_wait_set 1000\ncas_wait\ncas_end",
};

using ScriptStart = BattleScriptTest;

TEST_F(ScriptStart, AFunctionRunsItsFirstCommandsInTheStartingStep)
{
    Load(3, kFunctions);
    // After the actor come the function and, as the last argument, the thread.
    m_battle->StartChrScript(Actor(3), 0, 0, 0);
    EXPECT_TRUE(Thread(3, 0)->IsRunning());
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(3), 3, 0, 2)) << "the signal is raised already";
}

TEST_F(ScriptStart, TheLastStartedFunctionStartsAgainOnlyAfterAStopOfThreadZeroOrAll)
{
    struct Case {
        int32_t stop;
        bool restarts;
    };
    // 255 stops all threads. Stopping thread 1 alone does not make the battle forget function 0 as
    // the last one started.
    const Case cases[] = {{255, true}, {0, true}, {1, false}};
    for (const Case& c : cases) {
        Load(3, kFunctions);
        // Without this stop, function 0 would still count as the last started from the case
        // before, and the next line would start nothing.
        m_battle->StopChrScript(Actor(3), 255);
        m_battle->StartChrScript(Actor(3), 0, 0, 0);
        m_battle->StartChrScript(Actor(3), 0, 0, 1);
        EXPECT_FALSE(Thread(3, 1)->IsRunning()) << "not even on another thread";
        m_battle->StopChrScript(Actor(3), c.stop);
        m_battle->StartChrScript(Actor(3), 0, 0, 2);
        EXPECT_EQ(Thread(3, 2)->IsRunning(), c.restarts) << "stop " << c.stop;
    }
}

TEST_F(ScriptStart, MissingScriptsAndFunctionsStartNothing)
{
    m_battle->StartChrScript(Actor(4), 0, 0, 0);
    EXPECT_FALSE(Thread(4, 0)->IsRunning()) << "no script loaded";

    BattleScriptHeader header;
    header.functionTable = 0x3000;
    Load(5, kFunctions, header);
    m_battle->m_aScript[5].m_abyData[0] = 1; // loaded, but the table lies outside
    std::string log = Capture([&] { m_battle->StartChrScript(Actor(5), 0, 0, 0); }).log;
    EXPECT_FALSE(Thread(5, 0)->IsRunning());
    EXPECT_NE(log.find("has no function 0"), std::string::npos) << log;

    const BattleScriptCode code = Load(6, kFunctions);
    log = Capture([&] { m_battle->StartChrScript(Actor(6), 3, 0, 0); }).log;
    EXPECT_FALSE(Thread(6, 0)->IsRunning())
        << "past the table and its closing 0 entry: the code is read as offsets";
    // The loaded size is cut to the offset where function 1 begins, so its first byte already lies
    // outside; an offset equal to the size is refused.
    m_battle->m_aScript[6].m_dwLength = code.labels.at("f1");
    log = Capture([&] { m_battle->StartChrScript(Actor(6), 1, 0, 0); }).log;
    EXPECT_FALSE(Thread(6, 0)->IsRunning()) << "code at the loaded size";
    EXPECT_NE(log.find("has no function 1"), std::string::npos) << log;

    Actor(7)->m_wFlags = 0x8000;
    Load(7, kFunctions);
    m_battle->StartChrScript(Actor(7), 0, 0, 0);
    EXPECT_FALSE(Thread(7, 0)->IsRunning()) << "an empty slot";
}

TEST_F(ScriptStart, SystemAndBattleRecordsStartTheirFunctions)
{
    Load(kRecordCommon, kFunctions);
    Load(kRecordSystem2, kFunctions);
    m_battle->StartSystemFunc(Actor(2), 1, 3);
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(2), kRecordCommon, 3, 1));
    m_battle->StartSystem2Func(Actor(2), 0, 1);
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(2), kRecordSystem2, 1, 2));

    const BattleScriptCode code = Load(kRecordBattle, kFunctions);
    // The code is loaded, but a script id of 0 still keeps the battle's functions from starting.
    m_battle->m_dwScriptId = 0;
    m_battle->StartBattleFunc(nullptr, 0, 0);
    EXPECT_FALSE(Thread(kRecordBattle, 0)->IsRunning()) << "no battle script";
    m_battle->m_dwScriptId = 0x200001;
    BtScriptRecord& r = m_battle->m_aScript[kRecordBattle];
    uint16_t table = 0;
    // The record's first 16-bit word is the offset of the function table. Entries take two bytes,
    // so table + 2 and table + 3 are entry 1, while entry 0 stays usable.
    ASSERT_TRUE(r.Read16(0, &table));
    r.m_abyData[table + 2] = 0xFF;
    r.m_abyData[table + 3] = 0xFF;
    m_battle->StartBattleFunc(nullptr, 1, 0);
    EXPECT_FALSE(Thread(kRecordBattle, 0)->IsRunning()) << "entry 0xFFFF is no function";
    m_battle->StartBattleFunc(nullptr, 0, 0);
    EXPECT_TRUE(m_battle->TestScriptThread(nullptr, kRecordBattle, 0, 2));
    (void)code;
}

TEST_F(ScriptStart, SystemRedirectsReadTheRedirectCommand)
{
    std::vector<std::string> functions(52, "cas_end");
    functions[50] = "cas_redirect 450\ncas_end";
    functions[51] = "cas_redirect 300\ncas_end";
    Load(kRecordSystem2, functions);
    struct Case {
        uint32_t id;
        uint16_t answer;
    };
    // Ids count from 400: 450 reads function 50, whose redirect to 450 answers 50. The others
    // answer 0xFFFF: 399 lies below 400, function 0 has no redirect, function 51 names 300, which
    // is under 400, and 9000 goes past the 52 functions.
    const Case cases[] = {{399, 0xFFFF}, {450, 50}, {400, 0xFFFF}, {451, 0xFFFF}, {9000, 0xFFFF}};
    for (const Case& c : cases) {
        uint16_t answer = 0;
        Capture([&] { answer = m_battle->GetSystemRedirect(c.id); });
        EXPECT_EQ(answer, c.answer) << c.id;
    }
}

TEST_F(ScriptStart, CurrentHitTargetFollowsTheHitIndex)
{
    SetTargets(1, {9, 255, 10});
    BtChrWork* actor = Actor(1);
    EXPECT_EQ(m_battle->GetCurrentHitTarget(actor), Actor(9));
    actor->m_nTargetIndex = 1;
    EXPECT_EQ(m_battle->GetCurrentHitTarget(actor), nullptr) << "entry 255";
    // Three targets are set, so index 3 is the first one past the count.
    actor->m_nTargetIndex = 3;
    EXPECT_EQ(m_battle->GetCurrentHitTarget(actor), nullptr) << "past the count";
    EXPECT_TRUE(CBattle::IsPartySlot(7));
    EXPECT_FALSE(CBattle::IsPartySlot(8));
}

} // namespace
