// The flow-control, thread, flag and wait commands: ending and returning,
// jumps and calls, the map change, timed and conditional waits, starting
// and stopping other threads, and the scenario flags.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

// Compared before the thread-number check in scp_stop_thread, so 255 selects the whole array and
// is never used as an index.
constexpr uint8_t kAllThreads = 255;
// Deepest index scp_call selects in the per-depth arrays m_anTime, m_awFacePos and m_awEventPos.
// It limits only m_btDepth, not the two return stacks, which are pushed on each accepted call.
constexpr int kMaxDepth = 3;
// The flag commands add this to m_dwPc themselves: a command at position 100 has its operand at
// 101 and 102, and the script goes on at 103.
constexpr uint32_t kWordCommandSize = 3; // opcode and a 16-bit operand

// The 16-bit operand of a flag command; false (the thread ended, logged)
// when it lies past the script.
bool WordOperand(CScript& script, ScriptThread* thread, const char* name, uint16_t* value)
{
    ScriptOperands in = script.OperandsOf(thread);
    *value = in.U16();
    // The value is stored before this test, so callers may use it only when the answer is true.
    if (!in.Ok()) {
        script.OperandFault(thread, name);
        return false;
    }
    return true;
}

} // namespace

int CScript::scp_end(ScriptThread* thread)
{
    // The cue is finished while the thread still holds its state; ClearThread comes last.
    EventFinishCue(thread);
    ClearThread(thread);
    return 0;
}

int CScript::scp_return(ScriptThread* thread)
{
    // In any other run mode the command answers before it touches the stacks, so nothing is popped
    // and m_dwPc stays where it is.
    if (m_cRunMode != 0) {
        return 1;
    }
    EventFinishCue(thread);
    // Both stacks are popped before any check, because scp_call pushes them as a pair; popping
    // only one would match later positions with the wrong script slot.
    const auto pc = static_cast<uint32_t>(thread->m_ReturnStack.Pop());
    const auto slot = static_cast<uint8_t>(thread->m_SlotStack.Pop());
    // The slot is judged only when there is a real position to resume at; with kNoPosition both
    // popped values are stored as they are.
    if (pc != kNoPosition && slot > kSysSlot) {
        m_ScriptFaults.Print("Actor %d: scp_return to script %d refused, thread ended\n",
                             thread->m_wActor, slot);
        ClearThread(thread);
        return 0;
    }
    thread->m_dwPc = pc;
    thread->m_btScript = slot;
    // scp_call does not stack the function number, so it is looked up again from the slot and the
    // resume position.
    thread->m_nFunction = static_cast<int16_t>(GetFunctionIndex(slot, pc));
    // Depth stops at 0 instead of wrapping. This matters for nests deeper than kMaxDepth: four
    // calls from depth 0 count 1, 2, 3, 3, and the four returns count 2, 1, 0, 0.
    if (thread->m_btDepth > 0) {
        --thread->m_btDepth;
    }
    return 1;
}

int CScript::scp_if(ScriptThread* thread)
{
    if (m_cRunMode != 0) {
        return 1;
    }
    ScriptOperands in = OperandsOf(thread);
    // The expression has to be evaluated first, since it reads its own operands from `in` and the
    // jump address follows directly after it.
    const int32_t condition = EvalExpression(in, thread, 0);
    const uint32_t otherwise = in.U32();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_if");
    }
    // A non-zero condition falls through to the code after the address; zero jumps to the address.
    // m_dwPc is written only here, after the operands have proved complete.
    thread->m_dwPc = condition != 0 ? in.Position() : otherwise;
    return 1;
}

// Unlike scp_if and scp_switch, this has no run-mode test, so the jump is taken in every mode.
int CScript::scp_goto(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint32_t target = in.U32();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_goto");
    }
    thread->m_dwPc = target;
    return 1;
}

int CScript::scp_switch(ScriptThread* thread)
{
    if (m_cRunMode != 0) {
        return 1;
    }
    ScriptOperands in = OperandsOf(thread);
    // Cut to 16 bits to compare with the 16-bit case values, so an expression of -1 matches a case
    // of 65535.
    const auto value = static_cast<uint16_t>(EvalExpression(in, thread, 0));
    const uint8_t cases = in.U8();
    uint32_t target = kNoPosition;
    // The loop reads every entry even after a match, because the default address lies behind the
    // last one. Three cases take 3 * (2 + 4) = 18 bytes. The first match wins, so a later
    // duplicate value has no effect.
    for (int i = 0; i < cases; ++i) {
        const uint16_t match = in.U16();
        const uint32_t label = in.U32();
        if (target == kNoPosition && match == value) {
            target = label;
        }
    }
    const uint32_t otherwise = in.U32();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_switch");
    }
    thread->m_dwPc = target != kNoPosition ? target : otherwise;
    return 1;
}

