// The character item and status commands: taking off all equipment, using
// an item from a script, the arts and quartz queries, the character data
// words, the party parameter query and the equipment query.
#include <algorithm>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/field/party_tables.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Runs script commands that read or change the saved data of party characters and hand equipment
// and item work to CItemProc. Queries leave their answer in m_nResult, while the return value
// tells whether the thread goes on. Where a command indexes the save data itself, it first checks
// the character number against the main party. Using an item is the one command here that can
// wait: it holds the thread's position until the effect pack has been dealt with, so it runs again
// from its first operand on each try.
constexpr uint32_t kPackModeEffects = 0x200;
constexpr uint16_t kAnyChr = 255;
constexpr uint8_t kAnyQuartzSlot = 99;

// The words of a character's name record (m_ChrName) and of a name table
// record that 0xBE writes and reads.
enum ChrDataIndex : uint8_t {
    kChrDataWord3 = 0,
    kChrDataId = 1,
    kChrDataWord0 = 2,
    kChrDataWord1 = 3,
    kChrDataSBreak = 6,
};

void SetNameWord(CSSaveData& save, int chr, int word, uint32_t value)
{
    // Words are 4 bytes wide and stored little-endian, so word 3 fills bytes 12 to 15 of the
    // character's name record.
    WriteLE32(reinterpret_cast<uint8_t*>(save.m_ChrName[chr]) + word * 4, value);
}

// Character `chr` takes the data of name record `id`: its data id and the
// record's words 1, 2 and 4 as name words 0, 1 and 3.
void TakeChrData(CGlobal& g, int chr, uint16_t id)
{
    CSSaveData& save = g.m_SaveData;
    // The id is stored before the lookup, so it changes even when no record is found. In that case
    // the name words keep their old values.
    save.m_ChrDataId[chr] = id;
    const uint8_t* record = g.GetChrNameData(id);
    if (record == nullptr) {
        DebugPrint("scp_set_chr_data: no name record %u, character %d keeps its name words\n", id,
                   chr);
        return;
    }
    // The last read below covers bytes 16 to 19, so a record has to be at least 20 bytes long.
    static_assert(kNameRecordBytes >= 20);
    SetNameWord(save, chr, 0, ReadLE32(record + 4));
    SetNameWord(save, chr, 1, ReadLE32(record + 8));
    SetNameWord(save, chr, 3, ReadLE32(record + 16));
}

// A field of the party parameter by 0xD6's mode; 0 for modes without one.
int32_t PartyParamField(const PartyParameter& p, uint8_t mode)
{
    // The mode numbers have gaps: 3, 4 and 7 have no field and give 0, as do modes above 15. A
    // script can't tell such a 0 from a field that holds 0.
    switch (mode) {
    case 0:
        return p.m_wLevel;
    case 1:
        return static_cast<int32_t>(p.m_dwMaxHP);
    case 2:
        return static_cast<int32_t>(p.m_dwHP);
    case 5:
        return p.m_wCP;
    case 6:
        return p.m_nExp;
    case 8:
        return p.m_nSTR;
    case 9:
        return p.m_nDEF;
    case 10:
        return p.m_nATS;
    case 11:
        return p.m_nADF;
    case 12:
        return p.m_nDEX;
    case 13:
        return p.m_nAGL;
    case 14:
        return p.m_nMOV;
    case 15:
        return p.m_nSPD;
    default:
        return 0;
    }
}

} // namespace

int CScript::scp_unequip_all(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_unequip_all")) {
        return *answer;
    }
    if (__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        CItemProc& items = g_pGlobal->m_ItemProc;
        items.UnequipAll(chr);
        // The status is worked out again only after the equipment is off, so that it reflects what
        // the character now wears.
        items.CalcChrStatus(chr);
    }
    return 1;
}

