// The slot machine's frames in the runner over the sample field, held in
// the payout state with all five lines blinking: 3 x 12 x 2 reel sprites,
// 15 road tiles, the hero and the icons, the bonus counters and their
// digits, the information panel, the numbers and the adventure scene's
// effects, printed per frame against the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "game/main/minigame/cslotgame.h"
#include "minigame_frame.h"

namespace {

constexpr int kBenchGame = 42;

// The slot machine held in its payout state, ending after the run's frames.
class TimedSlotGame : public CSlotGame {
public:
    void Init(intptr_t param)
    {
        CSlotGame::Init(param);
        m_menu.Close();
        m_nState = 8;
        m_nBet = 3;
        m_nPayout = 25;
        m_nBonusSpins = 5;
        m_nInfoState = 2;
        m_fInfoAlpha = 1.0f;
        for (int32_t& line : m_anLineResult) {
            line = 4;
        }
        m_anLineResult[0] = 0;
        m_event.SetSpins(5);
        m_event.AddTotal(120);
        m_event.m_nOutcome = 3;
        m_event.SetKind(CSlotEvent::kKindEncounter);
    }
    int Update()
    {
        const int goOn = m_mark.Mark(*m_pWindow);
        // The story and the blink go on; the payout state stays.
        m_event.Step();
        if (m_event.m_nKind == CSlotEvent::kKindNone) {
            m_event.SetKind(CSlotEvent::kKindEncounter);
        }
        m_nTick = static_cast<int16_t>((m_nTick + 1) % 10);
        m_fPhase += 0.25f;
        return goOn;
    }

    minigame_frame::FrameMark m_mark;
};

constexpr stMiniGameOps kTimedOps = MiniGameOpsOf<TimedSlotGame>();
constexpr stMiniGameRow kTimedRow = {kBenchGame, "minigame42", &kTimedOps};

void BM_SlotMachineFrame(benchmark::State& state)
{
    const minigame_frame::FrameTimes t = minigame_frame::RunFrames(state, kTimedRow);
    std::printf("slot machine frame in its payout state over the sample field: game thread "
                "%.3f ms (%.3f ms of its CPU), render thread %.3f ms (budget %.1f ms a frame, "
                "game thread target 2 ms)\n",
                t.gameMs, t.cpuMs, t.renderMs, kFrameBudgetMs);
}
BENCHMARK(BM_SlotMachineFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
