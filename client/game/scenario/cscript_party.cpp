// The party as the scripts see it: counts and lookups on the party list, the
// eight partner slots, the character works by scene number, and emptying
// the party.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/debug_print.h"

namespace {

// The first four entries of the party list; GetFrontMemberNum looks no further.
constexpr int kFrontMembers = 4;
// Scripts name partner slot n by the code 238 + n.
constexpr int kFirstPartnerCode = 238;
constexpr uint16_t kFreeObject = ObjectWork::kFlagNotInUse;

// Work n of an array of `count`; null (logged) past it.
template <class Work> Work* WorkAt(Work* works, int32_t count, int n, const char* kind)
{
    if (works == nullptr || n < 0 || n >= count) {
        DebugPrint("CScript: %s work %d past the %d in use\n", kind, n, count);
        return nullptr;
    }
    return &works[n];
}

} // namespace

// Points into the save data. Numbers below kPartySlots are the party's own works, so entry i of
// the party list belongs to work i.
ChrWork* CScript::GetChrWork(int chr) const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    return WorkAt(save.m_ChrWork, save.m_ChrWorkNum, chr, "character");
}

ObjectWork* CScript::GetObjectWork(int chr) const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    return WorkAt(save.m_ObjectWork, save.m_ObjectWorkNum, chr, "object");
}

void CScript::ClearParty(int32_t ignored, uint8_t removePacks)
{
    (void)ignored;
    CSSaveData& save = g_pGlobal->m_SaveData;
    if (save.m_ChrWork == nullptr) {
        return;
    }
    if (removePacks != 0) {
        // Battle packs are never kept in volatile memory on this platform.
        static bool s_reported = false;
        DebugPrintOnce(s_reported, "ClearParty: no volatile battle packs to remove\n");
    }
    // The list entry, the object and the character work share the index i. Both flag words are
    // overwritten rather than masked, so earlier flags are lost.
    for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
        save.m_Party[i] = kNone;
        if (ObjectWork* object = GetObjectWork(i)) {
            object->m_wFlags = kFreeObject;
        }
        if (ChrWork* chr = GetChrWork(i)) {
            chr->m_wFlags = ChrWork::kFlagOff;
        }
    }
}

int CScript::GetPartyMember(int i) const
{
    return i >= 0 && i < CSSaveData::kPartySlots ? g_pGlobal->m_SaveData.m_Party[i] : kNone;
}

// Stops at the first empty entry, so members behind a gap would not count; it relies on the list
// being packed.
int CScript::GetPartyMemberNum() const
{
    int count = 0;
    while (count < CSSaveData::kPartySlots && g_pGlobal->m_SaveData.m_Party[count] != kNone) {
        ++count;
    }
    return count;
}

// Unlike GetPartyMemberNum this skips gaps. Ids from kCharacters up are guests or kNone and do not
// count, even within the first four entries.
int CScript::GetFrontMemberNum() const
{
    int count = 0;
    for (int i = 0; i < kFrontMembers; ++i) {
        if (g_pGlobal->m_SaveData.m_Party[i] < CSSaveData::kCharacters) {
            ++count;
        }
    }
    return count;
}

int CScript::GetGuestMemberNum() const
{
    int count = 0;
    for (uint16_t member : g_pGlobal->m_SaveData.m_Party) {
        if (member >= CSSaveData::kCharacters && member != kNone) {
            ++count;
        }
    }
    return count;
}

int CScript::GetPartySlot(uint16_t chr) const
{
    return FindPartySlot(chr);
}

void CScript::SetPartner(uint16_t chr, int slot)
{
    if (slot >= 0 && slot < kPartners) {
        g_pGlobal->m_SaveData.m_anPartner[slot] = chr;
    }
}

// Code 240 reads slot 2, and kNone passes through unchanged. Any other code is logged and answered
// with 0, not kNone.
int CScript::GetPartner(int code) const
{
    if (code >= kFirstPartnerCode && code < kFirstPartnerCode + kPartners) {
        return g_pGlobal->m_SaveData.m_anPartner[code - kFirstPartnerCode];
    }
    if (code == kNone) {
        return kNone;
    }
    DebugPrint("GetPartner( partner%d )が不正です。", code);
    return 0;
}

int CScript::FindPartner(uint16_t chr) const
{
    for (int slot = 0; slot < kPartners; ++slot) {
        if (g_pGlobal->m_SaveData.m_anPartner[slot] == chr) {
            return slot;
        }
    }
    return kNone;
}

// Empties the first slot that holds chr. The result is kNone whether or not one was found, so it
// does not tell the caller if anything was removed.
int CScript::RemovePartner(uint16_t chr)
{
    const int slot = FindPartner(chr);
    if (slot != kNone) {
        g_pGlobal->m_SaveData.m_anPartner[slot] = kNone;
    }
    return kNone;
}

void CScript::ClearPartners()
{
    for (uint16_t& partner : g_pGlobal->m_SaveData.m_anPartner) {
        partner = kNone;
    }
}

// Fills the first empty slot from first to last, both included, with the range cut to the slots
// that exist. Returns chr on success and last + 1 when no slot is free: 5 for a full range of 2 to
// 4. It does not check whether chr already holds a slot.
int CScript::AddPartner(uint16_t chr, int first, int last)
{
    for (int slot = std::max(first, 0); slot <= last && slot < kPartners; ++slot) {
        uint16_t& partner = g_pGlobal->m_SaveData.m_anPartner[slot];
        if (partner == kNone) {
            partner = chr;
            return chr;
        }
    }
    return last + 1;
}

// The index returned is the scene number GetChrWork takes. With two works of the same character
// the lower one wins, and a null work array gives kNone.
int CScript::GetWorkIndexOfChr(uint16_t chr) const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    for (int i = 0; save.m_ChrWork != nullptr && i < save.m_ChrWorkNum; ++i) {
        if (save.m_ChrWork[i].m_wChr == chr) {
            return i;
        }
    }
    return kNone;
}
