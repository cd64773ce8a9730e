// The progress rule and the duration every timed motion process shares, and
// the process character's work and step height.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"

namespace {

// Height over the feet at which a character steps and meets walls.
constexpr float kStepHeight = 0.76f;

} // namespace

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

float CScript::AdvanceProcess(ScriptThread* thread) const
{
    const float t = ProcessProgress(thread);
    if (t >= 1.0f) {
        thread->m_bActive = ScriptThread::kStateRunning;
    }
    return t;
}

uint32_t CScript::ProcessDuration(float ms)
{
    if (ms >= 4294967295.0f) {
        return UINT32_MAX;
    }
    return ms > 0.0f ? static_cast<uint32_t>(ms) : 0u;
}

ObjectWork* CScript::ProcessObject(ScriptThread* thread)
{
    ObjectWork* object = GetObjectWork(thread->m_wProcessChr);
    if (object == nullptr || object->m_pChrWork == nullptr) {
        m_ScriptFaults.Print(
            "Actor %d: motion process %d of character %d, which has no work, ended\n",
            thread->m_wActor, thread->m_bActive, thread->m_wProcessChr);
        thread->m_bActive = ScriptThread::kStateRunning;
        return nullptr;
    }
    return object;
}

void CScript::RefreshStepHeight(ObjectWork* object)
{
    const ChrWork* chr = object->m_pChrWork;
    object->m_fJumpStartHeight = chr->m_afPos[2] + chr->m_fRadius + kStepHeight;
}