int CScript::scp_use_item(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t item = in.U16();
    const uint16_t chr = in.U16();
    // HoldOperands is used instead of EndOperands because the command may have to wait. The
    // thread's position stays on this command until the last step moves it.
    if (const auto answer = HoldOperands(*this, thread, in, "scp_use_item")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    const bool immediate = IsImmediateMode();
    const uint16_t number = PackNumberOf(*this, thread, thread->m_nFunction, kEffectPackKind);
    // With the mode bit off the loop is skipped and the item is used at once. With it on, a
    // nonzero answer from RequestPack ends the wait. In immediate mode the loop asks again without
    // giving up the thread; otherwise the command returns 0 and is tried anew later.
    while ((g.m_dwPackMode & kPackModeEffects) != 0) {
        if (RequestPack(g.m_dwScenarioId, number, kEffectPackKind, kEffectPackFirst,
                        kEffectPackLast, 0, 1) != 0) {
            break;
        }
        if (!immediate) {
            thread->m_btState |= ScriptThread::kThreadWaitsForPack;
            return 0;
        }
    }
    // Clears the mark that an earlier try may have left, since the wait is over.
    thread->m_btState &= static_cast<uint8_t>(~ScriptThread::kThreadWaitsForPack);
    // 255 is not a party number, so it needs its own test to get past the check. It is handed on
    // to UseItemFromScript as it stands.
    if (chr == kAnyChr || __SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        g.m_ItemProc.UseItemFromScript(item, chr);
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_test_arts(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint16_t magic = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_test_arts")) {
        return *answer;
    }
    // The result is cleared first, so a number outside the main party answers 0 instead of keeping
    // the previous command's result.
    m_nResult = 0;
    if (__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        const auto& arts = g_pGlobal->m_SaveData.m_Arts[chr];
        m_nResult = std::find(std::begin(arts), std::end(arts), magic) != std::end(arts) ? 1 : 0;
    }
    return 1;
}

int CScript::scp_test_quartz(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint8_t slot = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_test_quartz")) {
        return *answer;
    }
    m_nResult = 0;
    if (!__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        return 1;
    }
    const auto& slots = g_pGlobal->m_SaveData.m_Quartz[chr];
    // 99 asks about the whole row of slots, so it has to be tested before the range check, which
    // would otherwise report it as a missing slot.
    if (slot == kAnyQuartzSlot) {
        m_nResult = std::any_of(std::begin(slots), std::end(slots),
                                [](const stQuartzSlot& s) { return s.m_wId != 0; })
                        ? 1
                        : 0;
    } else if (slot < CSSaveData::kQuartzSlots) {
        m_nResult = slots[slot].m_wLevel != 0 ? 1 : 0;
    } else {
        // The result stays 0 for a slot outside the table, and the script goes on after the fault
        // is printed.
        m_ScriptFaults.Print("scp_test_quartz: character %d has no quartz slot %d\n", chr, slot);
    }
    return 1;
}

int CScript::scp_set_chr_data(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint8_t index = in.U8();
    const uint32_t data = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_set_chr_data")) {
        return *answer;
    }
    if (!__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        return 1;
    }
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g.m_SaveData;
    switch (index) {
    case kChrDataWord3:
        SetNameWord(save, chr, 3, data);
        return 1;
    case kChrDataId:
        // Only the low 16 bits of the operand serve as the record id.
        TakeChrData(g, chr, static_cast<uint16_t>(data));
        break;
    case kChrDataWord0:
        SetNameWord(save, chr, 0, data);
        break;
    case kChrDataWord1:
        SetNameWord(save, chr, 1, data);
        break;
    case kChrDataSBreak: {
        const uint16_t craft = static_cast<uint16_t>(data);
        const auto& list = save.m_SCraftList[chr];
        // A craft is accepted only if it is already in the character's list; otherwise the earlier
        // choice stays. The comparison uses the low 16 bits, so 0x10005 is looked up as 5, while
        // the messages print the full operand.
        if (std::find(std::begin(list), std::end(list), craft) != std::end(list)) {
            save.m_SBreakCraft[chr] = craft;
            m_ScriptFaults.Print("scp_set_chr_data: S-break of character %d set to %u\n", chr,
                                 data);
        } else {
            m_ScriptFaults.Print(
                "scp_set_chr_data: S-break of character %d not set, %u is not in its "
                "list\n",
                chr, data);
        }
        return 1;
    }
    default:
        return 1;
    }
    // Reached only after the data id, word 0 or word 1 was handled. The other cases return earlier
    // and leave the party's chip patterns alone.
    g.LoadPartyChipPat();
    return 1;
}

int CScript::scp_get_party_param(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint8_t mode = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_get_party_param")) {
        return *answer;
    }
    // A number outside the main party gives 0, the same answer as a mode without a field.
    m_nResult = 0;
    if (__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        m_nResult = PartyParamField(*g_pGlobal->m_SaveData.GetPartyParameter(chr), mode);
    }
    return 1;
}

int CScript::scp_get_equip(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint8_t slot = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_get_equip")) {
        return *answer;
    }
    m_nResult = CItemProc::GetEquip(chr, slot);
    return 1;
}
