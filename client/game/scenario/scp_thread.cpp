// The thread and variable commands: forking inline blocks onto other
// threads, waiting for, suspending and resuming threads, the scene event,
// the map-object refresh and the assignments to work values.
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

// Script threads start and control one another here, and scripts assign values to their variables.
// The thread commands find their target in the m_aThread array of a character's ObjectWork, after
// SCP_GETACTOR has resolved the character operand. Control rests on the program counter and the
// return value: 0 with the counter unmoved repeats the command, as in scp_wait_thread, and 1 goes
// on. The assignment commands share one pattern: evaluate the expression from the current value,
// store only when m_cRunMode is 0, then move the counter to the reader's position.
constexpr uint8_t kAllThreads = 255;
constexpr uint32_t kForkHeader = 5;      // opcode, character, thread, block size
constexpr uint32_t kForkSkip = 6;        // the caller continues block size + 6 on
constexpr uint32_t kForkLoopSkip = 11;   // ... + 11 after a looping fork
constexpr uint8_t kRegisterIndex = 50;   // the character work index of the thread's register
constexpr uint8_t kEventSettleFrames = 3;
constexpr uint32_t kChrThreadCommandSize = 4; // opcode, character, thread

// Forks the block after a fork command onto thread `number` of `actor`:
// the target becomes a copy of the caller standing at the block, marked
// with `mark`. A fork onto the calling thread itself is refused.
int Fork(CScript& script, ScriptThread* thread, uint8_t mark, uint32_t skip, const char* name)
{
    ScriptOperands in = script.OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint8_t number = in.U8();
    const uint8_t size = in.U8();
    if (!in.Ok()) {
        return script.OperandFault(thread, name);
    }
    // In scan mode nothing is forked, but the block is still stepped over below.
    if (script.m_cRunMode == 0) {
        script.SCP_GETACTOR(&actor, thread);
        if (script.__CHR_THREAD_NO_OK_AL(number)) {
            ObjectWork* object = script.GetObjectWork(actor);
            ScriptThread* target = object != nullptr ? &object->m_aThread[number] : nullptr;
            if (target == nullptr) {
                script.m_ScriptFaults.Print("%s: character %d has no object work\n", name, actor);
            } else if (target == thread) {
                script.m_ScriptFaults.Print(
                    "Actor %d: %s onto its own thread %d refused, block skipped\n",
                    thread->m_wActor, name, number);
            } else {
                // The whole thread is copied, replacing whatever the target was running, and the
                // fields that must differ are set afterwards. The order matters, since the copy
                // would overwrite anything written earlier.
                std::memcpy(target, thread, sizeof(*target));
                target->m_wActor = actor;
                target->m_bActive = ScriptThread::kStateRunning;
                // Counts from the copied counter, which still stands on the fork's opcode because
                // the caller's own counter has not moved yet.
                target->m_dwPc += kForkHeader;
                target->m_dwStart = target->m_dwPc;
                // Added to the copied flags, so the caller's other state bits stay set in the
                // target.
                target->m_btState |= mark;
            }
        }
    }
    // Reached on refusals too, so the caller never runs into the block. With the opcode at 100 and
    // a block size of 20, the target starts at 105 and its block ends at 124; the caller goes on
    // at 126 after scp_fork, or at 131 after scp_fork_loop, past the bytes that follow the block.
    thread->m_dwPc += size + skip;
    return 1;
}

// The character and thread operands of the wait, suspend and resume
// commands; false (the thread ended) when they run past the script.
bool ChrThreadOperands(CScript& script, ScriptThread* thread, const char* name, uint16_t* actor,
                       uint8_t* number)
{
    // The program counter is left alone on success, so that a caller can still choose to wait;
    // moving on by four bytes is the caller's job.
    ScriptOperands in = script.OperandsOf(thread);
    *actor = in.U16();
    *number = in.U8();
    if (!in.Ok()) {
        script.OperandFault(thread, name);
        return false;
    }
    return true;
}

// Suspends or resumes thread `number` (255: all four) of a character; a
// suspension also sets the character's animation frame to 0.
int SetSuspended(CScript& script, ScriptThread* thread, const char* name, bool suspend)
{
    uint16_t actor = 0;
    uint8_t number = 0;
    if (!ChrThreadOperands(script, thread, name, &actor, &number)) {
        return 0;
    }
    // Moved before any thread is touched, so a script that suspends its own thread already stands
    // past this command.
    thread->m_dwPc += kChrThreadCommandSize;
    if (script.m_cRunMode != 0) {
        return 1;
    }
    script.SCP_GETACTOR(&actor, thread);
    ObjectWork* object = script.GetObjectWork(actor);
    if (!script.__SCP_CHR_NO_OK_AL(actor) || object == nullptr) {
        return 1;
    }
    auto apply = [&](ScriptThread* target) {
        if (suspend) {
            script.SuspendThread(target);
        } else {
            script.ResumeThread(target);
        }
    };
    // Tested ahead of the range check, because 255 is a marker and not an index.
    if (number == kAllThreads) {
        for (ScriptThread& target : object->m_aThread) {
            apply(&target);
        }
    } else if (script.__CHR_THREAD_NO_OK_AL(number)) {
        apply(&object->m_aThread[number]);
    }
    ChrWork* chr = script.GetChrWork(actor);
    // This depends on the character alone, so it also happens when just one thread is suspended.
    // Resuming does not bring the earlier frame back.
    if (suspend && chr != nullptr) {
        CScript::SetChrAnimePattern(chr, 0);
    }
    return 1;
}

} // namespace

