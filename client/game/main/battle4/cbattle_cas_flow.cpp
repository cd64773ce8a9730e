/*
 * Runs the flow instructions of battle action scripts: ending a thread, jumping, timed waits, and
 * starting, stopping or waiting for other threads and script records. Operands are read before any
 * early return, so a decode-only walk still moves past the whole instruction without acting. A
 * handler returns 0 to let the thread carry on and 1 to give up the rest of the sub-step. Waiting
 * is polling: the handler puts the instruction pointer back on its own opcode and returns 1, so
 * the condition is tested again in the next sub-step.
 */
#include "game/main/battle/cbattle.h"

namespace {

constexpr uint8_t kAllTargets = 252;
constexpr int kTargets = 16;
// Decode-only walks end at the fourth meeting of one jump target.
constexpr uint32_t kWalkJumpLimit = 4;

// Puts the thread back on the instruction that began at `start`: it runs
// again in the next sub-step.
int Rewind(BtScriptThread* thread, uint32_t start)
{
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

} // namespace

int CBattle::cas_end(BtChrWork*, BtScriptThread* thread)
{
    thread->m_byFlags &= static_cast<uint8_t>(~kThreadRunning);
    return 1;
}

// Jumps to a 16-bit offset counted from the thread's base, not from the jump itself. In play the
// jump is simply taken; in a decode-only walk nothing changes state that could end a script loop,
// so repeated jumps to one target are counted and the walk is cut off.
int CBattle::cas_jump(BtChrWork*, BtScriptThread* thread)
{
    const uint16_t target = ReadU16(thread);
    if (!thread->IsRunning()) {
        return 0;
    }
    if (m_bDecodeOnly != 0) {
        const BtScriptPos to{thread->m_Base.m_nRecord, thread->m_Base.m_dwOffset + target};
        // Only meetings in a row count, as a different target restarts at 1. For one loop the
        // count goes 1, 2, 3, and the fourth meeting ends the walk instead of jumping.
        m_nJumpCount = to == m_JumpTarget ? m_nJumpCount + 1 : 1;
        if (m_nJumpCount >= kWalkJumpLimit) {
            m_nJumpCount = 0;
            SendToEnd(thread);
            return 0;
        }
        m_JumpTarget = to;
    }
    JumpTo(thread, target);
    return 0;
}

// Loads the timer that cas_wait counts down. The thread has a single timer, so a second set
// replaces what was left of the first.
int CBattle::cas_wait_set(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t ms = ReadU32(thread);
    if (m_bDecodeOnly == 0) {
        thread->m_fTimer = static_cast<float>(ms);
    }
    return 0;
}

// Takes one sub-step off the timer at each visit. With 100 set and sub-steps of 40 it leaves 60,
// then 20, then clamps to 0 and passes. Even then it returns 1, so the next instruction waits for
// the following sub-step.
int CBattle::cas_wait(BtChrWork*, BtScriptThread* thread)
{
    if (m_bDecodeOnly != 0 || m_bInstantRun != 0) {
        return 0;
    }
    thread->m_fTimer -= m_fSubStepTime;
    if (thread->m_fTimer <= 0.0f) {
        thread->m_fTimer = 0.0f;
        return 1;
    }
    // The instruction has no operands, so its one-byte opcode lies just before the current offset.
    return Rewind(thread, thread->m_Ip.m_dwOffset - 1);
}

int CBattle::cas_wait_state(BtChrWork* self, BtScriptThread* thread)
{
    // Taken before the operand is read, because afterwards the pointer no longer sits one byte
    // past the opcode.
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t step = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_wait_state")) {
        return 0;
    }
    return self->m_byChainState == step ? 0 : Rewind(thread, start);
}

