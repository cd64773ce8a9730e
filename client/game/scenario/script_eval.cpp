// The inline expressions of the scenario commands, the actor operand and the
// report of the engine's assertions over both.
#include <climits>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "host/system/crt_rand.h"

namespace {

// The division and remainder every script value is computed with: a divisor
// of 0 gives 0, and the most negative value divided by -1 stays itself
// (remainder 0), where the machine would trap.
int32_t Divide(int32_t a, int32_t b)
{
    if (b == 0) {
        return 0;
    }
    if (a == INT32_MIN && b == -1) {
        return INT32_MIN;
    }
    return a / b;
}

int32_t Remainder(int32_t a, int32_t b)
{
    // Any value divided by -1 leaves 0, so answering at once also covers the most negative value
    // without a test of its own.
    if (b == 0 || b == -1) {
        return 0;
    }
    return a % b;
}

// Sums, differences and products are made unsigned, where overflow wraps, and turned back here;
// signed overflow would be undefined. 0x7FFFFFFF + 1 comes out as -2147483648.
int32_t Wrap(uint32_t value)
{
    return static_cast<int32_t>(value);
}

// The value of a two-entry code; false for a code that is not one.
bool Binary(uint8_t code, int32_t a, int32_t b, int32_t* out)
{
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    switch (code) {
    case 0x02: *out = a == b; return true;
    case 0x03: *out = a != b; return true;
    case 0x04: *out = a < b; return true;
    case 0x05: *out = a > b; return true;
    case 0x06: *out = a <= b; return true;
    case 0x07: *out = a >= b; return true;
    // Both sides were evaluated before this code was reached, so a false left side does not keep
    // the right side's inline commands from running.
    case 0x09: *out = a != 0 && b != 0; return true;
    case 0x0A: case 0x19: *out = a & b; return true;
    case 0x0B: case 0x1B: *out = a | b; return true;
    case 0x0C: case 0x17: *out = Wrap(ua + ub); return true;
    case 0x0D: case 0x18: *out = Wrap(ua - ub); return true;
    case 0x0F: case 0x1A: *out = a ^ b; return true;
    case 0x10: case 0x14: *out = Wrap(ua * ub); return true;
    case 0x11: case 0x15: *out = Divide(a, b); return true;
    case 0x12: case 0x16: *out = Remainder(a, b); return true;
    default: return false;
    }
}

// Operand bytes after each code that has them.
uint32_t OperandBytes(uint8_t code)
{
    // Used to charge the turn's work, and has to agree with what EvalExpression reads: code 0x21
    // takes a 16-bit and an 8-bit operand, hence 3. Code 0x1C counts none, as its inline command
    // reads its own.
    switch (code) {
    case 0x00:
        return 4;
    case 0x1E:
    case 0x1F:
        return 2;
    case 0x20:
    case 0x23:
        return 1;
    case 0x21:
        return 3;
    default:
        return 0;
    }
}

// The evaluation stack: at most 100 entries; pushes onto a full stack are
// dropped (logged once an expression) and a pop of a missing entry is
// logged, the pop giving 0.
class EvalStack {
public:
    explicit EvalStack(CScript& script) : m_script(script) {}

    void Push(int32_t value)
    {
        if (m_count == CScript::kEvalStack) {
            if (!m_dropped) {
                m_script.m_ScriptFaults.Print(
                    "EvalExpression: more than %d entries, values dropped\n", CScript::kEvalStack);
            }
            m_dropped = true;
            return;
        }
        m_entries[m_count++] = value;
    }
    int32_t Pop()
    {
        if (m_count == 0) {
            m_script.m_ScriptFaults.Print(
                "EvalExpression: an operator is short of entries, 0 taken\n");
            return 0;
        }
        return m_entries[--m_count];
    }
    int32_t& Top()
    {
        // An empty stack gains a 0 entry, so the operators that change the top in place have
        // something to work on.
        if (m_count == 0) {
            m_entries[m_count++] = 0;
        }
        return m_entries[m_count - 1];
    }

private:
    CScript& m_script;
    int32_t m_entries[CScript::kEvalStack];
    int m_count = 0;
    bool m_dropped = false;
};

void ActorAlert(const char* message)
{
    g_pGlobal->m_Debug.AddMessage(message, 1);
    OutputDebugWindowAl("client/game/scenario/scpcommand : CScript::SCP_GETACTOR\n%s", message);
}

} // namespace

// Evaluates the expression that starts one byte after the thread's position, then leaves the
// position just behind it. On a fault the position is OperandFault's to set, and the 0 returned
// looks like an ordinary result.
int32_t CScript::EvalExpression(ScriptThread* thread, int32_t initial)
{
    ScriptOperands in = OperandsOf(thread);
    const int32_t value = EvalExpression(in, thread, initial);
    if (!in.Ok()) {
        OperandFault(thread, "EvalExpression");
        return 0;
    }
    thread->m_dwPc = in.Position();
    return value;
}

int32_t CScript::EvalExpression(ScriptOperands& in, ScriptThread* thread, int32_t initial)
{
    EvalStack stack(*this);
    // The initial value lies at the bottom, so an expression can build on it: with 10, the codes
    // for push 5, add (0x0C) and end (0x01) give 15. Push 5 and end give 5, and the 10 is ignored.
    stack.Push(initial);
    CSSaveData& save = g_pGlobal->m_SaveData;
    // The reader holds the code of the thread's slot as the expression
    // began; an inline command that moves the thread elsewhere ends it.
    const uint8_t slot = thread->m_btScript;
    uint32_t slotSize = 0;
    const uint8_t* slotCode = SlotCode(slot, &slotSize);
    while (in.Ok()) {
        const uint8_t code = in.U8();
        // Inline jumps can turn an expression into a loop: its codes and
        // operand bytes count against the thread's turn.
        if (!in.Ok() || !SpendWork(1 + OperandBytes(code))) {
            // Seeking past the end is how a failure is passed on: the loop stops, and the caller
            // finds the reader no longer Ok.
            in.Seek(UINT32_MAX);
            break;
        }
        // With a non-zero run mode the top is forced to 1 before each code, the end code included,
        // so an expression that reaches its end gives 1 whatever it computes.
        if (m_cRunMode != 0) {
            stack.Top() = 1;
        }
        int32_t value = 0;
        if (code == 0x01) {
            return stack.Pop();
        }
        // A trial with zeros that only asks whether the code takes two entries, so nothing is
        // popped for one that does not. The right side was pushed last and comes off first: push
        // 7, push 3, subtract gives 4.
        if (Binary(code, 0, 0, &value)) {
            const int32_t b = stack.Pop();
            const int32_t a = stack.Pop();
            Binary(code, a, b, &value);
            stack.Push(value);
            continue;
        }
        switch (code) {
        case 0x00: stack.Push(in.I32()); break;
        case 0x08: stack.Top() = stack.Top() == 0 ? 1 : 0; break;
        case 0x0E: stack.Top() = Wrap(0u - static_cast<uint32_t>(stack.Top())); break;
        case 0x13: break;
        case 0x1C: {
            const uint32_t command = in.Position();
            const uint8_t opcode = in.U8();
            // An inline command may evaluate an expression with a further inline command in it;
            // the depth limit keeps that from using up the machine's stack.
            if (m_btInlineDepth >= kInlineDepthLimit || !in.Ok()) {
                m_ScriptFaults.Print("EvalExpression: inline command at %x refused\n", command);
                in.Seek(UINT32_MAX);
                break;
            }
            const Handler handler = CommandHandler(opcode);
            if (handler == nullptr) {
                m_ScriptFaults.Print("EvalExpression: inline command %d does not exist\n", opcode);
                in.Seek(UINT32_MAX);
                break;
            }
            // Handlers take their operands from the byte after m_dwPc, so the position must stand
            // on the inline opcode for the call.
            thread->m_dwPc = command;
            ++m_btInlineDepth;
            (this->*handler)(thread);
            --m_btInlineDepth;
            uint32_t sizeNow = 0;
            // Tested before the position is used, because OperandFault may have set it back to the
            // start of the outer command.
            if (m_bTurnSpent != 0) {
                in.Seek(UINT32_MAX);
                break;
            }
            // The same slot number is not enough. A different pointer or size means the script was
            // replaced, and the reader would still be on the old code.
            if (thread->m_btScript != slot || SlotCode(slot, &sizeNow) != slotCode ||
                sizeNow != slotSize) {
                m_ScriptFaults.Print(
                    "EvalExpression: inline command at %x left script %d, expression "
                    "ended\n",
                    command, slot);
                in.Seek(UINT32_MAX);
                break;
            }
            // Goes on behind the operands the inline command consumed and takes its result as a
            // stack entry.
            in.Seek(thread->m_dwPc);
            stack.Push(m_nResult);
            break;
        }
        case 0x1D: stack.Top() = ~stack.Top(); break;
        case 0x1E: stack.Push(save.TestFlag(in.U16())); break;
        case 0x1F: stack.Push(save.GetWork(in.U16())); break;
        case 0x20: stack.Push(GetSystemWork(in.U8())); break;
        case 0x21: {
            const uint16_t chr = in.U16();
            const uint8_t index = in.U8();
            stack.Push(in.Ok() ? Get_ChrWork(chr, index, thread) : 0);
            break;
        }
        case 0x22: stack.Push(CrtRand()); break;
        case 0x23: stack.Push(GetSavedWork(in.U8())); break;
        default:
            m_ScriptFaults.Print("未知の式値です。\n");
            break;
        }
    }
    // Reached only when the reader failed or was sent past the end; the end code 0x01 returns from
    // inside the loop.
    return 0;
}

