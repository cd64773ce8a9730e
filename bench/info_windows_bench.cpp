// One frame of the information windows at their fullest: the enemy window
// with every entry revealed (seven efficacy rows, twenty resisted
// conditions, Vyrite, two drops, a two-line description) and the help line
// of a quartz slot with its icons, recorded into the started global
// object's 2D list and replayed on the OpenGL device (headless). Reports
// the game thread's microseconds per frame against the 0.3 ms goal.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_battle.h"
#include "game/main/menu/cinfowindow.h"
#include "gl_global.h"
#include "list1_frame.h"
#include "system/debug_print.h"

namespace {

constexpr int kShown = 10;

void BM_InfoWindowsFrame(benchmark::State& state)
{
    GlGlobal global;
    if (!global.StartWithFrame(state)) {
        return;
    }
    SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
    CGlobal& g = *g_pGlobal;
    CBattle& battle = FreshBenchBattle(&g);
    battle.m_pSaveData = &g.m_SaveData;
    g.m_pBattle = &battle;
    for (int32_t& slot : battle.m_anTexSlot) {
        slot = g.m_nTexWhite;
    }
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& actor = battle.m_aChrWork[n];
        actor.m_wNo = static_cast<uint16_t>(n);
        actor.m_pBody = &battle.m_aChrObj[n];
        actor.m_wFlags = n < 8 ? 0x4000 : 0x1000;
        actor.m_Status.m_dwMaxHP = actor.m_Status.m_dwHP = 1000;
    }
    BtChrWork& enemy = battle.m_aChrWork[kShown];
    std::strcpy(battle.m_aChrObj[kShown].m_szName, "Slime");
    std::strcpy(enemy.m_szText2, "A soft enemy.\\nIt bounces.");
    enemy.m_abFileBytes[1] = 1;
    enemy.m_dwResist = 0xFFFFFFFFu;
    enemy.m_abDropRate[0] = enemy.m_abDropRate[1] = 10;
    for (int e = 1; e < 8; ++e) {
        enemy.m_awElement[e] = static_cast<uint16_t>(50 * e);
    }
    battle.m_nCurrentActor = 0;
    battle.m_anTarget[2] = kShown;
    battle.UpdateTargetInfo(0);
    battle.m_BtlWindow.m_dwKnowledge = 0x40 | CBtlWindow::kShowEverything;

    g.SetupHelpWindow();
    CInfoWindow& help = g.m_InfoWindow;
    help.SetHelpMode(CInfoWindow::kModeSlot);
    help.m_->m_dwHelpValue = 0xFFFFu | 3u << 16 | 2u << 24;
    for (CYr6Window* w :
         {static_cast<CYr6Window*>(&battle.m_BtlWindow), static_cast<CYr6Window*>(&help)}) {
        w->m_->m_wFlags |= kWorkOpen;
        w->m_->m_dwColour = 0xFFFFFFFFu;
    }

    TimeList1Frames(
        state, g.m_Window, [] {}, [] {},
        [&] {
            battle.m_BtlWindow.Draw();
            help.Draw();
        });
    state.counters["us_per_frame"] = state.counters["game_ms_per_frame"] * 1000.0;
    g.RemoveAllWindows();
    g.m_pBattle = nullptr;
    SetDebugPrintMute(nullptr, nullptr);
}
BENCHMARK(BM_InfoWindowsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
