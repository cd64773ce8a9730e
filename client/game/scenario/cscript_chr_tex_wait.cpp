// The character-texture throttle: loads of character textures are spaced
// out as the handheld's disc spaced them, while the disc image imitates the
// disc's seek times.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/disc_image.h"

namespace {

constexpr uint32_t kLoadSpacingMs = 200;
constexpr uint32_t kFirstLoadSpacingMs = 1500;
constexpr uint32_t kIdleMs = 1000;

} // namespace

bool CScript::WaitChrTexLoad(uint32_t id, bool wait)
{
    CGlobal& g = *g_pGlobal;
    const auto mapped = static_cast<int>(CGlobal::MapChrId(id));
    if (g.IsChrTexLoaded(mapped, CGlobal::GetChrIdKind(id)) != 0 || !GetSeekSimulate()) {
        return false;
    }
    CFrameClock& clock = *g.m_Window.GetClock();
    const uint32_t now = clock.Now();
    if (!m_bChrTexDeadline) {
        const bool idle = now - m_dwChrTexLastCall >= kIdleMs;
        m_dwChrTexDeadline = now + (idle ? kFirstLoadSpacingMs : kLoadSpacingMs);
        m_bChrTexDeadline = true;
    }
    m_dwChrTexLastCall = now;
    const auto left = static_cast<int32_t>(m_dwChrTexDeadline - now);
    if (left > 0) {
        if (!wait) {
            return true;
        }
        clock.Sleep(static_cast<uint32_t>(left));
    }
    m_bChrTexDeadline = false;
    return false;
}
