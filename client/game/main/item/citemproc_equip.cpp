#include <algorithm>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "game/main/item/item_slots.h"
#include "game/main/menu/message_text_code.h"

namespace {

constexpr int kEquipClasses = 14;
constexpr int kTableCharacters = 10;
constexpr int kMaxSlotLevel = 3;
constexpr uint16_t kWeaponRemoved = 9;

// Row: the item's equip class; column: character 0-9; 1 = may wear.
constexpr uint8_t kEquipTable[kEquipClasses][kTableCharacters] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0, 0, 0, 1, 1},
    {1, 0, 0, 1, 1, 0, 0, 1, 0, 1}, {0, 1, 1, 0, 0, 1, 1, 0, 1, 0},
};

CSSaveData& Save()
{
    return g_pGlobal->m_SaveData;
}

// HP and EP above their maxima come down to them.
void LowerToMaxima(int c)
{
    PartyParameter& p = Save().m_PartyParam[c];
    p.m_dwHP = std::min(p.m_dwHP, p.m_dwMaxHP);
    p.m_wEP = std::min(p.m_wEP, p.m_wMaxEP);
}

} // namespace

int CItemProc::CanEquip(int c, int32_t id) const
{
    ItemData item;
    CopyItemData(&item, id);
    if (item.type == 0 || c >= kTableCharacters || item.equipClass >= kEquipClasses) {
        return 1;
    }
    if (c < 0) {
        return 0;
    }
    return kEquipTable[item.equipClass][c];
}

uint8_t CItemProc::GetEquipSlot(uint8_t type)
{
    if (type >= 1 && type <= 10) {
        return 0;
    }
    if (type >= 11 && type <= 13) {
        return static_cast<uint8_t>(type - 10);
    }
    return kAnySlot;
}

uint16_t CItemProc::GetEquip(int c, int slot)
{
    if (!IsMainChr(c) || slot < 0 || slot >= CSSaveData::kEquipSlots) {
        return 0;
    }
    return Save().m_Equip[c][slot];
}

void CItemProc::SetEquip(int c, int32_t id, uint8_t slot)
{
    if (!IsMainChr(c)) {
        return;
    }
    ItemData item;
    CopyItemData(&item, id);
    if (item.type == kQuartzType) {
        if (slot >= CSSaveData::kQuartzSlots) {
            return;
        }
        for (int raise = 0;
             raise < kMaxSlotLevel && g_pGlobal->GetQuartzSlotLevel(c, slot) < item.level;
             ++raise) {
            g_pGlobal->IncChrCraftLevel(c, slot);
        }
        Save().m_Quartz[c][slot].m_wId = static_cast<uint16_t>(id);
        BuildChrArtsList(c, nullptr);
        return;
    }
    if (slot == kAnySlot) {
        slot = GetEquipSlot(item.type);
    }
    if (slot < CSSaveData::kEquipSlots) {
        Save().m_Equip[c][slot] = static_cast<uint16_t>(id);
    }
}

void CItemProc::ExchangeEquip(int c, int32_t id, uint8_t slot)
{
    if (!IsMainChr(c)) {
        return;
    }
    if (id == kTakeOff) {
        id = 0;
    }
    if (slot == kAnySlot) {
        ItemData item;
        CopyItemData(&item, id);
        slot = GetEquipSlot(item.type);
    }
    if (slot >= CSSaveData::kEquipSlots) {
        return;
    }
    uint16_t& held = Save().m_Equip[c][slot];
    if (id == 0) {
        if (held != 0 && held != kWeaponRemoved) {
            if (AddItem(held, 1) == kRefused) {
                g_pGlobal->ReportF("#5C%cCan't remove: Can't carry any more.", kTextTypedOff);
                return;
            }
            held = slot == 0 ? kWeaponRemoved : 0;
        }
    } else {
        RemoveItem(id, 1);
        if (held == 0 || held == kWeaponRemoved) {
            held = static_cast<uint16_t>(id);
        } else if (AddItem(held, 1) != kRefused) {
            held = static_cast<uint16_t>(id);
        } else {
            AddItem(id, 1);
            g_pGlobal->ReportF("#5C%cCan't exchange: Can't carry any more", kTextTypedOff);
        }
    }
    CalcChrStatus(c);
    LowerToMaxima(c);
}

void CItemProc::UnequipAll(int c)
{
    if (!IsMainChr(c)) {
        return;
    }
    for (int slot = 1; slot < CSSaveData::kEquipSlots; ++slot) {
        uint16_t& held = Save().m_Equip[c][slot];
        if (held != 0 && held != kWeaponRemoved) {
            AddItem(held, 1);
        }
        held = 0;
    }
    for (stQuartzSlot& slot : Save().m_Quartz[c]) {
        if (slot.m_wId != 0) {
            AddItem(slot.m_wId, 1);
        }
        slot.m_wId = 0;
    }
}

