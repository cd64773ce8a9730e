#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "game/main/battle/cbattle.h"
#include "game/main/whole_file.h"
#include "support/battle_script_asm.h"
#include "support/file_system_test.h"
#include "support/sample_battle.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

// The sample data's battle scripts on disk, read through the file layer into
// a battle's records.
class SampleBattleScripts : public FileSystemTest {
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        for (const auto& [name, bytes] : sample_battle::Files()) {
            WriteFile("data/" + name, bytes);
        }
        m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(m_block, 0, sizeof(CBattle));
        m_battle = new (m_block) CBattle();
        for (int n = 0; n < CBattle::kActors; ++n) {
            m_battle->m_aChrWork[n].m_pBody = &m_bodies[n];
            m_bodies[n].m_nLastFunc = -1;
        }
        m_battle->m_fSubStepTime = 16.7f;
    }
    void TearDown() override
    {
        m_battle->~CBattle();
        ::operator delete(m_block, std::align_val_t(alignof(CBattle)));
        FileSystemTest::TearDown();
    }

    // Reads a script file into `record` as the battle's loader does.
    void LoadRecord(int record, const std::string& name)
    {
        int32_t size = 0;
        void* block = LoadWholeFile(("data/" + name).c_str(), "BTSCRIPT", &size);
        ASSERT_NE(block, nullptr) << name;
        BtScriptRecord& r = m_battle->m_aScript[record];
        const uint32_t kept = std::min<uint32_t>(static_cast<uint32_t>(size), kScriptRecordBytes);
        std::memcpy(r.m_abyData, block, kept);
        r.m_dwLength = kept;
        CPU::Del(block);
    }
    BtChrWork* Actor(int n) { return &m_battle->m_aChrWork[n]; }
    // One sub-step of the actors' records 0 and 1 and the common records.
    void SubStep()
    {
        m_battle->RunChrScripts(Actor(0), 0);
        m_battle->RunChrScripts(Actor(1), 1);
        m_battle->RunChrScripts(Actor(0), kRecordCommon);
        m_battle->RunChrScripts(Actor(0), kRecordSystem2);
    }

    CBattle* m_battle = nullptr;
    BtChrObj m_bodies[CBattle::kActors] = {};
    void* m_block = nullptr;
};

} // namespace

TEST_F(SampleBattleScripts, TheActorIdlesAndItsActionRunsTheCommonPerformance)
{
    LoadRecord(kRecordCommon, "battle/dat/as90000.dat");
    LoadRecord(kRecordSystem2, "battle/dat/as90001.dat");
    LoadRecord(0, sample_battle::kActorScript);
    m_battle->StartScriptFunc(Actor(0), 0, 0, 0, 0);
    m_battle->StartScriptFunc(Actor(0), 0, 5, 0, 1);
    EXPECT_FALSE(m_battle->IsScriptIdle(kRecordCommon, 0));
    int steps = 0;
    while (!m_battle->IsScriptIdle(0, 1) && steps < 100) {
        SubStep();
        ++steps;
    }
    // 500 ms of 16.7 ms sub-steps until the wait sees the common record
    // idle, the 100 ms dip of the screen to black, the 250 ms move (without
    // targets, onto the origin) and the 100 ms stand there.
    EXPECT_EQ(steps, 58);
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(0), 0, 1, 1));
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(0), kRecordCommon, 0, 2));
    EXPECT_FALSE(m_battle->IsScriptIdle(0, 0)) << "the idle loop goes on";
}

TEST_F(SampleBattleScripts, AMalformedFileEndsOnlyItsThreadsWithALogLine)
{
    LoadRecord(0, sample_battle::kActorScript);
    BattleScriptCode bad = BuildBattleScript({"cas_jump 0x4000", "byte 0x30", "byte 0x01"});
    // The last function's jump target is cut off by the end of the file.
    WriteFile("data/battle/dat/as00002.dat", std::string(bad.bytes.begin(), bad.bytes.end()));
    LoadRecord(1, "battle/dat/as00002.dat");
    BattleScriptCode text = BuildBattleScript({"byte 0x12 0 0 0x41 0x42"});
    WriteFile("data/battle/dat/as00003.dat", std::string(text.bytes.begin(), text.bytes.end()));
    m_battle->StartScriptFunc(Actor(0), 0, 0, 0, 0);
    const std::string log = Capture([&] {
        for (int f = 0; f < 3; ++f) {
            m_battle->StartThreadAt(Actor(1), 1, f, bad.labels.at("f" + std::to_string(f)), false,
                                    false);
        }
        LoadRecord(2, "battle/dat/as00003.dat");
        m_battle->StartThreadAt(Actor(2), 2, 0, text.labels.at("f0"), false, false);
        SubStep();
    }).log;
    EXPECT_TRUE(m_battle->IsScriptIdle(1, -1));
    EXPECT_TRUE(m_battle->IsScriptIdle(2, -1));
    EXPECT_FALSE(m_battle->IsScriptIdle(0, 0));
    for (const char* line : {"jump past the end", "unassigned opcode 0x30", "operand past the end",
                             "text without its zero byte"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}
