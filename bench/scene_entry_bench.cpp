// Scene entry on the null device: the 128-character scene fixture (the
// party, 60 NPCs and 60 monsters on the sample field) entered with Entry,
// as a new scene (teardown, scenario files, map data, characters, init
// functions) and as a re-entry of the same scene, and rebuilt from the save
// data with LoadEntry (as after a loaded game). Reports milliseconds per
// entry (both log to stderr: run it with 2>/dev/null).
#include <benchmark/benchmark.h>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "host/device/host_device.h"
#include "host/window/host_window.h"
#include "support/fake_frame_clock.h"
#include "support/scene_fixture.h"
#include "support/temp_root.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr int kBenchNpcs = 60;
constexpr int kBenchMonsters = 60;

// The started global object in a temp root holding the scene's files.
class SceneRoot {
public:
    bool Start()
    {
        if (!m_temp.Enter() || CPU::Init(kArenaSize) != 1) {
            return false;
        }
        FileSystemInit();
        for (const auto& [path, bytes] : scene_fixture::Files(kBenchNpcs, kBenchMonsters)) {
            m_temp.WriteFile("data/" + path, bytes);
        }
        CGlobal* g = NewGlobal();
        g->m_Window.UseHostDevice(HostMakeDevice(HostDeviceBackend::Null));
        g->m_Window.UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
        g->m_Window.SetClock(&m_clock);
        if (g->Init() != 1) {
            return false;
        }
        g->m_Window.SetDataRoot("./data");
        g->m_Window.SetModelDir(".");
        g->m_Window.SetUserDir(m_temp.m_userDir.c_str());
        CWindow::MainWindow().m_active = 1;
        g->m_pCompass = &m_compass;
        g->m_Script.Init();
        g->m_SaveData.Init(&g->m_Map.m_Fog, &g->m_Camera);
        g->m_Script.JoinParty(0, 0);
        g->m_Script.JoinParty(1, 1);
        return true;
    }
    ~SceneRoot()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_pCompass = nullptr;
            g_pGlobal->m_Script.ClearScript();
            g_pGlobal->m_Window.Release();
            DeleteGlobal();
        }
        ClearFileCache();
        FileBuffersRelease();
        CPU::End();
        m_temp.Leave();
    }

private:
    TempRoot m_temp;
    FakeFrameClock m_clock;
    CCompass m_compass;
};

enum class Way { NewScene, SameScene, Rebuild };

int EnterOnce(CScript& script, Way way)
{
    switch (way) {
    case Way::NewScene:
        script.m_nLastFileId = -1; // as a reload forces it
        return script.Entry(static_cast<int32_t>(scene_fixture::kSceneA), 0, 1);
    case Way::SameScene:
        return script.Entry(static_cast<int32_t>(scene_fixture::kSceneA), 0, 1);
    case Way::Rebuild:
        return script.LoadEntry(scene_fixture::kSceneA);
    }
    return 0;
}

void EnterScene(benchmark::State& state, Way way)
{
    SceneRoot root;
    if (!root.Start()) {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    CScript& script = g_pGlobal->m_Script;
    if (script.Entry(static_cast<int32_t>(scene_fixture::kSceneA), 0, 1) != 1) {
        state.SkipWithError("the scene could not be entered");
        return;
    }
    const int characters = g_pGlobal->m_SaveData.m_ChrWorkNum;
    for (auto _ : state) {
        if (EnterOnce(script, way) != 1) {
            state.SkipWithError("the scene could not be entered again");
            break;
        }
    }
    state.counters["characters"] = characters;
}

void BM_EntryNewScene(benchmark::State& state)
{
    EnterScene(state, Way::NewScene);
}
BENCHMARK(BM_EntryNewScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EntrySameScene(benchmark::State& state)
{
    EnterScene(state, Way::SameScene);
}
BENCHMARK(BM_EntrySameScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadEntry(benchmark::State& state)
{
    EnterScene(state, Way::Rebuild);
}
BENCHMARK(BM_LoadEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
