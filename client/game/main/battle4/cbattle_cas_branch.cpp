/*
 * Runs the branching side of the battle's action scripts: conditional jumps, the loop over an
 * actor's targets and the thread's counter byte. An instruction reads its operands first, which
 * moves the thread past them, and then acts unless a read has stopped the thread. In a real run
 * the branches test live battle state; in a decode-only walk the actors are left alone and
 * branches are picked by simple rules instead. The target loop needs cas_target_first before
 * cas_target_loop and cas_target_next, as they share the actor's target counter, or m_nWalkLoop
 * during a walk.
 */
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/cyr6calc.h"

namespace {

constexpr int kTargets = 16;
// cas_if kind 5 compares the thread's counter byte, the one kind a
// decode-only walk evaluates.
constexpr uint8_t kKindCounter = 5;

// The actor's current target: the entry at the target counter, none when
// the counter has reached the count or the entry names no actor.
BtChrWork* CurrentTarget(CBattle& battle, const BtChrWork& actor)
{
    if (actor.m_nTargetIndex >= actor.m_nTargetCount || actor.m_nTargetIndex >= kTargets) {
        return nullptr;
    }
    const uint16_t n = actor.m_awTarget[actor.m_nTargetIndex];
    return n < CBattle::kActors ? &battle.m_aChrWork[n] : nullptr;
}

} // namespace

// Answers whether the condition holds. cas_if jumps when it does not, so an unknown kind, or a
// kind whose target, body or game object is absent, takes the jump whatever the compare code says.
// Values go to TestCompare as unsigned numbers: -1 arrives as 4294967295.
bool CBattle::TestScriptCondition(BtChrWork* self, BtScriptThread* thread, uint8_t kind,
                                  uint8_t code, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    auto compare = [&](uint32_t a) { return TestCompare(code, a, v); };
    if (kind == 2) {
        return compare(thread->m_byFlags);
    }
    if (kind == kKindCounter) {
        return compare(thread->m_byCounter);
    }
    // The value is a flag number here, not something to compare with, and the code byte plays no
    // part.
    if (kind == 9) {
        return m_pGlobal != nullptr &&
               m_pGlobal->m_SaveData.TestFlag(static_cast<uint16_t>(value)) == 1;
    }
    if (kind == 17) {
        return compare(static_cast<uint32_t>(m_nTestValue));
    }
    if (kind == 20) {
        return compare(static_cast<uint32_t>(CYr6Calc::RandN(100)));
    }
    if (kind == 25) {
        return compare(static_cast<uint32_t>(m_nBattleSetId));
    }
    if (kind == 28) {
        return m_bFollowUp != 0;
    }
    if (kind == 35) {
        return m_pGlobal != nullptr && compare(m_pGlobal->m_SaveData.m_Mode2);
    }
    if (kind == 37) {
        return compare(static_cast<uint32_t>(static_cast<int32_t>(m_nReplyVoices)));
    }
    if (kind == 24) {
        // The chapter: the game's counter whose best the system record keeps.
        return m_pGlobal != nullptr &&
               compare(static_cast<uint32_t>(m_pGlobal->m_SaveData.m_Chapter));
    }
    if (kind == 36) {
        const BtChrWork* leader = GetChainMember(0);
        return leader != nullptr && compare(leader->m_byGender);
    }
    // The kinds above work without an actor. Those below read self, so none of them holds without
    // one.
    if (!HasSelf(self, "cas_if")) {
        return false;
    }
    BtChrWork* target = CurrentTarget(*this, *self);
    const BtChrObj* body = self->m_pBody;
    switch (kind) {
    case 1:
        return compare(self->m_byStep);
    case 4:
        return target != nullptr && compare(target->m_wFlags2);
    // Values 0 and 255 ask for the first and the last target and ignore the code byte; with 3
    // targets, 255 holds at counter 2.
    case 6:
        if (value == 0) {
            return self->m_nTargetIndex == 0;
        }
        if (value == 255) {
            return self->m_nTargetIndex == self->m_nTargetCount - 1;
        }
        return compare(self->m_nTargetIndex);
    case 8:
        return compare(self->m_byCastStarted);
    case 10:
        return body != nullptr && compare(body->m_wBaseSlot);
    case 11:
        return body != nullptr && compare(body->m_wState);
    case 12:
    case 13:
    case 14:
    case 15:
        return compare(static_cast<uint32_t>(self->m_anScriptValue[kind - 12]));
    case 16: {
        // An actor that is not among the eight chain positions keeps position 0 and so tests like
        // the leader.
        uint32_t position = 0;
        for (int32_t i = 0; i < 8; ++i) {
            if (GetChainMember(i) == self) {
                position = static_cast<uint32_t>(i);
                break;
            }
        }
        // -1 stands for the last position: with 4 chain members the position is compared with 3.
        if (value == -1) {
            return TestCompare(code, position, static_cast<uint32_t>(m_wChainMembers) - 1);
        }
        return compare(position);
    }
    case 22:
        return compare(self->m_nTargetCount);
    case 23:
        // A value of 22 is replaced by the target count, so this kind cannot compare the counter
        // with the plain number 22.
        return TestCompare(code, self->m_nTargetIndex, value == 22 ? self->m_nTargetCount : v);
    case 31: {
        // 255 means self's own number, which compares self with itself. Numbers from 20 up fall
        // back to actor 0.
        uint32_t number = value == 255 ? ActorNo(self) : v;
        if (number >= 20) {
            number = 0;
        }
        return TestCompare(code, ActorNo(self), number);
    }
    case 34:
        return compare(self->m_dwChrId);
    case 38:
        return target != nullptr && compare(target->m_wChrNo);
    case 39:
        return IsDefAdfDown(self);
    case 40:
        return (self->m_nDecidedAlgo == 6 || self->m_nDecidedAlgo == 8) && self->m_byBlocking == 0;
    case 42:
        return compare(static_cast<uint32_t>(GetHitResult(self, target)));
    // The product is taken in 64 bits because HP above 42,949,672 times 100 overflows 32 bits. The
    // division drops the fraction, so 299 of 300 HP is 99 %.
    case 43: {
        // No maximum HP counts as 0 %.
        const uint32_t percent =
            self->m_Status.m_dwMaxHP == 0
                ? 0
                : static_cast<uint32_t>(static_cast<uint64_t>(self->m_Status.m_dwHP) * 100u /
                                        self->m_Status.m_dwMaxHP);
        return compare(percent);
    }
    default:
        return false;
    }
}

