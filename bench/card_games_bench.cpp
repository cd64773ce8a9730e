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
#include <new>

#include "game/main/minigame/cblackjackgame.h"
#include "game/main/minigame/cpokergame.h"
#include "minigame_frame.h"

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
int64_t g_drawAllocations = 0;

template <class Game> void CountedDraw(Game& game)
{
    const auto start = std::chrono::steady_clock::now();
    g_counting = true;
    game.Game::Draw();
    g_counting = false;
    minigame_frame::g_totals.drawSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_drawAllocations += g_allocations.exchange(0);
}

// Seven face-up cards in each hand, the player's turn, the camera centred.
class TimedBlackjack : public CBlackjackGame {
public:
    int Update()
    {
        if (m_mark.First()) {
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
        return m_mark.Mark(*m_pWindow);
    }
    void Draw() { CountedDraw<CBlackjackGame>(*this); }

    minigame_frame::FrameMark m_mark;
};

// The showdown's second phase: both rows and the shared cards face up.
class TimedPoker : public CPokerGame {
public:
    int Update()
    {
        if (m_mark.First()) {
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
        return m_mark.Mark(*m_pWindow);
    }
    void Draw() { CountedDraw<CPokerGame>(*this); }

    minigame_frame::FrameMark m_mark;
};

constexpr stMiniGameOps kBlackjackOps = MiniGameOpsOf<TimedBlackjack>();
constexpr stMiniGameRow kBlackjackRow = {kBlackjackBench, "minigame11", &kBlackjackOps};
constexpr stMiniGameOps kPokerOps = MiniGameOpsOf<TimedPoker>();
constexpr stMiniGameRow kPokerRow = {kPokerBench, "minigame10", &kPokerOps};

void RunFrames(benchmark::State& state, const stMiniGameRow& row, const char* what)
{
    g_drawAllocations = 0;
    const minigame_frame::FrameTimes t = minigame_frame::RunFrames(state, row);
    const int frames = minigame_frame::g_totals.frames > 0 ? minigame_frame::g_totals.frames : 1;
    const double allocations = static_cast<double>(g_drawAllocations) / frames;
    state.counters["game draw ms"] = t.drawMs;
    state.counters["draw allocations"] = allocations;
    std::printf("%s: game thread %.3f ms (%.3f ms of its CPU, the game's Draw %.3f ms), render "
                "thread %.3f ms, %.2f heap allocations a frame in the game's Draw (budget %.1f ms "
                "a frame, game thread target 2 ms)\n",
                what, t.gameMs, t.cpuMs, t.drawMs, t.renderMs, allocations, kFrameBudgetMs);
}

void BM_BlackjackFourteenCardsFrame(benchmark::State& state)
{
    RunFrames(state, kBlackjackRow, "blackjack frame, 14 cards face up");
}
BENCHMARK(BM_BlackjackFourteenCardsFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PokerShowdownFrame(benchmark::State& state)
{
    RunFrames(state, kPokerRow, "poker showdown frame, 15 cards face up");
}
BENCHMARK(BM_PokerShowdownFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
