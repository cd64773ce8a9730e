/*
 * Measures time on the steady clock from one start point, so setting the system's clock does not
 * move the counters.
 */
#include "host/system/host_time.h"

#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point g_start = Clock::now();
}

uint32_t HostTickMs()
{
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start);
    // Only the low 32 bits are kept, so the count returns to 0 after 4294967296 ms, about 49.7
    // days.
    return static_cast<uint32_t>(static_cast<uint64_t>(elapsed.count()));
}

uint64_t HostPerfCounter()
{
    auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - g_start);
    return static_cast<uint64_t>(elapsed.count());
}

uint64_t HostPerfFrequency()
{
    return 1000000000ull;
}

void HostSleepMs(uint32_t ms)
{
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
