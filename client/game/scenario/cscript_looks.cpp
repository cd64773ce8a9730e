// The timed processes that change how a character or a script effect looks:
// a shake of the display offset, fades of the two colours, a change of the
// rotation and a colour fade of a running script effect.
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/scenario/cscript.h"
#include "system/sintable.h"

namespace {

constexpr float kRadiansPerDegree = 0.0174533f;

// Each part must already lie in 0-255, since nothing is masked here: a 255, r 16, g 32, b 48 gives
// 0xFF102030.
uint32_t PackColor(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

float ColorByte(uint32_t color, int shift)
{
    return static_cast<float>((color >> shift) & 0xFF);
}

// start + (goal - start) x t of component i, truncated to a byte.
uint32_t FadeByte(const ScriptThread* thread, int i, float t)
{
    // From 0 to 255 at t 0.5 gives 127.5, stored as 127. Values not above 0 answer 0, because
    // converting a negative float to unsigned is undefined.
    const float v = thread->m_afStart[i] + (thread->m_afGoal[i] - thread->m_afStart[i]) * t;
    return v > 0.0f ? static_cast<uint32_t>(v) & 0xFF : 0u;
}

// A fade from the colour `from` to (r, g, b, a), components in the order
// r, g, b, a.
void KeepColorFade(ScriptThread* thread, uint32_t from, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a)
{
    // Bit positions in the packed colour for r, g, b, a. The fade functions fetch alpha as
    // component 3, so this order and theirs must change together.
    const int shifts[4] = {16, 8, 0, 24};
    const uint8_t goal[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        thread->m_afStart[i] = ColorByte(from, shifts[i]);
        thread->m_afGoal[i] = goal[i];
    }
}

// The colour (selector 0) or the second colour of a script effect work.
float* EffectColor(CBattleEffect* work, int32_t selector)
{
    return selector == 0 ? work->m_afColor : work->m_afLightColor;
}

// Answers null for a handle outside the table and passes on an empty entry as it is, so callers
// have one test for both.
CBattleEffect* ScriptEffect(int32_t handle)
{
    if (handle < 0 || handle >= CEffectMngr::kScriptWorks) {
        return nullptr;
    }
    return g_pGlobal->m_EffectMngr.m_apScriptWork[handle];
}

} // namespace

// first is the swing across the view, second the swing in height. The display offset found here is
// kept in m_afGoal, not as a target to move to but as the value ProcShake puts back at the end.
void CScript::SetupShake(uint16_t chr, float first, float second, uint32_t duration,
                         float frequency, ScriptThread* thread)
{
    thread->m_bActive = kProcShake;
    thread->m_wProcessChr = chr;
    thread->m_afStart[0] = first;
    thread->m_afStart[1] = second;
    thread->m_afStart[2] = 0.0f;
    if (const ChrWork* work = GetChrWork(chr)) {
        for (int i = 0; i < 4; ++i) {
            thread->m_afGoal[i] = work->m_afDispOffset[i];
        }
    }
    thread->m_fValueA = frequency;
    thread->m_dwElapsed = 0;
    thread->m_dwDuration = duration;
}

void CScript::ProcShake(ScriptThread* thread)
{
    // A shake of duration 0 runs until its thread's state changes.
    const float t = thread->m_dwDuration == 0 ? 0.0f : ProcessProgress(thread);
    ChrWork* work = GetChrWork(thread->m_wProcessChr);
    // The state changes before the character is tested, so a timed shake also ends when its
    // character is gone.
    if (t >= 1.0f) {
        thread->m_bActive = ScriptThread::kStateRunning;
    }
    if (work == nullptr) {
        return;
    }
    if (t >= 1.0f) {
        for (int i = 0; i < 4; ++i) {
            work->m_afDispOffset[i] = thread->m_afGoal[i];
        }
        return;
    }
    // Across the view: the camera's direction turned a quarter about the
    // height axis.
    const CVector& view = g_pGlobal->m_Camera.m_vViewDir;
    // (x, z) becomes (-z, x), which is at right angles to it: a view along z shakes the character
    // along x.
    const float rx = -view.z;
    const float rz = view.x;
    // The remainder keeps the product small enough for a float to hold finely. It is an angle in
    // degrees: frequency 1 makes one full swing in 360 clock units, frequency 2 makes two.
    const float phase = static_cast<float>(g_pGlobal->m_Clock.m_dwTime % 360) * thread->m_fValueA;
    const float s = TableSin(phase * kRadiansPerDegree);
    // The offset is replaced, not added to, so the swing does not build up from step to step.
    work->m_afDispOffset[0] = rx * s * thread->m_afStart[0];
    work->m_afDispOffset[1] = s * thread->m_afStart[1];
    work->m_afDispOffset[2] = rz * s * thread->m_afStart[0];
}

// Answers 1 when a fade was started and 0 when duration 0 set the colour on the spot; in that case
// the thread's state is not touched. Without a character the fade starts from colour 0 and writes
// nothing while it runs.
int CScript::SetupColor(uint16_t chr, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                        uint32_t duration, ScriptThread* thread)
{
    thread->m_wProcessChr = chr;
    ChrWork* work = GetChrWork(chr);
    if (duration == 0) {
        if (work != nullptr) {
            work->m_dwColor = PackColor(a, r, g, b);
        }
        return 0;
    }
    KeepColorFade(thread, work != nullptr ? work->m_dwColor : 0u, r, g, b, a);
    thread->m_dwElapsed = 0;
    thread->m_dwDuration = duration;
    thread->m_bActive = kProcColor;
    return 1;
}

void CScript::ProcColor(ScriptThread* thread)
{
    const float t = AdvanceProcess(thread);
    if (ChrWork* work = GetChrWork(thread->m_wProcessChr)) {
        // PackColor takes alpha first, hence component 3 before 0, 1 and 2. No special last step
        // is needed: at t = 1 whole numbers up to 255 come out exactly as the goal.
        work->m_dwColor = PackColor(FadeByte(thread, 3, t), FadeByte(thread, 0, t),
                                    FadeByte(thread, 1, t), FadeByte(thread, 2, t));
    }
}

// Works as SetupColor does, but on the second colour, whose alpha is fixed: both the direct write
// and ProcColor2 store 0xFF there, whatever it was before.
int CScript::SetupColor2(uint16_t chr, uint8_t r, uint8_t g, uint8_t b, uint32_t duration,
                         ScriptThread* thread)
{
    thread->m_wProcessChr = chr;
    ChrWork* work = GetChrWork(chr);
    KeepColorFade(thread, work != nullptr ? work->m_dwColor2 : 0u, r, g, b, 0xFF);
    if (duration == 0) {
        if (work != nullptr) {
            work->m_dwColor2 = PackColor(0xFF, r, g, b);
        }
        return 0;
    }
    thread->m_dwElapsed = 0;
    thread->m_dwDuration = duration;
    thread->m_bActive = kProcColor2;
    return 1;
}

void CScript::ProcColor2(ScriptThread* thread)
{
    const float t = AdvanceProcess(thread);
    if (ChrWork* work = GetChrWork(thread->m_wProcessChr)) {
        work->m_dwColor2 = PackColor(0xFF, FadeByte(thread, 0, t), FadeByte(thread, 1, t),
                                     FadeByte(thread, 2, t));
    }
}

int CScript::SetupRotate(uint16_t chr, float x, float y, float z, uint32_t duration,
                         ScriptThread* thread)
{
    // The state is set before the duration is known, so the direct case below has to set it back
    // to running, unlike in SetupColor.
    thread->m_bActive = kProcRotate;
    thread->m_dwDuration = duration;
    thread->m_dwElapsed = 0;
    thread->m_wProcessChr = chr;
    ChrWork* work = GetChrWork(chr);
    if (work != nullptr) {
        for (int i = 0; i < 4; ++i) {
            thread->m_afStart[i] = work->m_afRot[i];
        }
    }
    thread->m_afGoal[0] = x;
    thread->m_afGoal[1] = y;
    thread->m_afGoal[2] = z;
    // The fourth component has no parameter and ends at 0. ProcRotate leaves it alone on the way
    // and writes it only with the final values.
    thread->m_afGoal[3] = 0.0f;
    if (duration != 0) {
        return 1;
    }
    if (work != nullptr) {
        for (int i = 0; i < 4; ++i) {
            work->m_afRot[i] = thread->m_afGoal[i];
        }
    }
    thread->m_bActive = ScriptThread::kStateRunning;
    return 0;
}

void CScript::ProcRotate(ScriptThread* thread)
{
    const float t = AdvanceProcess(thread);
    ChrWork* work = GetChrWork(thread->m_wProcessChr);
    if (work == nullptr) {
        return;
    }
    if (t >= 1.0f) {
        // The goal is copied at the end, so the final rotation carries no rounding from the
        // interpolation.
        for (int i = 0; i < 4; ++i) {
            work->m_afRot[i] = thread->m_afGoal[i];
        }
        return;
    }
    // Each component on its own: 350 to 10 turns back through 340 degrees.
    for (int i = 0; i < 3; ++i) {
        work->m_afRot[i] = thread->m_afStart[i] + (thread->m_afGoal[i] - thread->m_afStart[i]) * t;
    }
}

int CScript::SetupEffectColor(uint8_t selector, uint8_t handle, uint8_t r, uint8_t g, uint8_t b,
                              uint8_t a, uint32_t duration, ScriptThread* thread)
{
    thread->m_bActive = kProcEffectColor;
    thread->m_dwDuration = duration;
    thread->m_dwElapsed = 0;
    // Handle and selector are kept instead of a pointer, because ProcEffectColor finds the work
    // and its colour again at each step.
    thread->m_nProcessOption = handle;
    thread->m_nRegister = selector;
    // A handle outside the table ends the process at once and answers 0, as a finished change
    // does.
    if (handle >= CEffectMngr::kScriptWorks) {
        thread->m_bActive = ScriptThread::kStateRunning;
        return 0;
    }
    CBattleEffect* work = ScriptEffect(handle);
    if (work == nullptr) {
        return 1;
    }
    // Points into the work itself, so each write through it changes the effect directly.
    float* c = EffectColor(work, selector);
    for (int i = 0; i < 3; ++i) {
        thread->m_afStart[i] = c[i];
    }
    // Alpha travels in m_fValueA and m_fValueB, apart from the other three components in m_afStart
    // and m_afGoal.
    thread->m_fValueA = c[3];
    // Effect colours are floats from 0 to 1, so the bytes are scaled: 128 becomes 0.502.
    thread->m_afGoal[0] = static_cast<float>(r) / 255.0f;
    thread->m_afGoal[1] = static_cast<float>(g) / 255.0f;
    thread->m_afGoal[2] = static_cast<float>(b) / 255.0f;
    thread->m_fValueB = static_cast<float>(a) / 255.0f;
    if (duration != 0) {
        return 1;
    }
    for (int i = 0; i < 3; ++i) {
        c[i] = thread->m_afGoal[i];
    }
    c[3] = thread->m_fValueB;
    thread->m_bActive = ScriptThread::kStateRunning;
    return 0;
}

void CScript::ProcEffectColor(ScriptThread* thread)
{
    const float t = AdvanceProcess(thread);
    // The handle is looked up each step: a work clears it when it ends.
    CBattleEffect* work = ScriptEffect(thread->m_nProcessOption);
    if (work == nullptr) {
        return;
    }
    float* c = EffectColor(work, thread->m_nRegister);
    // The end values are copied, since start + (goal - start) in floats may miss the goal
    // slightly.
    if (t >= 1.0f) {
        for (int i = 0; i < 3; ++i) {
            c[i] = thread->m_afGoal[i];
        }
        c[3] = thread->m_fValueB;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        c[i] = thread->m_afStart[i] + (thread->m_afGoal[i] - thread->m_afStart[i]) * t;
    }
    // Alpha follows the same line as the others: from 1.0 to 0.0 at t 0.25 it stands at 0.75.
    c[3] = thread->m_fValueA + (thread->m_fValueB - thread->m_fValueA) * t;
}
