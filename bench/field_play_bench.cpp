// The field of a new game on the sample map, headless on the OpenGL device
// at 960 x 544, with 30 characters: the party's eight members and 22 NPCs
// roaming the floor. Each frame runs two field logic steps (the game
// scene's calc hook: scripts, player control, characters, map update) and
// records the scene's 3D draw into display list 0 and its 2D draw into
// list 1 on the game thread; the render thread replays each list. The
// game thread's and the render thread's milliseconds and the commands a
// frame are printed against the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "frame_time.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/gu_state.h"
#include "gl_play_root.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int kWalkers = 22;
constexpr int kPartySlots = 8;
constexpr int kStepsPerFrame = 2;

class FieldOnGl {
public:
    bool Start(benchmark::State& state)
    {
        if (!m_root.Start(state, sample_scene::Files(kWalkers))) {
            return false;
        }
        FileSystemInit();
        m_files = true;
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetUserDir(m_root.m_temp.m_userDir.c_str());
        g.m_pCompass = &m_compass;
        // What the game's start-up loads and binds.
        g.m_nTexLoading = -1;
        g.LoadResidentSheets();
        g.InitGameData();
        g.ResetForNewGame();
        for (int i = 0; i < kPartySlots; ++i) {
            g.m_SaveData.m_Party[i] = static_cast<uint16_t>(i);
        }
        g.m_SaveData.m_MapNo = static_cast<int32_t>(sample_scene::kNewGameScene);
        g.m_SaveData.m_EntryNo = 0;
        CGlobal::GameScene(g, 0);
        if (g.m_pGameData == nullptr || g.m_SaveData.m_ChrWorkNum < kPartySlots + kWalkers) {
            state.SkipWithError("the sample field was not entered");
            return false;
        }
        m_running = true;
        for (int i = 0; i < 30; ++i) {
            Frame();
        }
        return true;
    }
    ~FieldOnGl()
    {
        if (g_pGlobal != nullptr && m_running) {
            CGlobal::GameScene(*g_pGlobal, 1);
            g_pGlobal->RemoveAllWindows();
        }
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_pCompass = nullptr;
            g_pGlobal->m_Script.ClearScript();
        }
        if (m_files) {
            ClearFileCache();
            FileBuffersRelease();
        }
    }

    // One frame; the game thread's and the render thread's seconds are
    // added to `record` and `replay`, the recorded commands to `commands`.
    void Frame(double* record = nullptr, double* replay = nullptr, double* commands = nullptr)
    {
        CGlobal& g = *g_pGlobal;
        CWindow& window = g.m_Window;
        window.PumpMessages();
        double recorded = 0.0;
        double replayed = 0.0;
        int32_t listed = 0;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kStepsPerFrame; ++i) {
            g.m_Clock.Step();
            g.m_Clock.Advance();
            g.m_Pad.Latch(g.m_Input, &g.m_dwPadWord);
            CGlobal::GameCalc(g, i == kStepsPerFrame - 1 ? 1 : 0);
        }
        window.SetGuState(kGuOpenList0, 0, 0);
        window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
        g.GameDraw3D();
        recorded += Since(start);
        listed += window.Cue().Count(0);
        start = std::chrono::steady_clock::now();
        window.SetGuState(kGuSubmitList0, 0, 0);
        window.SetGuState(kGuWaitList0, 0, 0);
        replayed += Since(start);
        start = std::chrono::steady_clock::now();
        window.SetGuState(kGuOpenList1, 0, 0);
        window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
        g.GameDraw2D();
        recorded += Since(start);
        listed += window.Cue().Count(1);
        start = std::chrono::steady_clock::now();
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        replayed += Since(start);
        window.Present();
        g.RunDeferredRequests();
        if (record != nullptr) {
            *record += recorded;
            *replay += replayed;
            *commands += listed;
        }
    }

private:
    bool m_running = false;
    bool m_files = false;
    CCompass m_compass;
    GlPlayRoot m_root; // released before the file layer's buffers
};

void BM_FieldFrame(benchmark::State& state)
{
    FieldOnGl field;
    if (!field.Start(state)) {
        return;
    }
    TimeRecordAndReplay(state,
                        "field frame, " + std::to_string(kPartySlots + kWalkers) + " characters",
                        [&](double* record, double* replay, double* commands) {
                            field.Frame(record, replay, commands);
                        });
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace
