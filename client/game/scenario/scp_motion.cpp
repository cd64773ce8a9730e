// The commands that turn, walk and move a character: each reads its
// operands, moves pc past them and starts the motion process on its thread,
// which then waits until the process ends.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

// Compared with the byte behind a point move's operands, so it has to stay the opcode under which
// scp_walk_to stands in the bytecode.
constexpr uint8_t kWalkToOpcode = 0x95;

// The operands of the point moves 0x95-0x98: actor, x, height, y, speed,
// stand.
struct PointMove {
    uint16_t actor;
    float x, y, z;
    float speed;
    uint8_t stand;
};

// Reads a point move and moves pc past it; false when the operands run past
// the script (the thread ended) or in scan mode.
bool ReadPointMove(CScript& script, ScriptThread* thread, const char* name, PointMove* out,
                   int* result)
{
    ScriptOperands in = script.OperandsOf(thread);
    out->actor = in.U16();
    out->x = in.Milli();
    // The second coordinate in the bytecode is the height and goes to z, the third goes to y. The
    // reads consume the operands in order, so exchanging these two lines would exchange height and
    // y for every point move.
    out->z = in.Milli();
    out->y = in.Milli();
    out->speed = in.Milli();
    out->stand = in.U8();
    // EndOperands comes before the actor is resolved, so a faulted or merely scanned command never
    // reaches SCP_GETACTOR. The caller hands *result back unchanged.
    if (const auto answer = script.EndOperands(thread, in, name)) {
        *result = *answer;
        return false;
    }
    script.SCP_GETACTOR(&out->actor, thread);
    return true;
}

// A move to a point, or by an offset from the character's position.
int MoveToPoint(CScript& script, ScriptThread* thread, const char* name, int face, bool relative)
{
    PointMove m{};
    int result = 0;
    if (!ReadPointMove(script, thread, name, &m, &result)) {
        return result;
    }
    // The operands become offsets that are added to the current position once, when the command
    // starts: x read as 1.5 with m_afPos[0] at 10 gives a target of 11.5. From there on it is an
    // ordinary move to a fixed point.
    if (relative) {
        const ChrWork* work = script.GetChrWork(m.actor);
        // Without a character there is no position to add to, so no motion starts. pc is already
        // behind the operands, so the command is not repeated.
        if (work == nullptr) {
            return 0;
        }
        m.x += work->m_afPos[0];
        m.y += work->m_afPos[1];
        m.z += work->m_afPos[2];
    }
    // `face` is 1 from the walk commands and 0 from the move commands; that argument is all that
    // separates the two families here.
    script.SetupMoveToPoint(m.actor, m.x, m.y, m.z, m.speed, face, m.stand, thread);
    return 0;
}

// A move toward another character: actor, target, stop distance, speed,
// stand.
int MoveToChr(CScript& script, ScriptThread* thread, const char* name, int face)
{
    ScriptOperands in = script.OperandsOf(thread);
    uint16_t actor = in.U16();
    uint16_t target = in.U16();
    const float stop = in.Milli();
    const float speed = in.Milli();
    const uint8_t stand = in.U8();
    if (const auto answer = script.EndOperands(thread, in, name)) {
        return *answer;
    }
    // SCP_GETACTOR rewrites the number in place, so actor and target each need their own
    // modifiable copy and their own call.
    script.SCP_GETACTOR(&actor, thread);
    script.SCP_GETACTOR(&target, thread);
    script.SetupMoveToChr(actor, target, stop, speed, face, stand, thread);
    return 0;
}

} // namespace

int CScript::scp_turn_to_chr(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    uint16_t target = in.U16();
    const uint16_t speed = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_turn_to_chr")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    SCP_GETACTOR(&target, thread);
    // A nonzero answer from the setup makes the thread wait (0); with zero there is nothing to
    // wait for and the script goes on at once (1). The other two turn commands follow the same
    // rule.
    return SetupTurnToChr(actor, target, speed, thread) != 0 ? 0 : 1;
}

int CScript::scp_turn_to_point(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const float x = in.Milli();
    // Only x and y are given here, so the second coordinate is y and not the height as in the
    // point moves.
    const float y = in.Milli();
    const uint16_t speed = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_turn_to_point")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    return SetupTurnToPoint(actor, x, y, speed, thread) != 0 ? 0 : 1;
}

int CScript::scp_turn_to_angle(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint16_t angle = in.U16();
    const uint16_t speed = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_turn_to_angle")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    return SetupTurnToAngle(actor, angle, speed, thread) != 0 ? 0 : 1;
}

int CScript::scp_walk_random(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const float x1 = in.Milli();
    const float y1 = in.Milli();
    const float x2 = in.Milli();
    const float y2 = in.Milli();
    const float speed = in.Milli();
    if (const auto answer = EndOperands(thread, in, "scp_walk_random")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    // Unlike the turns, the setup's answer is not looked at: the command returns 0 in either case.
    SetupWalkRandom(actor, x1, y1, x2, y2, speed, thread);
    return 0;
}

// Does not go through MoveToPoint because it has to look at the following command between reading
// its operands and starting the move. With three walks in a row, all with stand 0, the first two
// start with stand 1 and the last keeps 0.
int CScript::scp_walk_to(ScriptThread* thread)
{
    PointMove m{};
    int result = 0;
    if (!ReadPointMove(*this, thread, "scp_walk_to", &m, &result)) {
        return result;
    }
    // A walk straight on into another keeps its walking frame in between.
    uint32_t size = 0;
    const uint8_t* code = SlotCode(thread->m_btScript, &size);
    // ReadPointMove left pc on the next opcode. The size test must precede the read, since a walk
    // at the very end of the script has no byte behind it; its stand operand then stays as given.
    if (m.stand == 0 && code != nullptr && thread->m_dwPc < size &&
        code[thread->m_dwPc] == kWalkToOpcode) {
        m.stand = 1;
    }
    SetupMoveToPoint(m.actor, m.x, m.y, m.z, m.speed, 1, m.stand, thread);
    return 0;
}

int CScript::scp_move_to(ScriptThread* thread)
{
    return MoveToPoint(*this, thread, "scp_move_to", 0, false);
}

int CScript::scp_walk_by(ScriptThread* thread)
{
    return MoveToPoint(*this, thread, "scp_walk_by", 1, true);
}

int CScript::scp_move_by(ScriptThread* thread)
{
    return MoveToPoint(*this, thread, "scp_move_by", 0, true);
}

int CScript::scp_walk_to_chr(ScriptThread* thread)
{
    return MoveToChr(*this, thread, "scp_walk_to_chr", 1);
}

int CScript::scp_move_to_chr(ScriptThread* thread)
{
    return MoveToChr(*this, thread, "scp_move_to_chr", 0);
}

int CScript::scp_move_dir(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t walk = in.U8();
    uint16_t actor = in.U16();
    const uint16_t angle = in.U16();
    const float distance = in.Milli();
    const float speed = in.Milli();
    const uint8_t stand = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_move_dir")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    // The angle is passed in the operand's own unit, 90 as 90.0f, while distance and speed come
    // through Milli. The walk operand is inverted on the way: 0 passes 1, any other value passes
    // 0.
    SetupMoveByDirection(actor, static_cast<float>(angle), distance, speed, walk == 0 ? 1 : 0,
                         stand, thread);
    return 0;
}
