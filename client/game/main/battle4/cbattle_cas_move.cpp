/*
 * Runs the script instructions that turn, jump, walk, dash or push an actor over many runs of its
 * thread. Each handler reads all its operands, stops if it is only decoding or the thread is not
 * running, picks its actor, and then steps a motion directly or through RunJump or RunMotion.
 * While the motion lasts, Rewind makes the next run decode the same instruction again, so anything
 * that must survive between runs lives on the thread or the actor, not in locals. Turns, jumps and
 * the timed move mark themselves with kThreadPhase1, and the RunMotion users with kThreadPhase2.
 */
#include <algorithm>
#include <cmath>

#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle4/sub_step_frame.h"
#include "game/main/effect/effect_axes.h"
#include "system/cyr6calc.h"

// Timed movement: each instruction starts a motion primitive on its first
// run, sets its phase bit and waits; later runs step the motion until it
// reports the end, then the bit is cleared and the script goes on.

namespace {

// Special values of cas_turn's mode byte; any other value goes to AddScriptPoint as the base of
// the point to face.
constexpr uint8_t kPointGiven = 252;
constexpr uint8_t kFaceNorth = 253;
// With this m_wAlgo, cas_approach leaves an actor where it stands when the target is already in
// reach.
constexpr uint16_t kCounterAlgo = 17;

// Script operands hold fractions as whole thousandths, so 1500 becomes 1.5 and -250 becomes -0.25.
float Thousandths(int32_t value)
{
    return static_cast<float>(value) / 1000.0f;
}

// Puts the thread back on the instruction that began at `start` and yields.
int Rewind(BtScriptThread* thread, uint32_t start)
{
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

bool HasPhase(const BtScriptThread* thread, uint8_t bit)
{
    return (thread->m_byFlags & bit) != 0;
}

void SetPhase(BtScriptThread* thread, uint8_t bit)
{
    thread->m_byFlags |= bit;
}

// The complement is computed as an int, so it is cut back to eight bits before masking; the
// thread's other flags stay as they were.
void ClearPhase(BtScriptThread* thread, uint8_t bit)
{
    thread->m_byFlags &= static_cast<uint8_t>(~bit);
}

// The heading from the body toward `point`, or `facing` when the point lies
// straight above or below it.
float HeadingToward(const CVector& body, const CVector& point, float facing)
{
    // Height is left out of the test because only the ground plane gives a heading. With both
    // differences zero there is no angle to take, so the old facing is kept.
    if (point.x == body.x && point.z == body.z) {
        return facing;
    }
    return CYr6Calc::AngleDeg2D(point.z - body.z, point.x - body.x);
}

// The direction of `v` as a unit vector; zero for a zero or broken length.
CVector UnitOrZero(const CVector& v)
{
    const float length = CYr6Calc::Length(v);
    // A NaN length fails the first comparison and an infinite one fails isfinite, so neither they
    // nor a division by zero can reach a position through the returned direction.
    return length > 0.0f && std::isfinite(length) ? v * (1.0f / length) : CVector();
}

// The instructions of a thread's step one safe-cell pick costs: it rebuilds
// or recalls the move grid and looks at every cell, so a script repeating a
// pick that goes on at once ends its step well within a frame.
constexpr uint32_t kSafePickSteps = 16;

} // namespace

// The jump of cas_jump_to and its kin: started toward `end` when the phase
// bit is clear, then stepped, also in the run that starts it.
static int RunJump(CBattle& battle, BtChrWork* actor, BtScriptThread* thread, uint32_t start,
                   const CVector* end, int16_t height, int16_t gravity)
{
    // `end` is read only here. On later runs callers may pass a vector without its base added, or
    // one never filled in, and the jump already under way is not affected.
    if (!HasPhase(thread, kThreadPhase1)) {
        battle.StartJump(actor, *end, Thousandths(height), Thousandths(gravity));
        SetPhase(thread, kThreadPhase1);
    }
    const SubStepFrame frame(battle);
    // StepJump returns nonzero while the jump goes on, the reverse of the step functions used by
    // RunMotion and of StepTurn, which return 0 until they are done.
    if (battle.StepJump(actor, Thousandths(gravity)) != 0) {
        return Rewind(thread, start);
    }
    ClearPhase(thread, kThreadPhase1);
    return 0;
}

// The second kind of motion: `begin` starts it on the first run (false when
// there is nothing to do), `step` steps it on later runs (1 done).
template <typename Begin, typename Step>
static int RunMotion(CBattle& battle, BtScriptThread* thread, uint32_t start, Begin begin,
                     Step step)
{
    // Unlike RunJump, the starting run does not step: it sets the bit and yields, and the first
    // step comes with the next run.
    if (!HasPhase(thread, kThreadPhase2)) {
        // A false result leaves the bit clear and the offset past the operands, so the instruction
        // counts as finished at once.
        if (!begin()) {
            return 0;
        }
        SetPhase(thread, kThreadPhase2);
        return Rewind(thread, start);
    }
    const SubStepFrame frame(battle);
    if (step() == 0) {
        return Rewind(thread, start);
    }
    // The bit belongs to the thread, not to the instruction. Left set, it would make the next
    // RunMotion instruction skip its own start.
    ClearPhase(thread, kThreadPhase2);
    return 0;
}

// Works out a goal yaw once, from a given point, yaw 0 or a script point, adds the turn operand in
// degrees, and then lets StepTurn bring the actor there.
int CBattle::cas_turn(BtChrWork* self, BtScriptThread* thread)
{
    // The offset already stands one byte past the start of the instruction, so one is taken off to
    // get the place Rewind must return to.
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t mode = ReadU8(thread);
    CVector point;
    // Only this mode carries a point in the script, which makes the instruction twelve bytes
    // longer. The point must be read even when only decoding, or the offset would not land on the
    // next instruction.
    if (mode == kPointGiven) {
        point.x = Thousandths(ReadS32(thread));
        point.y = Thousandths(ReadS32(thread));
        point.z = Thousandths(ReadS32(thread));
    }
    const int16_t turn = static_cast<int16_t>(ReadU16(thread));
    const uint16_t speed = ReadU16(thread);
    const uint8_t smooth = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_turn");
    if (n < 0) {
        // The actor may stop being selectable in the middle of a turn. The bit is dropped so that
        // a later instruction does not take itself for already started.
        ClearPhase(thread, kThreadPhase1);
        return 1;
    }
    BtChrWork* actor = &m_aChrWork[n];
    // The goal is fixed on the first run; a point that moves afterwards does not change a turn
    // under way.
    if (!HasPhase(thread, kThreadPhase1)) {
        const CVector& pos = PosOf(actor);
        float goal = actor->m_pBody->m_fYaw;
        if (mode == kPointGiven) {
            goal = HeadingToward(pos, point, goal);
        } else if (mode == kFaceNorth) {
            goal = 0.0f;
        } else {
            AddScriptPoint(self, actor, mode, &point);
            goal = HeadingToward(pos, point, goal);
        }
        goal += static_cast<float>(turn);
        // The goal is compared before it is wrapped, so a facing of 90 with a turn of 360 gives
        // 450, differs from 90, and still starts a turn.
        if (actor->m_pBody->m_fYaw == goal) {
            return 0;
        }
        // The turn takes its goal as a whole 16-bit angle. A facing plus a
        // turn of up to 32767 degrees can lie past that range, so the whole
        // angle is first wrapped into one round, as every facing is.
        const float whole = CYr6Calc::WrapDeg(std::trunc(goal));
        // The fraction is dropped before wrapping: a facing of 10.7 with a turn of 390 gives
        // 400.7, then 400, then 40.
        StartTurn(actor, static_cast<float>(static_cast<int16_t>(whole)), speed);
        SetPhase(thread, kThreadPhase1);
    }
    const SubStepFrame frame(*this);
    if (StepTurn(actor, smooth != 0) == 0) {
        return Rewind(thread, start);
    }
    ClearPhase(thread, kThreadPhase1);
    // The offset is not put back here, so the 1 yields once and the thread resumes at the
    // following instruction. The jumps return 0 at their end instead.
    return 1;
}

int CBattle::cas_jump_to(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t base = ReadU8(thread);
    CVector end;
    end.x = Thousandths(ReadS32(thread));
    end.y = Thousandths(ReadS32(thread));
    end.z = Thousandths(ReadS32(thread));
    const int16_t height = static_cast<int16_t>(ReadU16(thread));
    const int16_t gravity = static_cast<int16_t>(ReadU16(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_jump_to");
    if (n < 0) {
        ClearPhase(thread, kThreadPhase1);
        return 0;
    }
    // The base is added only on the starting run; later runs decode the bare operands again, and
    // RunJump ignores them.
    if (!HasPhase(thread, kThreadPhase1)) {
        AddScriptPoint(self, &m_aChrWork[n], base, &end);
    }
    return RunJump(*this, &m_aChrWork[n], thread, start, &end, height, gravity);
}

// Jumps to the approach point that GetApproachPoint gives for the current target. The point is
// taken once at the start, so the jump does not follow a target that moves.
int CBattle::cas_approach(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const int16_t height = static_cast<int16_t>(ReadU16(thread));
    const int16_t gravity = static_cast<int16_t>(ReadU16(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_approach")) {
        return 0;
    }
    CVector end;
    if (!HasPhase(thread, kThreadPhase1)) {
        // The current target, without the check: with none there is nothing
        // to approach.
        const uint8_t index = self->m_nTargetIndex;
        // The order matters: the index is checked against the count and the array size before it
        // reads m_awTarget, and the entry is checked against kActors before it indexes m_aChrWork.
        if (index >= self->m_nTargetCount || index >= 16 || self->m_awTarget[index] >= kActors) {
            return 0;
        }
        const BtChrWork* target = &m_aChrWork[self->m_awTarget[index]];
        GetApproachPoint(&end, self, target, target->m_fRadius);
        if (self->m_wAlgo == kCounterAlgo) {
            const CVector& a = PosOf(self);
            const CVector& b = PosOf(target);
            // Reach is the action range plus the target's radius, compared in squares on the
            // ground plane. With a range of 2 and a radius of 0.5, reach is 2.5; a target 2 away
            // gives 4 against 6.25, so the actor stays.
            const float reach = GetActionRange(self, false) + target->m_fRadius;
            if (GroundDistanceSq(a.x, a.z, b.x, b.z) <= reach * reach) {
                return 0;
            }
        }
        if (end == PosOf(self)) {
            return 0;
        }
    }
    return RunJump(*this, self, thread, start, &end, height, gravity);
}

// Returns the actor to m_vHome, the place that cas_jump_to_safe records before it leaves.
int CBattle::cas_jump_home(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const int16_t height = static_cast<int16_t>(ReadU16(thread));
    const int16_t gravity = static_cast<int16_t>(ReadU16(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_jump_home")) {
        return 0;
    }
    const CVector home = self->m_pBody->m_vHome;
    if (!HasPhase(thread, kThreadPhase1)) {
        // Zero gravity means no arc at all: the actor is put on its home place at once, the height
        // is ignored and no phase bit is set.
        if (gravity == 0) {
            PosOf(self) = home;
            return 0;
        }
        if (home == PosOf(self)) {
            return 0;
        }
    }
    return RunJump(*this, self, thread, start, &home, height, gravity);
}

// Moves an actor in a straight line over a set duration. The ends, the timer and the duration are
// kept on the thread, and the position is computed from them afresh on each run, so rounding does
// not add up.
int CBattle::cas_move_timed(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t base = ReadU8(thread);
    CVector end;
    end.x = Thousandths(ReadS32(thread));
    end.y = Thousandths(ReadS32(thread));
    end.z = Thousandths(ReadS32(thread));
    const uint32_t ms = ReadU32(thread);
    const uint8_t look = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_move_timed");
    if (n < 0) {
        ClearPhase(thread, kThreadPhase1);
        return 0;
    }
    BtChrWork* actor = &m_aChrWork[n];
    if (!HasPhase(thread, kThreadPhase1)) {
        // From here on `end` is an absolute place. It is stored below because later runs decode
        // only the raw operands.
        AddScriptPoint(self, actor, base, &end);
        thread->m_dwDuration = ms;
        thread->m_fTimer = 0.0f;
        thread->m_vWorkA = PosOf(actor);
        thread->m_vWorkB = end;
        actor->m_vDestination = end;
        SetPhase(thread, kThreadPhase1);
        return Rewind(thread, start);
    }
    // The starting run has returned already, so time first counts on the second run.
    thread->m_fTimer += m_fSubStepTime;
    // A zero duration counts as finished, which also avoids dividing by zero. Otherwise the share
    // is capped at 1: a timer of 250 with a duration of 1000 gives 0.25, and 1100 gives 1.
    const float done =
        thread->m_dwDuration == 0
            ? 1.0f
            : std::min(thread->m_fTimer / static_cast<float>(thread->m_dwDuration), 1.0f);
    float t = done;
    // Bit 0 of `look` keeps the actor facing along the whole path from start to end, set again on
    // each step.
    if ((look & 0x1) != 0) {
        CVector a = thread->m_vWorkA;
        CVector b = thread->m_vWorkB;
        SetFacing(actor, CYr6Calc::AngleDegTo(SwapYZ(a), SwapYZ(b)));
    }
    // Bit 1 eases the movement along a cosine curve. The end test below uses `done`, not the eased
    // value, so easing cannot change how long the move takes.
    if ((look & 0x2) != 0) {
        t = CYr6Calc::CosLerp(0.0f, 1.0f, t);
    }
    CYr6Calc::LerpVec(PosOf(actor), thread->m_vWorkA, thread->m_vWorkB, t);
    if (!(done >= 1.0f)) {
        return Rewind(thread, start);
    }
    ClearPhase(thread, kThreadPhase1);
    return 0;
}

int CBattle::cas_move_to_target(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const int32_t speed = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_move_to_target")) {
        return 0;
    }
    return RunMotion(
        *this, thread, start,
        [&] {
            // Zero or less walks at the actor's own speed.
            StartApproach(self, speed > 0 ? Thousandths(speed) : -1.0f);
            // The destination is compared after StartApproach has run; if it equals the actor's
            // position, there is nothing to walk and the script goes on.
            return !(self->m_vDestination == PosOf(self));
        },
        [&] { return StepApproach(self); });
}

int CBattle::cas_jump_to_safe(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const int16_t height = static_cast<int16_t>(ReadU16(thread));
    const int16_t gravity = static_cast<int16_t>(ReadU16(thread));
    const uint8_t mode = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_jump_to_safe")) {
        return 0;
    }
    if (!HasPhase(thread, kThreadPhase1)) {
        // The present place must be saved before the jump moves the actor, or cas_jump_home would
        // have no way back to it.
        self->m_pBody->m_vHome = PosOf(self);
        // The cost is charged only on the run that picks a cell, not on the runs that step the
        // jump.
        SpendSteps(kSafePickSteps);
        MoveToSafeCell(self, mode != 0);
        if (self->m_vDestination == PosOf(self)) {
            return 0;
        }
    }
    // The destination is kept on the actor, so it is still at hand on later runs, though RunJump
    // uses it only to start.
    const CVector end = self->m_vDestination;
    return RunJump(*this, self, thread, start, &end, height, gravity);
}

// Moves an actor in a straight line toward a point and on past it by `length`. Mode 2 aims at the
// current target's approach point, and other modes at a script point.
int CBattle::cas_dash(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t mode = ReadU8(thread);
    const uint8_t chr = ReadU8(thread);
    const uint8_t base = ReadU8(thread);
    const int32_t length = ReadS32(thread);
    const int32_t speed = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_dash")) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_dash");
    if (n < 0) {
        ClearPhase(thread, kThreadPhase2);
        return 0;
    }
    BtChrWork* actor = &m_aChrWork[n];
    return RunMotion(
        *this, thread, start,
        [&] {
            int32_t target = -1;
            // Only these two position bytes look up the current target. With any other, `target`
            // stays -1 and mode 2 is refused below.
            if (base == 254 || base == 248) {
                target = DBG_CHECK_TARGETCOUNTER(self);
            }
            CVector point;
            if (mode == 2) {
                if (target < 0 || !__BT_CHR_NO_OK_AL(target)) {
                    m_ScriptFaults.Print(
                        "cas_dash: mode 2 needs the current target (position byte 254 or "
                        "248), not %u; the actor stays\n",
                        base);
                    return false;
                }
                GetApproachPoint(&point, self, &m_aChrWork[target], m_aChrWork[target].m_fRadius);
            } else {
                AddScriptPoint(self, self, base, &point);
            }
            const CVector dir = UnitOrZero(point - PosOf(actor));
            // The end lies `length` beyond the point: from x 0 toward x 3 with an operand of 2000,
            // the dash ends at x 5. A negative length stops short of the point. If the actor
            // already stands on the point, the direction is zero and length adds nothing.
            point += dir * Thousandths(length);
            // The direction is left on the body, where cas_knockback reads it.
            actor->m_pBody->m_vDir = dir;
            StartStraightMove(actor, point, Thousandths(speed));
            if (mode == 0) {
                FaceToward(actor, point.x, point.z);
            }
            return true;
        },
        [&] { return StepStraightMove(actor); });
}

// Pushes an actor along the direction stored on its body, so the result depends on whatever last
// set m_vDir, such as a dash.
int CBattle::cas_knockback(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t mode = ReadU8(thread);
    const uint8_t chr = ReadU8(thread);
    const int32_t length = ReadS32(thread);
    const int32_t speed = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_knockback");
    if (n < 0) {
        ClearPhase(thread, kThreadPhase2);
        return 0;
    }
    BtChrWork* actor = &m_aChrWork[n];
    return RunMotion(
        *this, thread, start,
        [&] {
            // The stored direction is scaled to length 1 so that `length` alone sets the distance;
            // a zero direction leaves the end at the present position.
            CVector dir = UnitOrZero(actor->m_pBody->m_vDir);
            StartStraightMove(actor, PosOf(actor) + dir * Thousandths(length), Thousandths(speed));
            if (mode == 0) {
                SetFacing(actor, CYr6Calc::AngleDegOf(SwapYZ(dir)));
            }
            return true;
        },
        [&] { return StepStraightMove(actor); });
}

// Picks a cell as cas_jump_to_safe does, but for a selected actor, along a route, and without
// touching m_vHome.
int CBattle::cas_walk_to_safe(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t mode = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_walk_to_safe");
    if (n < 0) {
        ClearPhase(thread, kThreadPhase2);
        return 0;
    }
    BtChrWork* actor = &m_aChrWork[n];
    return RunMotion(
        *this, thread, start,
        [&] {
            SpendSteps(kSafePickSteps);
            MoveToSafeCell(actor, mode != 0);
            // MoveToSafeCell leaves its pick in m_vDestination; a pick equal to the present
            // position means there is no need to walk.
            if (actor->m_vDestination == PosOf(actor)) {
                return false;
            }
            StartRouteMove(actor, actor->m_vDestination);
            return true;
        },
        [&] { return StepRouteMove(actor); });
}

// Walks back to the actor's grid cell, not to the m_vHome place used by cas_jump_home.
int CBattle::cas_walk_home(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    ReadU32(thread); // the speed has no effect
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_walk_home")) {
        return 0;
    }
    return RunMotion(
        *this, thread, start,
        [&] {
            // Cell numbers serve directly as ground coordinates at height 0: cell 3, 7 becomes x
            // 3, z 7. The comparison below includes the height, so an actor above its cell still
            // starts a walk.
            const CVector cell(static_cast<float>(self->m_anCell[0]), 0.0f,
                               static_cast<float>(self->m_anCell[1]));
            if (cell == PosOf(self)) {
                return false;
            }
            StartRouteMove(self, cell);
            return true;
        },
        [&] { return StepRouteMove(self); });
}