// Starts thread n of the chosen actor at a label and runs it at once, inside this instruction, so
// its first steps come before the starter's next one. A thread that was already running is
// restarted from the label.
int CBattle::cas_thread_start(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t n = ReadU8(thread);
    const uint16_t label = ReadU16(thread);
    ReadU8(thread); // no effect
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectRecordActor(self, thread, chr, "cas_thread_start");
    if (actor < 0) {
        return 0;
    }
    if (n >= kScriptThreads) {
        m_ScriptFaults.Print("cas_thread_start: no thread %u; nothing started\n", n);
        return 0;
    }
    BtScriptThread& t = m_aScript[actor].m_aThread[n];
    // The new thread shares the starter's base, so its own jumps count from the same place as the
    // label.
    t.m_Base = thread->m_Base;
    t.m_Ip = {thread->m_Base.m_nRecord, thread->m_Base.m_dwOffset + label};
    t.m_byFlags = kThreadRunning | kThreadExecuted;
    // Calls and byte ids left from an earlier run must go, or the new run would begin with stale
    // stack entries.
    t.m_Calls.Clear();
    ClearByteIdStack(&t.m_ByteIds);
    RunScriptThread(&m_aChrWork[actor], &t);
    return 0;
}

// Holds the thread while thread n of the chosen actor runs. With selector 252 one running target
// is enough to hold it, and the targets are tested afresh in each sub-step.
int CBattle::cas_thread_wait(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t n = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    if (n >= kScriptThreads) {
        m_ScriptFaults.Print("cas_thread_wait: no thread %u; nothing to wait for\n", n);
        return 0;
    }
    if (chr == kAllTargets) {
        if (!HasSelf(self, "cas_thread_wait")) {
            return 0;
        }
        // Caps the stored count so that the loop reads no more than 16 target entries.
        const int count = self->m_nTargetCount < kTargets ? self->m_nTargetCount : kTargets;
        for (int i = count - 1; i >= 0; --i) {
            const uint16_t target = self->m_awTarget[i];
            if (__BT_CHR_NO_OK_AL(target) && m_aScript[target].m_aThread[n].IsRunning()) {
                return Rewind(thread, start);
            }
        }
        return 0;
    }
    // These selectors are turned away here when there is no self, before GetScriptActor would be
    // handed a null one.
    if (self == nullptr && chr >= 226 && chr != 253) {
        HasSelf(self, "cas_thread_wait");
        return 0;
    }
    const uint8_t actor = GetScriptActor(self, thread, chr);
    // Actors 18-22 are never waited for.
    if (actor >= 18 || m_aChrWork[actor].IsEmptySlot() ||
        !m_aScript[actor].m_aThread[n].IsRunning()) {
        return 0;
    }
    return Rewind(thread, start);
}

int CBattle::cas_thread_stop(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t n = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    if (chr == kAllTargets) {
        if (!HasSelf(self, "cas_thread_stop")) {
            return 0;
        }
        const int count = self->m_nTargetCount < kTargets ? self->m_nTargetCount : kTargets;
        for (int i = 0; i < count; ++i) {
            // A target must also have an actor record; others are passed over and the loop goes
            // on.
            if (__BT_CHR_NO_OK_AL(self->m_awTarget[i]) && self->m_awTarget[i] < kActorRecords) {
                StopChrScript(&m_aChrWork[self->m_awTarget[i]], n);
            }
        }
        return 0;
    }
    const int32_t actor = SelectRecordActor(self, thread, chr, "cas_thread_stop");
    if (actor >= 0) {
        StopChrScript(&m_aChrWork[actor], n);
    }
    return 0;
}

// Starts a script function on the chosen actor through StartScriptFunc, and logs the actor and
// function under that actor.
int CBattle::control_set(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint16_t function = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectRecordActor(self, thread, chr, "control_set");
    if (actor < 0) {
        return 0;
    }
    StartScriptFunc(&m_aChrWork[actor], actor, function, 0, 0);
    m_ScriptFaults.PrintFor(actor, "control_set %d %d\n", actor, function);
    return 0;
}

// Waits on a script record by its plain index, not by an actor selector, and looks at thread 0
// only. A thread 0 that names its own record holds itself until something else stops it.
int CBattle::cas_record_wait(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t record = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    if (record >= kScriptRecords) {
        m_ScriptFaults.Print("cas_record_wait: no script record %u; nothing to wait for\n", record);
        return 0;
    }
    return m_aScript[record].m_aThread[0].IsRunning() ? Rewind(thread, start) : 0;
}
