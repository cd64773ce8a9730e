// The arts, quartz, money and item commands: arts and craft lists, quartz
// slot levels, Vyrite, money, rank points, items in and out of the
// inventory, equipment, and the item queries of the result register.
#include <algorithm>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/item/craft_get.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

constexpr uint16_t kClearList = 0xFFFF;
// Lies above kLastItemId, so it cannot be mistaken for an id that the removal sweep covers.
constexpr uint16_t kEveryItem = 9999;
// Inclusive upper end of the sweep in scp_remove_item, which starts at 1 because 0 stands for no
// item.
constexpr int32_t kLastItemId = 1799;

// Slot operands of 0x38.
constexpr uint8_t kSetAllLevels = 127;
constexpr uint8_t kSetOneLevel = 128; // 128-135: slot btSlot - 128
constexpr uint8_t kSetOneLevelLast = 135;
// Lies outside 128-135, so it carries no level byte, unlike kSetAllLevels.
constexpr uint8_t kRaiseAll = 255;

// Modes of 0x41.
constexpr uint8_t kCountWithEquipped = 0;
constexpr uint8_t kEquippedByParty = 2;
constexpr uint8_t kPartyHasQuartz = 3;

// Brings the status up to date and then fills HP and EP completely, so each command that ends with
// this also heals the character. Callers check the character number first, since the parameter
// pointer is used directly.
void RefillAfterStatus(int chr)
{
    CGlobal& g = *g_pGlobal;
    // Must run before the copies below, which take over the maxima as they stand after the
    // recalculation.
    g.m_ItemProc.CalcChrStatus(chr);
    PartyParameter* p = g.m_SaveData.GetPartyParameter(chr);
    p->m_dwHP = p->m_dwMaxHP;
    p->m_wEP = p->m_wMaxEP;
}

// Every craft of the character's acquisition block that its level has
// reached and its list lacks.
void AddLearntCrafts(int chr)
{
    CGlobal& g = *g_pGlobal;
    const uint8_t* block = g.m_ItemProc.GetCraftGet(chr);
    // A character without an acquisition block learns nothing here, and its list stays as it is.
    if (block == nullptr) {
        return;
    }
    const int level = g.m_SaveData.GetPartyParameter(chr)->m_wLevel;
    for (int i = 0; i < CraftGet::kEntries; ++i) {
        const CraftGet entry = CraftGet::Read(block, i);
        // The block may be shorter than kEntries; the end entry stops the walk, and kEntries
        // bounds it otherwise.
        if (entry.IsEnd()) {
            break;
        }
        // The check against the current list lets the command be repeated without adding a craft a
        // second time.
        if (entry.IsLearnable(level) && g.HasChrCraft(chr, entry.m_wCraft) == 0) {
            g.m_ItemProc.AddChrItemList(chr, entry.m_wCraft);
        }
    }
}

// Whether a main-party character of the party list holds a quartz.
bool PartyHasQuartz(const CScript& script)
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    const int members = script.GetPartyMemberNum();
    for (int i = 0; i < members; ++i) {
        const int chr = script.GetPartyMember(i);
        // The number indexes m_Quartz below, so party members outside the main party are skipped
        // before the access.
        if (!CScript::IsMainPartyChrNo(static_cast<uint16_t>(chr))) {
            continue;
        }
        for (const stQuartzSlot& slot : save.m_Quartz[chr]) {
            // An id of 0 marks an empty slot, the same value scp_equip writes when it strips a
            // character.
            if (slot.m_wId != 0) {
                return true;
            }
        }
    }
    return false;
}

// A command of one 16-bit amount.
template <typename Apply>
int AmountCommand(CScript* script, ScriptThread* thread, const char* name, Apply apply)
{
    ScriptOperands in = script->OperandsOf(thread);
    const uint16_t amount = in.U16();
    // An answer from EndOperands ends the command at once, so `apply` runs only when there is
    // none. The commands in these helpers leave m_dwPc and the run mode to that call.
    if (const auto answer = script->EndOperands(thread, in, name)) {
        return *answer;
    }
    apply(amount);
    return 1;
}

