// Scenario code from outside: the input is the scene's script in slot 0.
// Every function of its table is started (the scene thread and the four
// threads of each of 12 characters, in turn) and the threads run for 200
// logic steps, once in play and once in the pack tool's scan mode; then
// the same bytes run as the system script's first functions. Every
// command, jump and expression must stay inside the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

constexpr int32_t kArenaBytes = 64 * 1024 * 1024;
constexpr int kCharacters = 12;
constexpr int kTurns = 200;
constexpr int kMaxFunctions = 1 + 4 * kCharacters;

CGlobal* Global()
{
    CGlobal* g = FuzzGlobal(kArenaBytes);
    // The effect commands reach the effect manager, which the game starts;
    // the scene change reaches the save data through the engine's links.
    FuzzEffectManager();
    g->m_Script.BindGlobal();
    return g;
}

void Run(CGlobal* g, std::vector<ChrWork>& chr, std::vector<ObjectWork>& object, int8_t mode)
{
    CScript& script = g->m_Script;
    CSSaveData& save = g->m_SaveData;
    for (int i = 0; i < kCharacters; ++i) {
        chr[i] = ChrWork{};
        chr[i].m_wChr = static_cast<uint16_t>(i);
        object[i] = ObjectWork{};
        object[i].m_pChrWork = &chr[i];
        object[i].ClearLinks();
        for (ScriptThread& thread : object[i].m_aThread) {
            script.ClearThread(&thread);
        }
    }
    save.m_ChrWork = chr.data();
    save.m_ObjectWork = object.data();
    save.m_ChrWorkNum = kCharacters;
    save.m_ObjectWorkNum = kCharacters;
    script.ClearThread(&save.m_SceneThread);
    script.m_cRunMode = mode;
    script.m_bPackHold = 0;
    g->m_abSectionMark[2] = 0;
    for (int n = 0; n < kMaxFunctions; ++n) {
        ScriptThread* thread =
            n == 0 ? &save.m_SceneThread : &object[(n - 1) / 4].m_aThread[(n - 1) % 4];
        const uint16_t actor = n == 0 ? CScript::kNoActor : static_cast<uint16_t>((n - 1) / 4);
        script.EventStart(thread, 0, n, actor, 1);
    }
    for (int turn = 0; turn < kTurns; ++turn) {
        script.RunProcesses(0);
        script.RunThreads();
        script.RunProcesses(1);
    }
    save.m_ChrWork = nullptr;
    save.m_ObjectWork = nullptr;
    save.m_ChrWorkNum = 0;
    save.m_ObjectWorkNum = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGlobal* g = Global();
    // The shared line buffers the script menus take, as a started game has
    // them.
    if (g->m_StringPool.m_apBuffer[0] == nullptr) {
        g->m_StringPool.CreateCommonStringsBuffer();
    }
    // The script in a buffer of its exact size, so a read past it is caught.
    std::vector<uint8_t> code(data, data + size);
    std::vector<ChrWork> chr(kCharacters);
    std::vector<ObjectWork> object(kCharacters);
    g->m_Clock.m_fStep = 33.0f;
    g->m_Script.m_apScript[0] = code.empty() ? nullptr : code.data();
    g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(code.size());
    Run(g, chr, object, 0);
    Run(g, chr, object, 2);
    // The same bytes as the system script, whose functions run at once.
    g->m_Script.m_apScript[CScript::kSysSlot] = g->m_Script.m_apScript[0];
    g->m_Script.m_anScriptSize[CScript::kSysSlot] = g->m_Script.m_anScriptSize[0];
    for (int n = 0; n < 4; ++n) {
        g->m_Script.RunSysFunction(n);
    }
    for (int slot : {0, static_cast<int>(CScript::kSysSlot)}) {
        g->m_Script.m_apScript[slot] = nullptr;
        g->m_Script.m_anScriptSize[slot] = 0;
    }
    g->m_Script.m_cRunMode = 0;
    // The global object outlives every input and is never destroyed, so the
    // notes of left-out steps a battle command writes are dropped here.
    g->m_LeftOut = CLeftOutSteps{};
    return 0;
}
