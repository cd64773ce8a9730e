// The spoils of a battle: experience per party unit, dropped items, the
// crystals knocked out of units and the crafts learned at a level-up. The
// result sequence shows and commits the totals kept here.
#include <algorithm>
#include <cmath>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_slots.h"
#include "game/main/item/item_table_check.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr uint16_t kGuest = 0x2000;
constexpr uint16_t kMaxLevelForExp = 50;
constexpr uint16_t kNoCraft = 0xFFFF;
constexpr int32_t kDropEffect = 23;
constexpr int32_t kEquipMoreDrops = 164;
constexpr uint16_t kItemMoreDrops = 98;
constexpr uint8_t kBonusCrystals = 7;
constexpr uint8_t kBonusCertainDrops = 13;
constexpr uint32_t kFlagAutoBattle = 0x20;
constexpr int kCrystalColours = 7;
constexpr int kCraftGetEntries = static_cast<int>(kCraftGetBlockBytes / 4);

// A float amount truncated toward zero, held to what an int holds.
int32_t Truncate(float v)
{
    if (!(v > -2.0e9f)) {
        return 0;
    }
    return v < 2.0e9f ? static_cast<int32_t>(v) : 2000000000;
}

} // namespace

void CBattle::ResetSpoils()
{
    std::fill(std::begin(m_awCrystal), std::end(m_awCrystal), 0);
    for (auto& slot : m_aawDrop) {
        slot[0] = 0;
        slot[1] = 0;
    }
    for (auto& slot : m_aanLearned) {
        slot[0] = 0;
        slot[1] = static_cast<int16_t>(kNoCraft);
    }
}

void CBattle::AddGetExp(BtChrWork* unit, uint32_t amount)
{
    // Only a member still standing earns: one at 0 HP has fallen even
    // while its knock-out is still to be processed.
    if ((unit->Conditions() & kCondKO) != 0 || unit->m_Status.m_dwHP == 0 || unit->IsEmptySlot() ||
        (unit->m_wFlags & kGuest) != 0) {
        return;
    }
    if (unit->m_Status.m_wLevel < kMaxLevelForExp) {
        const uint32_t sum = unit->m_wExpGained + std::min<uint32_t>(amount, kMaxGetExp + 1u);
        unit->m_wExpGained = static_cast<uint16_t>(std::min<uint32_t>(sum, kMaxGetExp));
    }
    DebugPrint("AddGetExp %d =+ %d\n", unit->m_wExpGained, static_cast<int32_t>(amount));
}

void CBattle::DropItem(BtChrWork* unit)
{
    if (m_nNoDrops != 0 || unit->m_byNoDrop != 0) {
        return;
    }
    const int first = (CrtRand() & 1) != 0 ? 0 : 1;
    const uint16_t killer = unit->m_wLastAttacker;
    bool effectPlayed = false;
    for (int k = 0; k < 2; ++k) {
        const int slot = k == 0 ? first : 1 - first;
        const uint16_t item = unit->m_awDropItem[slot];
        if (item == 0) {
            continue;
        }
        int32_t rate = unit->m_abDropRate[slot];
        if (killer < kPartySlots) {
            if (HasEquipEffect(killer, kEquipMoreDrops) != 0) {
                rate += 30;
            }
            if (HasEquipItem(killer, kItemMoreDrops)) {
                rate += 20;
            }
            rate = std::min(rate, 100);
        }
        if (m_AtBonus.GetActiveBonus() == kBonusCertainDrops) {
            rate = 100;
        }
        if (CYr6Calc::RandN(100) > rate) {
            continue;
        }
        DebugPrint("DropItem %d\n", item);
        if (!AddResultItem(item)) {
            continue;
        }
        if (m_nNoDrops == 0) {
            AddMonsNoteItem(unit->m_dwDataId, 0, slot);
        }
        if (!effectPlayed) {
            PlaySystemEffect(kDropEffect, unit, nullptr, 0, 1.0f, nullptr);
            effectPlayed = true;
        }
        return;
    }
}

bool CBattle::AddResultItem(uint16_t itemId)
{
    int32_t total = 0;
    for (const auto& slot : m_aawDrop) {
        if (slot[0] != 0) {
            total += slot[1];
        }
    }
    if (total >= kResultItems) {
        return false;
    }
    for (auto& slot : m_aawDrop) {
        if (slot[0] == itemId) {
            ++slot[1];
            return true;
        }
    }
    for (auto& slot : m_aawDrop) {
        if (slot[0] == 0) {
            slot[0] = itemId;
            slot[1] = 1;
            return true;
        }
    }
    return false;
}

