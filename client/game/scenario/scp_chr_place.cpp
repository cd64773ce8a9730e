// The commands that set a character's frame, name, position and flag
// words. Each takes effect at once and the thread goes on.
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

// Flag bits the flag commands act on.
constexpr uint16_t kHiddenBits = ChrWork::kFlagOff | ChrWork::kFlagHidden;

// The operands of the position commands: actor, x, height, y, facing.
struct Placement {
    uint16_t actor;
    float x, y, z;
    uint16_t facing;
};

} // namespace

// Reads an actor and a 16-bit value, moves pc past them and resolves the
// actor; false in scan mode and when the operands run past the script (the
// thread ended). `*result` is what the command answers.
static bool ReadActorWord(CScript* script, ScriptThread* thread, const char* name, uint16_t* actor,
                          uint16_t* value, int* result)
{
    ScriptOperands in = script->OperandsOf(thread);
    *actor = in.U16();
    *value = in.U16();
    if (const auto answer = script->EndOperands(thread, in, name)) {
        *result = *answer;
        return false;
    }
    *result = 1;
    script->SCP_GETACTOR(actor, thread);
    return true;
}

// Shared by the two object flag commands: `set` ORs the bits in, else they
// are cleared.
static int ObjectFlagCommand(CScript* script, ScriptThread* thread, bool set, const char* name)
{
    uint16_t actor = 0;
    uint16_t bits = 0;
    int result = 0;
    if (!ReadActorWord(script, thread, name, &actor, &bits, &result)) {
        return result;
    }
    if (script->__SCP_CHR_NO_OK_AL(actor)) {
        if (ObjectWork* object = script->GetObjectWork(actor)) {
            object->m_wFlags =
                static_cast<uint16_t>(set ? object->m_wFlags | bits : object->m_wFlags & ~bits);
        }
    }
    return result;
}

// Shared by the two position commands: `ground` puts the character on the
// ground after placing it.
static int PlaceCommand(CScript* script, ScriptThread* thread, bool ground, const char* name)
{
    ScriptOperands in = script->OperandsOf(thread);
    Placement p{};
    p.actor = in.U16();
    p.x = in.Milli();
    p.z = in.Milli();
    p.y = in.Milli();
    p.facing = in.U16();
    if (const auto answer = script->EndOperands(thread, in, name)) {
        return *answer;
    }
    script->SCP_GETACTOR(&p.actor, thread);
    ChrWork* chr = script->GetChrWork(p.actor);
    ObjectWork* object = script->GetObjectWork(p.actor);
    if (chr == nullptr || object == nullptr) {
        return 1;
    }
    chr->m_afPos[0] = p.x;
    chr->m_afPos[1] = p.y;
    chr->m_afPos[2] = p.z;
    chr->m_fFacing = static_cast<float>(p.facing);
    object->m_fJumpStartHeight = p.z;
    if (ground) {
        g_pGlobal->UpdateChrGround(chr, 1, 0);
    }
    return 1;
}

int CScript::scp_chr_pattern(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint8_t pattern = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_chr_pattern")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    if (ChrWork* chr = GetChrWork(actor)) {
        SetChrAnimePattern(chr, pattern);
        chr->m_dwDrawCache = 0;
    }
    return 1;
}

int CScript::scp_chr_name(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    char name[ChrWork::kNameBytes] = {};
    in.Text(name, sizeof(name));
    if (const auto answer = EndOperands(thread, in, "scp_chr_name")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    if (ChrWork* chr = GetChrWork(actor)) {
        std::memcpy(chr->m_szName, name, sizeof(name));
    }
    return 1;
}

int CScript::scp_chr_set_pos(ScriptThread* thread)
{
    return PlaceCommand(this, thread, false, "scp_chr_set_pos");
}

int CScript::scp_chr_set_pos_ground(ScriptThread* thread)
{
    return PlaceCommand(this, thread, true, "scp_chr_set_pos_ground");
}

int CScript::scp_chr_set_flags(ScriptThread* thread)
{
    uint16_t actor = 0;
    uint16_t bits = 0;
    int result = 0;
    if (!ReadActorWord(this, thread, "scp_chr_set_flags", &actor, &bits, &result)) {
        return result;
    }
    if (ChrWork* chr = GetChrWork(actor)) {
        chr->m_wFlags = static_cast<uint16_t>(chr->m_wFlags | bits);
        if ((bits & ChrWork::kFlagAnimeFixed) != 0) {
            chr->m_wAnime = 0;
        }
    }
    return result;
}

int CScript::scp_chr_clear_flags(ScriptThread* thread)
{
    uint16_t actor = 0;
    uint16_t bits = 0;
    int result = 0;
    if (!ReadActorWord(this, thread, "scp_chr_clear_flags", &actor, &bits, &result)) {
        return result;
    }
    if (ChrWork* chr = GetChrWork(actor)) {
        chr->m_wFlags = static_cast<uint16_t>(chr->m_wFlags & ~bits);
        // Shown again: the visibility fade starts over from fully shown.
        if ((bits & kHiddenBits) != 0 && (chr->m_wFlags & kHiddenBits) == 0) {
            chr->m_fVisibility = 1.0f;
            chr->m_btVisibilityStep = 0;
        }
    }
    return result;
}

int CScript::scp_obj_set_flags(ScriptThread* thread)
{
    return ObjectFlagCommand(this, thread, true, "scp_obj_set_flags");
}

int CScript::scp_obj_clear_flags(ScriptThread* thread)
{
    return ObjectFlagCommand(this, thread, false, "scp_obj_clear_flags");
}