int CScript::scp_call(ScriptThread* thread)
{
    if (m_cRunMode != 0) {
        return 1;
    }
    ScriptOperands in = OperandsOf(thread);
    const uint8_t slot = in.U8();
    const uint8_t function = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_call");
    }
    // Printed for each call whose operands could be read, before the function is checked, so a
    // refused call leaves two lines in the log.
    m_ScriptFaults.Print("scp_call [Scp %d, Func %d] from [Scp %d, Func %d]\n", slot, function,
                         thread->m_btScript, thread->m_nFunction);
    // Functions count from 0: a script with 5 functions accepts 0 to 4. A refused call is stepped
    // over and the thread goes on behind its operands, with nothing pushed.
    if (function >= GetFunctionCount(slot)) {
        m_ScriptFaults.Print("Actor %d: scp_call of script %d function %d refused\n",
                             thread->m_wActor, slot, function);
        thread->m_dwPc = in.Position();
        return 1;
    }
    // A full return stack drops the push: the matching return then pops the
    // entry below it.
    thread->m_ReturnStack.Push(static_cast<int32_t>(in.Position()));
    // The caller's slot must be pushed before the next line replaces m_btScript.
    thread->m_SlotStack.Push(thread->m_btScript);
    thread->m_btScript = slot;
    if (thread->m_btDepth < kMaxDepth) {
        ++thread->m_btDepth;
    }
    thread->m_dwStart = GetFunctionAddr(slot, function);
    thread->m_dwPc = thread->m_dwStart;
    thread->m_nFunction = function;
    // The depth has already been raised, so these resets touch the called function's entries and
    // leave the caller's alone. At kMaxDepth there is no new entry, and the last one is reset
    // again.
    thread->m_anTime[thread->m_btDepth] = 0;
    thread->m_awFacePos[thread->m_btDepth] = 0;
    thread->m_awEventPos[thread->m_btDepth] = 0;
    return 1;
}

int CScript::scp_new_scene(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint32_t id = in.U32();
    const uint8_t entry = in.U8();
    const uint8_t change = in.U8();
    const uint8_t flag = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_new_scene");
    }
    // Only the map change depends on the run mode. In every mode m_dwPc moves past the command and
    // the answer is 0.
    if (m_cRunMode == 0) {
        NewSceneInit(id, entry, change, flag, thread);
    }
    thread->m_dwPc = in.Position();
    return 0;
}

// m_dwPc is not moved, so the thread stays on this command until something else moves or clears
// it.
int CScript::scp_idle(ScriptThread*)
{
    return 0;
}

int CScript::scp_sleep(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t time = in.U16();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_sleep");
    }
    if (m_cRunMode != 0) {
        thread->m_dwPc = in.Position();
        return 1;
    }
    // The state tells a first visit from a later one. Only the first loads the time; without the
    // test each visit would start the wait afresh.
    if (thread->m_bActive != ScriptThread::kStateTimedWait) {
        thread->m_bActive = ScriptThread::kStateTimedWait;
        thread->m_dwDuration = time;
    }
    const float stepMs = g_pGlobal->m_Clock.m_fStep;
    const auto step = static_cast<uint32_t>(stepMs);
    // The first visit already takes off a step: 100 with a step of 33 leaves 67, 34, 1, and ends
    // on the fourth visit. The test uses the truncated step, so the remainder cannot go below
    // zero: 34 less 33.9 becomes 0.
    if (thread->m_dwDuration > step) {
        thread->m_dwDuration = static_cast<uint32_t>(static_cast<float>(thread->m_dwDuration) - stepMs);
        return 0;
    }
    // The state has to go back to running, or the next scp_sleep would skip loading its own time.
    // The answer is still 0, so the finishing visit also gives up the turn.
    thread->m_bActive = ScriptThread::kStateRunning;
    thread->m_dwPc = in.Position();
    return 0;
}

int CScript::scp_wait_frame(ScriptThread* thread)
{
    // The command has no operands, so stepping over the opcode byte is enough. Moving first makes
    // the wait last a single turn.
    ++thread->m_dwPc;
    return 0;
}

