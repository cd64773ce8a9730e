// The small character routines every motion process and many commands use.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/cyr6calc.h"
#include "system/saturate.h"

namespace {

constexpr uint16_t kFacingLocked = 0x2;

} // namespace

void CScript::SetChrAnimePattern(ChrWork* chr, int n)
{
    // The frame is kept twice and both must agree: the float copy counts in tenths, so frame 3 is
    // stored as 30.0.
    chr->m_wFrame = static_cast<uint16_t>(n);
    chr->m_fFramePos = static_cast<float>(n * 10);
}

ChrWork* CScript::SetChrDirection(ChrWork* chr, float angle)
{
    // A locked character keeps its facing, yet the caller gets the same pointer back and can't
    // tell from it that nothing turned.
    if ((chr->m_wFlags & kFacingLocked) != 0) {
        return chr;
    }
    chr->m_fFacing = angle;
    chr->m_afRot[ChrWork::kRotYaw] = angle;
    if (ObjectWork* object = GetObjectWork(chr->m_nIndex)) {
        object->m_fMoveYaw = angle;
    }
    return chr;
}

void CScript::TurnToChrNow(ObjectWork* object, const ObjectWork* other)
{
    ChrWork* chr = object->m_pChrWork;
    if (chr == nullptr) {
        return;
    }
    // The difference starts at minus the character's own position, so without another character
    // the target is the map origin: from (3, 4) the direction is (-3, -4).
    float dx = -chr->m_afPos[0];
    float dy = -chr->m_afPos[1];
    if (other != nullptr && other->m_pChrWork != nullptr) {
        dx += other->m_pChrWork->m_afPos[0];
        dy += other->m_pChrWork->m_afPos[1];
    }
    SetChrDirection(chr, CYr6Calc::AngleDeg2D(dy, dx));
}

void CScript::TurnToPointNow(ObjectWork* object, const float* point)
{
    ChrWork* chr = object->m_pChrWork;
    if (chr == nullptr) {
        return;
    }
    SetChrDirection(chr, CYr6Calc::AngleDeg2D(point[1] - chr->m_afPos[1], point[0] - chr->m_afPos[0]));
}

int CScript::SetChrPosition(ObjectWork* object, float x, float y, float z, int wallTest)
{
    ChrWork* chr = object->m_pChrWork;
    if (chr == nullptr) {
        return 0;
    }
    // A result of 0 from either test means blocked, and the position stays untouched. Clearing
    // wallTest skips the walls only; other characters still block.
    if ((wallTest != 0 && g_pGlobal->TestWallHit(chr, x, y, z, 0) == 0) ||
        g_pGlobal->TestChrHit(chr, x, y, z) == 0) {
        return 0;
    }
    chr->m_afPos[0] = x;
    chr->m_afPos[1] = y;
    chr->m_afPos[2] = z;
    RefreshStepHeight(object);
    return 1;
}

int CScript::GetDirIndex(int angle) const
{
    const float yaw = g_pGlobal->m_Camera.GetYaw();
    // The added 22.5 centres each 45-degree sector on its direction. Angle 0 with yaw 0 gives
    // sector 0 and index 2; angle -90 wraps to about 292, sector 6, index 0.
    int d = SaturateToInt32(static_cast<float>(angle) + 22.5f - yaw) % 360;
    if (d < 0) {
        d += 360;
    }
    return (d / 45 + 2) % 8;
}