// Goes on to the next instruction when the condition holds and jumps to the label when it does
// not. The label counts from the thread's base, not from the start of the record.
int CBattle::cas_if(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t kind = ReadU8(thread);
    const uint8_t code = ReadU8(thread);
    const int32_t value = ReadS32(thread);
    const uint16_t label = ReadU16(thread);
    if (!thread->IsRunning()) {
        return 0;
    }
    const BtScriptPos to{thread->m_Base.m_nRecord, thread->m_Base.m_dwOffset + label};
    if (m_bDecodeOnly == 0) {
        if (!TestScriptCondition(self, thread, kind, code, value)) {
            JumpTo(thread, label);
        }
        return 0;
    }
    bool jump = false;
    // A walk follows a backward branch unless the branch before it had the same goal. A loop's
    // closing branch is thus taken once and passed the next time, if no other cas_if came between.
    if (to.m_nRecord == thread->m_Ip.m_nRecord && to.m_dwOffset < thread->m_Ip.m_dwOffset) {
        jump = !(m_bHasLastBranch != 0 && to == m_LastBranch);
    }
    if (kind == kKindCounter) {
        jump = !TestCompare(code, thread->m_byCounter, static_cast<uint32_t>(value));
    }
    m_LastBranch = to;
    m_bHasLastBranch = 1;
    if (jump) {
        JumpTo(thread, label);
    }
    return 0;
}

// Leaves the loop once the counter has reached the count. A walk has no targets to count, so it
// leaves after cas_target_next has been passed twice since the last reset.
int CBattle::cas_target_loop(BtChrWork* self, BtScriptThread* thread)
{
    const uint16_t label = ReadU16(thread);
    if (!thread->IsRunning()) {
        return 0;
    }
    if (m_bDecodeOnly != 0) {
        if (m_nWalkLoop >= 2) {
            m_nWalkLoop = 0;
            JumpTo(thread, label);
        }
        return 0;
    }
    if (HasSelf(self, "cas_target_loop") && self->m_nTargetCount <= self->m_nTargetIndex) {
        JumpTo(thread, label);
    }
    return 0;
}

int CBattle::cas_target_first(BtChrWork* self, BtScriptThread*)
{
    m_nWalkLoop = 0;
    if (m_bDecodeOnly == 0 && HasSelf(self, "cas_target_first")) {
        self->m_nTargetIndex = 0;
    }
    return 0;
}

int CBattle::cas_target_next(BtChrWork* self, BtScriptThread*)
{
    ++m_nWalkLoop;
    if (m_bDecodeOnly == 0 && HasSelf(self, "cas_target_next")) {
        ++self->m_nTargetIndex;
    }
    return 0;
}

// Sets the counter in a decode-only walk too, since cas_if evaluates the counter kind there.
int CBattle::cas_reg_set(BtChrWork*, BtScriptThread* thread)
{
    thread->m_byCounter = ReadU8(thread);
    return 0;
}

int CBattle::cas_reg_sub(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t amount = ReadU8(thread);
    // Stops at 0 instead of wrapping: 5 less 3 gives 2, while 3 less 5 gives 0 and not 254.
    thread->m_byCounter =
        amount < thread->m_byCounter ? static_cast<uint8_t>(thread->m_byCounter - amount) : 0;
    return 0;
}

int CBattle::cas_signal(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t value = ReadU8(thread);
    if (m_bDecodeOnly == 0 && thread->IsRunning()) {
        PushByteIdStack(&thread->m_ByteIds, value);
    }
    return 0;
}