// A command of a Vyrite colour (255 all seven) and a 16-bit amount.
template <typename Apply>
int VyriteCommand(CScript* script, ScriptThread* thread, const char* name, Apply apply)
{
    ScriptOperands in = script->OperandsOf(thread);
    // The colour is handed on as read, including 255; the spread over all seven is left to the
    // called CItemProc function.
    const uint8_t colour = in.U8();
    const uint16_t amount = in.U16();
    if (const auto answer = script->EndOperands(thread, in, name)) {
        return *answer;
    }
    apply(colour, amount);
    return 1;
}

} // namespace

int CScript::scp_chr_magic(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint16_t magic = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_chr_magic")) {
        return *answer;
    }
    // A character number that fails the check changes nothing, and the script carries on.
    if (__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        if (magic == kClearList) {
            g_pGlobal->ClearChrMagicList(chr);
        } else {
            g_pGlobal->AddChrMagic(chr, magic);
        }
    }
    return 1;
}

int CScript::scp_chr_craft(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint16_t craft = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_chr_craft")) {
        return *answer;
    }
    if (!__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        return 1;
    }
    CSSaveData& save = g_pGlobal->m_SaveData;
    // The operand has three meanings: 0xFFFF empties the lists, any other non-zero value adds that
    // one craft, and 0 adds what the character's level has earned.
    if (craft == kClearList) {
        std::fill(std::begin(save.m_CraftList[chr]), std::end(save.m_CraftList[chr]), 0);
        // S-crafts are held in a list of their own, so clearing has to cover both.
        std::fill(std::begin(save.m_SCraftList[chr]), std::end(save.m_SCraftList[chr]), 0);
    } else if (craft != 0) {
        g_pGlobal->m_ItemProc.AddChrItemList(chr, craft);
    } else {
        AddLearntCrafts(chr);
    }
    return 1;
}

int CScript::scp_load_field_attack(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    if (const auto answer = EndOperands(thread, in, "scp_load_field_attack")) {
        return *answer;
    }
    g_pGlobal->LoadFieldAttackData(0);
    return 1;
}

// Sets or raises quartz slot levels, with the slot byte choosing the form: 127 then 5 sets all
// slots to 5, 130 then 5 sets slot 2 to 5, 255 raises all by a step, and a plain slot number
// raises that slot.
int CScript::scp_quartz_slot_level(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint8_t slot = in.U8();
    const bool setsLevel =
        slot == kSetAllLevels || (slot >= kSetOneLevel && slot <= kSetOneLevelLast);
    // The level byte exists only in the setting forms. It must be read exactly then, before
    // EndOperands, or the operands would end one byte off.
    const uint8_t level = setsLevel ? in.U8() : 0;
    if (const auto answer = EndOperands(thread, in, "scp_quartz_slot_level")) {
        return *answer;
    }
    if (!__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        return 1;
    }
    // Only the plain form can reach this message; it is tested after the operands are consumed, so
    // the script still continues normally.
    if (!setsLevel && slot != kRaiseAll && slot >= CSSaveData::kQuartzSlots) {
        m_ScriptFaults.Print(
            "scp_quartz_slot_level: character %d has no quartz slot %d, nothing changed\n", chr,
            slot);
        return 1;
    }
    CGlobal& g = *g_pGlobal;
    if (slot == kSetAllLevels) {
        for (int s = 0; s < CSSaveData::kQuartzSlots; ++s) {
            g.SetQuartzSlotLevel(chr, s, level);
        }
    } else if (setsLevel) {
        g.SetQuartzSlotLevel(chr, slot - kSetOneLevel, level);
    } else if (slot == kRaiseAll) {
        for (int s = 0; s < CSSaveData::kQuartzSlots; ++s) {
            g.IncChrCraftLevel(chr, s);
        }
    } else {
        g.IncChrCraftLevel(chr, slot);
    }
    // The arts list is rebuilt after the levels have changed, and the status is recalculated last.
    g.m_ItemProc.BuildChrArtsList(chr, nullptr);
    RefillAfterStatus(chr);
    return 1;
}

int CScript::scp_add_vyrite(ScriptThread* thread)
{
    return VyriteCommand(this, thread, "scp_add_vyrite",
                         [](uint8_t colour, uint16_t n) { CItemProc::AddVyrite(colour, n); });
}

