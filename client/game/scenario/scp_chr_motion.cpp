// The commands that start a character's jump, orbit, path, frame run,
// shake and colour fades. Each prepares its process on the running thread;
// the process pass advances it and the thread goes on once it has ended.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

// The path command's forms.
constexpr uint8_t kPathBegin = 0;
// Only 0 and 1 are named. Any other form value is taken as the one that starts the run.
constexpr uint8_t kPathPoint = 1;

} // namespace

// Shared by the two jump commands: `relative` false makes the operands a
// point to jump to.
static int JumpCommand(CScript* script, ScriptThread* thread, bool relative, const char* name)
{
    ScriptOperands in = script->OperandsOf(thread);
    uint16_t actor = in.U16();
    float offset[4] = {in.Milli(), 0.0f, 0.0f, 0.0f};
    // The script gives x, height, y while a character's work keeps x, y, height, so index 2 is
    // filled before index 1. The reads must stay in this order.
    offset[2] = in.Milli();
    offset[1] = in.Milli();
    const float height = in.Milli();
    const float gravity = in.Milli();
    if (const auto answer = script->EndOperands(thread, in, name)) {
        return *answer;
    }
    script->SCP_GETACTOR(&actor, thread);
    // SetupJump takes an offset, so a target point is turned into one by subtracting the
    // character's present place: from x 10 to a point at x 12.5 the offset is 2.5.
    if (!relative) {
        if (const ChrWork* work = script->GetChrWork(actor)) {
            for (int i = 0; i < 3; ++i) {
                offset[i] -= work->m_afPos[i];
            }
        }
    }
    script->SetupJump(actor, offset, height, gravity, thread);
    // A return of 0 stops the thread's run here, whatever SetupJump did. The position is already
    // past the operands, so the jump is not started twice.
    return 0;
}

int CScript::scp_jump(ScriptThread* thread)
{
    return JumpCommand(this, thread, true, "scp_jump");
}

int CScript::scp_jump_to(ScriptThread* thread)
{
    return JumpCommand(this, thread, false, "scp_jump_to");
}

int CScript::scp_orbit(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const float x = in.Milli();
    const float y = in.Milli();
    const float angle = in.Milli();
    const float speed = in.Milli();
    const uint16_t facing = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_orbit")) {
        return *answer;
    }
    // The actor is resolved only after EndOperands, so a scan reads the operands without looking
    // up a character or preparing a process.
    SCP_GETACTOR(&actor, thread);
    SetupOrbit(actor, x, y, angle, speed, facing, thread);
    return 0;
}

int CScript::scp_path(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t form = in.U8();
    uint16_t actor = 0;
    float point[3] = {};
    float speed = 0.0f;
    uint8_t facing = 0;
    // The operands depend on the form: a point has three values and no actor, the begin form has
    // just the actor, and the run form adds speed and facing. A scan takes the same branches, or
    // it would miss the start of the next command.
    if (form == kPathPoint) {
        for (float& v : point) {
            v = in.Milli();
        }
    } else {
        actor = in.U16();
        if (form != kPathBegin) {
            speed = in.Milli();
            facing = in.U8();
        }
    }
    if (const auto answer = EndOperands(thread, in, "scp_path")) {
        return *answer;
    }
    // A point names no actor, so it must be handled before the actor is resolved. AddPathPoint is
    // given the thread instead, the same one that BeginPath and SetupPath receive.
    if (form == kPathPoint) {
        AddPathPoint(point[0], point[1], point[2], thread);
        return 1;
    }
    SCP_GETACTOR(&actor, thread);
    if (form == kPathBegin) {
        BeginPath(actor, thread);
        return 1;
    }
    // Beginning a path and adding points let the thread go on, so a script can list the points in
    // a row. Only this form can stop it, and only if SetupPath answers nonzero.
    return SetupPath(actor, speed, facing, thread) != 0 ? 0 : 1;
}

int CScript::scp_chr_anime(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    // The speed is signed and counted in thousandths: 0xFC18 becomes -1000 and so a speed of -1.0.
    // Without the cast it would be 64.536.
    const auto speed = static_cast<int16_t>(in.U16());
    const uint8_t first = in.U8();
    const uint8_t last = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_chr_anime")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    SetupAnimeRange(actor, first, last, static_cast<float>(speed) / 1000.0f, thread);
    return 0;
}

int CScript::scp_chr_anime_list(ScriptThread* thread)
{
    // Saved before EndOperands moves the position, because both the fault message and the table's
    // place are worked out from it.
    const uint32_t at = thread->m_dwPc;
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const auto speed = static_cast<int16_t>(in.U16());
    const uint8_t count = in.U8();
    // The table is checked only if the fixed operands were read in full; otherwise count would not
    // be a value from the script. A failed skip leaves the reader not Ok, and EndOperands then
    // deals with the overrun.
    if (in.Ok()) {
        // The frame table is read while the process runs: it must lie whole
        // inside the slot.
        in.Skip(count);
        if (!in.Ok()) {
            m_ScriptFaults.Print(
                "Actor %d: scp_chr_anime_list at %x: its %d frames run past script %d\n",
                thread->m_wActor, at, count, thread->m_btScript);
        }
    }
    if (const auto answer = EndOperands(thread, in, "scp_chr_anime_list")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    // The process gets an offset into the script and not a copy of the frames, so the script has
    // to stay in its slot while the animation runs.
    SetupAnimeTable(actor, static_cast<float>(speed) / 1000.0f, count, at + 6, thread);
    return 0;
}

int CScript::scp_chr_shake(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const float first = in.Milli();
    const float second = in.Milli();
    // The time is a plain 32-bit count, unlike the neighbouring operands, which go through Milli.
    const uint32_t time = in.U32();
    const float frequency = in.Milli();
    if (const auto answer = EndOperands(thread, in, "scp_chr_shake")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    SetupShake(actor, first, second, time, frequency, thread);
    return 0;
}

// The two colour commands: 0xA7 with alpha, 0xA8 the second colour without.
static int ColorCommand(CScript* script, ScriptThread* thread, bool alpha, const char* name)
{
    ScriptOperands in = script->OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint8_t r = in.U8();
    const uint8_t g = in.U8();
    const uint8_t b = in.U8();
    // The alpha byte exists only in the form with alpha. Reading it in the other form would
    // swallow the first byte of the time. The 0xFF is just a filler, as SetupColor2 takes no
    // alpha.
    const uint8_t a = alpha ? in.U8() : 0xFF;
    const uint32_t time = in.U32();
    if (const auto answer = script->EndOperands(thread, in, name)) {
        return *answer;
    }
    script->SCP_GETACTOR(&actor, thread);
    const int started = alpha ? script->SetupColor(actor, r, g, b, a, time, thread)
                              : script->SetupColor2(actor, r, g, b, time, thread);
    // A fade that started returns 0 and stops the thread's run here; if none started, the thread
    // goes straight on.
    return started != 0 ? 0 : 1;
}

int CScript::scp_chr_color(ScriptThread* thread)
{
    return ColorCommand(this, thread, true, "scp_chr_color");
}

int CScript::scp_chr_color_rgb(ScriptThread* thread)
{
    return ColorCommand(this, thread, false, "scp_chr_color_rgb");
}
