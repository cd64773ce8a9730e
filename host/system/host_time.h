#pragma once

#include <cstdint>

// Milliseconds since the program started, as a 32-bit count that wraps
// (the multimedia timer and tick count calls).
uint32_t HostTickMs();

// A high-resolution counter and its ticks per second.
uint64_t HostPerfCounter();
uint64_t HostPerfFrequency();

// Sleeps the calling thread for at least the given milliseconds; 0 yields.
void HostSleepMs(uint32_t ms);
