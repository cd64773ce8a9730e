/*
 * Adds a temp data root, the pack cache and the file pool to the script scene. SetUp enters the
 * temp folder before anything uses a path, and TearDown clears the cache and the pool before the
 * global object goes.
 */
#include "support/script_pack_scene_fixture.h"

#include "game/main/cglobal.h"
#include "system/ccc.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/pack_cache_link.h"

void ScriptPackSceneTest::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    ScriptSceneTest::SetUp();
    FileSystemInit();
    ASSERT_EQ(NullGlobalTest::Start(), 1) << m_startLog;
    m_g->m_Window.SetDataRoot("./data");
    m_g->m_dwScenarioId = kMap;
    // An empty function replaces the wait's sleep; TearDown passes null to take it out again.
    SetPackWaitSleep([] {});
    m_g->m_FilePool.Init();
    m_g->m_CCC.Init();
}

void ScriptPackSceneTest::TearDown()
{
    if (m_g != nullptr) {
        m_g->m_CCC.ClearBlocking();
        m_g->m_FilePool.Clear();
    }
    ClearFileCache();
    FileBuffersRelease();
    SetPackWaitSleep(nullptr);
    ScriptSceneTest::TearDown();
    SetDataRootFolder(nullptr);
    m_temp.Leave();
}

void ScriptPackSceneTest::WritePack(uint16_t number, uint8_t kind, const std::string& bytes)
{
    char path[CCC::kPathSize] = {};
    const std::string at = CCC::MakePackPath(path, kMap, number, kind);
    // Drops the two leading characters, the "./" of the data root, because the temp folder takes
    // relative paths.
    m_temp.WriteFile(at.substr(2), bytes);
}

void ScriptPackSceneTest::Begin(const std::string& code)
{
    m_g->m_SaveData.SetWork(5, 0);
    Load(0, {code + "\nset_work 5 [1]\nidle"});
    Start(1, 0, 0);
}
