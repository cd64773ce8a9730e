#pragma once

#include <cstdint>

// The clock the frame pacing and the render-time accounting read: a 32-bit
// millisecond count that wraps, and a sleep. Tests give the window a clock
// of their own.
class CFrameClock {
public:
    virtual ~CFrameClock() = default;
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// The host's millisecond clock.
CFrameClock* HostFrameClock();
