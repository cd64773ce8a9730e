/*
 * Keeps one process-wide generator state, stepped by each draw; from the starting state 1 the
 * first draw is 41.
 */
#include "host/system/crt_rand.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_state{1};
}

void CrtSrand(uint32_t seed)
{
    g_state.store(seed, std::memory_order_relaxed);
}

int CrtRand()
{
    uint32_t state = g_state.load(std::memory_order_relaxed) * 214013u + 2531011u;
    g_state.store(state, std::memory_order_relaxed);
    return static_cast<int>((state >> 16) & kCrtRandMax);
}
