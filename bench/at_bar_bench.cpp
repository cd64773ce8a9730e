// The AT bar of a full battle: 16 actors on the bar, every logic step a
// preview of the acting actor's action (an AT-delay art on four targets) and
// the cancel that pops it, the bar's and the bonus column's updates, then
// the frame's drawing: DrawBack, CAtBonusTable::Draw and DrawFront recorded
// on the game thread into the started global object's 2D list on the
// OpenGL device. Reports microseconds per logic step, the share of the
// 33.3 ms step, and render commands per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <new>

#include "game/main/battle/cbattle.h"
#include "game/main/item/item_table_check.h"
#include "gl_global.h"
#include "system/debug_print.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kActors = 16;
// The art of the preview, id 1 of a two-record magic table: delay 200, an
// AT delay of 300 on its targets.
constexpr uint8_t kMagicTable2[4 + 64] = {4, 0, 36, 0, // record offsets
                                          0, 0, 0,  0, 0,  0, 0,  0, 0, 0, 0, 0, 0, 0, 0,   0,
                                          0, 0, 0,  0, 0,  0, 0,  0, 0, 0, 0, 0, 0, 0, 0,   0,
                                          1, 0, 0,  0, 0,  0, 17, 0, 0, 0, 0, 0, 0, 0, 200, 0,
                                          0, 0, 0,  0, 44, 1, 0,  0, 0, 0, 0, 0, 0, 0, 0,   0};

struct BarBattle {
    BarBattle()
    {
        m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(m_block, 0, sizeof(CBattle));
        m_battle = new (m_block) CBattle();
        m_battle->m_pGlobal = g_pGlobal;
        g_pGlobal->m_pBattle = m_battle;
        CItemProc& items = g_pGlobal->m_ItemProc;
        m_savedTable = items.m_apTable[kMagicTable];
        m_savedCount = items.m_aShape[kMagicTable].count;
        std::memcpy(m_magic, kMagicTable2, sizeof(m_magic));
        items.m_apTable[kMagicTable] = m_magic;
        items.m_aShape[kMagicTable].count = 2;
        // The stand-ins of the action classes log every call; the log is
        // not part of the bar's work.
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        const int32_t white = g_pGlobal->m_nTexWhite;
        for (int32_t& slot : m_battle->m_anTexSlot) {
            slot = white;
        }
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrWork& actor = m_battle->m_aChrWork[n];
            actor.m_wNo = static_cast<uint16_t>(n);
            actor.m_pBody = &m_battle->m_aChrObj[n];
            actor.m_wFlags = n < kActors ? (n < 8 ? 0x4000 : 0x1000) : BtChrWork::kEmptySlot;
            actor.m_nAT = 37 * n;
            actor.m_Status.m_nSPD = actor.m_FileStatus.m_nSPD = 100;
            for (int t = 0; t < 4; ++t) {
                actor.m_awTarget[t] = static_cast<uint16_t>((n + 1 + t) % kActors);
            }
            actor.m_nTargetCount = 4;
        }
        m_battle->m_AtBonus.Reset(1, 0);
        m_battle->m_ActTurn.Reset(1);
        m_battle->m_ActTurn.Initialize();
        m_battle->m_AtBonus.Fill();
        m_battle->m_ActTurn.Rearrange(0);
        m_battle->m_nCurrentActor = m_battle->m_ActTurn.GetHeadChr();
        m_battle->m_nStep = 14;
        m_battle->m_ActTurn.PushSnapshot(CActTurnWindow::kAllSnapshots);
    }
    ~BarBattle()
    {
        SetDebugPrintMute(nullptr, nullptr);
        g_pGlobal->m_ItemProc.m_apTable[kMagicTable] = m_savedTable;
        g_pGlobal->m_ItemProc.m_aShape[kMagicTable].count = m_savedCount;
        g_pGlobal->m_pBattle = nullptr;
        m_battle->~CBattle();
        ::operator delete(m_block, std::align_val_t(alignof(CBattle)));
    }

    void* m_block = nullptr;
    CBattle* m_battle = nullptr;
    uint8_t m_magic[sizeof(kMagicTable2)];
    uint8_t* m_savedTable = nullptr;
    int32_t m_savedCount = 0;
};

void BM_AtBarLogicStep(benchmark::State& state)
{
    GlGlobal global;
    if (!global.StartWithFrame(state)) {
        return;
    }
    BarBattle bar;
    CBattle& battle = *bar.m_battle;
    BtChrWork* actor = &battle.m_aChrWork[battle.m_nCurrentActor];
    double seconds = 0.0;
    int32_t commands = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle.m_ActTurn.PreviewAction(actor, 2, 1, false);
        battle.m_ActTurn.Update(33.0f);
        battle.m_AtBonus.Update(33.0f);
        CWindow& window = g_pGlobal->m_Window;
        window.SetGuState(kGuOpenList1, 0, 0);
        const int32_t before = window.Cue().Count(window.Cue().OpenRow());
        battle.m_ActTurn.DrawBack();
        battle.m_AtBonus.Draw();
        battle.m_ActTurn.DrawFront();
        commands = window.Cue().Count(window.Cue().OpenRow()) - before;
        battle.m_ActTurn.PopSnapshot(CActTurnWindow::kAllSnapshots);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        window.Present();
        window.PumpMessages();
        state.ResumeTiming();
    }
    const double us = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = us;
    state.counters["share_of_step_%"] = 100.0 * us / (kStepMs * 1000.0);
    state.counters["commands_per_frame"] = commands;
}
BENCHMARK(BM_AtBarLogicStep)->Unit(benchmark::kMicrosecond);

} // namespace
