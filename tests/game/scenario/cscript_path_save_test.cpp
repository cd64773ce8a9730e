/*
 * Saves a character half-way along a path, loads the record back and checks whether the move is
 * finished or given up. The thread travels in the record, but the path points live in a buffer of
 * the running script, and the thread's m_nRegister merely names that buffer. A case builds a path,
 * steps it, saves, may spoil the buffers or the saved word, then restores and steps again. A word
 * that still names a prepared buffer lets the path go on; otherwise the first step logs, ends the
 * process and leaves the character where it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_records.h"
#include "game/scenario/cscript.h"
#include "support/null_global_fixture.h"
#include "support/scenario_asm.h"
#include "system/cpu.h"

namespace {

// A path under way saved in the game record and loaded back: the thread is
// saved byte for byte, its path buffer stays with the running scenario.
class PathSave : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        Save().Init(nullptr, &m_g->m_Camera);
        ASSERT_GT(Save().m_ObjectWorkNum, 3);
        // The scene's scenario: processes run only on a scene.
        m_scene = BuildScenarioFile({"idle"});
        m_g->m_Script.m_apScript[0] = m_scene.data();
        m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_scene.size());
        m_g->m_Script.ClearPathBuffers();
    }
    void TearDown() override
    {
        // gtest runs this even when set-up stopped early, so the global may not exist.
        if (m_g != nullptr) {
            // The script points into m_scene without owning it, so the pointer is dropped before
            // the base tears down and the vector goes.
            m_g->m_Script.m_apScript[0] = nullptr;
            m_g->m_Script.m_anScriptSize[0] = 0;
        }
        NullGlobalTest::TearDown();
    }
    CSSaveData& Save() { return m_g->m_SaveData; }
    ChrWork& Chr() { return Save().m_ChrWork[2]; }
    ScriptThread& Thread() { return Save().m_ObjectWork[2].m_aThread[1]; }
    // Process steps of 1,000 ms, both passes.
    void Steps(int n)
    {
        m_g->m_Clock.m_fStep = 1000.0f;
        for (int i = 0; i < n; ++i) {
            // Both passes run, so it does not matter which one serves the character.
            m_g->m_Script.RunProcesses(0);
            m_g->m_Script.RunProcesses(1);
        }
    }
    // The game record as a save writes it.
    std::unique_ptr<stGameRecord> Saved()
    {
        auto record = std::make_unique<stGameRecord>();
        Save().BuildGameRecord(record.get());
        return record;
    }
    // A new game, then the record loaded back over it.
    void Restore(const stGameRecord& record)
    {
        // Wiping the work first makes sure that what is checked later comes from the record.
        Save().Init(nullptr, &m_g->m_Camera);
        // RestoreGame takes its input from m_pSD2 and leaves that pointer null, so a fresh copy is
        // made for every load.
        m_g->m_pSD2 = CPU::NewBack(static_cast<int32_t>(sizeof(record)), "lpSD2");
        ASSERT_NE(m_g->m_pSD2, nullptr);
        std::memcpy(m_g->m_pSD2, &record, sizeof(record));
        Save().RestoreGame();
        ASSERT_EQ(m_g->m_pSD2, nullptr);
    }

    std::vector<uint8_t> m_scene;
};

TEST_F(PathSave, APathSavedUnderWayFinishesAfterTheLoadOrEndsWithALog)
{
    enum class Change { None, BuffersCleared, WordZero, WordPastTheBuffers };
    const struct {
        Change change;
        bool finishes;
    } cases[] = {
        {Change::None, true},
        {Change::BuffersCleared, false}, // a new scene freed the buffers
        {Change::WordZero, false},
        {Change::WordPastTheBuffers, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.change));
        // Each case in a scene of its own: a fault line is said once a scene.
        m_g->m_Script.m_ScriptFaults.Close("scene");
        m_g->m_Script.ClearPathBuffers();
        // Another thread holds buffer 1: this path's word is 2.
        m_g->m_Script.BeginPath(3, &Save().m_ObjectWork[3].m_aThread[0]);
        ScriptThread& t = Thread();
        m_g->m_Script.ClearThread(&t);
        t.m_bActive = ScriptThread::kStateRunning;
        Chr().m_afPos[0] = Chr().m_afPos[1] = Chr().m_afPos[2] = 0.0f;
        m_g->m_Script.BeginPath(2, &t);
        m_g->m_Script.AddPathPoint(3.0f, 0.0f, 0.0f, &t);
        m_g->m_Script.AddPathPoint(3.0f, 0.0f, 4.0f, &t); // (3, 4, 0)
        // The legs are 3 and 4 long, so at speed 1 the path lasts 7,000 ms: two steps now and five
        // after the load.
        ASSERT_EQ(m_g->m_Script.SetupPath(2, 1.0f, 0, &t), 1);
        ASSERT_EQ(t.m_nRegister, 2);
        Steps(2);
        ASSERT_EQ(t.m_bActive, CScript::kProcPath);
        const float saved[2] = {Chr().m_afPos[0], Chr().m_afPos[1]};
        ASSERT_GT(saved[0], 0.0f) << "under way";

        std::unique_ptr<stGameRecord> record = Saved();
        ScriptThread& inRecord = record->m_aChr[2].m_aThread[1];
        ASSERT_EQ(std::memcmp(&inRecord, &t, sizeof(t)), 0) << "the thread saved whole";
        if (k.change == Change::BuffersCleared) {
            m_g->m_Script.ClearPathBuffers();
        } else if (k.change == Change::WordZero) {
            inRecord.m_nRegister = 0;
        } else if (k.change == Change::WordPastTheBuffers) {
            // Words count from 1, so kPaths is the last valid one and this is the first beyond it.
            inRecord.m_nRegister = CScript::kPaths + 1;
        }
        Restore(*record);
        ASSERT_GT(Save().m_ObjectWorkNum, 3);
        ScriptThread& back = Thread();
        // A bad word does not stop the load; it is noticed when the process next runs.
        ASSERT_EQ(back.m_bActive, CScript::kProcPath);
        EXPECT_EQ(Chr().m_afPos[0], saved[0]);
        EXPECT_EQ(Chr().m_afPos[1], saved[1]);

        testing::internal::CaptureStderr();
        Steps(k.finishes ? 5 : 1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(back.m_bActive, ScriptThread::kStateRunning);
        EXPECT_EQ(back.m_nRegister, 0);
        if (k.finishes) {
            EXPECT_EQ(Chr().m_afPos[0], 3.0f);
            EXPECT_EQ(Chr().m_afPos[1], 4.0f);
            EXPECT_EQ(log.find("no prepared path buffer"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find("no prepared path buffer"), std::string::npos) << log;
            EXPECT_EQ(Chr().m_afPos[0], saved[0]) << "the character stays";
            EXPECT_EQ(Chr().m_afPos[1], saved[1]);
        }
    }
}

} // namespace
