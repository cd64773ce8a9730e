/*
 * Builds a small scene in memory and steps script threads through it by hand. Load assembles text
 * into a scenario file, LoadBytes places it in a slot, Start points a thread at one of slot 0's
 * functions, and Frame advances the threads. The fixture owns the work arrays and the file bytes,
 * while the save data and the script engine only hold pointers to them until TearDown.
 */
#include "support/script_scene_fixture.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "support/scenario_asm.h"

void ScriptSceneTest::SetUp()
{
    NullGlobalTest::SetUp();
    Make();
    m_chrWork.assign(kCharacters, ChrWork{});
    m_objectWork.assign(kCharacters, ObjectWork{});
    for (int i = 0; i < kCharacters; ++i) {
        m_chrWork[i].m_wChr = static_cast<uint16_t>(100 + i);
        // The link stays valid because the vectors already have their final size.
        m_objectWork[i].m_pChrWork = &m_chrWork[i];
        m_objectWork[i].ClearLinks();
        for (ScriptThread& thread : m_objectWork[i].m_aThread) {
            m_g->m_Script.ClearThread(&thread);
        }
    }
    m_chrWork[9].m_wChr = 4;
    CSSaveData& save = m_g->m_SaveData;
    save.m_ChrWork = m_chrWork.data();
    save.m_ObjectWork = m_objectWork.data();
    save.m_ChrWorkNum = kCharacters;
    save.m_ObjectWorkNum = kCharacters;
    m_g->m_Script.ClearThread(&save.m_SceneThread);
    m_g->m_Clock.m_fStep = 33.0f;
}

void ScriptSceneTest::TearDown()
{
    CSSaveData& save = m_g->m_SaveData;
    save.m_ChrWork = nullptr;
    save.m_ObjectWork = nullptr;
    save.m_ChrWorkNum = 0;
    save.m_ObjectWorkNum = 0;
    for (int slot = 0; slot < CScript::kAllSlots; ++slot) {
        // The slots point into m_files, so they are emptied by hand before the base teardown
        // rather than left to refer to the fixture's memory.
        m_g->m_Script.m_apScript[slot] = nullptr;
        m_g->m_Script.m_anScriptSize[slot] = 0;
    }
    NullGlobalTest::TearDown();
}

void ScriptSceneTest::Load(int slot, const std::vector<std::string>& functions)
{
    std::string error;
    std::vector<uint8_t> file = BuildScenarioFile(functions, &error);
    ASSERT_TRUE(error.empty()) << error;
    LoadBytes(slot, std::move(file));
}

void ScriptSceneTest::LoadBytes(int slot, std::vector<uint8_t> bytes)
{
    // The bytes move into m_files first and the slot then takes their address. Loading the same
    // slot again replaces that buffer, so a thread started on the old file must be started anew.
    m_files[slot] = std::move(bytes);
    m_g->m_Script.m_apScript[slot] = m_files[slot].data();
    m_g->m_Script.m_anScriptSize[slot] = static_cast<uint32_t>(m_files[slot].size());
}

void ScriptSceneTest::Frame(float stepMs)
{
    // The step is set before RunThreads so that this frame's waits and moves use it.
    m_g->m_Clock.m_fStep = stepMs;
    m_g->m_Script.RunThreads();
}

ScriptThread& ScriptSceneTest::Start(int chr, int thread, int function)
{
    ScriptThread& t = Thread(chr, thread);
    m_g->m_Script.EventStart(&t, 0, function, static_cast<uint16_t>(chr), 0);
    return t;
}

ScriptThread& ScriptSceneTest::Thread(int chr, int thread)
{
    return m_objectWork[chr].m_aThread[thread];
}

testing::AssertionResult ScriptSceneTest::ScanToIdle(int chr)
{
    constexpr uint8_t kIdleOpcode = 0x07;
    Script().m_cRunMode = 2;
    const ScriptThread& t = Start(chr, 0, 0);
    Frame();
    Script().m_cRunMode = 0;
    if (t.m_bActive != ScriptThread::kStateRunning) {
        return testing::AssertionFailure() << "the walk ended the thread";
    }
    // The bounds test comes first, as a thread position past the file's end must not be used as an
    // index. Only a stop exactly on the idle opcode counts as success.
    if (t.m_dwPc >= m_files[0].size() || m_files[0][t.m_dwPc] != kIdleOpcode) {
        return testing::AssertionFailure() << "the walk stopped at " << t.m_dwPc;
    }
    return testing::AssertionSuccess();
}

ChrWork& ScriptSceneTest::Place(int chr, float x, float y, float z)
{
    ChrWork& c = m_chrWork[chr];
    c.m_wFlags = 0;
    c.m_afPos[0] = x;
    c.m_afPos[1] = y;
    c.m_afPos[2] = z;
    return c;
}

ScriptThread& ScriptSceneTest::Scene()
{
    return m_g->m_SaveData.m_SceneThread;
}

CScript& ScriptSceneTest::Script()
{
    return m_g->m_Script;
}

int32_t ScriptSceneTest::Work(int n)
{
    return m_g->m_SaveData.GetWork(static_cast<uint16_t>(n));
}
