/*
 * Builds scenario buffers from assembly text and walks them inside a prepared global object and
 * temporary data tree. A test fills slots with Load or LoadScene, calls Begin to hand every slot
 * to a CAnalysisRun, then calls Scan as often as it likes. The records gather in m_context, which
 * OfKind filters. SetUp and TearDown also reset the tool's global arguments, so one test's
 * settings do not reach the next.
 */
#include "pack_scan_fixture.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/script_thread.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"

void PackScanTest::SetUp()
{
    NullGlobalTest::SetUp();
    Make();
    // As the tool mode sets it up: texts are walked by the main message.
    m_g->m_MainMessage.CRedraw::Init(&m_g->m_Window);
    ResetPackToolResult();
    // A failed assertion returns from SetUp here, so the data root is made writable only once the
    // temporary tree is entered.
    ASSERT_TRUE(m_tree.Enter());
    FileSystemInit();
    SetDataRootWritable(true);
    std::memset(g_aszToolArg, 0, sizeof(g_aszToolArg));
    std::strcpy(g_aszToolArg[0], "data");
    g_strPackToolScenaName.clear();
    g_bPackToolSkipResident = false;
}

void PackScanTest::TearDown()
{
    // The run ends first, while the buffers and the global object it was given still exist.
    m_run.reset();
    m_g->m_ItemProc.Release();
    ClearFileCache();
    FileBuffersRelease();
    SetDataRootWritable(false);
    std::memset(g_aszToolArg, 0, sizeof(g_aszToolArg));
    g_strPackToolScenaName.clear();
    m_tree.Leave();
    NullGlobalTest::TearDown();
}

void PackScanTest::Load(int slot, const std::vector<std::string>& functions)
{
    std::string error;
    m_buffers[slot] = BuildScenarioFile(functions, &error);
    ASSERT_TRUE(error.empty()) << error;
}

void PackScanTest::LoadScene(const std::vector<std::string>& functions, uint8_t init,
                             uint8_t reinit)
{
    ScnFileBuilder builder;
    builder.entries[0].initSlot = init == 0xFF ? 0xFF : 0;
    builder.entries[0].initFunction = init;
    builder.entries[0].reinitSlot = reinit == 0xFF ? 0xFF : 0;
    builder.entries[0].reinitFunction = reinit;
    for (size_t i = 0; i < functions.size(); ++i) {
        const auto at = static_cast<uint32_t>(0x400 * (i + 1));
        ScenarioCode code = AssembleScenario(functions[i], at);
        ASSERT_TRUE(code.error.empty()) << code.error;
        // Functions start 0x400 bytes apart (0x400, 0x800, ...), so a longer one would run into
        // its successor.
        ASSERT_LE(code.bytes.size(), 0x400u);
        builder.functions.push_back({code.bytes, at});
    }
    m_buffers[0] = builder.Build();
}

void PackScanTest::Begin()
{
    std::array<const std::vector<uint8_t>*, kScanSlots> buffers{};
    for (int slot = 0; slot < kScanSlots; ++slot) {
        buffers[slot] = &m_buffers[slot];
    }
    // The new run is constructed before the assignment destroys an old one; a test that begins
    // again resets m_run first.
    m_run = std::make_unique<CAnalysisRun>(buffers);
}

int PackScanTest::Scan(int slot, int function, bool follow, stScanResult& result, int32_t time)
{
    ScriptThread thread;
    std::memset(&thread, 0, sizeof(thread));
    m_g->m_Script.EventStart(&thread, slot, function, CScript::kNoActor, 0);
    // Only the result starts afresh: m_context keeps the records of earlier scans until the test
    // clears it.
    result = stScanResult{};
    result.time = time;
    return ScanScriptThread(&thread, SceneRecordOf(m_buffers[0]), 0, m_context, follow, result);
}

std::vector<stUsedEntry> PackScanTest::OfKind(uint8_t kind) const
{
    std::vector<stUsedEntry> found;
    for (const stUsedEntry& entry : m_context.used) {
        if (entry.kind == kind) {
            found.push_back(entry);
        }
    }
    return found;
}
