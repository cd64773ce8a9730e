#pragma once

#include <cstdint>

// A named profiling mark: Begin opens it, End closes it and keeps how long
// it was open, for the debug read-outs. One mark at a time; a Begin while a
// mark is open restarts it. Game thread only.
class CStopwatch {
public:
    static constexpr int kNameLength = 32;

    static void Begin(const char* name);
    static void End();

    // The name and the time of the last closed mark, in microseconds.
    static const char* LastName() { return sm_lastName; }
    static uint64_t LastMicroseconds() { return sm_lastMicroseconds; }

private:
    static char sm_name[kNameLength];
    static char sm_lastName[kNameLength];
    static uint64_t sm_start;
    static uint64_t sm_lastMicroseconds;
    static bool sm_open;
};
