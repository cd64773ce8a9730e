#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "system/cpu.h"

// A game-like allocation pattern, run through the core arena and through the
// C runtime's malloc: a steady mix of 16 B - 64 KB blocks with short and long
// lifetimes, scene-load bursts of larger blocks that are mostly dropped at the
// next scene, and a few 2 MB buffers.

namespace {

struct Op {
    int32_t slot;
    int32_t size; // 0 = free the slot
};

class Pattern {
public:
    Pattern()
    {
        std::vector<int32_t> shortLived;
        std::vector<int32_t> longLived;
        std::vector<int32_t> scene;
        std::vector<int32_t> spare;
        int32_t slots = 0;
        auto take = [&] {
            if (!spare.empty()) {
                int32_t s = spare.back();
                spare.pop_back();
                return s;
            }
            return slots++;
        };
        auto drop = [&](std::vector<int32_t>& from, size_t at) {
            int32_t s = from[at];
            from[at] = from.back();
            from.pop_back();
            m_ops.push_back({s, 0});
            spare.push_back(s);
        };
        auto size = [&](double lowLog2, double highLog2) {
            double bits = lowLog2 + (highLog2 - lowLog2) * Unit();
            return static_cast<int32_t>(std::pow(2.0, bits));
        };

        for (int frame = 0; frame < 2000; ++frame) {
            // Per-frame work: many small short-lived blocks.
            for (int i = 0; i < 40; ++i) {
                int32_t s = take();
                m_ops.push_back({s, size(4, 10)});
                shortLived.push_back(s);
            }
            while (shortLived.size() > 300) {
                drop(shortLived, Next() % shortLived.size());
            }
            // Objects that stay a while.
            for (int i = 0; i < 3; ++i) {
                int32_t s = take();
                m_ops.push_back({s, size(6, 16)});
                longLived.push_back(s);
            }
            while (longLived.size() > 1500) {
                drop(longLived, Next() % longLived.size());
            }
            // A scene load every 250 frames: drop most of the last scene,
            // load a burst of data and a few large buffers.
            if (frame % 250 == 0) {
                while (scene.size() > 50) {
                    drop(scene, Next() % scene.size());
                }
                for (int i = 0; i < 600; ++i) {
                    int32_t s = take();
                    m_ops.push_back({s, size(9, 16)});
                    scene.push_back(s);
                }
                for (int i = 0; i < 3; ++i) {
                    int32_t s = take();
                    m_ops.push_back({s, 2 * 1024 * 1024});
                    scene.push_back(s);
                }
            }
        }
        for (auto* list : {&shortLived, &longLived, &scene}) {
            while (!list->empty()) {
                drop(*list, list->size() - 1);
            }
        }
        m_slots = slots;
    }

    const std::vector<Op>& Ops() const { return m_ops; }
    int32_t Slots() const { return m_slots; }

private:
    uint32_t Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    double Unit() { return static_cast<double>(Next() % 1000000) / 1000000.0; }

    uint32_t m_state = 2024;
    std::vector<Op> m_ops;
    int32_t m_slots = 0;
};

const Pattern& GamePattern()
{
    static const Pattern pattern;
    return pattern;
}

// False when the core cannot be started.
bool EnsureCore()
{
    return CPU::sm_init != 0 || CPU::Init() == 1;
}

// The arena logs a warning line for every request above this size (the
// pattern's 2 MB buffers, 24 of them); the line is the console's time, not
// the allocator's, so those requests are left out of the time of both.
constexpr int32_t kLoggedSize = CHeapArena::kWarnSize;

// Runs the pattern once; the seconds it took, less the requests above
// kLoggedSize. `failed` counts the requests refused.
template <class Alloc, class Free>
double Run(const Pattern& pattern, std::vector<void*>& slots, Alloc alloc, Free release,
           int64_t* failed)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration timed{};
    Clock::time_point start = Clock::now();
    for (const Op& op : pattern.Ops()) {
        if (op.size > 0) {
            const bool logged = op.size > kLoggedSize;
            if (logged) {
                timed += Clock::now() - start;
            }
            void* p = alloc(op.size);
            if (logged) {
                start = Clock::now();
            }
            if (p != nullptr) {
                *static_cast<volatile uint8_t*>(p) = 1;
            } else {
                ++*failed;
            }
            slots[op.slot] = p;
        } else if (slots[op.slot] != nullptr) {
            release(slots[op.slot]);
            slots[op.slot] = nullptr;
        }
    }
    timed += Clock::now() - start;
    return std::chrono::duration<double>(timed).count();
}

void* ArenaNew(int32_t size)
{
    return CPU::New(size, "bench");
}

void ArenaDel(void* p)
{
    CPU::Del(p);
}

void* LibcNew(int32_t size)
{
    return std::malloc(static_cast<size_t>(size));
}