int CScript::scp_execute(ScriptThread* thread)
{
    if (m_cRunMode != 0) {
        return 1;
    }
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint8_t number = in.U8();
    const uint8_t slot = in.U8();
    const uint8_t function = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_execute");
    }
    // Moved on before the start, so a refused thread number or a missing object work just
    // continues the script. It also means nothing EventStart sets is overwritten here if the
    // target is this very thread.
    thread->m_dwPc = in.Position();
    if (__CHR_THREAD_NO_OK_AL(number)) {
        // Takes the address because the operand may be replaced by the actor it stands for; the
        // lookup below needs the resolved number.
        SCP_GETACTOR(&actor, thread);
        ObjectWork* object = GetObjectWork(actor);
        if (object == nullptr) {
            m_ScriptFaults.Print("scp_execute: character %d has no object work\n", actor);
            return 1;
        }
        EventStart(&object->m_aThread[number], slot, function, actor, 1);
    }
    return 1;
}

int CScript::scp_stop_thread(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint8_t number = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_stop_thread");
    }
    // Written before any thread is stopped, so that a thread stopping itself is not given a
    // position again after its clear.
    thread->m_dwPc = in.Position();
    if (m_cRunMode != 0) {
        return 1;
    }
    SCP_GETACTOR(&actor, thread);
    ObjectWork* object = GetObjectWork(actor);
    if (object == nullptr) {
        m_ScriptFaults.Print("scp_stop_thread: character %d has no object work\n", actor);
        return 1;
    }
    // Remembers whether the calling thread was among those stopped. The answer must then be 0, as
    // in scp_end, since its state has been cleared.
    bool stoppedSelf = false;
    auto stop = [&](ScriptThread* target) {
        EventFinishCue(target);
        ClearThread(target);
        stoppedSelf = stoppedSelf || target == thread;
    };
    if (number == kAllThreads) {
        for (ScriptThread& target : object->m_aThread) {
            stop(&target);
        }
    } else if (__CHR_THREAD_NO_OK_AL(number)) {
        stop(&object->m_aThread[number]);
    }
    return stoppedSelf ? 0 : 1;
}

int CScript::scp_set_flag(ScriptThread* thread)
{
    uint16_t flag = 0;
    if (!WordOperand(*this, thread, "scp_set_flag", &flag)) {
        return 0;
    }
    // The flag changes only in run mode 0, but the command is stepped over in every mode.
    if (m_cRunMode == 0) {
        g_pGlobal->m_SaveData.SetFlag(flag);
    }
    thread->m_dwPc += kWordCommandSize;
    return 1;
}

int CScript::scp_clear_flag(ScriptThread* thread)
{
    uint16_t flag = 0;
    if (!WordOperand(*this, thread, "scp_clear_flag", &flag)) {
        return 0;
    }
    if (m_cRunMode == 0) {
        g_pGlobal->m_SaveData.ClearFlag(flag);
    }
    thread->m_dwPc += kWordCommandSize;
    return 1;
}

int CScript::scp_test_flag(ScriptThread* thread)
{
    uint16_t flag = 0;
    if (!WordOperand(*this, thread, "scp_test_flag", &flag)) {
        return 0;
    }
    if (m_cRunMode == 0) {
        g_pGlobal->m_SaveData.TestFlag(flag);
    }
    thread->m_dwPc += kWordCommandSize;
    return 1;
}

int CScript::scp_wait_flag_clear(ScriptThread* thread)
{
    uint16_t flag = 0;
    if (!WordOperand(*this, thread, "scp_wait_flag_clear", &flag)) {
        return 0;
    }
    // Waiting means answering 0 with m_dwPc unmoved, so the flag is tested again on the next
    // visit. Other run modes pass straight through.
    if (m_cRunMode == 0 && g_pGlobal->m_SaveData.TestFlag(flag) != 0) {
        return 0;
    }
    thread->m_dwPc += kWordCommandSize;
    return 1;
}

int CScript::scp_wait_flag_set(ScriptThread* thread)
{
    uint16_t flag = 0;
    if (!WordOperand(*this, thread, "scp_wait_flag_set", &flag)) {
        return 0;
    }
    if (m_cRunMode == 0 && g_pGlobal->m_SaveData.TestFlag(flag) == 0) {
        return 0;
    }
    thread->m_dwPc += kWordCommandSize;
    return 1;
}

int CScript::scp_wait_work(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t work = in.U16();
    const uint16_t value = in.U16();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_wait_work");
    }
    // The wait ends on equality only: with a wanted value of 5, a work value of 6 keeps the thread
    // here.
    if (m_cRunMode == 0 && g_pGlobal->m_SaveData.GetWork(work) != value) {
        return 0;
    }
    thread->m_dwPc = in.Position();
    return 1;
}
