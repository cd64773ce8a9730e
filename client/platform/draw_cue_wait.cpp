/*
 * Accumulates nanoseconds in one atomic counter; relaxed ordering suffices because it publishes no
 * other data.
 */
#include "platform/draw_cue_wait.h"

#include <atomic>

namespace {

std::atomic<int64_t> s_waitNs{0};

} // namespace

int64_t DrawCueWaitNs()
{
    return s_waitNs.load(std::memory_order_relaxed);
}

void AddDrawCueWait(int64_t ns)
{
    s_waitNs.fetch_add(ns, std::memory_order_relaxed);
}
