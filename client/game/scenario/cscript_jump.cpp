// The jump and orbit processes: a parabolic jump by an offset and a circle
// around a centre. Neither makes hit tests.
#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kGravity = 9.81f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.0174533f;

} // namespace

// The whole flight is worked out here once, and ProcJump only evaluates it. offset needs four
// components; its height part counts only for a character that already has kFlagNoGround, since
// others get the ground height below the goal.
void CScript::SetupJump(uint16_t chr, const float* offset, float height, float gravity,
                        ScriptThread* thread)
{
    if (thread->m_bActive == kProcJump) {
        return;
    }
    ChrWork* work = GetChrWork(chr);
    ObjectWork* object = GetObjectWork(chr);
    if (work == nullptr || object == nullptr) {
        return;
    }
    thread->m_wProcessChr = chr;
    thread->m_dwElapsed = 0;
    for (int i = 0; i < 4; ++i) {
        thread->m_afStart[i] = work->m_afPos[i];
        thread->m_afGoal[i] = work->m_afPos[i] + offset[i];
    }
    // Kept before kFlagNoGround is added below, so that ProcJump can put the earlier flags back. A
    // 16-bit value fits a float exactly, so no bit is lost.
    thread->m_fValueB = static_cast<float>(work->m_wFlags);
    object->m_wFlags = static_cast<uint16_t>(object->m_wFlags & ~ObjectWork::kFlagLanded);

    // The landing height: the ground below the goal, searched from above the
    // top of the jump; a height-free character keeps the goal's own height.
    if ((work->m_wFlags & ChrWork::kFlagNoGround) == 0) {
        ChrWork probe;
        // The ground search moves a copy; the character itself stays put until ProcJump moves it.
        std::memcpy(&probe, work, sizeof(probe));
        probe.m_afPos[0] = thread->m_afGoal[0];
        probe.m_afPos[1] = thread->m_afGoal[1];
        probe.m_afPos[2] = work->m_afPos[2] + height + 1.0f;
        g_pGlobal->SnapChrToGround(&probe);
        thread->m_afGoal[2] = probe.m_afPos[2];
    }
    work->m_wFlags = static_cast<uint16_t>(work->m_wFlags | ChrWork::kFlagNoGround);

    const float g = gravity * kGravity;
    // The launch speed follows from the wanted top: with gravity 1 and height 2, v = sqrt(2 x 9.81
    // x 2) = 6.26, and the rise takes 6.26 / 9.81 = 0.64 s.
    const float v = std::sqrt(2.0f * g * height);
    thread->m_fValueA = v;
    float up = v / g;
    float down = 0.0f;
    float fall = 0.0f;
    const float dz = thread->m_afGoal[2] - work->m_afPos[2];
    if (dz > 0.0f) {
        // A higher landing shortens the way down: with height 2 and a goal 1 above the start, 1 is
        // left to fall, which takes 0.45 s.
        const float rest = height - dz;
        if (rest >= 0.0f) {
            down = std::sqrt(2.0f * g * rest) / g;
        } else {
            up = 0.0f; // the landing lies above the top: it lands at once
        }
    } else {
        // The way back to the start height takes as long as the rise; fall adds the rest, entered
        // at speed v. For height 2 and a goal 1 below the start that is (7.67 - 6.26) / 9.81 =
        // 0.14 s.
        down = std::sqrt(2.0f * g * height) / g;
        fall = (std::sqrt(2.0f * g * std::fabs(dz) + v * v) - v) / g;
    }
    thread->m_dwDuration = ProcessDuration((up + down + fall) * 1000.0f);
    // Carries the gravity factor to ProcJump, which reads it at each step of the flight.
    object->m_fSpeed = gravity;
    thread->m_bActive = kProcJump;
}