int CScript::scp_sub_vyrite(ScriptThread* thread)
{
    return VyriteCommand(this, thread, "scp_sub_vyrite",
                         [](uint8_t colour, uint16_t n) { CItemProc::SubVyrite(colour, n); });
}

int CScript::scp_add_money(ScriptThread* thread)
{
    // The amount is unsigned, so one command adds at most 65535, and taking money away needs a
    // command of its own.
    return AmountCommand(this, thread, "scp_add_money", [](uint16_t n) { CItemProc::AddMoney(n); });
}

int CScript::scp_sub_money(ScriptThread* thread)
{
    return AmountCommand(this, thread, "scp_sub_money", [](uint16_t n) { CItemProc::SubMoney(n); });
}

int CScript::scp_add_rank_points(ScriptThread* thread)
{
    return AmountCommand(this, thread, "scp_add_rank_points",
                         [](uint16_t n) { CItemProc::AddRankPoints(n); });
}

int CScript::scp_sub_rank_points(ScriptThread* thread)
{
    return AmountCommand(this, thread, "scp_sub_rank_points",
                         [](uint16_t n) { CItemProc::SubRankPoints(n); });
}

int CScript::scp_add_item(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t item = in.U16();
    const uint16_t count = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_add_item")) {
        return *answer;
    }
    // AddItem's answer goes into the result register.
    m_nResult = g_pGlobal->m_ItemProc.AddItem(item, count);
    return 1;
}

int CScript::scp_remove_item(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t item = in.U16();
    const uint16_t count = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_remove_item")) {
        return *answer;
    }
    CItemProc& items = g_pGlobal->m_ItemProc;
    // With kEveryItem the count operand is still read, to keep the operand layout the same, but it
    // is not used.
    if (item != kEveryItem) {
        m_nResult = items.RemoveItem(item, count);
        return 1;
    }
    // Everything the inventory holds goes; the register keeps the last
    // call's answer.
    for (int32_t id = 1; id <= kLastItemId; ++id) {
        // Asking with 0 leaves equipped pieces out of the count, so each id is removed by just the
        // number in the inventory. The call is also made for ids with none, so the final answer is
        // that of id 1799.
        m_nResult = items.RemoveItem(id, items.GetItemNum(id, 0));
    }
    return 1;
}

int CScript::scp_item_count(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t item = in.U16();
    const uint8_t mode = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_item_count")) {
        return *answer;
    }
    CItemProc& items = g_pGlobal->m_ItemProc;
    m_nResult = 0;
    if (mode == kPartyHasQuartz) {
        // This mode answers only for item 0; any other item gives 0 without looking at the party.
        m_nResult = item == 0 && PartyHasQuartz(*this) ? 1 : 0;
    } else if (mode == kEquippedByParty) {
        m_nResult = items.IsEquippedByParty(item, nullptr);
    } else {
        // Mode 0 includes equipped pieces. Mode 1 and any mode without a constant above count the
        // inventory alone.
        m_nResult = items.GetItemNum(item, mode == kCountWithEquipped ? 1 : 0);
    }
    return 1;
}

int CScript::scp_equip(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint16_t item = in.U16();
    const uint8_t slot = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_equip")) {
        return *answer;
    }
    if (!__SCP_MAIN_PARTY_CHR_NO_OK_AL(chr)) {
        return 1;
    }
    CSSaveData& save = g_pGlobal->m_SaveData;
    // Stripping needs both item 0 and kAnySlot. Item 0 with a particular slot still goes through
    // SetEquip.
    if (item != 0 || slot != CItemProc::kAnySlot) {
        g_pGlobal->m_ItemProc.SetEquip(chr, item, slot);
    } else {
        // Quartz and equipment lie in separate arrays, so both are zeroed, directly in the save
        // data.
        for (stQuartzSlot& quartz : save.m_Quartz[chr]) {
            quartz.m_wId = 0;
        }
        std::fill(std::begin(save.m_Equip[chr]), std::end(save.m_Equip[chr]), 0);
    }
    // Reached by both branches, so stripping a character also recalculates its status and refills
    // HP and EP.
    RefillAfterStatus(chr);
    return 1;
}
