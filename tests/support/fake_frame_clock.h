#pragma once

#include <cstdint>
#include <functional>

#include "platform/cframeclock.h"

// A clock that stands still until slept on: Sleep advances it at once by the
// time asked for. `onSleep` runs after each sleep (tests post messages
// from it).
class FakeFrameClock final : public CFrameClock {
public:
    uint32_t Now() override { return m_now; }
    void Sleep(uint32_t milliseconds) override
    {
        m_now += milliseconds;
        m_slept += milliseconds;
        ++m_sleeps;
        if (onSleep) {
            onSleep();
        }
    }
    void Advance(uint32_t milliseconds) { m_now += milliseconds; }

    uint32_t m_now = 1000;
    uint32_t m_slept = 0;
    uint32_t m_sleeps = 0;
    std::function<void()> onSleep;
};
