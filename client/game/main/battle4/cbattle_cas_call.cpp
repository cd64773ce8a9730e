/*
 * Moves script threads between pieces of script: subroutines within one script, functions of the
 * shared records, and blocks started on another thread. Return addresses and jump goals count from
 * the thread's base, so base and position have to be set together whenever a thread is sent
 * elsewhere. A called function runs on a thread of its own record, and the caller uses the wait
 * instructions to hold until that record is idle. In a decode-only walk no second thread is
 * started; the walking thread itself goes into the called function.
 */
#include "game/main/battle/cbattle.h"
#include "system/le_bytes.h"

namespace {

// The chosen action that stands for "the actor's own" in cas_call.
constexpr uint16_t kChosenAction = 0xFFFF;
// Action ids from here on are performed by functions of "as90001".
constexpr uint16_t kSystemActionBase = 400;
// Action ids from here on name the actor's own craft records.
constexpr uint16_t kOwnCraftBase = 1000;
// Names of cas_file_ref count up to this many characters.
constexpr uint32_t kFileRefChars = 31;

} // namespace

int CBattle::cas_nop(BtChrWork*, BtScriptThread*)
{
    return 0;
}

int CBattle::cas_gosub(BtChrWork*, BtScriptThread* thread)
{
    const uint16_t label = ReadU16(thread);
    if (!thread->IsRunning()) {
        return 0;
    }
    // The thread already stands behind the label operand, so this is the instruction to return to.
    // With the base at 0x100 and the thread at 0x123 it is 0x23.
    const int32_t back = static_cast<int32_t>(thread->m_Ip.m_dwOffset - thread->m_Base.m_dwOffset);
    if (thread->m_Calls.m_btCount >= ScriptStack::kEntries) {
        m_ScriptFaults.Print("cas_gosub: the call stack is full; the return to 0x%x is dropped\n",
                             back);
    }
    thread->m_Calls.Push(back);
    JumpTo(thread, label);
    return 0;
}

// Ends the thread when there is nowhere to return to. A block started by cas_inline_thread begins
// with an empty call stack, so a return at its top level takes the first branch and is reported.
int CBattle::cas_return(BtChrWork*, BtScriptThread* thread)
{
    if (thread->m_Calls.m_btCount == 0 && (thread->m_byFlags & kThreadExecuted) != 0) {
        SendToEnd(thread);
        m_ScriptFaults.Print("### execute -> return を検出！　end で抜けときます。\n");
        return 0;
    }
    const int32_t back = thread->m_Calls.Pop();
    if (back < 0) {
        SendToEnd(thread);
        return 0;
    }
    JumpTo(thread, static_cast<uint32_t>(back));
    return 0;
}

// Starts the function on thread 0 of the record, replacing whatever that thread was doing. Its
// base is the start of the record, so its labels count from there.
void CBattle::CallSystemFunc(BtChrWork* self, BtScriptThread* thread, int32_t record,
                             uint32_t function)
{
    uint16_t start = 0;
    if (!m_aScript[record].FunctionStart(function, &start)) {
        m_ScriptFaults.PrintFor(
            record, "battle script call: record %d has no function %u within its %u bytes\n",
            record, function, m_aScript[record].Length());
        return;
    }
    // A walk reuses the caller's thread and clears its call stack, so it does not come back to the
    // calling script.
    BtScriptThread& t = m_bDecodeOnly != 0 ? *thread : m_aScript[record].m_aThread[0];
    t.m_Base = {static_cast<uint32_t>(record), 0};
    t.m_Ip = {static_cast<uint32_t>(record), start};
    t.m_Calls.Clear();
    ClearByteIdStack(&t.m_ByteIds);
    if (m_bDecodeOnly != 0) {
        return;
    }
    t.m_byFlags = kThreadRunning;
    RunChrScripts(self, record);
}

// The operand is a function number, or 0xFFFF for the actor's chosen action. An action below 1000
// is itself the function number; from 1000 up the first two bytes of its craft record give it, low
// byte first, so 2C 01 calls function 300.
int CBattle::cas_call(BtChrWork* self, BtScriptThread* thread)
{
    uint16_t function = ReadU16(thread);
    if (!thread->IsRunning()) {
        return 0;
    }
    if (function == kChosenAction) {
        if (!HasSelf(self, "cas_call")) {
            return 0;
        }
        function = self->m_wAction;
        if (function >= kOwnCraftBase) {
            const uint8_t* record = GetMagicData(self, function);
            if (record == nullptr) {
                m_ScriptFaults.Print("cas_call: no record of action %u; nothing called\n",
                                     function);
                return 0;
            }
            function = ReadLE16(record);
        }
    }
    CallSystemFunc(self, thread, kRecordCommon, function);
    return 0;
}

