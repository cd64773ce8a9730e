/*
 * Moves battle actors along routes, straight lines, jumps, knock-backs and orbits, and turns them
 * on the spot. A Start method stores where the motion begins and ends and how long it takes; the
 * matching Step method adds the frame time once per call and sets the position or facing from the
 * progress. The moves share one clock and one pair of start and destination fields in the actor's
 * record, so starting one overwrites another that is under way. Turns have their own clock but
 * share m_fTurnFrom and m_fTurnTo with routes and orbits. StepJump returns 0 on landing, while the
 * other Step methods return 1 when they are done.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kWholeGrid = 9999;
constexpr uint16_t kFlagKnockBackMoving = 0x0010;
constexpr uint16_t kFlagNotObstacle = 0x0020;
constexpr uint16_t kFlagTurnsOnItsOwn = 0x0080;
constexpr uint16_t kFlagEasedFacing = 0x0100;
constexpr uint16_t kBodyKeepsFacing = 0x02;
constexpr uint16_t kPartySide = 0x4000;
constexpr float kGravity = 9.81f;
constexpr float kRadToDeg = 57.29578f;
constexpr int32_t kMoveBonus = 18;
constexpr int16_t kKnockBackMov = 100;

// The eight knock-back directions by 45-degree sector; the ninth closes the
// circle.
constexpr int kKnockSteps[9][2] = {{0, 1},   {1, 1},  {1, 0},  {1, -1}, {0, -1},
                                   {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};

float Distance(const CVector& a, const CVector& b)
{
    return CYr6Calc::Length(b - a);
}

// The progress of the actor's timed motion after adding the frame time.
float AdvanceMotion(BtChrWork* actor, float frameTime)
{
    actor->m_dwMoveElapsed += MillisOf(frameTime);
    // A motion without a duration counts as finished, which also keeps the division below from
    // running on 0.
    if (actor->m_dwMoveDuration == 0) {
        return 1.0f;
    }
    return std::min(static_cast<float>(actor->m_dwMoveElapsed) /
                        static_cast<float>(actor->m_dwMoveDuration),
                    1.0f);
}

// Speed is in grid units per second: 5 units at 2.5 take 2000 ms. The callers keep a speed of 0
// out before they get here.
uint32_t LegDuration(const CVector& from, const CVector& to, float speed)
{
    return MillisOf(Distance(from, to) / speed * 1000.0f);
}

} // namespace

// The record and the body both hold the yaw and must stay equal: StartTurn reads the record, the
// route methods read the body.
void CBattle::SetFacing(BtChrWork* actor, float angle)
{
    actor->m_fFacing = angle;
    actor->m_pBody->m_fYaw = angle;
}

void CBattle::FaceToward(BtChrWork* actor, float x, float z)
{
    const CVector& pos = PosOf(actor);
    SetFacing(actor, CYr6Calc::AngleDeg2D(z - pos.z, x - pos.x));
}

// Does nothing for a slot out of range, an empty body or the actor itself, which has no direction
// to itself. With force set, the actor turns even if its flag says it turns on its own.
void CBattle::FaceActor(BtChrWork* actor, int32_t slot, bool force)
{
    if (slot < 0 || slot >= kActors || &m_aChrWork[slot] == actor ||
        m_aChrWork[slot].m_pBody == nullptr) {
        return;
    }
    if (!force && (actor->m_wFlags2 & kFlagTurnsOnItsOwn) != 0) {
        return;
    }
    const CVector& target = PosOf(&m_aChrWork[slot]);
    FaceToward(actor, target.x, target.z);
}

// Builds the movement grid, looks for a route and times the first leg; StepRouteMove times the
// later ones. An unreachable destination becomes the actor's own position with an empty route, so
// the normal stepping code ends the move without a special case.
void CBattle::StartRouteMove(BtChrWork* actor, const CVector& destination)
{
    CVector& pos = PosOf(actor);
    actor->m_vWaypoint = destination;
    MakeMoveGrid(actor, true, true, true, kWholeGrid);
    if (!HasRoute(actor, destination)) {
        DebugPrint("キャラ[%d] は[%d][%d]へ到達できない\n", actor->m_wNo, CellOf(destination.x),
                   CellOf(destination.z));
        // The actor stays where it stands rather than walking part of a
        // failed search.
        actor->m_nRouteLength = 0;
        actor->m_vWaypoint = pos;
    }
    // Copied before PopRoutePoint, because from then on m_vWaypoint is the end of the current leg
    // and no longer the end of the route.
    actor->m_vDestination = actor->m_vWaypoint;
    actor->m_vMoveStart = pos;
    actor->m_pBody->m_vSavedPos = pos;
    PopRoutePoint(actor);
    actor->m_fWalkSpeed = GetWalkSpeed(actor);
    actor->m_dwMoveDuration =
        actor->m_wWalkSpeed == 0
            ? 1
            : LegDuration(actor->m_vMoveStart, actor->m_vWaypoint, actor->m_wWalkSpeed);
    actor->m_dwMoveElapsed = 0;
    actor->m_fTurnFrom = actor->m_pBody->m_fYaw;
    actor->m_fTurnTo = GetFacingYawToward(actor);
}

// Walks one leg at a time. At the end of a leg the actor is set exactly on the waypoint, so
// rounding does not build up along the route, and the next leg starts from there at time 0. With
// no point left it turns to its move target, if it has one, and returns 1.
int32_t CBattle::StepRouteMove(BtChrWork* actor)
{
    CVector& pos = PosOf(actor);
    float t = AdvanceMotion(actor, m_fFrameTime);
    if (t >= 1.0f) {
        pos = actor->m_vWaypoint;
        actor->m_vMoveStart = actor->m_vWaypoint;
        if (!PopRoutePoint(actor)) {
            if (actor->m_wMoveTarget != kNoActor) {
                FaceActor(actor, actor->m_wMoveTarget, false);
            }
            actor->m_pBody->m_vSavedPos = pos;
            return 1;
        }
        actor->m_dwMoveDuration =
            actor->m_fWalkSpeed > 0.00001f
                ? LegDuration(actor->m_vMoveStart, actor->m_vWaypoint, actor->m_fWalkSpeed)
                : 1;
        actor->m_dwMoveElapsed = 0;
        t = 0.0f;
        actor->m_fTurnFrom = actor->m_pBody->m_fYaw;
        actor->m_fTurnTo = GetFacingYawToward(actor);
    }
    CYr6Calc::LerpVec(pos, actor->m_vMoveStart, actor->m_vWaypoint, t);
    // Eased facing swings from the yaw at the start of the leg to the one worked out for it;
    // otherwise the actor looks straight at the waypoint from where it now stands.
    if ((actor->m_wFlags2 & kFlagEasedFacing) != 0) {
        SetFacing(actor, CYr6Calc::CosLerp(actor->m_fTurnFrom, actor->m_fTurnTo, t));
    } else {
        SetFacing(actor,
                  CYr6Calc::AngleDeg2D(actor->m_vWaypoint.z - pos.z, actor->m_vWaypoint.x - pos.x));
    }
    // Reported on each step that leaves a party member still on its way, not once per move.
    if ((actor->m_wFlags & kPartySide) != 0) {
        m_ResultBonus.AddBonus(kMoveBonus, 0x80, -1);
    }
    if ((actor->Conditions() & kCondStealth) != 0 && m_pCamera != nullptr) {
        m_pCamera->LookingTgt_Clear();
    }
    return 0;
}

// Walks to a cell from which the first target can be reached; StepRouteMove carries the move on.
// The search writes the chosen cell into m_vWaypoint, which starts out as the target's own
// position.
void CBattle::StartApproach(BtChrWork* actor, float speed)
{
    const uint16_t target = actor->m_awTarget[0];
    if (target > 19 || m_aChrWork[target].m_pBody == nullptr) {
        return;
    }
    CVector& pos = PosOf(actor);
    actor->m_vWaypoint = PosOf(&m_aChrWork[target]);
    actor->m_pBody->m_vSavedPos = pos;
    MakeMoveGrid(actor, true, true, true, kWholeGrid);
    if (!SearchReachableCells(actor, &m_aChrWork[target], &actor->m_vWaypoint, false, true)) {
        // A script that repeats the approach would print it thousands of
        // times a step: a fault line of the actor's record.
        static constexpr const char* kUnreachable = "%dは%dに到達できない\n";
        char text[64];
        std::snprintf(text, sizeof(text), kUnreachable, actor->m_wNo, target);
        if (m_ScriptFaults.PrintFor(ActorNo(actor), kUnreachable, actor->m_wNo, target) &&
            m_pGlobal != nullptr) {
            m_pGlobal->m_Debug.AddMessage(text, 0);
        }
        // No cell reaches the target: the actor stays rather than walking
        // part of a failed search.
        actor->m_nRouteLength = 0;
        actor->m_vWaypoint = pos;
    }
    actor->m_vDestination = actor->m_vWaypoint;
    actor->m_vMoveStart = pos;
    PopRoutePoint(actor);
    // A negative speed asks for the actor's own walking speed. A speed of 0 is stored as it is:
    // the first leg is then timed at 1000 units per second and StepRouteMove gives later legs 1
    // ms.
    if (speed < 0.0f) {
        speed = GetWalkSpeed(actor);
    }
    actor->m_fWalkSpeed = speed;
    actor->m_dwMoveDuration =
        LegDuration(actor->m_vMoveStart, actor->m_vWaypoint, speed > 0.0f ? speed : 1000.0f);
    actor->m_dwMoveElapsed = 0;
    actor->m_fTurnFrom = actor->m_pBody->m_fYaw;
    actor->m_fTurnTo = GetFacingYawToward(actor);
}

// Uses neither grid nor route, so obstacles are not looked at, and the facing stays as it is. A
// speed near 0 gives a duration of 1 ms instead of a division by 0.
void CBattle::StartStraightMove(BtChrWork* actor, const CVector& destination, float speed)
{
    actor->m_vMoveStart = PosOf(actor);
    actor->m_vDestination = destination;
    actor->m_dwMoveDuration =
        speed > 0.000001f ? LegDuration(actor->m_vMoveStart, destination, speed) : 1;
    actor->m_dwMoveElapsed = 0;
}

int32_t CBattle::StepStraightMove(BtChrWork* actor)
{
    const float t = AdvanceMotion(actor, m_fFrameTime);
    if (t >= 1.0f) {
        PosOf(actor) = actor->m_vDestination;
        // With the duration at 0, a further call again finds the motion finished and returns 1
        // with the actor on the destination.
        actor->m_dwMoveElapsed = 0;
        actor->m_dwMoveDuration = 0;
        return 1;
    }
    CYr6Calc::LerpVec(PosOf(actor), actor->m_vMoveStart, actor->m_vDestination, t);
    return 0;
}

uint32_t CBattle::StartJump(BtChrWork* actor, const CVector& destination, float height,
                            float gravity)
{
    actor->m_dwMoveElapsed = 0;
    actor->m_vMoveStart = PosOf(actor);
    actor->m_vDestination = destination;
    const float g = gravity * kGravity;
    const float v = std::sqrt(std::max(2.0f * g * height, 0.0f));
    actor->m_fJumpSpeed = v;
    float seconds = 0.0f;
    // Without gravity the duration stays 0 and the first StepJump puts the actor on the
    // destination.
    if (g != 0.0f) {
        const float rise = v / g;
        const float dy = destination.y - actor->m_vMoveStart.y;
        float fall = 0.0f;
        float extra = 0.0f;
        if (dy > 0.0f) {
            // A landing above the apex has no fall.
            fall = std::sqrt(std::max(2.0f * g * (height - dy), 0.0f)) / g;
        } else {
            // Falling back to the start level takes as long as the rise; extra is the rest of the
            // way down. Landing 1 below the start in the example above adds about 0.19 s.
            fall = v / g;
            extra = (std::sqrt(std::max(2.0f * g * -dy + v * v, 0.0f)) - v) / g;
        }
        seconds = rise + fall + extra;
    }
    actor->m_dwMoveDuration = MillisOf(seconds * 1000.0f);
    return actor->m_dwMoveDuration;
}

// X and Z run evenly from start to destination, while the height LerpVec wrote is replaced by the
// ballistic curve. Gravity is not kept in the record: the caller must pass the value it gave
// StartJump, or the curve will not meet the landing point.
int32_t CBattle::StepJump(BtChrWork* actor, float gravity)
{
    CVector& pos = PosOf(actor);
    const float t = AdvanceMotion(actor, m_fFrameTime);
    if (t >= 1.0f) {
        pos = actor->m_vDestination;
        return 0;
    }
    CYr6Calc::LerpVec(pos, actor->m_vMoveStart, actor->m_vDestination, t);
    const float seconds = static_cast<float>(actor->m_dwMoveElapsed) / 1000.0f;
    pos.y = actor->m_fJumpSpeed * seconds - seconds * (seconds * gravity * kGravity) * 0.5f +
            actor->m_vMoveStart.y;
    return 1;
}

void CBattle::StartTurn(BtChrWork* actor, float angle, float speed)
{
    actor->m_fTurnElapsed = 0.0f;
    float from = CYr6Calc::WrapDeg(actor->m_fFacing);
    float to = CYr6Calc::WrapDeg(angle);
    // Takes the shorter way round by lifting the smaller angle a full circle. Wrapped angles of
    // 350 and 10 differ by 340, so 10 becomes 370 and the turn covers 20 degrees.
    if (std::fabs(to - from) > 180.0f) {
        (from < to ? from : to) += 360.0f;
    }
    actor->m_fTurnFrom = from;
    actor->m_fTurnTo = to;
    // Nothing to turn, or no speed to divide by: the facing is set now, and the duration of 0
    // makes the next StepTurn report the end.
    if (from == to || speed == 0.0f) {
        SetFacing(actor, angle);
        actor->m_fTurnDuration = 0.0f;
        return;
    }
    // Speed is in degrees per second and its sign does not matter: 20 degrees at 90 take about 222
    // ms.
    actor->m_fTurnDuration = std::fabs(to - from) / std::fabs(speed) * 1000.0f;
}

int32_t CBattle::StepTurn(BtChrWork* actor, bool eased)
{
    // One infinite or NaN frame time would spoil the sum for the rest of the turn.
    if (std::isfinite(m_fFrameTime)) {
        actor->m_fTurnElapsed += m_fFrameTime;
    }
    const float t =
        actor->m_fTurnDuration == 0.0f ? 1.0f : actor->m_fTurnElapsed / actor->m_fTurnDuration;
    // Written as a negation so that a NaN progress ends the turn too; t >= 1 would be false for it
    // and the turn would never finish.
    if (!(t < 1.0f)) {
        SetFacing(actor, actor->m_fTurnTo);
        return 1;
    }
    SetFacing(actor, eased ? CYr6Calc::CosLerp(actor->m_fTurnFrom, actor->m_fTurnTo, t)
                           : CYr6Calc::Lerp(actor->m_fTurnFrom, actor->m_fTurnTo, t));
    return 0;
}

// Finds the farthest free cell in the pushed direction and starts the slide to it. A duration of
// -1 means no knock-back: the marker kNoKnockBack goes into the duration and StepKnockBack reports
// the end at once.
void CBattle::StartKnockBack(BtChrWork* actor, float angle, int32_t cells, int32_t duration)
{
    if (duration == -1) {
        actor->m_dwMoveDuration = kNoKnockBack;
        return;
    }
    CVector& pos = PosOf(actor);
    actor->m_vMoveStart = pos;
    actor->m_vDestination = pos;
    actor->m_byKnockBack = 1;

    const float wrapped = CYr6Calc::WrapDeg(angle);
    // Half a sector is added so that each direction covers 22.5 degrees to both sides. An angle of
    // 100 gives 122.5 / 45, sector 2, a step of (1, 0); 350 gives sector 8, which has the same
    // step as sector 0.
    const int sector =
        std::clamp(static_cast<int>((static_cast<int>(wrapped) + 22.5f) / 45.0f), 0, 8);
    const int dx = kKnockSteps[sector][0];
    const int dy = kKnockSteps[sector][1];

    actor->m_wFlags2 &= static_cast<uint16_t>(~kFlagNotObstacle);
    // The actor's own movement is set aside for 100 while the grid is built and searched, and put
    // back after the loop. A return added in between would leave the actor with 100.
    const int16_t mov = actor->m_Status.m_nMOV;
    actor->m_Status.m_nMOV = kKnockBackMov;
    // Beyond the grid's diagonal every cell is outside: the count is held there.
    const int32_t n = std::clamp(cells, 0, 2 * kGridCells);
    // The radii widen the grid beyond the push: 3 cells with radii that add up to 1.5 build it for
    // a range of 4.
    const float reach = std::clamp(actor->m_fRadius + m_fMaxRadius, 0.0f, 2.0f * kGridCells);
    MakeMoveGrid(actor, true, true, true, n + static_cast<int32_t>(reach));
    actor->m_wFlags2 |= kFlagKnockBackMoving;
    const int32_t x0 = CellOf(pos.x);
    const int32_t y0 = CellOf(pos.z);
    int32_t cx = x0;
    int32_t cy = y0;
    // Tries the farthest cell first and comes back towards the actor. With 3 cells asked for and
    // the third blocked, a free second one is taken. If even the actor's own cell is blocked, cx
    // and cy still hold it.
    for (int32_t k = n; k >= 0; --k) {
        if (!IsCellBlocked(x0 + k * dx, y0 + k * dy, Grid(kMoveGrid))) {
            cx = x0 + k * dx;
            cy = y0 + k * dy;
            break;
        }
    }
    actor->m_Status.m_nMOV = mov;

    // The destination lies on whole grid coordinates at height 0, so an actor standing off its
    // cell's point is shifted even when no farther cell is free.
    actor->m_vDestination = CVector(static_cast<float>(cx), 0.0f, static_cast<float>(cy));
    actor->m_vWaypoint = pos;
    actor->m_vMoveStart = pos;
    actor->m_dwMoveDuration = static_cast<uint32_t>(duration);
    actor->m_dwMoveElapsed = 0;
    if ((actor->m_wFlags & kPartySide) != 0 &&
        (actor->m_vDestination.x != pos.x || actor->m_vDestination.y != pos.y ||
         actor->m_vDestination.z != pos.z)) {
        m_ResultBonus.AddBonus(kMoveBonus, 0x80, -1);
    }
    // An instant knock-back is finished here and leaves the marker, the flag and m_byKnockBack as
    // StepKnockBack does at the end of a slide.
    if (duration == 0) {
        pos = actor->m_vDestination;
        actor->m_dwMoveDuration = kNoKnockBack;
        actor->m_wFlags2 &= static_cast<uint16_t>(~kFlagKnockBackMoving);
        actor->m_byKnockBack = 0;
    }
}

int32_t CBattle::StepKnockBack(BtChrWork* actor)
{
    // The marker sits in the duration field, so it has to be tested before AdvanceMotion would
    // take it for a length of time.
    if (actor->m_dwMoveDuration == kNoKnockBack) {
        return 1;
    }
    const float t = AdvanceMotion(actor, m_fFrameTime);
    CVector& pos = PosOf(actor);
    if (t < 1.0f) {
        CYr6Calc::LerpVec(pos, actor->m_vMoveStart, actor->m_vDestination, t);
        return 0;
    }
    pos = actor->m_vDestination;
    actor->m_dwMoveDuration = kNoKnockBack;
    actor->m_wFlags2 &= static_cast<uint16_t>(~kFlagKnockBackMoving);
    actor->m_byKnockBack = 0;
    UpdateAreaMarkers();
    return 1;
}

// The centre is kept in m_vDestination and the angle to cover in m_fTurnTo; the sign of the angle
// alone gives the direction. Returns false when the angle or the speed is 0, and the duration is
// then not set, so there is no orbit to step.
bool CBattle::StartOrbit(BtChrWork* actor, float cx, float cy, float cz, float angle, float speed)
{
    const CVector& pos = PosOf(actor);
    float r = std::sqrt(GroundDistanceSq(pos.x, pos.z, cx, cz));
    actor->m_vMoveStart = pos;
    actor->m_vDestination = CVector(cx, cy, cz);
    actor->m_fTurnFrom = 0.0f;
    actor->m_fTurnTo = angle;
    actor->m_dwMoveElapsed = 0;
    if (angle == 0.0f || speed == 0.0f) {
        return false;
    }
    if (r == 0.0f) {
        r = 1.0f;
    }
    // Speed runs along the circle and is turned into degrees per second. At radius 2 a speed of 4
    // is 2 radians or about 114.6 degrees per second, so a half circle takes about 1571 ms.
    const float w = speed / r * kRadToDeg;
    actor->m_dwMoveDuration = MillisOf(std::fabs(angle) / std::fabs(w) * 1000.0f);
    return true;
}

int32_t CBattle::StepOrbit(BtChrWork* actor)
{
    const float t = AdvanceMotion(actor, m_fFrameTime);
    const float theta = CYr6Calc::Lerp(0.0f, actor->m_fTurnTo, t) / kRadToDeg;
    const CVector& centre = actor->m_vDestination;
    const float dx = actor->m_vMoveStart.x - centre.x;
    const float dz = actor->m_vMoveStart.z - centre.z;
    CVector& pos = PosOf(actor);
    // Rotates the offset of the starting point, not of the last position, so rounding errors do
    // not add up. A start offset of (2, 0) has become (0, -2) after 90 degrees. The height is left
    // alone.
    pos.x = dx * std::cos(theta) + dz * std::sin(theta) + centre.x;
    pos.z = -dx * std::sin(theta) + dz * std::cos(theta) + centre.z;
    if (t >= 1.0f) {
        return 1;
    }
    if ((actor->m_pBody->m_wFlags & kBodyKeepsFacing) == 0) {
        const float heading = CYr6Calc::AngleDeg2D(pos.z - centre.z, pos.x - centre.x);
        // A quarter turn from the line out of the centre makes the actor look along the circle, to
        // the side it is moving towards.
        SetFacing(actor, actor->m_fTurnTo > 0.0f ? heading + 90.0f : heading - 90.0f);
    }
    return 0;
}
