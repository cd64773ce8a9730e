#pragma once

// The field of a new game on the sample map, headless on the OpenGL device
// at 960 x 544, with 30 characters: the party's eight members and 22 NPCs
// roaming the floor. Each frame runs two field logic steps (the game
// scene's calc hook: scripts, player control, characters, map update) and
// records the scene's 3D draw into display list 0 and its 2D draw into
// list 1 on the game thread; the render thread replays each list.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/gu_state.h"
#include "gl_play_root.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

constexpr int kFieldWalkers = 22;
constexpr int kFieldPartySlots = 8;
constexpr int kFieldStepsPerFrame = 2;

class FieldOnGl {
public:
    // `compass` null leaves the field without a minimap; else it is
    // started as the run starts it and drawn every frame.
    bool Start(benchmark::State& state, CCompass* compass)
    {
        if (!m_root.Start(state, sample_scene::Files(kFieldWalkers))) {
            return false;
        }
        FileSystemInit();
        m_files = true;
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetUserDir(m_root.m_temp.m_userDir.c_str());
        // What the game's start-up loads and binds.
        g.m_nTexLoading = -1;
        g.LoadResidentSheets();
        if (compass != nullptr) {
            compass->Init();
            m_pCompass = compass;
        }
        g.m_pCompass = compass;
        g.InitGameData();
        g.ResetForNewGame();
        for (int i = 0; i < kFieldPartySlots; ++i) {
            g.m_SaveData.m_Party[i] = static_cast<uint16_t>(i);
        }
        g.m_SaveData.m_MapNo = static_cast<int32_t>(sample_scene::kNewGameScene);
        g.m_SaveData.m_EntryNo = 0;
        CGlobal::GameScene(g, 0);
        if (g.m_pGameData == nullptr ||
            g.m_SaveData.m_ChrWorkNum < kFieldPartySlots + kFieldWalkers) {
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
            if (m_pCompass != nullptr) {
                m_pCompass->Release();
            }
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
        for (int i = 0; i < kFieldStepsPerFrame; ++i) {
            g.m_Clock.Step();
            g.m_Clock.Advance();
            g.m_Pad.Latch(g.m_Input, &g.m_dwPadWord);
            CGlobal::GameCalc(g, i == kFieldStepsPerFrame - 1 ? 1 : 0);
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
    CCompass* m_pCompass = nullptr;
    GlPlayRoot m_root; // released before the file layer's buffers
};
