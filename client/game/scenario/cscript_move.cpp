// The random walk and the straight moves: a character walks to a random
// point of a box and pauses, or moves to a point, toward another character
// or along a heading, one process step at a time.
#include <algorithm>
#include <cmath>
#include <utility>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"

namespace {

// A script speed of 200 gives an animation speed of 1.
constexpr float kSpeedScale = 1.0f / 200.0f; // the walk animation's speed per script speed
constexpr float kByteToUnit = 0.003921568f;  // 1 / 255
// Used as a modulus, so a pause lasts 0 to 2999 ms.
constexpr int kPauseMs = 3000;
constexpr float kStopStep = 0.1f;
constexpr float kDegToRad = 0.017453292f;
// Keeps the current animation pattern when a walk or move ends; kKeepsFrameAtMoveEnd does the
// same, but is tested by ProcMoveToPoint alone.
constexpr uint16_t kKeepsFrame = 0x20;
constexpr uint16_t kKeepsFrameAtMoveEnd = 0x1000;
// Without this flag ProcMoveToPoint ignores the goal's height and keeps the character's own z.
constexpr uint16_t kHeightFree = 0x4;

CVector StartOf(const ScriptThread* thread)
{
    const float* s = thread->m_afStart;
    return CVector(s[0], s[1], s[2], s[3]);
}

CVector GoalOf(const ScriptThread* thread)
{
    const float* g = thread->m_afGoal;
    return CVector(g[0], g[1], g[2], g[3]);
}

void SetStart(ScriptThread* thread, const float* position)
{
    std::copy(position, position + 4, thread->m_afStart);
}

// Leaves the fourth component as it was; Distance3 does not read it.
void SetGoal(ScriptThread* thread, const CVector& goal)
{
    thread->m_afGoal[0] = goal.x;
    thread->m_afGoal[1] = goal.y;
    thread->m_afGoal[2] = goal.z;
}

float Distance3(const CVector& a, const CVector& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The length of a move of `distance` at `speed` units a second.
uint32_t MoveDuration(float distance, float speed)
{
    // Distance over speed is in seconds, hence the factor 1000: 400 units at speed 200 hand 2000
    // to ProcessDuration. Speed 0 is caught first to avoid the division.
    return speed == 0.0f ? 0u : CScript::ProcessDuration(distance / speed * 1000.0f);
}

// A move's length decides its duration; a move of no length ends at once.
void TimeMove(ScriptThread* thread, float length, float speed)
{
    // Overwrites the process state, so a setup has to store its own state in m_bActive before
    // calling TimeMove; the other order would leave a move of no length active.
    if (length == 0.0f) {
        thread->m_bActive = ScriptThread::kStateRunning;
    } else {
        thread->m_dwDuration = MoveDuration(length, speed);
    }
}

// A random point of [lo, hi] from the low byte of a draw.
float RandomIn(float lo, float hi)
{
    // A low byte of 128 in [0, 10] gives about 5.02. The clamp catches rounding at the ends and
    // needs lo <= hi, which SetupWalkRandom ensures by swapping.
    const float v = lo + static_cast<float>(CrtRand() & 255) * (hi - lo) * kByteToUnit;
    return std::clamp(v, lo, hi);
}

// The setups use this to return early while their move is still running, so calling one again on
// the same thread does not restart the move from the current position.
bool InMoveState(const ScriptThread* thread, uint8_t a, uint8_t b)
{
    return thread->m_bActive == a || thread->m_bActive == b;
}

} // namespace

// Picks the goal and leaves the walking to ProcWalkRandom. m_nRegister tells the two phases apart:
// 0 while walking, 1 while pausing. The corners of the box may come in any order.
void CScript::SetupWalkRandom(uint16_t chr, float x1, float y1, float x2, float y2, float speed,
                              ScriptThread* thread)
{
    ObjectWork* object = GetObjectWork(chr);
    if (object == nullptr || object->m_pChrWork == nullptr) {
        return;
    }
    const ChrWork* work = object->m_pChrWork;
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    object->m_fSpeed = speed * kSpeedScale;
    // Two separate statements fix the order of the draws, x before y; as arguments of one call
    // their order would be unspecified.
    const float rx = RandomIn(x1, x2);
    const float ry = RandomIn(y1, y2);
    SetStart(thread, work->m_afPos);
    // The goal takes the character's own height, so the distance is measured on the level.
    SetGoal(thread, CVector(rx, ry, work->m_afPos[2]));
    thread->m_wProcessChr = chr;
    thread->m_bActive = kProcWalkRandom;
    const float distance = Distance3(StartOf(thread), GoalOf(thread));
    thread->m_dwElapsed = 0;
    // The point drawn is where the character already stands, so the pause starts at once.
    if (distance == 0.0f) {
        thread->m_dwDuration = static_cast<uint32_t>(CrtRand() % kPauseMs);
        thread->m_nRegister = 1;
    } else {
        // Speed 0 gives a duration of 1 here, not the 0 of MoveDuration.
        thread->m_dwDuration = speed == 0.0f ? 1u : ProcessDuration(distance / speed * 1000.0f);
        thread->m_nRegister = 0;
    }
    RefreshStepHeight(object);
}

void CScript::ProcWalkRandom(ScriptThread* thread)
{
    ObjectWork* object = ProcessObject(thread);
    if (object == nullptr) {
        return;
    }
    ChrWork* chr = object->m_pChrWork;
    if (thread->m_nRegister != 0) {
        const auto dt = static_cast<uint32_t>(g_pGlobal->m_Clock.m_fStep);
        // The strict comparison keeps the unsigned duration from wrapping below zero. With 40 left
        // and a step of 33, 7 remain; the next step ends the pause and hands the thread back to
        // the script.
        if (thread->m_dwDuration > dt) {
            thread->m_dwDuration -= dt;
        } else {
            thread->m_bActive = ScriptThread::kStateRunning;
        }
        return;
    }
    const float t = ProcessProgress(thread);
    g_pGlobal->SelectWalkAnime(object);
    g_pGlobal->StepChrAnime(chr);
    const CVector start = StartOf(thread);
    const CVector goal = GoalOf(thread);
    // The position is worked out from the start and goal on each step rather than added up, so
    // rounding errors do not pile up.
    const float x = start.x + (goal.x - start.x) * t;
    const float y = start.y + (goal.y - start.y) * t;
    const bool moved = SetChrPosition(object, x, y, chr->m_afPos[2], 0) != 0;
    // A refused step ends the walk just as arrival does, so a character that meets an obstacle
    // pauses there instead of pushing on.
    if (!moved || t >= 1.0f) {
        if ((chr->m_wFlags & kKeepsFrame) == 0) {
            SetChrAnimePattern(chr, 0);
        }
        thread->m_dwDuration = static_cast<uint32_t>(CrtRand() % kPauseMs);
        thread->m_nRegister = 1;
        // Monsters hardly pause: their duration is cut to 1 after the random draw, which is
        // therefore used up for them too.
        if ((object->m_wFlags & ObjectWork::kFlagMonster) != 0) {
            thread->m_dwDuration = 1;
        }
    }
    SetChrDirection(chr, CYr6Calc::AngleDegTo(start, goal));
    g_pGlobal->UpdateChrGround(chr, 0, 0);
}

// Sets up a straight move that ProcMoveToPoint carries out. The face argument picks the process
// state, and that state later decides whether the character turns toward its goal.
void CScript::SetupMoveToPoint(uint16_t chr, float x, float y, float z, float speed, int face,
                               uint8_t stand, ScriptThread* thread)
{
    if (InMoveState(thread, kProcMoveFacing, kProcMove)) {
        return;
    }
    ObjectWork* object = GetObjectWork(chr);
    if (object == nullptr || object->m_pChrWork == nullptr) {
        return;
    }
    SetStart(thread, object->m_pChrWork->m_afPos);
    SetGoal(thread, CVector(x, y, z));
    thread->m_wProcessChr = chr;
    thread->m_bActive = face != 0 ? kProcMoveFacing : kProcMove;
    object->m_fSpeed = speed * kSpeedScale;
    // The stand byte travels in a float field, which holds 0 to 255 exactly; ProcMoveToPoint turns
    // it back into an integer when the move ends.
    thread->m_fValueA = static_cast<float>(stand);
    const float distance = Distance3(StartOf(thread), GoalOf(thread));
    thread->m_dwElapsed = 0;
    TimeMove(thread, distance, speed);
    RefreshStepHeight(object);
}

// The target's position is copied once, here. ProcMoveToPoint reads that copy, so a target that
// walks away later is not followed.
void CScript::SetupMoveToChr(uint16_t chr, uint16_t target, float stop, float speed, int face,
                             uint8_t stand, ScriptThread* thread)
{
    if (InMoveState(thread, kProcMoveToChrFacing, kProcMoveToChr)) {
        return;
    }
    ObjectWork* object = GetObjectWork(chr);
    const ChrWork* other = GetChrWork(target);
    if (object == nullptr || object->m_pChrWork == nullptr || other == nullptr) {
        return;
    }
    SetStart(thread, object->m_pChrWork->m_afPos);
    std::copy(other->m_afPos, other->m_afPos + 4, thread->m_afGoal);
    thread->m_wProcessChr = chr;
    thread->m_bActive = face != 0 ? kProcMoveToChrFacing : kProcMoveToChr;
    thread->m_fValueA = static_cast<float>(stand);
    object->m_fSpeed = speed * kSpeedScale;
    thread->m_dwElapsed = 0;
    const CVector start = StartOf(thread);
    CVector goal = GoalOf(thread);
    const float stopSq = stop * stop;
    const CVector way = goal - start;
    const float waySq = way.x * way.x + way.y * way.y + way.z * way.z;
    // Already within the stop distance, so nothing is left to walk. This also catches two
    // characters on the same spot with stop 0, and keeps the divisions by length below away from
    // zero.
    if (waySq <= stopSq) {
        thread->m_bActive = ScriptThread::kStateRunning;
        return;
    }
    if (stop != 0.0f) {
        const float length = std::sqrt(waySq);
        // A step of length 0.1 from the start toward the target; the loop subtracts it to back
        // away from the target.
        const CVector d(way.x / length * kStopStep, way.y / length * kStopStep,
                        way.z / length * kStopStep);
        // Exact steps need at most stop / 0.1 + 1 of them.
        const auto steps = static_cast<uint32_t>(std::fabs(stop) / kStopStep) + 2u;
        CVector p = goal;
        // Backs off until the point is at least stop away, so the distance rounds up to whole
        // steps: a stop of 0.25 is passed at the third step, 0.3 from the target. The budget there
        // is 4, two whole steps plus 2, so a normal search ends well before it.
        for (uint32_t i = 0;; ++i) {
            const float ex = goal.x - p.x;
            const float ey = goal.y - p.y;
            const float ez = goal.z - p.z;
            if (ex * ex + ey * ey + ez * ez >= stopSq) {
                break;
            }
            const CVector before = p;
            p.x -= d.x;
            p.y -= d.y;
            p.z -= d.z;
            if (i == steps || (p.x == before.x && p.y == before.y && p.z == before.z)) {
                // Far out a 0.1 step is lost in a float position: stop at
                // the distance itself instead of walking forever.
                m_ScriptFaults.Print(
                    "Actor %d: stop point of character %d too far out for 0.1 steps\n",
                    thread->m_wActor, chr);
                p = CVector(goal.x - way.x / length * stop, goal.y - way.y / length * stop,
                            goal.z - way.z / length * stop);
                break;
            }
        }
        goal = p;
        SetGoal(thread, goal);
    }
    // Measured to the shortened goal, so the character keeps the speed asked for.
    const float distance = Distance3(start, goal);
    TimeMove(thread, distance, speed);
    RefreshStepHeight(object);
}

void CScript::SetupMoveByDirection(uint16_t chr, float angle, float distance, float speed, int face,
                                   uint8_t stand, ScriptThread* thread)
{
    // The angle is relative to the current facing, so a second setup during the move would turn
    // the character again. The states are those of SetupMoveToPoint, and either move holds off the
    // other on this thread.
    if (InMoveState(thread, kProcMoveFacing, kProcMove)) {
        return;
    }
    ObjectWork* object = GetObjectWork(chr);
    if (object == nullptr || object->m_pChrWork == nullptr) {
        return;
    }
    ChrWork* work = object->m_pChrWork;
    SetStart(thread, work->m_afPos);
    const float a = angle + work->m_fFacing;
    if (face != 0) {
        SetChrDirection(work, a);
    }
    const float r = a * kDegToRad;
    const CVector start = StartOf(thread);
    // Headings count from +y toward +x: a sum of 0 degrees moves along +y, and 90 along +x.
    const CVector goal(start.x + std::sin(r) * distance, start.y + std::cos(r) * distance, start.z);
    SetGoal(thread, goal);
    thread->m_bActive = face != 0 ? kProcMoveFacing : kProcMove;
    thread->m_wProcessChr = chr;
    object->m_fSpeed = speed * kSpeedScale;
    thread->m_dwElapsed = 0;
    thread->m_fValueA = static_cast<float>(stand);
    const float length = Distance3(start, goal);
    TimeMove(thread, length, speed);
}

void CScript::ProcMoveToPoint(ScriptThread* thread)
{
    ObjectWork* object = ProcessObject(thread);
    if (object == nullptr) {
        return;
    }
    ChrWork* chr = object->m_pChrWork;
    // Taken before ProcessProgress moves the time on. If SetChrPosition refuses the step, the old
    // value is put back, so a blocked move waits and resumes from the same point instead of
    // jumping ahead.
    const uint32_t kept = thread->m_dwElapsed;
    float t = ProcessProgress(thread);
    const CVector start = StartOf(thread);
    const CVector goal = GoalOf(thread);
    const uint8_t state = thread->m_bActive;
    // A purely vertical move has no heading, so the character keeps the one it has.
    if ((state == kProcMoveFacing || state == kProcMoveToChrFacing) &&
        (start.x != goal.x || start.y != goal.y)) {
        SetChrDirection(chr, CYr6Calc::AngleDegTo(start, goal));
    }
    g_pGlobal->SelectWalkAnime(object);
    g_pGlobal->StepChrAnime(chr);
    if (t >= 1.0f) {
        const bool stand = (static_cast<int>(thread->m_fValueA) & 0xFF) != 0;
        // The standing pattern is set on arrival unless a flag or the stand byte keeps the current
        // one.
        if ((chr->m_wFlags & (kKeepsFrame | kKeepsFrameAtMoveEnd)) == 0 && !stand) {
            chr->m_wAnime = 0;
            SetChrAnimePattern(chr, 0);
        }
        // The last step may overshoot; at exactly 1 the character lands on the goal.
        t = 1.0f;
        thread->m_bActive = ScriptThread::kStateRunning;
    }
    const float x = start.x + (goal.x - start.x) * t;
    const float y = start.y + (goal.y - start.y) * t;
    float z = start.z + (goal.z - start.z) * t;
    if ((chr->m_wFlags & kHeightFree) == 0) {
        z = chr->m_afPos[2];
    }
    if (SetChrPosition(object, x, y, z, 0) == 0) {
        thread->m_dwElapsed = kept;
    }
    g_pGlobal->UpdateChrGround(chr, 0, 0);
}
