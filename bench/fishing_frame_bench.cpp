// The fishing game's frames in the runner over the sample field: the angler
// posed at the spot with the status window open, the cast's and the
// landing's effects on the water and the hook banner sliding in again and
// again, printed per frame against the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "game/main/minigame/cfishinggame.h"
#include "minigame_frame.h"
#include "support/sample_fishing.h"

namespace {

constexpr int kBenchGame = 3;

// The sample field's spot as its look point hands it over.
const stFishingSpot kSpot = [] {
    stFishingSpot spot{};
    spot.m_wSpot = sample_fishing::kSpot;
    spot.m_afAngler[0] = sample_fishing::kAnglerX;
    spot.m_afAngler[2] = sample_fishing::kAnglerY;
    spot.m_wFacing = sample_fishing::kAnglerFacing;
    spot.m_afLanding[0] = sample_fishing::kLandingX;
    spot.m_afLanding[2] = sample_fishing::kLandingY;
    return spot;
}();

// Fishing with the rod chosen: the first frames load the game's data, open
// the bait choice, cast with the sample bait, put both effects and hook a
// fish; the timed frames hold the hook banner, ending after the run's
// frames.
class TimedFishingGame : public CFishingGame {
public:
    void Init(intptr_t)
    {
        CFishingGame::Init(reinterpret_cast<intptr_t>(&kSpot));
        m_nRod = sample_fishing::kRod;
    }
    int Update()
    {
        const uint32_t now = m_pGlobal->m_Clock.m_dwTime;
        switch (m_nSetUp++) {
        case 0:
            m_nState = 22; // the data loads, the bait choice opens
            break;
        case 1:
            m_nBait = sample_fishing::kBait;
            m_nState = 31; // the cast: the pose and the status window
            break;
        case 2:
            m_nState = 42; // the line lands: the cast's effect
            m_nTimer = now - 800;
            break;
        case 3:
            m_nState = 70; // the landing's effect
            m_nTimer = now - 151;
            break;
        default:
            if (m_nSetUp == 5) {
                m_nState = 60; // hooked: the banner
            }
            if (m_nState == 61 && m_nBannerTime < 0) {
                m_nState = 60;
            }
            m_nTimer = now; // held in the banner
            if (m_mark.Mark(*m_pWindow) == 0) {
                return 0;
            }
            break;
        }
        CFishingGame::Update();
        return 1;
    }

    int m_nSetUp = 0;
    minigame_frame::FrameMark m_mark;
};

constexpr stMiniGameOps kTimedOps = MiniGameOpsOf<TimedFishingGame>();
constexpr stMiniGameRow kTimedRow = {kBenchGame, "minigame03", &kTimedOps};

void BM_FishingFrame(benchmark::State& state)
{
    const minigame_frame::FrameTimes t = minigame_frame::RunFrames(state, kTimedRow);
    std::printf("fishing frame with the angler posed, the effects on the water and the hook "
                "banner over the sample field: game thread %.3f ms (%.3f ms of its CPU), render "
                "thread %.3f ms (budget %.1f ms a frame)\n",
                t.gameMs, t.cpuMs, t.renderMs, kFrameBudgetMs);
}
BENCHMARK(BM_FishingFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