void CScript::ProcJump(ScriptThread* thread)
{
    const float t = ProcessProgress(thread);
    ChrWork* work = GetChrWork(thread->m_wProcessChr);
    ObjectWork* object = GetObjectWork(thread->m_wProcessChr);
    if (work == nullptr || object == nullptr) {
        thread->m_bActive = ScriptThread::kStateRunning;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        work->m_afPos[i] =
            thread->m_afStart[i] + (thread->m_afGoal[i] - thread->m_afStart[i]) * t;
    }
    work->m_afPos[3] = 0.0f;
    if (t >= 1.0f) {
        object->m_wFlags = static_cast<uint16_t>(object->m_wFlags | ObjectWork::kFlagLanded);
        // The goal is copied, not computed, so the landing does not depend on how far the last
        // step ran past the end.
        for (int i = 0; i < 4; ++i) {
            work->m_afPos[i] = thread->m_afGoal[i];
        }
        CGlobal::EndJump(object);
        work->m_wFlags = static_cast<uint16_t>(thread->m_fValueB);
        thread->m_bActive = ScriptThread::kStateRunning;
        return;
    }
    const float s = static_cast<float>(thread->m_dwElapsed) / 1000.0f;
    work->m_afPos[2] = thread->m_fValueA * s - object->m_fSpeed * kGravity * s * s * 0.5f +
                       thread->m_afStart[2];
}

void CScript::SetupOrbit(uint16_t chr, float x, float y, float angle, float speed,
                         int32_t facing, ScriptThread* thread)
{
    if (thread->m_bActive == kProcOrbit) {
        return;
    }
    ChrWork* work = GetChrWork(chr);
    ObjectWork* object = GetObjectWork(chr);
    if (work == nullptr || object == nullptr) {
        return;
    }
    // For an orbit m_afGoal holds the centre, not a destination; the angle runs from m_fValueA to
    // m_fValueB, in degrees.
    thread->m_afStart[0] = work->m_afPos[0];
    thread->m_afStart[1] = work->m_afPos[1];
    thread->m_afGoal[0] = x;
    thread->m_afGoal[1] = y;
    thread->m_fValueA = 0.0f;
    thread->m_fValueB = angle;
    thread->m_wProcessChr = chr;
    thread->m_bActive = kProcOrbit;
    thread->m_nProcessOption = facing;
    object->m_fSpeed = speed / 200.0f;
    float r = std::hypot(work->m_afPos[0] - x, work->m_afPos[1] - y);
    // A character standing on the centre would otherwise divide by zero below.
    if (r == 0.0f) {
        r = 1.0f;
    }
    // Degrees per second: speed 2 at radius 4 is 0.5 radians or 28.6 degrees, so a quarter turn
    // takes about 3142 ms.
    const float w = speed / r * kDegreesPerRadian;
    thread->m_dwElapsed = 0;
    // Without a turn or a speed the character only takes the direction angle and the process ends
    // at once, which also keeps a zero w out of the division.
    if (angle == 0.0f || speed == 0.0f) {
        SetChrDirection(work, angle);
        thread->m_bActive = ScriptThread::kStateRunning;
        return;
    }
    thread->m_dwDuration = ProcessDuration(std::fabs(angle) / w * 1000.0f);
}

void CScript::ProcOrbit(ScriptThread* thread)
{
    const float t = AdvanceProcess(thread);
    ChrWork* work = GetChrWork(thread->m_wProcessChr);
    ObjectWork* object = GetObjectWork(thread->m_wProcessChr);
    if (work == nullptr || object == nullptr) {
        thread->m_bActive = ScriptThread::kStateRunning;
        return;
    }
    const float angle = thread->m_fValueB;
    const float a =
        (thread->m_fValueA + (angle - thread->m_fValueA) * t) * kRadiansPerDegree;
    const float s = std::sin(a);
    const float c = std::cos(a);
    const float cx = thread->m_afGoal[0];
    const float cy = thread->m_afGoal[1];
    const float dx = thread->m_afStart[0] - cx;
    const float dy = thread->m_afStart[1] - cy;
    // Each step turns the offset kept at the start, so errors do not add up and the radius holds.
    // A positive angle turns from +y towards +x: (0, 1) at 90 degrees becomes (1, 0).
    work->m_afPos[0] = dx * c + dy * s + cx;
    work->m_afPos[1] = -dx * s + dy * c + cy;

    const int32_t mode = thread->m_nProcessOption;
    if (mode != 0) {
        // Mode 1 faces along the travel, 2 the centre, others outward.
        float f = CYr6Calc::AngleDeg2D(work->m_afPos[1] - cy, work->m_afPos[0] - cx);
        if (mode == 2) {
            f += 180.0f;
        } else if (mode == 1) {
            f += angle > 0.0f ? 90.0f : -90.0f;
        }
        SetChrDirection(work, f);
    }
    g_pGlobal->SelectWalkAnime(object);
    g_pGlobal->StepChrAnime(work);
    g_pGlobal->UpdateChrGround(work, 0, 0);
}
