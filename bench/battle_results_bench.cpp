// One frame of the battle results at their busiest: the six experience
// windows counting with level-ups and the Vyrite window with all 7 x 20
// shards falling and settling. The game thread steps and records them into
// the started global object's 2D list; the render thread replays it on the
// OpenGL device (headless). Reports milliseconds per frame against the
// 33.3 ms budget of a 30 Hz step, and the game thread's microseconds per
// frame against its 0.5 ms target.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/menu/cwindowwork.h"
#include "gl_global.h"
#include "list1_frame.h"
#include "system/debug_print.h"

namespace {

constexpr float kStep = 33.0f;
constexpr double kGameTargetUs = 500.0;
constexpr int kShardFrames = 400; // the drop starts again after this many frames
constexpr int32_t kPlaces[CBattle::kResultPanels][2] = {
    {16, 12}, {246, 12}, {16, 92}, {246, 92}, {16, 172}, {246, 172},
};

struct ResultBattle {
    ResultBattle()
    {
        CBattle& b = *m_battle;
        for (int k = 0; k < CBattle::kResultPanels; ++k) {
            CBTResultChara& panel = b.m_aResultChara[k];
            panel.SetWindow(0, k < 4 ? k : 12 + k, 4, g_pGlobal->m_nTexWhite, kPlaces[k][0],
                            kPlaces[k][1], k >= 4 ? 1 : 0);
            panel.FinishSlide();
        }
        for (uint16_t& gain : m_gains) {
            gain = 200;
        }
        OpenVyrite();
    }
    ~ResultBattle() { g_pGlobal->RemoveAllWindows(); }
    void OpenVyrite()
    {
        CBTResultVyrite& v = m_battle->m_ResultVyrite;
        v.Open(m_gains);
        v.SetWorkFlags(kWorkOpen);
        m_frames = 0;
    }
    // Keeps the windows busy: the counting and the drop start again.
    void Refill()
    {
        for (CBTResultChara& panel : m_battle->m_aResultChara) {
            if (panel.m_fLeft <= 0.0f) {
                panel.m_byLevel = 3;
                panel.m_dwStartExp = panel.m_dwShownExp = 0;
                panel.m_fGained = panel.m_fLeft = 30000.0f;
            }
        }
        if (++m_frames > kShardFrames) {
            OpenVyrite();
        }
    }

    ScopedBenchBattle m_battle;
    uint16_t m_gains[CBTResultVyrite::kKinds] = {};
    int m_frames = 0;
};

void BM_BattleResultsFrame(benchmark::State& state)
{
    GlGlobal global;
    if (!global.StartWithFrame(state)) {
        return;
    }
    ResultBattle results;
    CBattle& battle = *results.m_battle;
    CWindow& window = g_pGlobal->m_Window;
    g_pGlobal->m_Clock.m_fStep = kStep;
    TimeList1Frames(
        state, window, [&] { results.Refill(); },
        [&] {
            int32_t tick = 0;
            for (CBTResultChara& panel : battle.m_aResultChara) {
                panel.Update();
                panel.CountExp(&tick);
            }
            battle.m_ResultVyrite.Update();
        },
        [&] {
            for (CBTResultChara& panel : battle.m_aResultChara) {
                panel.Draw();
            }
            battle.m_ResultVyrite.Draw();
        });
    const double gameUs = state.counters["game_ms_per_frame"] * 1000.0;
    state.counters["game_us_per_frame"] = gameUs;
    state.counters["game_share_of_0.5ms_%"] = 100.0 * gameUs / kGameTargetUs;
}
BENCHMARK(BM_BattleResultsFrame)->Unit(benchmark::kMillisecond);

} // namespace