void LibcDel(void* p)
{
    std::free(p);
}

// Times the game pattern through one allocator (manual time: see Run);
// "failed" counts the requests it refused.
template <class Alloc, class Free>
void TimePattern(benchmark::State& state, Alloc alloc, Free release)
{
    const Pattern& pattern = GamePattern();
    std::vector<void*> slots(static_cast<size_t>(pattern.Slots()));
    int64_t failed = 0;
    for (auto _ : state) {
        state.SetIterationTime(Run(pattern, slots, alloc, release, &failed));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pattern.Ops().size()));
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_GamePatternArena(benchmark::State& state)
{
    if (!EnsureCore()) {
        state.SkipWithError("no arena");
        return;
    }
    TimePattern(state, ArenaNew, ArenaDel);
}
BENCHMARK(BM_GamePatternArena)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GamePatternMalloc(benchmark::State& state)
{
    TimePattern(state, LibcNew, LibcDel);
}
BENCHMARK(BM_GamePatternMalloc)->Unit(benchmark::kMillisecond)->UseManualTime();

// Both allocators over the same pattern in each iteration; the counter
// "arena_over_malloc" is the ratio of their times.
void BM_GamePatternRatio(benchmark::State& state)
{
    if (!EnsureCore()) {
        state.SkipWithError("no arena");
        return;
    }
    const Pattern& pattern = GamePattern();
    std::vector<void*> slots(static_cast<size_t>(pattern.Slots()));
    double arena = 0.0;
    double libc = 0.0;
    int64_t failed = 0;
    for (auto _ : state) {
        arena += Run(pattern, slots, ArenaNew, ArenaDel, &failed);
        libc += Run(pattern, slots, LibcNew, LibcDel, &failed);
    }
    state.counters["arena_over_malloc"] = libc > 0.0 ? arena / libc : 0.0;
}
BENCHMARK(BM_GamePatternRatio)->Unit(benchmark::kMillisecond);

// The same pattern on an arena of the game's size called directly, without
// the tag table and the heap lock that CPU::New and CPU::Del add.
void BM_GamePatternArenaCore(benchmark::State& state)
{
    static CHeapArena arena;
    if (arena.m_base == nullptr && !arena.Init(CPU::kArenaSize)) {
        state.SkipWithError("no arena");
        return;
    }
    TimePattern(
        state, [](int32_t size) { return arena.AllocFirstFit(size, 1); },
        [](void* p) { arena.Free(p); });
}
BENCHMARK(BM_GamePatternArenaCore)->Unit(benchmark::kMillisecond)->UseManualTime();

// The heap lock taken and left by one thread, as every New and Del does.
void BM_HeapLockUncontended(benchmark::State& state)
{
    static CHeapLock lock;
    for (auto _ : state) {
        lock.Enter();
        benchmark::ClobberMemory();
        lock.Leave();
    }
}
BENCHMARK(BM_HeapLockUncontended);

// A 4 KB request on an arena with 10,000 free holes too small for it: New
// (best fit), NewBack (from the top) and NewFront (lowest fit) each place it
// and free it again. The counters are their times over New's.
void BM_TenThousandHoles(benchmark::State& state)
{
    EnsureCore();
    using Clock = std::chrono::steady_clock;
    constexpr int kHoles = 10000;
    constexpr int kRounds = 100;
    std::vector<void*> blocks;
    for (int i = 0; i < 2 * kHoles; ++i) {
        blocks.push_back(CPU::New(256, "bench"));
    }
    for (int i = 0; i < 2 * kHoles; i += 2) {
        CPU::Del(blocks[i]);
    }
    double times[3] = {};
    for (auto _ : state) {
        for (int kind = 0; kind < 3; ++kind) {
            auto t0 = Clock::now();
            for (int i = 0; i < kRounds; ++i) {
                void* p = kind == 0   ? CPU::New(4096, "bench")
                          : kind == 1 ? CPU::NewBack(4096, "bench")
                                      : CPU::NewFront(4096, "bench", nullptr);
                CPU::Del(p);
            }
            times[kind] += std::chrono::duration<double>(Clock::now() - t0).count();
        }
    }
    for (int i = 1; i < 2 * kHoles; i += 2) {
        CPU::Del(blocks[i]);
    }
    const double calls = static_cast<double>(state.iterations()) * kRounds;
    state.counters["new_us"] = times[0] / calls * 1e6;
    state.counters["newback_us"] = times[1] / calls * 1e6;
    state.counters["newfront_us"] = times[2] / calls * 1e6;
    state.counters["back_over_new"] = times[0] > 0.0 ? times[1] / times[0] : 0.0;
    state.counters["front_over_new"] = times[0] > 0.0 ? times[2] / times[0] : 0.0;
}
BENCHMARK(BM_TenThousandHoles)->Unit(benchmark::kMicrosecond);

} // namespace
