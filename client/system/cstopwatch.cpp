/*
 * Times one named mark with the host's performance counter, in static state shared by all callers.
 * The last name and time change only when End closes an open mark.
 */
#include "system/cstopwatch.h"

#include <cstring>

#include "host/system/host_time.h"

char CStopwatch::sm_name[kNameLength];
char CStopwatch::sm_lastName[kNameLength];
uint64_t CStopwatch::sm_start;
uint64_t CStopwatch::sm_lastMicroseconds;
bool CStopwatch::sm_open;

void CStopwatch::Begin(const char* name)
{
    std::strncpy(sm_name, name != nullptr ? name : "", kNameLength - 1);
    // strncpy adds no terminator when the name fills the 31 bytes.
    sm_name[kNameLength - 1] = '\0';
    sm_start = HostPerfCounter();
    sm_open = true;
}

void CStopwatch::End()
{
    if (!sm_open) {
        return;
    }
    sm_open = false;
    uint64_t ticks = HostPerfCounter() - sm_start;
    uint64_t frequency = HostPerfFrequency();
    // Multiplying first keeps the precision: 25 ticks at 10 MHz give 2 microseconds, where
    // dividing first would give 0.
    sm_lastMicroseconds = frequency != 0 ? ticks * 1000000u / frequency : 0;
    std::memcpy(sm_lastName, sm_name, kNameLength);
}
