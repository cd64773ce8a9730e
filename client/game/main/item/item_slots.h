#pragma once

#include <cstdint>

#include "game/main/savedata/cssavedata.h"

// The slots the equipment rules read of a character: the save data's, or
// while a battle runs the battle actor's own copy (quartz without levels).
struct stChrSlots {
    uint16_t equip[CSSaveData::kEquipSlots];
    uint16_t quartz[CSSaveData::kQuartzSlots];
};

// Whether a battle runs (save mode 0x40000).
bool ItemRulesInBattle();
// Character c's slots (a battle actor 0-22 while a battle runs, else a
// character 0-11); false when it has none: another number, no battle
// object, or an actor marked as having no slots.
bool ReadChrSlots(int c, stChrSlots* out);
// Whether c names one of the twelve characters.
inline bool IsMainChr(int c)
{
    return c >= 0 && c < CSSaveData::kCharacters;
}
// The party-list entries before the first empty one that are characters
// 0-11, in list order; answers how many were written.
int PartyMembers(int out[CSSaveData::kPartySlots]);
