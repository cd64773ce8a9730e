// One frame of the camp menu's top page at its fullest: a party of six (six
// status panels, four of them shown, and the two reserve faces in the
// header), the six entries, the help line and the money and time window,
// over the camp background. The game thread steps the listed windows and
// records them into the 2D list; the render thread replays it on the OpenGL
// device (headless). Reports game-thread and render-thread milliseconds per
// frame against the 33.3 ms budget of a 30 Hz step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <new>

#include "game/main/camp/ccampmenu.h"
#include "gl_global.h"
#include "list1_frame.h"
#include "system/debug_print.h"

namespace {

constexpr int kSettleSteps = 30;

struct OpenCamp {
    OpenCamp()
    {
        CGlobal& g = *g_pGlobal;
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        std::fill(std::begin(g.m_SaveData.m_Party), std::end(g.m_SaveData.m_Party), uint16_t{255});
        for (uint16_t i = 0; i < CCampBase::kEntries; ++i) {
            g.m_SaveData.m_Party[i] = i;
            PartyParameter& p = *g.m_SaveData.GetPartyParameter(i);
            p.m_dwMaxHP = 900;
            p.m_dwHP = 150u * (i + 1);
            p.m_wMaxEP = 120;
            p.m_wEP = static_cast<uint16_t>(20 * i);
            p.m_wCP = static_cast<uint16_t>(40 * i);
            p.m_wLevel = static_cast<uint16_t>(10 + i);
        }
        m_block = CPU::New(static_cast<int32_t>(sizeof(CCampMenu)), "CampMenu");
        m_camp = new (m_block) CCampMenu();
        g.m_pCampMenu = m_camp;
        CCampMenu& camp = *m_camp;
        camp.m_pGlobal = &g;
        (void)camp.Init(&g.m_Window);
        camp.ClearPartyList();
        camp.BuildPartyList();
        const auto white = static_cast<int16_t>(g.m_nTexWhite);
        camp.m_nCampTex = white;
        camp.m_nStatusTex = white;
        camp.m_nIconTex = white;
        camp.m_nFacesLoaded = camp.m_nEntryCount;
        for (int i = 0; i < camp.m_nEntryCount; ++i) {
            camp.m_anFaceTex[i] = white;
        }
        camp.m_wPage = CCampMenu::kTopPage;
        for (int i = 0; i < CCampMenu::kPages; ++i) {
            camp.m_awPageTable[i] = static_cast<uint16_t>(i);
        }
        g.AddWindow(&camp, 1, 1);
        g.SetupHelpWindow();
        g.AddWindow(&g.m_InfoWindow, 0, 0);
        g.m_InfoWindow.Open(0);
        camp.Open(0);
        camp.m_TopMenu.m_bFirstOpen = 1;
        camp.OpenTopPage();
        for (int i = 0; i < kSettleSteps; ++i) {
            g.m_Clock.Step(0);
        }
    }
    ~OpenCamp()
    {
        CGlobal& g = *g_pGlobal;
        g.RemoveAllWindows();
        m_camp->m_TopMenu.Destroy();
        for (CCampMiniStatusWindow& panel : m_camp->m_TopMenu.m_aPanel) {
            panel.Destroy();
        }
        m_camp->Destroy();
        g.m_pCampMenu = nullptr;
        m_camp->~CCampMenu();
        CPU::Del(m_block);
        SetDebugPrintMute(nullptr, nullptr);
    }

    void* m_block = nullptr;
    CCampMenu* m_camp = nullptr;
};

void BM_CampTopMenuFrame(benchmark::State& state)
{
    GlGlobal global;
    if (!global.StartWithFrame(state)) {
        return;
    }
    OpenCamp open;
    CGlobal& g = *g_pGlobal;
    CWindow& window = g.m_Window;
    TimeList1Frames(
        state, window, [] {}, [&] { g.m_Clock.Step(0); }, [&] { g.DrawWindowList(); });
}
BENCHMARK(BM_CampTopMenuFrame)->Unit(benchmark::kMillisecond);

} // namespace
