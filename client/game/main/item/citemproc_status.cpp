/*
 * Derives a character's final values from level, equipment and quartz, and applies the effects
 * quartz has on EP cost and on recovery over time. A recalculation sets the level first, then adds
 * the bonuses, then brings current HP and EP down to the new maxima. Code that changes equipment
 * or quartz slots has to recalculate afterwards, as removing all quartz does here, because the
 * stored values already contain the bonuses.
 */
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/item/citemproc.h"
#include "game/main/item/item_slots.h"

namespace {

constexpr uint8_t kNotSummed = 3; // equipment byte 6: adds nothing
constexpr uint8_t kBonusMaxHP = 2;
constexpr uint8_t kBonusMaxHP2 = 20;
constexpr uint8_t kBonusMaxEP = 3;
constexpr uint8_t kBonusMaxEP2 = 21;
constexpr int32_t kCutQuartzFirst = 133;
constexpr int32_t kCutQuartzLast = 135;
constexpr int32_t kQuartzRegenEP = 146;
constexpr int32_t kQuartzRegenHP = 149;

// b x p / 100 towards zero; a result of 0 from a non-zero p becomes 1 with
// p's sign.
int32_t Percent(int32_t base, int32_t p)
{
    // For example 30 x 2 / 100 is 0 and becomes 1. A base of 0 with a non-zero p also gives 1 or
    // -1.
    const int32_t result = base * p / 100;
    if (result == 0 && p != 0) {
        return p > 0 ? 1 : -1;
    }
    return result;
}

int16_t Floor0(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, 0, INT16_MAX));
}

} // namespace

// The bonuses are written over the values they were computed from, so the level step has to come
// before them; adding them again to a finished result would count them twice. An index outside the
// main characters is ignored.
void CItemProc::CalcChrStatus(int c)
{
    if (!IsMainChr(c)) {
        return;
    }
    PartyParameter& p = g_pGlobal->m_SaveData.m_PartyParam[c];
    g_pGlobal->SetPartyLevel(c, p.m_wLevel, 0);
    ApplyEquipAndQuartz(c, &p, &p);
    ClampStatus(&p);
    // Equipment that lowers a maximum would otherwise leave current HP or EP above it.
    p.m_dwHP = std::min(p.m_dwHP, p.m_dwMaxHP);
    p.m_wEP = std::min(p.m_wEP, p.m_wMaxEP);
}

void CItemProc::RecalcAllStatus()
{
    for (int c = 0; c < CSSaveData::kCharacters; ++c) {
        CalcChrStatus(c);
    }
}

void CItemProc::ApplyEquipAndQuartz(int c, PartyParameter* out, const PartyParameter* base) const
{
    // A copy is taken because out and base may be the same object. It also keeps the quartz
    // percentages tied to the base values, so equipment and other quartz do not raise them. If the
    // slots cannot be read, out is simply the base.
    const PartyParameter b = *base;
    *out = b;
    stChrSlots slots;
    if (!ReadChrSlots(c, &slots)) {
        return;
    }
    int64_t maxHP = b.m_dwMaxHP;
    int32_t maxEP = b.m_wMaxEP;
    int32_t str = b.m_nSTR, def = b.m_nDEF, ats = b.m_nATS, adf = b.m_nADF;
    int32_t mod1 = b.m_nMod1, mod2 = b.m_nMod2, mod3 = b.m_nMod3;
    int32_t mov = b.m_nMOV, spd = b.m_nSPD;
    ItemData item;
    for (uint16_t id : slots.equip) {
        // Equipment adds flat amounts. Items without a record, those marked as adding nothing, and
        // quartz are passed over.
        if (id == 0 || CopyItemData(&item, id) == nullptr || item.kind1 == kNotSummed ||
            item.type == kQuartzType) {
            continue;
        }
        str += item.str;
        def += item.def;
        ats += item.ats;
        adf += item.adf;
        mod1 += item.modifier1;
        mod2 += item.modifier2;
        mov += item.mov;
        spd += item.spd;
        mod3 += item.modifier3;
    }
    for (uint16_t id : slots.quartz) {
        if (id == 0 || CopyItemData(&item, id) == nullptr) {
            continue;
        }
        // For quartz, kind2 decides whether str is a percentage of maximum HP, of maximum EP, or
        // of STR itself.
        switch (item.kind2) {
        case kBonusMaxHP:
        case kBonusMaxHP2:
            // With str 10 and a base maximum of 2,500 this adds 250. Unlike Percent, a small share
            // may round to 0.
            maxHP += int64_t{item.str} * b.m_dwMaxHP / 100;
            break;
        case kBonusMaxEP:
        case kBonusMaxEP2:
            maxEP += item.str * b.m_wMaxEP / 100;
            break;
        default:
            str += Percent(b.m_nSTR, item.str);
            def += Percent(b.m_nDEF, item.def);
            ats += Percent(b.m_nATS, item.ats);
            adf += Percent(b.m_nADF, item.adf);
            // mod1, mod2 and mov are added as they stand, while the other bonuses of this case are
            // percentages of the base.
            mod1 += item.modifier1;
            mod2 += item.modifier2;
            spd += Percent(b.m_nSPD, item.spd);
            mov += item.mov;
            mod3 += Percent(b.m_nMod3, item.modifier3);
            break;
        }
    }
    out->m_dwMaxHP = static_cast<uint32_t>(std::clamp<int64_t>(maxHP, 0, UINT32_MAX));
    out->m_wMaxEP = static_cast<uint16_t>(std::clamp<int32_t>(maxEP, 0, UINT16_MAX));
    out->m_nSTR = Floor0(str);
    out->m_nDEF = Floor0(def);
    out->m_nATS = Floor0(ats);
    out->m_nADF = Floor0(adf);
    out->m_nSPD = Floor0(spd);
    out->m_nMOV = Floor0(mov);
    out->m_nMod3 = Floor0(mod3);
    // These two are stored without the floor at 0 and may stay negative.
    out->m_nMod1 = static_cast<int16_t>(mod1);
    out->m_nMod2 = static_cast<int16_t>(mod2);
}

