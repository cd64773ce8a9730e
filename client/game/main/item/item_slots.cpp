/*
 * Gives the equipment rules one view of a character's slots, whether a battle runs or not. The
 * battle mode bit in the save data picks the source, and with it what the number c means: an actor
 * index or a character index. PartyMembers reads the save data's party list in either case.
 */
#include "game/main/item/item_slots.h"

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"

namespace {

constexpr uint16_t kActorWithoutSlots = 0x8000;

} // namespace

bool ItemRulesInBattle()
{
    return g_pGlobal->m_SaveData.TestMode(CSSaveData::kModeInBattle) != 0;
}

bool ReadChrSlots(int c, stChrSlots* out)
{
    if (ItemRulesInBattle()) {
        const CBattle* battle = g_pGlobal->m_pBattle;
        if (battle == nullptr || c < 0 || c >= CBattle::kActors) {
            return false;
        }
        // The range test above must come first, since c indexes the actor array here.
        const BtChrWork& actor = battle->m_aChrWork[c];
        if ((actor.m_wFlags & kActorWithoutSlots) != 0) {
            return false;
        }
        for (int i = 0; i < CSSaveData::kEquipSlots; ++i) {
            out->equip[i] = actor.m_awEquip[i];
        }
        for (int i = 0; i < CSSaveData::kQuartzSlots; ++i) {
            out->quartz[i] = actor.m_awQuartz[i];
        }
        return true;
    }
    if (!IsMainChr(c)) {
        return false;
    }
    const CSSaveData& save = g_pGlobal->m_SaveData;
    for (int i = 0; i < CSSaveData::kEquipSlots; ++i) {
        out->equip[i] = save.m_Equip[c][i];
    }
    for (int i = 0; i < CSSaveData::kQuartzSlots; ++i) {
        // Only the quartz id is taken; the save's slot holds more than that.
        out->quartz[i] = save.m_Quartz[c][i].m_wId;
    }
    return true;
}

int PartyMembers(int out[CSSaveData::kPartySlots])
{
    int count = 0;
    for (uint16_t member : g_pGlobal->m_SaveData.m_Party) {
        if (member == CSSaveData::kNoMember) {
            break;
        }
        // Other numbers are skipped without ending the walk: a list of 3, 40, 5 writes 3 and 5 and
        // answers 2.
        if (IsMainChr(member)) {
            out[count++] = member;
        }
    }
    return count;
}
