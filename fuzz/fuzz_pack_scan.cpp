// Scenario code from outside through the pack tool's analysis: the input is
// the scene's script in slot 0 and its second half script slot 1, each in a
// buffer of its own exact size. Every function of slot 0's table (up to 64)
// is scanned following calls and without, searched for the commands the
// preload list asks about, and gathered for its event packs (paths only).
// Every command, jump, case and branch must stay inside the bytes given,
// and every walk must end. A script whose table names a function is read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "tools/pack_events.h"
#include "tools/pack_scan.h"
#include "tools/pack_tool.h"

namespace {

constexpr int kFunctions = 64;

void Start(CScript& script, ScriptThread* thread, int function)
{
    std::memset(thread, 0, sizeof(*thread));
    script.EventStart(thread, 0, function, CScript::kNoActor, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGlobal* g = FuzzGlobal(64 * 1024 * 1024);
    g->m_Script.BindGlobal();
    g_aszToolArg[0][0] = '\0';
    g_bPackToolSkipResident = false;
    std::array<std::vector<uint8_t>, kScanSlots> buffers;
    buffers[0].assign(data, data + size);
    buffers[1].assign(data + size / 2, data + size);
    std::array<const std::vector<uint8_t>*, kScanSlots> slots{};
    for (int slot = 0; slot < kScanSlots; ++slot) {
        slots[slot] = &buffers[slot];
    }
    CAnalysisRun run(slots);
    CScript& script = g->m_Script;
    const int functions = std::min(script.GetFunctionCount(0), kFunctions);
    MarkFuzzInputRead(functions > 0);
    for (int f = 0; f < functions; ++f) {
        for (const bool follow : {true, false}) {
            stScanContext context;
            stScanResult result;
            ScriptThread thread;
            Start(script, &thread, f);
            ScanScriptThread(&thread, SceneRecordOf(buffers[0]), 0, context, follow, result);
        }
        FindScriptCommand(1, 0, f, &CScript::scp_load_anime_chip);
        FindScriptCommand(2, 0, f, &CScript::scp_talk_begin, true);
        stPackSet set;
        ScriptThread thread;
        Start(script, &thread, f);
        GatherEventFiles(&thread, SceneRecordOf(buffers[0]), 0, set, true, "");
    }
    return 0;
}
