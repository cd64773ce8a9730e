// Timed turns: a character turns the shorter way to an angle, toward a
// point or toward another character.
#include <cmath>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/cyr6calc.h"

namespace {

// Ties the animation to the turning speed: 180 degrees a second gives an animation speed of 0.3.
constexpr float kAnimeSpeedPerDegree = 0.001666667f;
constexpr float kSamePoint = 0.001f;
constexpr uint16_t kKeepsFrame = 0x20;
constexpr uint8_t kSpriteCharacter = 0xFF; // no map-object model

} // namespace

// Returns 1 while a turn is under way and 0 when there is nothing to wait for. It can be called
// repeatedly: with the turn state already set it leaves the start, target and elapsed time alone.
int CScript::SetupTurnToAngle(uint16_t chr, uint16_t angle, uint16_t speed, ScriptThread* thread)
{
    if (thread->m_bActive == kProcTurn) {
        return 1;
    }
    ObjectWork* object = GetObjectWork(chr);
    if (object == nullptr || object->m_pChrWork == nullptr) {
        return 0;
    }
    ChrWork* work = object->m_pChrWork;
    thread->m_wProcessChr = chr;
    float from = CYr6Calc::WrapDeg(work->m_fFacing);
    float to = CYr6Calc::WrapDeg(static_cast<float>(angle));
    thread->m_dwElapsed = 0;
    // Going the long way is avoided by lifting the smaller angle by a full turn. From 350 to 10
    // the difference is 340, so the target becomes 370 and the turn is 20 degrees upward; from 10
    // to 350 the start becomes 370 and it runs 20 downward.
    if (std::fabs(to - from) > 180.0f) {
        if (from < to) {
            from += 360.0f;
        } else {
            to += 360.0f;
        }
    }
    thread->m_fValueA = from;
    thread->m_fValueB = to;
    // A character without a map-object model looks the same at angles sharing one direction index,
    // so such a turn is finished at once.
    const bool sameRow = object->m_btMapObject == kSpriteCharacter &&
                         GetDirIndex(static_cast<int>(from)) == GetDirIndex(static_cast<int>(to));
    if (to == from || speed == 0 || sameRow) {
        thread->m_bActive = ScriptThread::kStateRunning;
        SetChrDirection(work, to);
        return 0;
    }
    RefreshStepHeight(object);
    // Milliseconds: 90 degrees at speed 180 last 500. A speed of 0 returned above, so the division
    // is sound.
    thread->m_dwDuration = ProcessDuration(std::fabs(to - from) / speed * 1000.0f);
    work->m_fAnimeSpeed = static_cast<float>(speed) * kAnimeSpeedPerDegree;
    thread->m_bActive = kProcTurn;
    return 1;
}

// The angle is taken from where both characters stand at set-up. The turn itself is prepared by
// SetupTurnToAngle.
int CScript::SetupTurnToChr(uint16_t chr, uint16_t target, uint16_t speed, ScriptThread* thread)
{
    if (thread->m_bActive == kProcTurnToChr) {
        return 1;
    }
    const ChrWork* work = GetChrWork(chr);
    const ChrWork* other = GetChrWork(target);
    if (work == nullptr || other == nullptr) {
        return 0;
    }
    const float dx = other->m_afPos[0] - work->m_afPos[0];
    const float dy = other->m_afPos[1] - work->m_afPos[1];
    // Two characters in the same spot give no direction to turn to, so the facing stays.
    if (std::fabs(dx) < kSamePoint && std::fabs(dy) < kSamePoint) {
        return 0;
    }
    const auto angle = static_cast<uint16_t>(CYr6Calc::AngleDeg2D(dy, dx));
    if (SetupTurnToAngle(chr, angle, speed, thread) == 0 || speed == 0) {
        return 0;
    }
    // Replaces the state SetupTurnToAngle stored, so that the next call is recognised by the test
    // at the top of this method.
    thread->m_bActive = kProcTurnToChr;
    return 1;
}

// Shares its state with SetupTurnToAngle, so a repeated call reports 1 without computing the angle
// again.
int CScript::SetupTurnToPoint(uint16_t chr, float x, float y, uint16_t speed, ScriptThread* thread)
{
    if (thread->m_bActive == kProcTurn) {
        return 1;
    }
    const ChrWork* work = GetChrWork(chr);
    if (work == nullptr) {
        return 0;
    }
    const auto angle =
        static_cast<uint16_t>(CYr6Calc::AngleDeg2D(y - work->m_afPos[1], x - work->m_afPos[0]));
    if (SetupTurnToAngle(chr, angle, speed, thread) == 0 || speed == 0) {
        return 0;
    }
    thread->m_bActive = kProcTurn;
    return 1;
}

// Moves the facing in a straight line between the two stored angles. Halfway from 350 to 370 that
// is 360, which is why the result is wrapped: stored angles may exceed a full turn.
void CScript::ProcTurn(ScriptThread* thread)
{
    ObjectWork* object = ProcessObject(thread);
    if (object == nullptr) {
        return;
    }
    ChrWork* chr = object->m_pChrWork;
    const float t = ProcessProgress(thread);
    const float from = thread->m_fValueA;
    SetChrDirection(chr, CYr6Calc::WrapDeg(from + (thread->m_fValueB - from) * t));
    g_pGlobal->StepChrAnime(chr);
    g_pGlobal->UpdateChrGround(chr, 0, 0);
    // Setting the thread back to running ends the turn. The character then returns to anime 0 with
    // its first pattern, unless its flag asks to keep the frame.
    if (t >= 1.0f) {
        thread->m_bActive = ScriptThread::kStateRunning;
        if ((chr->m_wFlags & kKeepsFrame) == 0) {
            chr->m_wAnime = 0;
            SetChrAnimePattern(chr, 0);
        }
    }
}