int CBattle::cas_wait_system(BtChrWork*, BtScriptThread* thread)
{
    if (m_bDecodeOnly != 0 || IsScriptIdle(kRecordCommon, -1)) {
        return 0;
    }
    // The instruction is a single byte, so one step back makes the thread meet it again on its
    // next run. A walk passes straight through instead, as it has started nothing to wait for.
    thread->m_Ip.m_dwOffset -= 1;
    return 1;
}

int CBattle::cas_nop2(BtChrWork*, BtScriptThread* thread)
{
    ReadU8(thread);
    ReadU16(thread);
    return 0;
}

// Action 405 runs function 5 of the record; actions below 400 do nothing here.
int CBattle::cas_call_system(BtChrWork* self, BtScriptThread* thread)
{
    if (!HasSelf(self, "cas_call_system") || self->m_wAction < kSystemActionBase) {
        return 0;
    }
    CallSystemFunc(self, thread, kRecordSystem2, self->m_wAction - kSystemActionBase);
    return 0;
}

int CBattle::cas_wait_system2(BtChrWork*, BtScriptThread* thread)
{
    if (m_bDecodeOnly != 0 || IsScriptIdle(kRecordSystem2, -1)) {
        return 0;
    }
    thread->m_Ip.m_dwOffset -= 1;
    return 1;
}

int CBattle::cas_file_ref(BtChrWork*, BtScriptThread* thread)
{
    ReadU8(thread);
    // Only the first 31 characters count; the thread steps over them and one
    // zero byte.
    uint32_t chars = 0;
    while (chars < kFileRefChars && thread->IsRunning() && ReadU8(thread) != 0) {
        ++chars;
    }
    // A shorter name has its zero byte read by the loop itself. At 31 characters the loop stops
    // before that byte, so it is read here.
    if (chars == kFileRefChars) {
        ReadU8(thread);
    }
    return 0;
}

// Starts the block that follows on thread n of the chosen actor, then sends the caller past it,
// also when no actor or thread was found.
int CBattle::cas_inline_thread(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t n = ReadU8(thread);
    const uint8_t size = ReadU8(thread);
    if (!thread->IsRunning()) {
        return 0;
    }
    const BtScriptPos block = thread->m_Ip;
    // The block takes size + 1 bytes. With the base at 0x10, the block at 0x50 and a size of 0x0F
    // this gives 0x50, which is position 0x60 in the record.
    const uint32_t after = block.m_dwOffset - thread->m_Base.m_dwOffset + size + 1u;
    if (block.m_dwOffset + size + 1u > m_aScript[block.m_nRecord].Length()) {
        EndThreadBadData(thread, "inline block past the end of the script");
        return 0;
    }
    const BtScriptPos base = thread->m_Base;
    if (m_bDecodeOnly == 0) {
        const int32_t actor = SelectActor(self, thread, chr, "cas_inline_thread");
        if (actor >= 0 && n >= kScriptThreads) {
            m_ScriptFaults.Print("cas_inline_thread: no thread %u; the block is stepped over\n", n);
        } else if (actor >= 0) {
            // Only the thread belongs to the actor; base and position still point into the
            // caller's script, so labels inside the block resolve as they do for the caller.
            BtScriptThread& t = m_aScript[actor].m_aThread[n];
            t.m_Base = base;
            t.m_Ip = block;
            t.m_byFlags = kThreadRunning | kThreadExecuted;
            t.m_Calls.Clear();
            ClearByteIdStack(&t.m_ByteIds);
            RunScriptThread(&m_aChrWork[actor], &t);
        }
    }
    // The thread just run can be the caller's own, so its base is put back before the jump that
    // counts from it.
    thread->m_Base = base;
    JumpTo(thread, after);
    return 0;
}

int CBattle::cas_redirect(BtChrWork*, BtScriptThread* thread)
{
    ReadU16(thread);
    return 0;
}
