// One frame of target selection at its fullest: all 289 cells free and in
// the action's area, 16 candidates, 8 area markers, the command ring shown.
// The game thread moves the target cursor, keeps the markers on their
// targets and records the grid overlay, the target cursor and the ring; the
// render thread replays the list on the OpenGL device (headless). Reports
// game-thread milliseconds and the command bytes recorded per frame against
// the 33.3 ms budget of a 30 Hz step, and the command ring's share of both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <new>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/field/ccamera.h"
#include "gl_global.h"
#include "system/cmatrix.h"
#include "system/debug_print.h"

namespace {

constexpr int kCandidates = 16;
constexpr int kMarkers = 8;

struct TargetBattle {
    TargetBattle()
    {
        CBattle& b = *m_battle;
        CGlobal& g = *g_pGlobal;
        b.m_pEffectMngr = &g.m_EffectMngr;
        CCamera& camera = g.m_Camera;
        camera.m_vEye = CVector(8.0f, -2.0f, 10.0f);
        camera.m_mView = MakeLookAtMatrix(camera.m_vEye, CVector(8.0f, 8.0f, 0.0f),
                                          CVector(0.0f, 1.0f, 0.0f), 0.0f);
        camera.m_mProjection = MakePerspectiveMatrix(1.0f, 100.0f, 0.8f);
        b.m_pCamera = &camera;
        b.m_nStep = 14;
        b.m_nCurrentActor = 0;
        b.m_fFrameTime = 33.3f;
        const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
        std::memcpy(b.m_anGridBounds, bounds, sizeof(bounds));
        b.m_anCursorCell[0] = 8;
        b.m_anCursorCell[1] = 8;
        b.m_vCursorPos = CVector(8.0f, 8.0f, 0.0f);
        LineUpHudActors(b);
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrWork& actor = b.m_aChrWork[n];
            actor.m_fRadius = 0.4f;
            actor.m_pBody->m_vPos =
                CVector(static_cast<float>(n % 8) * 2.0f, 0.0f, n < 8 ? 2.0f : 14.0f, 1.0f);
        }
        // Actor 0's own art of area kind 4 over every cell of the grid.
        BtMagicData& art = b.m_aChrWork[0].m_aMagic[0];
        art.m_wId = 1;
        art.m_byRangeKind = 4;
        art.m_awWord[0] = 16;
        art.m_awWord[1] = 16;
        b.m_aChrWork[0].m_wActKind = 2;
        b.m_aChrWork[0].m_wActId = 1000;
        for (int y = 0; y < kGridCells; ++y) {
            for (int x = 0; x < kGridCells; ++x) {
                b.AddAreaCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
            }
        }
        for (int n = 0; n < kCandidates; ++n) {
            b.AddCandidate(&b.m_aChrWork[n]);
        }
        for (int n = 0; n < kMarkers; ++n) {
            b.m_aChrWork[n].m_wActKind = 2;
            b.m_aChrWork[n].m_wActId = 1000;
            b.m_aChrWork[n].m_aMagic[0] = art;
            b.SetAreaMarker(n, 8 + n, 1);
        }
        b.m_anTarget[0] = 8;
        b.m_MainMenu.Reset();
        b.m_MainMenu.Setup();
        b.m_MainMenu.Open(0);
        b.m_MainMenu.Update(CBattleMainMenu::kSlideMs);
    }
    ~TargetBattle() { m_battle->HideAreaMarkers(); }

    ScopedBenchBattle m_battle;
};

void BM_BattleTargetFrame(benchmark::State& state)
{
    GlGlobal global;
    if (!global.StartWithFrame(state)) {
        return;
    }
    TargetBattle target;
    CBattle& battle = *target.m_battle;
    CWindow& window = g_pGlobal->m_Window;
    CPadState& pad = g_pGlobal->m_Pad;
    constexpr double kBudgetMs = 1000.0 / 30.0;
    double gameSeconds = 0.0;
    double ringSeconds = 0.0; // the command ring's share
    int32_t bytes = 0;
    int32_t ringBytes = 0;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.PumpMessages();
        // "right" every other frame keeps the cursor walking the candidates.
        std::memset(pad.m_abTrig, 0, sizeof(pad.m_abTrig));
        pad.m_abTrig[1] = (++frame & 1) != 0 ? CPadState::kPressed : 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        window.SetGuState(kGuOpenList1, 0, 0);
        const int32_t before = window.Cue().DataBytes(window.Cue().OpenRow());
        battle.MoveTargetCursor();
        battle.UpdateAreaMarkers();
        battle.DrawGridOverlay();
        battle.DrawTargetCursor();
        const int32_t ringBefore = window.Cue().DataBytes(window.Cue().OpenRow());
        const auto ringStart = std::chrono::steady_clock::now();
        battle.m_MainMenu.Draw();
        const auto end = std::chrono::steady_clock::now();
        bytes = window.Cue().DataBytes(window.Cue().OpenRow()) - before;
        ringBytes = window.Cue().DataBytes(window.Cue().OpenRow()) - ringBefore;
        gameSeconds += std::chrono::duration<double>(end - start).count();
        ringSeconds += std::chrono::duration<double>(end - ringStart).count();
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        window.Present();
    }
    const double gameMs = gameSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["game_ms_per_frame"] = gameMs;
    state.counters["game_share_of_33ms_%"] = 100.0 * gameMs / kBudgetMs;
    state.counters["command_bytes_per_frame"] = bytes;
    state.counters["ring_ms_per_frame"] =
        ringSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["ring_command_bytes_per_frame"] = ringBytes;
}
BENCHMARK(BM_BattleTargetFrame)->Unit(benchmark::kMillisecond);

} // namespace
