// The range checks of the script commands and the lookups on the party list
// that commands, item rules, field and menus share.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_alert.h"

namespace {

// These limits are exclusive, so the last valid thread number is 3. The checked arguments are
// unsigned and need no test for negative values.
constexpr int kChrThreads = 4;
constexpr int kMainPartyChrs = 12;
constexpr int kQuests = 200;

} // namespace

bool CScript::__CHR_THREAD_NO_OK_AL(uint8_t thread)
{
    if (thread < kChrThreads) {
        return true;
    }
    ScriptAlert("CScript::__CHR_THREAD_NO_OK_AL", "chr thread no hen!!\n");
    return false;
}

// The limit is the save data's current work count, not a constant: with 20 works, 19 passes and 20
// raises the alert.
bool CScript::__SCP_CHR_NO_OK_AL(uint16_t chr)
{
    if (chr < g_pGlobal->m_SaveData.m_ChrWorkNum) {
        return true;
    }
    ScriptAlert("CScript::__SCP_CHR_NO_OK_AL", "chr no hen!!\n");
    return false;
}

bool CScript::__SCP_MAIN_PARTY_CHR_NO_OK_AL(uint16_t chr)
{
    if (IsMainPartyChrNo(chr)) {
        return true;
    }
    ScriptAlert("CScript::__SCP_MAIN_PARTY_CHR_NO_OK_AL", "main party chr no hen!!\n");
    return false;
}

bool CScript::__SCP_QUEST_NO_OK_AL(uint16_t quest)
{
    if (quest < kQuests) {
        return true;
    }
    ScriptAlert("CScript::__SCP_QUEST_NO_OK_AL", "quest no hen!!\n");
    return false;
}

bool CScript::IsMainPartyChrNo(uint16_t chr)
{
    return chr < kMainPartyChrs;
}

// Slot 0 is a valid hit, so compare the result with kNone instead of testing it for truth. A
// character listed twice is found at its lower slot.
int CScript::FindPartySlot(uint16_t chr) const
{
    // Without this return, a slot holding kNone would count as a match.
    if (chr == kNone) {
        return kNone;
    }
    const uint16_t* party = g_pGlobal->m_SaveData.m_Party;
    for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
        if (party[i] == chr) {
            return i;
        }
    }
    return kNone;
}

bool CScript::IsInParty(uint16_t chr) const
{
    return FindPartySlot(chr) != kNone;
}

bool CScript::IsPartySlot4Or5(uint16_t chr) const
{
    const int slot = FindPartySlot(chr);
    // Slots count from 0, so these are the fifth and sixth. Characters numbered 12 and up fail
    // even there.
    return IsMainPartyChrNo(chr) && (slot == 4 || slot == 5);
}

int CScript::ResetPartyChips(uint16_t anime)
{
    const int members = GetPartyMemberNum();
    int handled = 0;
    for (int i = 0; i < members; ++i) {
        ChrWork* chr = GetChrWork(i);
        if (chr == nullptr) {
            continue;
        }
        chr->m_wAnime = anime;
        SetChrAnimePattern(chr, 0);
        ++handled;
    }
    return handled;
}
