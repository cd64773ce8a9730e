// One whole battle frame as the battle's draw phase composes it: the 3D
// scene with the battle map pass and the developer grid lines, the glow pass
// into render target 1 and its blur, and the 2D part with the HUD at its
// fullest (8 status panels, 16 sliding body gauges, 32 number popups, the
// AT bar's icons, the help bar). The game thread records the frame into
// the started global object's display list; the render thread replays it on
// the OpenGL device (headless). Reports game-thread and render-thread
// milliseconds per frame against the 33.3 ms budget of a 30 Hz step.
// The actors' own sprites and models are queued by the actor drawing, which
// is not part of this program yet.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "gl_global.h"
#include "list1_frame.h"
#include "system/debug_print.h"

namespace {

constexpr float kStep = 33.0f;

struct FrameBattle {
    FrameBattle()
    {
        CBattle& b = *m_battle;
        b.m_pCamera = &g_pGlobal->m_Camera;
        b.m_Emotion.m_pGlobal = g_pGlobal;
        b.m_Emotion.Clear();
        LineUpHudActors(b);
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrWork& actor = b.m_aChrWork[n];
            actor.m_pBody->m_fWidthScale = 1.0f;
            actor.m_pBody->m_fHeightScale = 1.0f;
            actor.m_Status.m_wMaxEP = actor.m_Status.m_wEP = 100;
            actor.m_Status.m_nMaxCP = 200;
            actor.m_pBody->m_vPos =
                CVector(static_cast<float>(n % 8) * 2.0f, 0.0f, n < 8 ? 3.0f : 12.0f, 1.0f);
        }
        b.ResetPopups();
        b.ResetStatusPanels();
        b.LayoutStatusPanels();
        b.InitBodyGauges();
        b.m_HelpBar.Open(4);
        b.m_nTopPhase = 4;
        g_pGlobal->m_Debug.m_dwDbgBtlFlag = kDbgGridLines;
    }
    ~FrameBattle()
    {
        g_pGlobal->m_Debug.m_dwDbgBtlFlag = 0;
        g_pGlobal->RemoveAllWindows();
    }

    // Keeps the HUD busy: every gauge shown, gauges slide and popups restart.
    void Refill()
    {
        CBattle& b = *m_battle;
        for (int n = 0; n < CBattle::kGauges; ++n) {
            b.m_aaDrawBar[0][n].SetVisible(1);
        }
        RefillHud(b);
    }

    ScopedBenchBattle m_battle;
};

void BM_BattleFrame(benchmark::State& state)
{
    GlGlobal global;
    if (!global.StartWithFrame(state)) {
        return;
    }
    FrameBattle frame;
    CBattle& battle = *frame.m_battle;
    CWindow& window = g_pGlobal->m_Window;
    TimeList1Frames(
        state, window, [&] { frame.Refill(); },
        [&] {
            battle.UpdatePopups(kStep);
            battle.UpdateStatusPanels(kStep);
            battle.m_HelpBar.Update(kStep);
        },
        [&] { battle.DrawFrame(); });
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

} // namespace
