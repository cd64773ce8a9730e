/*
 * Runs the battle's script bytecode: RunThreadSteps fetches an opcode, finds its handler in
 * kBtScriptOps and calls it, over and over, until the handler yields or the thread stops. The Read
 * methods fetch operands and advance the thread's instruction pointer. StartScriptFunc turns a
 * function number into an offset, and StartThreadAt resets a thread and runs it at once, so runs
 * can nest. A nest shares m_nRunDepth and m_nStepBudget, which bound its stack and its work. Bad
 * data ends the thread with a fault line.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/le_bytes.h"

namespace {

// Instructions a thread may run in one sub-step without yielding before it
// counts as hung; the threads it starts and calls run inside it share them.
constexpr uint32_t kMaxInstructions = 65536;
// Threads started from a running thread run at once, inside it; past this
// depth a started thread waits for its record's next step instead, so that
// threads starting each other cannot exhaust the stack.
constexpr uint8_t kMaxRunDepth = 8;

} // namespace

void CBattle::SpendSteps(uint32_t count)
{
    // The budget is unsigned, so the charge is capped at what is left: with 10 left, a charge of
    // 25 leaves 0 instead of wrapping to a huge number.
    m_nStepBudget -= std::min(m_nStepBudget, count);
}

// The number is the index in m_aChrWork. A pointer outside the array gives 255, so the result
// needs a range check before it serves as an index.
uint8_t CBattle::ActorNo(const BtChrWork* actor) const
{
    if (actor < m_aChrWork || actor >= m_aChrWork + kActors) {
        return 255;
    }
    return static_cast<uint8_t>(actor - m_aChrWork);
}

// Finds the owner by address: the record whose thread array contains the pointer, or -1 when none
// does.
int32_t CBattle::RecordOf(const BtScriptThread* thread) const
{
    for (int32_t r = 0; r < kScriptRecords; ++r) {
        const BtScriptThread* first = m_aScript[r].m_aThread;
        if (thread >= first && thread < first + kScriptThreads) {
            return r;
        }
    }
    return -1;
}

void CBattle::EndThreadBadData(BtScriptThread* thread, const char* reason)
{
    // Each reason (a text of static storage) is a kind of fault of its own.
    char line[160];
    // Formatted before SendToEnd is called, so the line names the place of the fault.
    std::snprintf(line, sizeof(line), "battle script: record %u offset 0x%x: %s; the thread ends\n",
                  thread->m_Ip.m_nRecord, thread->m_Ip.m_dwOffset, reason);
    m_ScriptFaults.PrintText(reason, line);
    // Clearing the flag does not interrupt the current handler. It runs to its end, and
    // RunThreadSteps tests the flag after it returns.
    thread->m_byFlags &= static_cast<uint8_t>(~kThreadRunning);
    SendToEnd(thread);
}

// A null self costs a fault line but does not end the thread, so the script goes on with its next
// instruction.
bool CBattle::HasSelf(const BtChrWork* self, const char* name)
{
    if (self != nullptr) {
        return true;
    }
    m_ScriptFaults.Print("%s: the battle's own script has no actor; the instruction is skipped\n",
                         name);
    return false;
}

// Reads `count` bytes at the instruction pointer into `out` and steps past
// them. The end area reads zeros.
static bool TakeBytes(CBattle& battle, BtScriptThread* thread, uint8_t* out, uint32_t count)
{
    const BtScriptPos at = thread->m_Ip;
    // The pointer does not move here, so the end area supplies zeros for as many reads as are
    // made.
    if (at.m_nRecord == kRecordEnd) {
        std::memset(out, 0, count);
        return true;
    }
    // A bad record number gets length 0, so the test below fails before the null record could be
    // used.
    const BtScriptRecord* record =
        at.m_nRecord < kScriptRecords ? &battle.m_aScript[at.m_nRecord] : nullptr;
    const uint32_t length =
        record == nullptr ? 0 : record->Length();
    // The offset is tested first so that the subtraction cannot wrap. With length 10 and offset 8,
    // 2 bytes are left: a two-byte read succeeds and a four-byte read ends the thread.
    if (at.m_dwOffset > length || length - at.m_dwOffset < count) {
        std::memset(out, 0, count);
        battle.EndThreadBadData(thread, "operand past the end of the script");
        return false;
    }
    std::memcpy(out, record->m_abyData + at.m_dwOffset, count);
    thread->m_Ip.m_dwOffset += count;
    return true;
}

// The numeric reads report no failure to the caller: the value is 0 and the thread is no longer
// running.
uint8_t CBattle::ReadU8(BtScriptThread* thread)
{
    uint8_t b = 0;
    TakeBytes(*this, thread, &b, 1);
    return b;
}

uint16_t CBattle::ReadU16(BtScriptThread* thread)
{
    // Operands are copied out byte by byte, so they may start at any offset, odd ones included.
    uint8_t b[2] = {};
    TakeBytes(*this, thread, b, 2);
    return ReadLE16(b);
}

uint32_t CBattle::ReadU32(BtScriptThread* thread)
{
    uint8_t b[4] = {};
    TakeBytes(*this, thread, b, 4);
    return ReadLE32(b);
}

void CBattle::ReadText(BtScriptThread* thread, char* out, uint32_t size)
{
    // The buffer becomes an empty string first, so the early returns below still leave a
    // terminated text.
    if (size > 0) {
        out[0] = '\0';
    }
    const BtScriptPos at = thread->m_Ip;
    if (at.m_nRecord == kRecordEnd) {
        return;
    }
    const BtScriptRecord* record = at.m_nRecord < kScriptRecords ? &m_aScript[at.m_nRecord] : nullptr;
    const uint32_t length = record == nullptr ? 0 : record->Length();
    const uint8_t* text = at.m_dwOffset < length ? record->m_abyData + at.m_dwOffset : nullptr;
    // The search stops at the record's end, so a text that lacks its zero byte is a fault and not
    // a read into other memory.
    const void* zero = text != nullptr ? std::memchr(text, 0, length - at.m_dwOffset) : nullptr;
    if (zero == nullptr) {
        EndThreadBadData(thread, "text without its zero byte");
        return;
    }
    const uint32_t chars = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - text);
    if (size > 0) {
        // A long text is cut to the buffer, but the pointer still passes all of it: "abcdef" with
        // size 4 gives "abc" and moves the pointer 7 bytes.
        const uint32_t kept = std::min(chars, size - 1);
        std::memcpy(out, text, kept);
        out[kept] = '\0';
    }
    thread->m_Ip.m_dwOffset += chars + 1;
}

// Offsets count from the thread's base, not from the jump instruction. A target equal to Length()
// is refused too, since no opcode can be read there.
void CBattle::JumpTo(BtScriptThread* thread, uint32_t offset)
{
    const uint32_t record = thread->m_Base.m_nRecord;
    const uint32_t target = thread->m_Base.m_dwOffset + offset;
    if (record >= kScriptRecords || target >= m_aScript[record].Length()) {
        // Set before the fault is raised, so the line names the place the jump led to.
        thread->m_Ip = {record, target};
        EndThreadBadData(thread, "jump past the end of the script");
        return;
    }
    thread->m_Ip = {record, target};
}

// Measures the instruction at the pointer without running it: the Read methods walk over it and
// the pointer is then put back. False means the thread is not running, as after a read past the
// record's end, and *length must not be used.
bool CBattle::InstructionLength(BtScriptThread* thread, uint32_t* length)
{
    const BtScriptPos start = thread->m_Ip;
    const BtScriptOp& row = kBtScriptOps[ReadU8(thread)];
    // Steps the reader to `at` bytes after the opcode.
    auto seek = [&](uint32_t at) { thread->m_Ip = {start.m_nRecord, start.m_dwOffset + at}; };
    char text[256];
    switch (row.m_Rule) {
    case BtLength::Unassigned:
    case BtLength::Fixed:
        *length = row.m_nLength;
        break;
    case BtLength::Turn:
        seek(2);
        *length = ReadU8(thread) == 252 ? 20u : 8u;
        break;
    case BtLength::Text:
    case BtLength::FileRef:
        // m_nLength counts the text as its zero byte alone, so the result is m_nLength plus the
        // characters. With m_nLength 10, m_nTextAt 5 and "abc", the reader stops at 9, and 9 + 10
        // - 5 - 1 = 13.
        seek(row.m_nTextAt);
        ReadText(thread, text, sizeof(text));
        *length = thread->m_Ip.m_dwOffset - start.m_dwOffset + row.m_nLength - row.m_nTextAt - 1;
        // A FileRef text adds 31 characters at most: with m_nLength 10, a text of 40 characters
        // gives 41, not 50.
        if (row.m_Rule == BtLength::FileRef && std::strlen(text) > 31) {
            *length = row.m_nLength + 31;
        }
        break;
    case BtLength::EffectObject: {
        seek(1);
        const uint8_t sub = ReadU8(thread);
        if (sub == 1) {
            seek(row.m_nTextAt);
            ReadText(thread, text, sizeof(text));
            *length = thread->m_Ip.m_dwOffset - start.m_dwOffset;
        } else {
            *length = sub == 13 ? 23u : 19u;
        }
        break;
    }
    case BtLength::TargetList: {
        seek(1);
        *length = 2;
        if (ReadU8(thread) == 0) {
            ReadU8(thread); // the actor number
            *length = 13;
            // A list without 255 takes 13 bytes: opcode, mode, actor and ten entries. A 255 at
            // index 2 ends it early at 4 + 2 = 6 bytes, the 255 included.
            for (uint32_t i = 0; i < 10; ++i) {
                if (ReadU8(thread) == 255) {
                    *length = 4 + i;
                    break;
                }
            }
        }
        break;
    }
    case BtLength::Block:
        seek(3);
        *length = row.m_nLength + ReadU8(thread);
        break;
    case BtLength::ModelAnime: {
        seek(row.m_nTextAt);
        ReadText(thread, text, sizeof(text));
        const uint8_t command = ReadU8(thread);
        // Read only to step over its four bytes.
        ReadU32(thread);
        if (command == 2) {
            ReadText(thread, text, sizeof(text));
        }
        *length = thread->m_Ip.m_dwOffset - start.m_dwOffset;
        break;
    }
    }
    thread->m_Ip = start;
    // A failed read has ended the thread, but restoring the pointer put it back on the
    // instruction, so it is sent to the end again.
    if (!thread->IsRunning()) {
        SendToEnd(thread);
        return false;
    }
    return true;
}

void CBattle::RunScriptThread(BtChrWork* actor, BtScriptThread* thread)
{
    // The refused thread keeps its running flag, so a later RunChrScripts of its record continues
    // it.
    if (m_nRunDepth >= kMaxRunDepth) {
        m_ScriptFaults.Print(
            "battle script: threads started %u deep; record %u offset 0x%x runs at its "
            "next step\n",
            m_nRunDepth, thread->m_Ip.m_nRecord, thread->m_Ip.m_dwOffset);
        return;
    }
    // Only the outermost run refills the budget. A refill at each depth would give every nested
    // thread a full allowance of its own.
    if (m_nRunDepth == 0) {
        m_nStepBudget = kMaxInstructions;
    }
    ++m_nRunDepth;
    // Every line the thread causes, whichever code prints it, is a fault
    // line of its record and of the instruction that caused it.
    const uint32_t owner = m_ScriptFaults.Owner();
    const uint32_t site = m_ScriptFaults.Site();
    m_ScriptFaults.SetOwner(static_cast<uint32_t>(RecordOf(thread)));
    {
        FaultLineScope active(&m_ScriptFaults);
        RunThreadSteps(actor, thread);
    }
    // Put back so that the starting thread's later fault lines count as its own again.
    m_ScriptFaults.SetOwner(owner);
    m_ScriptFaults.SetSite(site);
    --m_nRunDepth;
}

void CBattle::RunThreadSteps(BtChrWork* actor, BtScriptThread* thread)
{
    while (thread->IsRunning()) {
        const BtScriptPos at = thread->m_Ip;
        // Checked before the fetch, so reading the opcode cannot fail. The end area is let
        // through: it reads as opcode 0, which stops the thread.
        if (at.m_nRecord != kRecordEnd &&
            (at.m_nRecord >= kScriptRecords || at.m_dwOffset >= m_aScript[at.m_nRecord].Length())) {
            EndThreadBadData(thread, "instruction past the end of the script");
            return;
        }
        const uint8_t op = ReadU8(thread);
        if (op == 0x00) {
            // The normal end: no fault line, and the pointer stays just past the opcode.
            thread->m_byFlags &= static_cast<uint8_t>(~kThreadRunning);
            return;
        }
        const BtScriptOp& row = kBtScriptOps[op];
        if (row.m_pHandler == nullptr) {
            m_ScriptFaults.Print(
                "battle script: record %u offset 0x%x: unassigned opcode 0x%02X; the "
                "thread ends\n",
                at.m_nRecord, at.m_dwOffset, op);
            thread->m_byFlags &= static_cast<uint8_t>(~kThreadRunning);
            SendToEnd(thread);
            return;
        }
        // Tested before the decrement, so a budget of 65536 allows exactly that many instructions.
        // The pointer goes back to the refused one so that the fault line names it.
        if (m_nStepBudget == 0) {
            thread->m_Ip = at;
            EndThreadBadData(thread, "65536 instructions without a yield");
            return;
        }
        --m_nStepBudget;
        m_ScriptFaults.SetSite(op);
        // Non-zero is a yield: the thread goes on from its current pointer at the next run. After
        // 0 the loop continues, unless the handler cleared the running flag.
        if ((this->*row.m_pHandler)(actor, thread) != 0) {
            return;
        }
    }
}

void CBattle::RunChrScripts(BtChrWork* actor, int32_t record)
{
    if (record < 0 || record >= kScriptRecords) {
        m_ScriptFaults.Print("CBattle::RunChrScripts: no script record %d\n", record);
        return;
    }
    // Threads run in index order. One that an earlier thread starts in a later slot has already
    // run inside its starter, and runs again here if it is still running.
    for (BtScriptThread& thread : m_aScript[record].m_aThread) {
        RunScriptThread(actor, &thread);
    }
}

// Takes over the thread whatever it was doing: pointer, flags, call stack and byte ids are all
// reset. The thread then runs before this returns, up to its first yield, unless the depth limit
// defers it.
void CBattle::StartThreadAt(BtChrWork* actor, int32_t record, int32_t thread, uint32_t offset,
                            bool flag, bool executed)
{
    if (record < 0 || record >= kScriptRecords || thread < 0 || thread >= kScriptThreads) {
        m_ScriptFaults.Print("CBattle::StartThreadAt: no thread %d of record %d; nothing started\n",
                             thread, record);
        return;
    }
    BtScriptThread& t = m_aScript[record].m_aThread[thread];
    // The base is the record's start, so jump offsets are offsets into the whole record.
    t.m_Base = {static_cast<uint32_t>(record), 0};
    t.m_Ip = {static_cast<uint32_t>(record), offset};
    t.m_byFlags = static_cast<uint8_t>(kThreadRunning | (flag ? kThreadFlagged : 0) |
                                       (executed ? kThreadExecuted : 0));
    t.m_Calls.Clear();
    ClearByteIdStack(&t.m_ByteIds);
    RunScriptThread(actor, &t);
}

void CBattle::StartScriptFunc(BtChrWork* actor, int32_t record, int32_t function, int32_t flag,
                              int32_t thread)
{
    if (actor == nullptr || actor->IsEmptySlot() || function == -1) {
        return;
    }
    if (record < 0 || record >= kScriptRecords) {
        m_ScriptFaults.Print("CBattle::StartScriptFunc: no script record %d\n", record);
        return;
    }
    BtChrObj* body = actor->m_pBody;
    if (body == nullptr) {
        m_ScriptFaults.Print(
            "CBattle::StartScriptFunc: actor %u has no body; function %d not started\n",
            ActorNo(actor), function);
        return;
    }
    // Only the number is compared, not the record or thread. Asking again for the same function
    // does nothing, even when its thread has finished, until m_nLastFunc changes.
    if (function == body->m_nLastFunc) {
        return;
    }
    const BtScriptRecord& r = m_aScript[record];
    uint16_t start = 0;
    const uint8_t* anchors = r.Anchors();
    if (function < 0 || anchors == nullptr ||
        !r.FunctionStart(static_cast<uint32_t>(function), &start)) {
        m_ScriptFaults.PrintFor(
            record,
            "CBattle::StartScriptFunc: record %d has no function %d within its %u "
            "bytes\n",
            record, function, r.m_dwLength);
        return;
    }
    // Set before the thread starts, because the thread runs inside StartThreadAt. If it calls
    // StopChrScript, the -1 stored there must not be overwritten afterwards.
    body->m_nLastFunc = static_cast<int16_t>(function);
    // The 16 anchor bytes are pairs: even ones go to row 0, odd ones to row 1. Bytes 6 and 7
    // become column 3.
    for (int i = 0; i < 8; ++i) {
        body->m_abScriptPairs[0][i] = anchors[i * 2];
        body->m_abScriptPairs[1][i] = anchors[i * 2 + 1];
    }
    body->m_vOffset.Clear();
    StartThreadAt(actor, record, thread, start, flag != 0, false);
}

// Only clears running flags and leaves the pointers alone. A thread that stops itself still
// finishes its current instruction.
void CBattle::StopChrScript(BtChrWork* actor, int32_t thread)
{
    const uint8_t no = ActorNo(actor);
    if (no >= kScriptRecords) {
        return;
    }
    BtScriptRecord& r = m_aScript[no];
    if (thread == 255) {
        for (BtScriptThread& t : r.m_aThread) {
            t.m_byFlags &= static_cast<uint8_t>(~kThreadRunning);
        }
    } else if (thread >= 0 && thread < kScriptThreads) {
        r.m_aThread[thread].m_byFlags &= static_cast<uint8_t>(~kThreadRunning);
    } else {
        m_ScriptFaults.Print("CBattle::StopChrScript: no thread %d; nothing stopped\n", thread);
        return;
    }
    // Forgetting the last function lets StartScriptFunc start the same number again. Stopping
    // another single thread keeps it.
    if ((thread == 255 || thread == 0) && actor->m_pBody != nullptr) {
        actor->m_pBody->m_nLastFunc = -1;
    }
}

// Thread -1 asks whether the whole record is idle. A bad record or thread number counts as idle,
// so waiting on it cannot last forever.
bool CBattle::IsScriptIdle(int32_t record, int32_t thread) const
{
    if (record < 0 || record >= kScriptRecords) {
        m_ScriptFaults.Print("CBattle::IsScriptIdle: no script record %d\n", record);
        return true;
    }
    const BtScriptRecord& r = m_aScript[record];
    if (thread == -1) {
        for (const BtScriptThread& t : r.m_aThread) {
            if (t.IsRunning()) {
                return false;
            }
        }
        return true;
    }
    if (thread < 0 || thread >= kScriptThreads) {
        m_ScriptFaults.Print("CBattle::IsScriptIdle: no thread %d\n", thread);
        return true;
    }
    return !r.m_aThread[thread].IsRunning();
}

bool CBattle::TestScriptThread(BtChrWork*, int32_t record, int32_t thread, int32_t value)
{
    if (record < 0 || record >= kScriptRecords) {
        m_ScriptFaults.Print("CBattle::TestScriptThread: no script record %d\n", record);
        return false;
    }
    BtScriptRecord& r = m_aScript[record];
    // Thread -1 tries the threads in order and stops at the first match; the byte ids of the
    // threads after it are not touched.
    if (thread == -1) {
        for (BtScriptThread& t : r.m_aThread) {
            if (PopByteIdStack(&t.m_ByteIds) == value) {
                return true;
            }
        }
        return false;
    }
    if (thread < 0 || thread >= kScriptThreads) {
        m_ScriptFaults.Print("CBattle::TestScriptThread: no thread %d\n", thread);
        return false;
    }
    return PopByteIdStack(&r.m_aThread[thread].m_ByteIds) == value;
}

// Both values are unsigned, so kind 4 ranks 0xFFFFFFFF above 1. An unknown kind is false.
bool CBattle::TestCompare(int32_t kind, uint32_t a, uint32_t b)
{
    switch (kind) {
    case 1:
        return a == b;
    case 2:
        return (a & b) != 0;
    case 3:
        return a != b;
    case 4:
        return a >= b;
    case 5:
        // True when a bit of b is missing from a: a = 5 and b = 6 share only 4, so true; a = 7
        // holds both bits, so false.
        return (a & b) != b;
    default:
        return false;
    }
}
