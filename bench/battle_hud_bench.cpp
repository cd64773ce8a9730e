// One frame of the battle HUD at its fullest: all 8 status panels, the 16
// body gauges sliding, 32 number popups, 40 letter popups and 20 battle
// messages. The game thread steps and records it into the started global
// object's 2D list; the render thread replays it on the OpenGL device
// (headless). Reports game-thread and render-thread milliseconds per frame
// against the 33.3 ms budget of a 30 Hz step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "gl_global.h"
#include "list1_frame.h"
#include "system/debug_print.h"

namespace {

constexpr float kStep = 33.0f;
constexpr int kBodies = 20;

struct HudBattle {
    HudBattle()
    {
        CBattle& b = *m_battle;
        LineUpHudActors(b);
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrWork& actor = b.m_aChrWork[n];
            actor.m_Status.m_wMaxEP = actor.m_Status.m_wEP = 100;
            actor.m_Status.m_nMaxCP = 200;
            actor.m_Status.m_wCP = static_cast<uint16_t>(n * 12);
            actor.m_pBody->m_vPos =
                CVector(-0.9f + 0.09f * static_cast<float>(n), 0.0f, 0.5f - 0.04f * n, 1.0f);
        }
        b.ResetPopups();
        b.ResetStatusPanels();
        b.LayoutStatusPanels();
        for (int slot = 6; slot < CBattle::kPartySlots; ++slot) {
            b.m_aPanel[slot].Set(&b, &b.m_aChrWork[slot], slot,
                                 CBtStatusPanel::kSmall | CBtStatusPanel::kShown);
            b.m_aPanel[slot].SetPos(416, static_cast<int16_t>(160 - 32 * (slot - 4)));
        }
        b.InitBodyGauges();
        b.m_HelpBar.Open(4);
        for (int n = 0; n < CBattle::kMessages; ++n) {
            b.BtPutMessage(&b.m_aChrObj[n % kBodies], "The battle goes on!", 60000);
        }
    }
    ~HudBattle()
    {
        m_battle->DestroyMessages();
        g_pGlobal->RemoveAllWindows();
    }

    // Keeps every record busy: gauges slide, popups and words restart.
    void Refill()
    {
        CBattle& b = *m_battle;
        RefillHud(b);
        for (int n = 0; n < CBattle::kTextPopups; ++n) {
            b.AddMissPopup(&b.m_aChrObj[n % CBattle::kGauges], 0);
            b.AddTextPopup(&b.m_aChrWork[n % CBattle::kGauges], "STR DOWN", 0xFF8080FF);
        }
    }

    ScopedBenchBattle m_battle;
};

void BM_BattleHudFrame(benchmark::State& state)
{
    GlGlobal global;
    if (!global.StartWithFrame(state)) {
        return;
    }
    HudBattle hud;
    CBattle& battle = *hud.m_battle;
    CWindow& window = g_pGlobal->m_Window;
    TimeList1Frames(
        state, window, [&] { hud.Refill(); },
        [&] {
            battle.UpdatePopups(kStep);
            battle.UpdateStatusPanels(kStep);
            battle.m_HelpBar.Update(kStep);
            battle.FollowMessageSpeakers();
        },
        [&] {
            battle.DrawStatusPanels();
            battle.DrawBodyGauges();
            battle.DrawPopups();
            battle.m_HelpBar.Draw(battle);
            for (CBtMessage& message : battle.m_aMessage) {
                message.Update();
                message.Redraw();
            }
        });
}
BENCHMARK(BM_BattleHudFrame)->Unit(benchmark::kMillisecond);

} // namespace
