// Scenario code from outside: the input is the scene's script in slot 0;
// its second half is also script slot 1 and its first half the system
// script, each in a buffer of its own exact size, so that calls between
// scripts run and a read past any of them is caught. Every function of slot
// 0's table is started (the scene thread and the four threads of each of 12
// characters, in turn) and the threads run for up to 200 logic steps, once
// in play and once in the pack tool's scan mode, with the work arrays in
// arena blocks as the game keeps them; then the system script's first
// functions run. Every command, jump and expression must stay inside the
// bytes given. A modal screen a command opens (a report, a question) is
// answered by quitting it after a few frames, as closing the window would.
// Code whose table names a function is read.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kArenaBytes = 64 * 1024 * 1024;
constexpr int kCharacters = 12;
constexpr int kTurns = 200;
constexpr int kMaxFunctions = 1 + 4 * kCharacters;
// A turn may do a great deal of work; an input's steps stop after this long.
constexpr auto kRunBound = std::chrono::milliseconds(500);
// Frames a modal screen runs before it is quit.
constexpr int kModalFrames = 8;

int s_frames = 0;

// Ends each frame a modal loop draws; the few frames past the bound quit it.
void CountModalFrame(void* global)
{
    if (++s_frames >= kModalFrames) {
        static_cast<CGlobal*>(global)->m_Window.m_quit = 1;
    }
}

CGlobal* Global()
{
    CGlobal* g = FuzzGlobal(kArenaBytes);
    // The effect commands reach the effect manager, which the game starts;
    // the scene change reaches the save data through the engine's links.
    FuzzEffectManager();
    g->m_Script.BindGlobal();
    g->m_Window.SetEndFrameHooks(nullptr, &CountModalFrame, g);
    // The application counts as active, so a modal loop draws its frames
    // (and meets the quit) as in play rather than waiting for activation.
    CWindow::MainWindow().m_active = 1;
    return g;
}

void FreeWorks(CSSaveData& save)
{
    if (save.m_ChrWork != nullptr) {
        CPU::Del(save.m_ChrWork);
    }
    if (save.m_ObjectWork != nullptr) {
        CPU::Del(save.m_ObjectWork);
    }
    save.m_ChrWork = nullptr;
    save.m_ObjectWork = nullptr;
    save.m_ChrWorkNum = 0;
    save.m_ObjectWorkNum = 0;
}

void Run(CGlobal* g, int8_t mode)
{
    CScript& script = g->m_Script;
    CSSaveData& save = g->m_SaveData;
    FreeWorks(save);
    if (!script.ResizeSceneWorks(kCharacters)) {
        std::abort();
    }
    for (int i = 0; i < kCharacters; ++i) {
        save.m_ChrWork[i].m_wChr = static_cast<uint16_t>(i);
        for (ScriptThread& thread : save.m_ObjectWork[i].m_aThread) {
            script.ClearThread(&thread);
        }
    }
    script.ClearThread(&save.m_SceneThread);
    script.m_cRunMode = mode;
    script.m_bPackHold = 0;
    g->m_abSectionMark[2] = 0;
    for (int n = 0; n < kMaxFunctions; ++n) {
        ScriptThread* thread =
            n == 0 ? &save.m_SceneThread : &save.m_ObjectWork[(n - 1) / 4].m_aThread[(n - 1) % 4];
        const uint16_t actor = n == 0 ? CScript::kNoActor : static_cast<uint16_t>((n - 1) / 4);
        script.EventStart(thread, 0, n, actor, 1);
    }
    const auto end = std::chrono::steady_clock::now() + kRunBound;
    for (int turn = 0; turn < kTurns && std::chrono::steady_clock::now() < end; ++turn) {
        s_frames = 0;
        g->m_Window.m_quit = 0;
        script.RunProcesses(0);
        script.RunThreads();
        script.RunProcesses(1);
    }
    g->m_Window.m_quit = 0;
    FreeWorks(save);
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
    std::vector<uint8_t> code(data, data + size);
    std::vector<uint8_t> second(data + size / 2, data + size);
    std::vector<uint8_t> system(data, data + size / 2);
    const struct {
        int slot;
        std::vector<uint8_t>* bytes;
    } slots[] = {{0, &code}, {1, &second}, {CScript::kSysSlot, &system}};
    CScript& script = g->m_Script;
    for (const auto& s : slots) {
        script.m_apScript[s.slot] = s.bytes->empty() ? nullptr : s.bytes->data();
        script.m_anScriptSize[s.slot] = static_cast<uint32_t>(s.bytes->size());
    }
    g->m_Clock.m_fStep = 33.0f;
    MarkFuzzInputRead(script.GetFunctionCount(0) > 0);
    Run(g, 0);
    Run(g, 2);
    for (int n = 0; n < 4; ++n) {
        s_frames = 0;
        script.RunSysFunction(n);
        g->m_Window.m_quit = 0;
    }
    for (const auto& s : slots) {
        script.m_apScript[s.slot] = nullptr;
        script.m_anScriptSize[s.slot] = 0;
    }
    script.m_cRunMode = 0;
    return 0;
}
