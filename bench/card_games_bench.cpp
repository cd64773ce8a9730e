// Frames of the card games through the minigame runner over the sample
// field, headless on the OpenGL device at 960 x 544: a blackjack table with
// seven face-up cards in each hand (about 16 quads a card: shadow, body,
// four corner indices and the pips) and a poker showdown with both hands
// and the shared cards face up and the hand names and banners moving. The
// game thread's milliseconds are the frame's wall time less the wait for
// the render thread's replay, both printed per frame against the 33.3 ms
// frame, with the heap allocations the game's Draw made per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <thread>

#include "game/main/cglobal.h"
#include "game/main/minigame/cblackjackgame.h"
#include "game/main/minigame/cpokergame.h"
#include "game/main/minigame/minigame_table.h"
#include "gl_play_root.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_allocations{0};
// Called through a pointer, so the compiler does not pair the replaced new
// with malloc.
void* (*volatile g_allocate)(std::size_t) = std::malloc;

} // namespace

// Counts while the game draws; the library's delete frees what malloc gave.
void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = g_allocate(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

namespace {

constexpr int kBlackjackBench = 5;
constexpr int kPokerBench = 6;
constexpr int kFramesPerRun = 90;

class MicrosecondClock final : public CFrameClock {
public:
    uint32_t Now() override
    {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
    void Sleep(uint32_t microseconds) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
};

struct FrameTotals {
    double wallSeconds = 0.0;
    double replaySeconds = 0.0;
    double drawSeconds = 0.0;
    double cpuSeconds = 0.0;
    int64_t allocations = 0;
    int frames = 0;
};
FrameTotals g_totals;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Closes the timing of the frame before; false once the run has its frames.
struct FrameTimer {
    std::chrono::steady_clock::time_point last;
    double lastCpu = 0.0;
    int frames = 0;

    bool Tick(const CWindow& window)
    {
        const auto now = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        if (frames > 0) {
            g_totals.cpuSeconds += cpu - lastCpu;
            g_totals.wallSeconds += std::chrono::duration<double>(now - last).count();
            g_totals.replaySeconds += window.m_lastRenderTimes[0] * 1e-6;
            ++g_totals.frames;
        }
        last = now;
        lastCpu = cpu;
        return ++frames < kFramesPerRun;
    }
};

template <class Game> void CountedDraw(Game& game)
{
    const auto start = std::chrono::steady_clock::now();
    g_counting = true;
    game.Game::Draw();
    g_counting = false;
    g_totals.drawSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_totals.allocations += g_allocations.exchange(0);
}

// Seven face-up cards in each hand, the player's turn, the camera centred.
class TimedBlackjack : public CBlackjackGame {
public:
    int Update()
    {
        if (m_timer.frames == 0) {
            m_nState = 4;
            for (int who = 0; who < 2; ++who) {
                CBlackjackHand& hand = m_table.m_hand[who];
                for (int p = 0; p < CBlackjackHand::kPlaces; ++p) {
                    hand.AddCard(13 * who + 4 + p);
                    hand.m_card[p].m_bFaceDown = 0;
                    hand.m_card[p].m_nAnim = 0;
                }
            }
        }
        return m_timer.Tick(*m_pWindow) ? 1 : 0;
    }
    void Draw() { CountedDraw<CBlackjackGame>(*this); }

    FrameTimer m_timer;
};

// The showdown's second phase: both rows and the shared cards face up.
class TimedPoker : public CPokerGame {
public:
    int Update()
    {
        if (m_timer.frames == 0) {
            m_nState = 6;
            m_nPhase = 1;
            m_nCompare = 0;
            m_nPlayerRank = 2;
            m_nDealerRank = 1;
            m_dwStateStart = Now();
            for (int i = 0; i < kSidePlaces; ++i) {
                for (CBlackjackCard* row : {m_aPlayer, m_aDealer}) {
                    row[i].m_bShown = 1;
                    row[i].m_bFaceDown = 0;
                    row[i].m_nAnim = 3;
                    row[i].m_nCode = static_cast<int16_t>((row == m_aPlayer ? 3 : 29) + i);
                }
            }
            for (int i = 0; i < kSharedCards; ++i) {
                m_aShared[i].m_bShown = 1;
                m_aShared[i].m_bFaceDown = 0;
                m_aShared[i].m_nAnim = 3;
                m_aShared[i].m_nCode = static_cast<int16_t>(40 + i);
            }
        }
        return m_timer.Tick(*m_pWindow) ? 1 : 0;
    }
    void Draw() { CountedDraw<CPokerGame>(*this); }

    FrameTimer m_timer;
};

constexpr stMiniGameOps kBlackjackOps = MiniGameOpsOf<TimedBlackjack>();
constexpr stMiniGameRow kBlackjackRow = {kBlackjackBench, "minigame11", &kBlackjackOps};
constexpr stMiniGameOps kPokerOps = MiniGameOpsOf<TimedPoker>();
constexpr stMiniGameRow kPokerRow = {kPokerBench, "minigame10", &kPokerOps};

class FieldWithRunner {
public:
    bool Start(benchmark::State& state)
    {
        if (!m_root.Start(state)) {
            return false;
        }
        FileSystemInit();
        m_files = true;
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetUserDir(m_root.m_temp.m_userDir.c_str());
        g.m_nTexLoading = -1;
        g.LoadResidentSheets();
        g.m_EffectMngr.Init();
        g.InitGameData();
        g.ResetForNewGame();
        g.m_SaveData.m_MapNo = static_cast<int32_t>(sample_scene::kNewGameScene);
        g.m_SaveData.m_EntryNo = 0;
        g.RequestScene(2);
        for (int i = 0; i < 60; ++i) {
            g.Frame();
        }
        if (g.m_pGameData == nullptr || g.m_SaveData.m_ChrWorkNum <= 0) {
            state.SkipWithError("the sample field was not entered");
            return false;
        }
        m_running = true;
        g.m_Window.SetClock(&m_clock);
        BindMiniGame(&kBlackjackRow);
        BindMiniGame(&kPokerRow);
        return true;
    }
    ~FieldWithRunner()
    {
        UnbindMiniGame(kBlackjackBench);
        UnbindMiniGame(kPokerBench);
        if (g_pGlobal != nullptr && m_running) {
            CGlobal::GameScene(*g_pGlobal, 1);
            g_pGlobal->RemoveAllWindows();
            g_pGlobal->m_EffectMngr.ReleaseAll();
        }
        if (m_files) {
            ClearFileCache();
            FileBuffersRelease();
        }
    }

private:
    bool m_running = false;
    bool m_files = false;
    MicrosecondClock m_clock;
    GlPlayRoot m_root;
};

void RunFrames(benchmark::State& state, int game, const char* what)
{
    FieldWithRunner field;
    if (!field.Start(state)) {
        return;
    }
    g_totals = {};
    for (auto _ : state) {
        g_pGlobal->RunMiniGame(game, 0);
    }
    const double frames = g_totals.frames > 0 ? g_totals.frames : 1;
    const double renderMs = g_totals.replaySeconds / frames * 1e3;
    const double gameMs = g_totals.wallSeconds / frames * 1e3 - renderMs;
    state.counters["game ms"] = gameMs;
    state.counters["render ms"] = renderMs;
    const double drawMs = g_totals.drawSeconds / frames * 1e3;
    const double cpuMs = g_totals.cpuSeconds / frames * 1e3;
    state.counters["game cpu ms"] = cpuMs;
    state.counters["game draw ms"] = drawMs;
    state.counters["draw allocations"] = static_cast<double>(g_totals.allocations) / frames;
    std::printf("%s: game thread %.3f ms (%.3f ms of its CPU, the game's Draw %.3f ms), render "
                "thread %.3f ms, %.2f heap allocations a frame in the game's Draw (budget %.1f ms "
                "a frame, game thread target 2 ms)\n",
                what, gameMs, cpuMs, drawMs, renderMs,
                static_cast<double>(g_totals.allocations) / frames, kFrameBudgetMs);
}

void BM_BlackjackFourteenCardsFrame(benchmark::State& state)
{
    RunFrames(state, kBlackjackBench, "blackjack frame, 14 cards face up");
}
BENCHMARK(BM_BlackjackFourteenCardsFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PokerShowdownFrame(benchmark::State& state)
{
    RunFrames(state, kPokerBench, "poker showdown frame, 15 cards face up");
}
BENCHMARK(BM_PokerShowdownFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