int CScript::scp_fork(ScriptThread* thread)
{
    return Fork(*this, thread, ScriptThread::kThreadForked, kForkSkip, "scp_fork");
}

int CScript::scp_fork_loop(ScriptThread* thread)
{
    return Fork(*this, thread, ScriptThread::kThreadForkedLoop, kForkLoopSkip, "scp_fork_loop");
}

int CScript::scp_wait_thread(ScriptThread* thread)
{
    uint16_t actor = 0;
    uint8_t number = 0;
    if (!ChrThreadOperands(*this, thread, "scp_wait_thread", &actor, &number)) {
        return 0;
    }
    if (m_cRunMode == 0) {
        SCP_GETACTOR(&actor, thread);
        if (__CHR_THREAD_NO_OK_AL(number)) {
            const ObjectWork* object = GetObjectWork(actor);
            // Any nonzero m_bActive keeps the caller waiting, not just the running state. A
            // rejected thread number or a character without object work ends the wait at once.
            if (object != nullptr && object->m_aThread[number].m_bActive != 0) {
                return 0;
            }
        }
    }
    thread->m_dwPc += kChrThreadCommandSize;
    return 1;
}

int CScript::scp_refresh_mapobj(ScriptThread* thread)
{
    ++thread->m_dwPc;
    if (m_cRunMode != 0) {
        return 1;
    }
    g_pGlobal->m_bMapRefresh = 1;
    // Returns 0 although the counter has already moved, so the thread gives way here and continues
    // with the next command instead of repeating this one.
    return 0;
}

int CScript::scp_event(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t slot = in.U8();
    const uint8_t function = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_event");
    }
    thread->m_dwPc = in.Position();
    if (m_cRunMode != 0) {
        return 1;
    }
    EventStart(&g_pGlobal->m_SaveData.m_SceneThread, slot, function, kNoActor, 1);
    const uint8_t* marks = g_pGlobal->m_abSectionMark;
    // The third mark becomes 3 if either of the first two is set, otherwise 0. They are read after
    // EventStart, so changes it makes to them count.
    g_pGlobal->m_abSectionMark[2] = marks[0] != 0 || marks[1] != 0 ? kEventSettleFrames : 0;
    return 1;
}

int CScript::scp_suspend_thread(ScriptThread* thread)
{
    return SetSuspended(*this, thread, "scp_suspend_thread", true);
}

int CScript::scp_resume_thread(ScriptThread* thread)
{
    return SetSuspended(*this, thread, "scp_resume_thread", false);
}

// This and the two reserved commands after it take one byte and do nothing else, in either run
// mode.
int CScript::scp_reserved_4d(ScriptThread* thread)
{
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_reserved_4f(ScriptThread* thread)
{
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_reserved_51(ScriptThread* thread)
{
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_set_work(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t work = in.U16();
    CSSaveData& save = g_pGlobal->m_SaveData;
    // Evaluated in scan mode as well, since the length of the expression is known only by reading
    // it. If the work number could not be read, 0 stands in and the check below ends the command.
    const int32_t value = EvalExpression(in, thread, in.Ok() ? save.GetWork(work) : 0);
    if (!in.Ok()) {
        return OperandFault(thread, "scp_set_work");
    }
    if (m_cRunMode == 0) {
        save.SetWork(work, value);
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_set_system_work(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t work = in.U8();
    const int32_t value = EvalExpression(in, thread, in.Ok() ? GetSystemWork(work) : 0);
    if (!in.Ok()) {
        return OperandFault(thread, "scp_set_system_work");
    }
    if (m_cRunMode == 0) {
        SetSystemWork(work, value);
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_set_chr_work(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint8_t index = in.U8();
    // Checked here and again after the expression: the first test keeps unread operands out of the
    // character lookup, the second catches an expression that runs past the script.
    if (!in.Ok()) {
        return OperandFault(thread, "scp_set_chr_work");
    }
    // Has to precede Get_ChrWork, so that the starting value and the later store refer to the same
    // resolved character.
    SCP_GETACTOR(&actor, thread);
    const int32_t value = EvalExpression(in, thread, Get_ChrWork(actor, index, thread));
    if (!in.Ok()) {
        return OperandFault(thread, "scp_set_chr_work");
    }
    if (m_cRunMode == 0) {
        // Index 50 writes to the calling thread's own register, whichever character the operand
        // names.
        if (index == kRegisterIndex) {
            thread->m_nRegister = value;
        } else {
            Set_ChrWork(actor, index, value, thread);
        }
    }
    thread->m_dwPc = in.Position();
    return 1;
}
