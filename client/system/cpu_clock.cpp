/*
 * Numbers threads on demand to recognise the main one, and answers the clock and sleep calls.
 */
#include <atomic>

#include "host/system/host_time.h"
#include "system/cpu.h"

uint32_t CPU::sm_mainthread = 0;

namespace {

constexpr int32_t kClockMHz = 222;

} // namespace

uint32_t CPU::ThreadNumber()
{
    // Counting starts at 1, which leaves 0 in sm_mainthread to mean that none is recorded.
    static std::atomic<uint32_t> s_next{1};
    thread_local uint32_t number = s_next.fetch_add(1);
    return number;
}

bool CPU::IsMainThread()
{
    return sm_mainthread != 0 && ThreadNumber() == sm_mainthread;
}

int32_t CPU::GetClockMHz()
{
    return kClockMHz;
}

int32_t CPU::SetClockMHz(int32_t megahertz)
{
    (void)megahertz;
    return 0;
}

void SleepMicro(uint32_t microseconds)
{
    HostSleepMs(microseconds / 1000);
}