// Turns an actor operand into a character work index in place. 254 is the thread's own actor, 238
// to 245 go through GetPartner, and 257 and up name a character number plus 257, so 260 looks for
// character 3. Other values are taken as an index already.
void CScript::SCP_GETACTOR(uint16_t* actor, ScriptThread* thread)
{
    const uint16_t v = *actor;
    // These two pass through unchanged, so a caller can still receive a value that is no index.
    if (v == kNoActor || v == 255) {
        return;
    }
    char line[96];
    uint16_t result = v;
    if (v == 254) {
        result = thread->m_wActor;
        if (result == kNoActor) {
            if (m_cRunMode == 0) {
                ActorAlert("SCP_GETACTOR::存在しないキャラクターを指定しています。(this)\n");
            }
            result = 0;
        }
    } else if (v >= 238 && v <= 245) {
        const int index = GetWorkIndexOfChr(static_cast<uint16_t>(GetPartner(v)));
        if (index == 255) {
            if (m_ScriptFaults.Print(
                    "SCP_GETACTOR::存在しないキャラクターを指定しています。(partner)\n")) {
                g_pGlobal->m_Debug.AddMessage(
                    "SCP_GETACTOR::存在しないキャラクターを指定しています。(partner)\n", 1);
            }
        }
        // 255 is the lookup's answer for a character that is not there; the operand then falls
        // back to index 0.
        result = index == 255 ? 0 : static_cast<uint16_t>(index);
    } else if (v >= 257) {
        const int index = GetWorkIndexOfChr(static_cast<uint16_t>(v - 257));
        if (index == 255) {
            static constexpr const char* kNoChr =
                "SCP_GETACTOR::存在しないキャラクターを指定しています。(chr=%d)\n";
            std::snprintf(line, sizeof(line), kNoChr, v - 257);
            if (m_ScriptFaults.PrintText(kNoChr, line)) {
                g_pGlobal->m_Debug.AddMessage(line, 1);
            }
        }
        result = index == 255 ? 0 : static_cast<uint16_t>(index);
    }
    if (result >= g_pGlobal->m_SaveData.m_ChrWorkNum) {
        ActorAlert("GetActor chr no hen!!\n");
    }
    *actor = result;
}