int32_t CBattle::AddVyrite(int32_t colour, int32_t amount)
{
    if (colour < 0 || colour >= kCrystalColours) {
        DebugPrint("CBattle::AddVyrite: no crystal colour %d\n", colour);
        return 0;
    }
    uint16_t& total = m_awCrystal[colour];
    amount = std::clamp(amount, -static_cast<int32_t>(total), kMaxCrystals - total);
    total = static_cast<uint16_t>(total + amount);
    return amount;
}

void CBattle::KnockOutVyrite(BtChrWork* unit, const BtChrWork* hitter, bool enabled, bool whole)
{
    if ((m_dwFlags & kFlagAutoBattle) != 0) {
        return;
    }
    if (m_AtBonus.GetActiveBonus() == kBonusCrystals) {
        enabled = true;
    }
    if (!enabled || (hitter == unit && unit->m_bySelfHitVyrite == 0)) {
        return;
    }
    float amounts[kCrystalColours] = {};
    if (unit->m_wNo < 4) {
        if (unit->IsEmptySlot() || (unit->m_wFlags & kGuest) != 0 || m_pSaveData == nullptr) {
            return;
        }
        for (int c = 0; c < kCrystalColours; ++c) {
            const int32_t stock = m_pSaveData->m_Vyrite[c];
            if (stock != 0 && CYr6Calc::RandN(100) > 30) {
                amounts[c] = static_cast<float>(Truncate(static_cast<float>(stock) * 0.01f)) * 0.5f;
                if (amounts[c] <= 0.0f && CYr6Calc::RandN(100) > 70) {
                    amounts[c] = 1.0f;
                }
            }
            CItemProc::SubVyrite(c, Truncate(amounts[c]));
        }
    } else {
        for (int c = 0; c < kCrystalColours; ++c) {
            const uint8_t carried = unit->m_abVyrite[c];
            if (carried == 0) {
                continue;
            }
            if (whole) {
                amounts[c] = carried;
            } else {
                amounts[c] = static_cast<float>(Truncate(carried * 0.1f));
                if (amounts[c] <= 0.0f && CYr6Calc::RandN(100) > 30) {
                    amounts[c] = 1.0f;
                }
            }
        }
        if (m_nCurrentActor >= 0 && m_nCurrentActor < kPartySlots && m_pGlobal != nullptr) {
            m_pGlobal->GiveVyriteBonus(m_nCurrentActor, amounts, unit->m_abVyrite);
        }
        for (int c = 0; c < kCrystalColours; ++c) {
            amounts[c] = static_cast<float>(AddVyrite(c, Truncate(amounts[c])));
        }
    }
    if (m_pGlobal != nullptr && unit->m_pBody != nullptr) {
        const CVector at = unit->m_pBody->m_vPos + unit->m_pBody->m_vCentre;
        m_pGlobal->PutVyriteDrop(at, amounts, whole ? 1 : 0, 0.0f);
    }
}

void CBattle::LearnLevelCrafts(uint16_t chrNo, const PartyParameter* stats)
{
    if (m_pGlobal == nullptr) {
        return;
    }
    const uint8_t* block = m_pGlobal->m_ItemProc.GetCraftGet(chrNo);
    if (block == nullptr) {
        return;
    }
    for (int i = 0; i < kCraftGetEntries; ++i) {
        const uint16_t level = ReadLE16(block + 4 * i);
        const uint16_t craft = ReadLE16(block + 4 * i + 2);
        if (level == kCraftGetEnd && craft == kCraftGetEnd) {
            break;
        }
        if (level == 0 || craft == 0 || stats->m_wLevel < level ||
            m_pGlobal->HasChrCraft(chrNo, craft) != 0) {
            continue;
        }
        if (m_pGlobal->m_ItemProc.AddChrItemList(chrNo, craft) != 0) {
            AddLearnedCraft(chrNo, craft);
        }
    }
}

int32_t CBattle::AddLearnedCraft(uint16_t chrNo, uint16_t craftId)
{
    for (int32_t i = 0; i < kLearnedCrafts; ++i) {
        if (static_cast<uint16_t>(m_aanLearned[i][1]) == kNoCraft) {
            m_aanLearned[i][0] = static_cast<int16_t>(chrNo);
            m_aanLearned[i][1] = static_cast<int16_t>(craftId);
            return i;
        }
    }
    return kLearnedCrafts;
}

bool CBattle::HasEquipItem(int32_t actor, uint16_t item, int* slot)
{
    stChrSlots slots;
    if (!ReadChrSlots(actor, &slots)) {
        return false;
    }
    for (int i = 0; i < CSSaveData::kEquipSlots; ++i) {
        if (slots.equip[i] == item) {
            if (slot != nullptr) {
                *slot = i;
            }
            return true;
        }
    }
    return false;
}
