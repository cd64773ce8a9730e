/*
 * Tests how a battle script asks for a pack, polls for its arrival and unloads it, with the real
 * pack cache working on files in a temporary folder. The load instruction reports through the
 * battle's test value: 0 while the pack is on its way, 1 once the script may continue. A signal
 * placed after the instruction shows whether the script went on in the same sub-step or yielded.
 * Requests pass through the actor's sub key remapping before they reach the cache.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/battle_script_fixture.h"
#include "support/cclm_builder.h"
#include "support/temp_root.h"
#include "system/ccc.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/log_capture.h"
#include "system/pack_cache_link.h"

namespace {

constexpr int kSelf = 4;
constexpr uint32_t kKey = 0x30031000;
constexpr uint8_t kKind = 5;
// Packs on (0x02) with the event packs (0x200) allowed.
constexpr uint32_t kPackWord = 0x202;

// A battle on the started global object with the pack cache running over a
// temp data root.
class ScriptPackOps : public BattleScriptTest {
protected:
    void SetUp() override
    {
        // The temporary folder has to be entered before anything touches files, because the data
        // root set below is relative to the current folder.
        ASSERT_TRUE(m_temp.Enter());
        BattleScriptTest::SetUp();
        FileSystemInit();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Window.SetDataRoot("./data");
        // An empty function replaces the sleep, so waiting for a pack costs the test no real time.
        SetPackWaitSleep([] {});
        m_g->m_FilePool.Init();
        m_g->m_CCC.Init();
        m_g->m_dwPackMode = kPackWord;
        Actor(kSelf)->m_wNo = kSelf;
    }
    void TearDown() override
    {
        // A failed assertion in the set-up can end it before the global object exists, yet this
        // still runs.
        if (m_g != nullptr) {
            m_g->m_CCC.ClearBlocking();
            m_g->m_FilePool.Clear();
        }
        ClearFileCache();
        FileBuffersRelease();
        SetPackWaitSleep(nullptr);
        BattleScriptTest::TearDown();
        SetDataRootFolder(nullptr);
        // The folder is left last, after the caches and file buffers have been released.
        m_temp.Leave();
    }
    void WritePack(uint16_t sub)
    {
        char path[CCC::kPathSize] = {};
        // The pack path begins with the two characters of the relative data root, "./", which are
        // cut off because the temporary folder takes names relative to itself.
        const std::string at = CCC::MakePackPath(path, kKey, sub, kKind);
        m_temp.WriteFile(at.substr(2), CCLmBuilder().Packed("a.bin", "battle pack").Build());
    }
    // Runs `text` then signals 1 on thread 0 of the actor; answers the log.
    std::string Run(const std::string& text)
    {
        const BattleScriptCode code = Load(kSelf, {text + "\ncas_signal 1\ncas_end"});
        return Capture([&] { StartAt(kSelf, 0, code.labels.at("f0"), Actor(kSelf)); }).log;
    }
    // Whether the signal after the instruction came in the same sub-step.
    bool WentOn() { return m_battle->TestScriptThread(Actor(kSelf), kSelf, 0, 1); }
    std::string LoadPack(uint16_t sub, int to)
    {
        return Run("cas_load_cclm " + std::to_string(kKey) + " " + std::to_string(sub) + " " +
                   std::to_string(kKind) + " " + std::to_string(to));
    }

    TempRoot m_temp;
};

} // namespace

TEST_F(ScriptPackOps, WithoutThePackCacheThePackCountsAsLoadedAtOnce)
{
    m_g->m_dwPackMode = 0;
    m_battle->m_nTestValue = 0;
    LoadPack(1, 0);
    // With the pack mode at 0 nothing is requested. Reporting 1 keeps a script that polls this
    // value from waiting for a pack that will not come.
    EXPECT_EQ(m_battle->m_nTestValue, 1);
    EXPECT_TRUE(WentOn());
}

TEST_F(ScriptPackOps, ARemappedPackIsRequestedThenReportedLoaded)
{
    WritePack(1);
    Actor(kSelf)->m_abPackRemap[0][0] = 3; // sub key 3 stands for 1
    Actor(kSelf)->m_abPackRemap[0][1] = 1;
    // Starting from 7 shows that the 0 checked below was written by the instruction and was not
    // simply left there.
    m_battle->m_nTestValue = 7;
    LoadPack(3, 1);
    EXPECT_EQ(m_battle->m_nTestValue, 0);
    EXPECT_FALSE(WentOn()) << "yields so the script tests in the next sub-step";
    const int slot = m_g->m_CCC.FindSlot(kKey, 1, kKind);
    ASSERT_GE(slot, 44);
    EXPECT_LE(slot, 64);

    // The cache makes progress when it is stepped, so the pack is not in memory until this call.
    // The second load then finds the slot of the first and reports 1 instead of making a new
    // request.
    m_g->m_CCC.Step(-1, 1);
    ASSERT_EQ(m_g->m_CCC.GetSlotState(slot), CCC::kOnMemory);
    const std::string log = LoadPack(3, 1);
    EXPECT_EQ(m_battle->m_nTestValue, 1) << "found under the sub key the request used";
    EXPECT_FALSE(WentOn());
    EXPECT_NE(log.find("cas_load_cclm[" + std::to_string(slot) + "]"), std::string::npos) << log;

    // The unlock is given sub key 3 as well and has to go through the same remapping, or it would
    // look for a pack that no slot holds.
    Run("cas_unlock_cclm " + std::to_string(kKey) + " 3 5 1");
    EXPECT_NE(m_g->m_CCC.GetSlotState(slot), CCC::kOnMemory) << "unloaded";
    EXPECT_TRUE(WentOn());
}

TEST_F(ScriptPackOps, ARefusedRequestLetsTheActionGoOnWithoutThePack)
{
    m_battle->m_nTestValue = 0;
    const std::string log = LoadPack(2, 0); // no such pack on disk
    // A refusal is reported as 1, just like a loaded pack, so a polling script does not hang. The
    // log and the missing slot are what tell the two apart.
    EXPECT_EQ(m_battle->m_nTestValue, 1);
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
    EXPECT_LT(m_g->m_CCC.FindSlot(kKey, 2, kKind), 0);
    // An unlock of a pack no slot holds does nothing.
    Run("cas_unlock_cclm " + std::to_string(kKey) + " 2 5 1");
    EXPECT_TRUE(WentOn());
}
