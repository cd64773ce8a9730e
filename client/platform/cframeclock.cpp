/*
 * Implements the frame clock on the host's millisecond tick and sleep, as one shared object made
 * on first use.
 */
#include "platform/cframeclock.h"

#include "host/system/host_time.h"

namespace {

class HostClock final : public CFrameClock {
public:
    uint32_t Now() override { return HostTickMs(); }
    void Sleep(uint32_t milliseconds) override { HostSleepMs(milliseconds); }
};

} // namespace

CFrameClock* HostFrameClock()
{
    static HostClock clock;
    return &clock;
}