// Covers DEX and AGL as well, which the bonus step leaves as they were.
void CItemProc::ClampStatus(PartyParameter* p)
{
    int16_t* values[] = {&p->m_nSTR, &p->m_nDEF, &p->m_nATS, &p->m_nADF,
                         &p->m_nDEX, &p->m_nAGL, &p->m_nMOV, &p->m_nSPD};
    for (int16_t* v : values) {
        *v = std::max<int16_t>(*v, 0);
    }
}

// Returns the EP cost after reductions, not a bonus. A debug flag makes it 0.
int32_t CItemProc::CalcQuartzBonus(int c, int32_t cost) const
{
    if (g_pGlobal->m_Debug.TestBattleFlag(kDbgNoEpCost)) {
        return 0;
    }
    stChrSlots slots;
    if (ReadChrSlots(c, &slots)) {
        ItemData item;
        for (uint16_t id : slots.quartz) {
            if (id < kCutQuartzFirst || id > kCutQuartzLast) {
                continue;
            }
            CopyItemData(&item, id);
            // Each matching quartz cuts the cost left by the ones before it, by at least 1: two
            // with 10 percent turn 100 into 90 and then 81. A small cost can drop below 0, which
            // the final clamp catches.
            cost -= std::max<int32_t>(static_cast<uint8_t>(item.special) * cost / 100, 1);
        }
    }
    return std::max<int32_t>(cost, 0);
}

// Counts down by the frame step and acts once the timer reaches 0, then starts the full period
// again; the overshoot is not carried over.
void CItemProc::RegenTick()
{
    m_nRegenTimer -= static_cast<int32_t>(g_pGlobal->m_pClock->m_fStep);
    if (m_nRegenTimer > 0) {
        return;
    }
    m_nRegenTimer = kRegenStartMs;
    CSSaveData& save = g_pGlobal->m_SaveData;
    const int front = g_pGlobal->m_Script.GetFrontMemberNum();
    ItemData item;
    for (int i = 0; i < front; ++i) {
        const int c = save.m_Party[i];
        // Knocked-out members are skipped, so recovery cannot give them HP.
        if (!IsMainChr(c) || (save.m_PartyParam[c].m_dwValueB & PartyParameter::kKnockedOut) != 0) {
            continue;
        }
        if (HasQuartz(c, kQuartzRegenHP) != 0) {
            CopyItemData(&item, kQuartzRegenHP);
            g_pGlobal->AddHPByIndex(c, static_cast<uint8_t>(item.special));
        }
        if (HasQuartz(c, kQuartzRegenEP) != 0) {
            CopyItemData(&item, kQuartzRegenEP);
            CGlobal::AddEP(&save.m_PartyParam[c], static_cast<uint8_t>(item.special));
        }
    }
}

void CItemProc::RemoveAllQuartz()
{
    // One pass keeps every other entry in order and clears the tail: the
    // same inventory as taking the quartz out entry by entry.
    stItemEntry* inventory = g_pGlobal->m_SaveData.m_Inventory;
    const int used = CountInventory();
    int kept = 0;
    for (int i = 0; i < used; ++i) {
        if (GetItemType(inventory[i].m_wId) != kQuartzType) {
            // kept never passes i, so no unread entry is overwritten. From A, quartz, B, quartz
            // the result is A, B, and positions 2 and 3 are cleared.
            inventory[kept++] = inventory[i];
        }
    }
    std::fill(inventory + kept, inventory + used, stItemEntry{});
    CSSaveData& save = g_pGlobal->m_SaveData;
    for (int c = 0; c < CSSaveData::kCharacters; ++c) {
        for (stQuartzSlot& slot : save.m_Quartz[c]) {
            slot.m_wId = 0;
        }
        std::memset(save.m_Arts[c], 0, sizeof(save.m_Arts[c]));
        // Runs after the character's slots are emptied, so that the bonuses disappear from the
        // stored values.
        CalcChrStatus(c);
    }
}