int CItemProc::IsEquipped(int c, int32_t id, int* slot) const
{
    stChrSlots slots;
    if (!ReadChrSlots(c, &slots)) {
        return 0;
    }
    for (int i = 0; i < CSSaveData::kEquipSlots; ++i) {
        if (slots.equip[i] == id) {
            if (slot != nullptr) {
                *slot = i;
            }
            return 1;
        }
    }
    return 0;
}

int CItemProc::IsEquippedByParty(int32_t id, int* index) const
{
    const bool battle = ItemRulesInBattle();
    for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
        const int c = battle ? i : Save().m_Party[i];
        if (IsEquipped(c, id, nullptr) != 0) {
            if (index != nullptr) {
                *index = i;
            }
            return 1;
        }
    }
    return 0;
}

int CItemProc::SetQuartz(int c, int32_t id, int slot)
{
    if (id == kTakeOff) {
        id = 0;
    }
    if (id != 0) {
        switch (CheckQuartz(c, id, slot)) {
        case kQuartzSameType:
            g_pGlobal->ReportF("#5C%cCan't equip quartz of the same type simultaneously.",
                               kTextTypedOff);
            return 0;
        case kQuartzWrongElement:
            g_pGlobal->ReportF("#5C%cIt doesn't match the slot attribute", kTextTypedOff);
            return 0;
        case kQuartzLevelLow:
            g_pGlobal->ReportF("#5C%cSlot level is too low.", kTextTypedOff);
            return 0;
        case kQuartzBadSlot:
            return 0;
        default:
            break;
        }
        RemoveItem(id, 1);
    } else if (!IsMainChr(c) || slot < 0 || slot >= CSSaveData::kQuartzSlots) {
        return 0;
    }
    uint16_t& held = Save().m_Quartz[c][slot].m_wId;
    if (held != 0 && AddItem(held, 1) == kRefused) {
        g_pGlobal->ReportF("#5C%cCan't remove the equipped quartz:\nCan't carry any more.",
                           kTextTypedOff);
        AddItem(id, 1);
        return 0;
    }
    held = static_cast<uint16_t>(id);
    CalcChrStatus(c);
    LowerToMaxima(c);
    return 1;
}

int CItemProc::CheckQuartz(int c, int32_t id, int slot) const
{
    if (!IsMainChr(c) || slot < 0 || slot >= CSSaveData::kQuartzSlots) {
        return kQuartzBadSlot;
    }
    if (id == 0) {
        return 0;
    }
    const stQuartzSlot* slots = Save().m_Quartz[c];
    ItemData item;
    CopyItemData(&item, id);
    if (slots[slot].m_wLevel < item.level) {
        return kQuartzLevelLow;
    }
    for (int other = 0; other < CSSaveData::kQuartzSlots; ++other) {
        const uint16_t held = slots[other].m_wId;
        if (held == id) {
            return kQuartzSameType;
        }
        if (item.kind2 != 0 && other != slot && held != 0) {
            ItemData set;
            CopyItemData(&set, held);
            if (set.kind2 == item.kind2) {
                return kQuartzSameType;
            }
        }
    }
    const uint8_t* tree = g_pGlobal->GetCorvaneTreeData(c);
    const uint8_t attribute = tree != nullptr ? tree[slot] : 0;
    QuartzData quartz;
    CopyQuartzData(&quartz, id - kFirstQuartzId);
    if (attribute != 0 && attribute != quartz.element) {
        return kQuartzWrongElement;
    }
    return 0;
}

void CItemProc::SetQuartzRaw(int c, int32_t id, int slot)
{
    if (IsMainChr(c) && slot >= 0 && slot < CSSaveData::kQuartzSlots) {
        Save().m_Quartz[c][slot].m_wId = static_cast<uint16_t>(id);
    }
}

int CItemProc::HasQuartz(int c, int32_t id)
{
    if (!IsMainChr(c)) {
        return 0;
    }
    for (const stQuartzSlot& slot : Save().m_Quartz[c]) {
        if (slot.m_wId == id) {
            return 1;
        }
    }
    return 0;
}

int CItemProc::HasQuartzInParty(int32_t effect, int* index)
{
    const bool battle = ItemRulesInBattle();
    for (int i = 0; i < 4; ++i) {
        const int c = battle ? i : Save().m_Party[i];
        if (!battle && c == CSSaveData::kNoMember) {
            break;
        }
        if (CBattle::HasEquipEffect(c, effect)) {
            if (index != nullptr) {
                *index = i;
            }
            return 1;
        }
    }
    return 0;
}
