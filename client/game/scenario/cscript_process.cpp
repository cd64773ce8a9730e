// The progress rule and the duration every timed motion process shares.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"

float CScript::ProcessProgress(ScriptThread* thread) const
{
    const auto step = static_cast<uint32_t>(g_pGlobal->m_Clock.m_fStep);
    thread->m_dwElapsed += step;
    if (thread->m_dwDuration == 0) {
        return 1.0f;
    }
    const auto t = static_cast<float>(static_cast<double>(thread->m_dwElapsed) /
                                      static_cast<double>(thread->m_dwDuration));
    return t > 1.0f ? 1.0f : t;
}

uint32_t CScript::ProcessDuration(float ms)
{
    if (ms >= 4294967295.0f) {
        return UINT32_MAX;
    }
    return ms > 0.0f ? static_cast<uint32_t>(ms) : 0u;
}
