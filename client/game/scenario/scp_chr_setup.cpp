// Restarting a character's threads and choosing its models.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "system/le_bytes.h"

namespace {

// Two script commands act on the scene character named by their first operand. Both read every
// operand, store the advanced script position, resolve the actor number in place and only then
// test m_cRunMode, so a command skipped in that mode still moves the thread on. One empties the
// object's threads and may start thread 0 again from the NPC record; the other fills the sprite
// slot, model ids and touch radius of the ChrWork. A missing work or record ends the command with
// 1, so the script goes on.
constexpr int kPartyWorks = 8;
constexpr uint8_t kOwnModels = 255;
constexpr int kNpcSlotByte = 20;
constexpr int kNpcFunctionByte = 21;

} // namespace

int CScript::scp_chr_restart(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_chr_restart");
    }
    thread->m_dwPc = in.Position();
    SCP_GETACTOR(&actor, thread);
    if (m_cRunMode != 0) {
        return 1;
    }
    ObjectWork* object = GetObjectWork(actor);
    if (object == nullptr) {
        return 1;
    }
    for (ScriptThread& t : object->m_aThread) {
        ClearThread(&t);
    }
    // Works 0 to 7 lie before the NPC records, so their threads stay cleared. Work 8 is NPC record
    // 0 and work 11 is record 3.
    if (actor < kPartyWorks) {
        return 1;
    }
    const uint8_t* npc = GetNpcRecord(actor - kPartyWorks);
    if (npc == nullptr) {
        m_ScriptFaults.Print(
            "scp_chr_restart: character %d has no NPC record, its threads are only "
            "cleared\n",
            actor);
        return 1;
    }
    EventStart(&object->m_aThread[0], npc[kNpcSlotByte], npc[kNpcFunctionByte], actor, 1);
    return 1;
}

int CScript::set_chr_base(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint8_t base = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "set_chr_base");
    }
    thread->m_dwPc = in.Position();
    SCP_GETACTOR(&actor, thread);
    if (m_cRunMode != 0) {
        return 1;
    }
    ChrWork* chr = GetChrWork(actor);
    if (chr == nullptr) {
        return 1;
    }
    CGlobal* g = g_pGlobal;
    const bool member = actor < GetPartyMemberNum();
    if (!member && base == kOwnModels) {
        g->m_Debug.AddMessage("set_chr_baseでパーティメンバーでもないのに0xffffが設定された\n", 1);
        return 1;
    }
    if (base == kOwnModels) {
        // A party member takes both models of its name record.
        chr->m_wSpriteSlot = static_cast<uint16_t>(actor * 2);
        // A party entry below kCharacters is translated once more through m_ChrDataId; a larger
        // one is used as it stands.
        uint32_t id = g->m_SaveData.m_Party[actor];
        if (id < CSSaveData::kCharacters) {
            id = g->m_SaveData.m_ChrDataId[id];
        }
        const uint8_t* record = g->GetChrNameData(static_cast<int>(id));
        if (record == nullptr) {
            m_ScriptFaults.Print("set_chr_base: character %u has no name record, models kept\n",
                                 id);
            return 1;
        }
        // The model ids are the little-endian words at bytes 4 and 8 of the record.
        for (int j = 0; j < 2; ++j) {
            const uint32_t model = ReadLE32(record + 4 + 4 * j);
            g->LoadPartyMemberTex(model);
            chr->m_awSpriteKind[j] = static_cast<uint16_t>(CGlobal::GetChrIdKind(model));
            chr->m_adwSpriteTex[j] = CGlobal::MapChrId(model);
        }
        chr->m_fTouchRadius = CGlobal::GetChrModelScale(chr->m_adwSpriteTex[0]);
        return 1;
    }
    chr->m_wSpriteSlot = static_cast<uint16_t>(base + kSceneModelSlot);
    SetChrModel(chr, base, 0);
    chr->m_fTouchRadius = CGlobal::GetChrModelScale(chr->m_adwSpriteTex[0]);
    chr->m_dwDrawCache = 0;
    if ((chr->m_wFlags & ChrWork::kFlagPartySide) != 0) {
        // The slot is one higher only around this second call, then put back, so the work ends on
        // the first model's slot.
        chr->m_wSpriteSlot = static_cast<uint16_t>(base + kSceneModelSlot + 1);
        SetChrModel(chr, base + 1, 1);
        chr->m_wSpriteSlot = static_cast<uint16_t>(base + kSceneModelSlot);
    }
    return 1;
}
