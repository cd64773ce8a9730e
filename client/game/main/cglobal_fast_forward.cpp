// The event fast-forward counter and the processor-clock requests kept from
// the handheld.
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

// Save mode bits.
constexpr uint32_t kModeFastForwardForbidden = 0x800000;
constexpr uint32_t kModeFastForwardRequested = 0x1000000;
// The skip input of the movies is the fast-forward button.
constexpr uint32_t kFastForwardButton = 0x200;
constexpr int32_t kHoldCap = 120;
// The clock this platform reports, and how close counts as reached.
constexpr int32_t kBusClockMHz = 222;
constexpr int32_t kClockTolerance = 10;

bool FastForwardHeld(const CPadState& pad)
{
    for (int i = 0; i < CPadState::kButtons; ++i) {
        if (CPadState::kButtonBits[i] == kFastForwardButton) {
            return pad.m_abHeld[i] != 0;
        }
    }
    return false;
}

// A clock request: nothing when the current clock is within reach of it,
// else the log line with the old clock (the clock itself stays as it is on
// this platform).
int RequestClock(int32_t mhz, const char* line)
{
    const int32_t current = kBusClockMHz;
    const int32_t diff = current > mhz ? current - mhz : mhz - current;
    if (diff <= kClockTolerance) {
        return 0;
    }
    DebugPrint(line, current);
    return 1;
}

} // namespace

void CGlobal::UpdateFastForward()
{
    uint32_t& mode = m_SaveData.m_Mode;
    if (m_SaveData.m_InputBlockMs == 0) {
        const bool held = FastForwardHeld(m_Pad);
        const bool sceneActive = m_Script.IsSceneThreadActive();
        if ((mode & kModeFastForwardForbidden) == 0 && m_Capture.m_fAlpha > 0.0f && held &&
            sceneActive) {
            if (m_nFastForwardHold < kHoldCap) {
                ++m_nFastForwardHold;
            }
        } else if (!(((mode & kModeFastForwardRequested) != 0 || held) && sceneActive)) {
            m_nFastForwardHold = 0;
        }
        mode &= ~kModeFastForwardRequested;
    }
    m_fFastForwardStep = 0.0f;
}

void CGlobal::ForbidFastForward()
{
    m_nFastForwardHold = 0;
    m_SaveData.m_Mode |= kModeFastForwardForbidden;
}

void CGlobal::AllowFastForward()
{
    m_SaveData.m_Mode &= ~kModeFastForwardForbidden;
}

void CGlobal::ResetFastForward()
{
    m_nFastForwardHold = 0;
}

int CGlobal::SetClock333(int32_t)
{
    if (IsDebugFlag(3)) {
        return 0;
    }
    return RequestClock(333, " ---- %d -> 333 MHz ----\n");
}

int CGlobal::SetClock266(int32_t asAsked)
{
    if (asAsked == 0 && m_nClockMode == 2) {
        return SetClock333(0);
    }
    if (IsDebugFlag(3)) {
        return 0;
    }
    return RequestClock(266, " ---- %d -> 266 MHz ----\n");
}

int CGlobal::SetClock222(int32_t asAsked)
{
    if (asAsked == 0 && m_nClockMode == 2) {
        return SetClock333(0);
    }
    if (asAsked == 0 && m_nClockMode == 1) {
        return SetClock266(0);
    }
    if (IsDebugFlag(3)) {
        return 0;
    }
    return RequestClock(222, " ---- %d -> 222 MHz ----\n");
}
