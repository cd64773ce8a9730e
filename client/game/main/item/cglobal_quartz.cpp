#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/item_slots.h"

namespace {

constexpr int kMaxSlotLevel = 3;

bool ValidSlot(int chr, int slot)
{
    return IsMainChr(chr) && slot >= 0 && slot < CSSaveData::kQuartzSlots;
}

} // namespace

void CGlobal::IncChrCraftLevel(int chr, int slot)
{
    if (!ValidSlot(chr, slot)) {
        return;
    }
    uint16_t& level = m_SaveData.m_Quartz[chr][slot].m_wLevel;
    level = static_cast<uint16_t>(std::min(level + 1, kMaxSlotLevel));
    m_ItemProc.CalcChrStatus(chr);
}

void CGlobal::SetQuartzSlotLevel(int chr, int slot, int level)
{
    if (!ValidSlot(chr, slot)) {
        return;
    }
    uint16_t& held = m_SaveData.m_Quartz[chr][slot].m_wLevel;
    if (level == 0) {
        held = 0;
    } else {
        held = static_cast<uint16_t>(std::max<int>(held, std::min(level, kMaxSlotLevel)));
    }
}

int CGlobal::GetQuartzSlotLevel(int chr, int slot) const
{
    return ValidSlot(chr, slot) ? m_SaveData.m_Quartz[chr][slot].m_wLevel : 0;
}

void CGlobal::CalcStatusOf(int chr, PartyParameter* out, const PartyParameter* base) const
{
    m_ItemProc.ApplyEquipAndQuartz(chr, out, base);
}

void CGlobal::ClearChrMagicList(int chr)
{
    if (IsMainChr(chr)) {
        std::memset(m_SaveData.m_Arts[chr], 0, sizeof(m_SaveData.m_Arts[chr]));
    }
}

int CGlobal::AddChrMagic(int chr, uint16_t id)
{
    if (!IsMainChr(chr)) {
        return -1;
    }
    uint16_t* arts = m_SaveData.m_Arts[chr];
    int empty = -1;
    for (int i = 0; i < CSSaveData::kArtsPerCharacter; ++i) {
        if (arts[i] == id) {
            return i;
        }
        if (arts[i] == 0 && empty < 0) {
            empty = i;
        }
    }
    if (empty >= 0) {
        arts[empty] = id;
    }
    return empty;
}

int CGlobal::HasChrCraft(int chr, int32_t id) const
{
    return CItemProc::FindChrCraft(chr, id) != nullptr || HasChrSCraft(chr, id) != 0 ? 1 : 0;
}

int CGlobal::HasChrSCraft(int chr, int32_t id) const
{
    return CItemProc::FindChrSCraft(chr, id) != nullptr ? 1 : 0;
}

void CGlobal::ReviveChr(int chr)
{
    if (!IsMainChr(chr)) {
        return;
    }
    PartyParameter& p = m_SaveData.m_PartyParam[chr];
    if ((p.m_dwValueB & PartyParameter::kKnockedOut) != 0 || p.m_dwHP == 0) {
        p.m_dwValueB = 0;
        p.m_dwHP = 1;
    }
}
