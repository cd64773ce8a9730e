// Handing the lead to the next party member: its field voice, the rotation
// of the party list and the characters' looks at the end of the frame, and
// the voice packs of the active members.
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/field/monster_symbols.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"

namespace {

constexpr int kVoiceCharacters = 12;
constexpr int kVoices = 3;
// One row per character id, as held in the party list. A 0 means no voice, which the preload loop
// skips.
constexpr uint16_t kFieldVoice[kVoiceCharacters][kVoices] = {
    {1000, 1001, 1003}, {1098, 1099, 1101}, {1191, 1192, 1193}, {1287, 1288, 1290},
    {1381, 1383, 1384}, {1568, 1569, 1571}, {1642, 1643, 1644}, {1715, 1716, 1717},
    {1442, 1443, 1444}, {1506, 1508, 1509}, {0, 0, 0},          {0, 0, 0},
};

constexpr uint32_t kVoicePackKey = 0xFFFF;
constexpr uint16_t kVoicePackBase = 1000;
constexpr uint8_t kVoicePackKind = 4;
constexpr int kVoiceFirstSlot = 17;
constexpr int kVoiceLastSlot = 48;
constexpr uint16_t kPackRequestFlags = 18;
constexpr uint32_t kPackModeTouch = 0x1;
constexpr int kActiveMax = 4;
constexpr uint8_t kLeaderChangePending = 0x1;

} // namespace

// Bubble sort in place, ascending: after pass i the i + 1 largest values sit at the end, so each
// pass is one step shorter. A count of 0 or 1 changes nothing.
void CGlobal::SortIds(uint16_t* values, int count)
{
    for (int i = 0; i < count - 1; ++i) {
        for (int j = 0; j < count - 1 - i; ++j) {
            if (values[j + 1] < values[j]) {
                const uint16_t t = values[j];
                values[j] = values[j + 1];
                values[j + 1] = t;
            }
        }
    }
}

// Touches the character's voice pack in the pack cache. It does nothing unless the touch bit of
// the pack mode is set, and a pack the cache does not hold is only logged, not loaded.
void CGlobal::SetLeaderCCLM(int chr)
{
    if ((m_dwPackMode & kPackModeTouch) == 0) {
        return;
    }
    const int slot = m_CCC.FindSlot(kVoicePackKey, static_cast<uint16_t>(chr + kVoicePackBase),
                                    kVoicePackKind);
    if (slot >= 0) {
        m_CCC.Touch(slot);
    } else {
        DebugPrint("SetLeaderCCLM( %d )\n", chr);
    }
}

void CGlobal::LoadFieldPartyVoice(int, int)
{
    DebugPrint("LoadFieldPartyVoice start-------------------------------------\n");
    const int count = CItemProc::GetFrontNum();
    uint16_t ids[kActiveMax];
    for (int i = 0; i < count; ++i) {
        ids[i] = m_SaveData.m_Party[i];
    }
    // Sorting works on a copy, so the party order is untouched and the packs are requested in id
    // order whoever leads: a party of 3, 0, 2 asks for 1000, 1002, 1003.
    SortIds(ids, count);
    for (int i = 0; i < count; ++i) {
        const auto subKey = static_cast<uint16_t>(ids[i] + kVoicePackBase);
        const uint32_t size = m_CCC.GetPackSize(kVoicePackKey, subKey, kVoicePackKind);
        // A size of 0 means there is nothing to request, and the member is passed over without
        // taking a slot.
        if (size == 0) {
            continue;
        }
        const int slot =
            m_CCC.PickSlot(kVoiceFirstSlot, kVoiceLastSlot, kVoicePackKey, subKey, kVoicePackKind);
        if (slot >= 0) {
            m_CCC.Request(slot, kVoicePackKey, subKey, size, true, kPackRequestFlags,
                          kVoicePackKind);
            // Each request is waited for before the next slot is picked, so this method blocks its
            // caller while the packs load.
            m_CCC.WaitSlot(slot);
        }
    }
    // The leader's touch comes after the loading loop, so it falls on the pack as that loop left
    // it.
    SetLeaderCCLM(m_SaveData.m_Party[0]);
    DebugPrint("LoadFieldPartyVoice end-------------------------------------\n");
}

// Works in two ways: a nonzero preload only plays the voices of the active members on their
// channel and returns, while 0 starts a real change. That change is split, with the voice playing
// now and the rotation queued for RotatePartyLeader.
void CGlobal::RequestLeaderChange(int preload)
{
    const int count = CItemProc::GetFrontNum();
    if (preload != 0) {
        for (int i = 0; i < count; ++i) {
            for (uint16_t voice : kFieldVoice[m_SaveData.m_Party[i]]) {
                if (voice != 0) {
                    m_Se.PlayOnChannel(voice, 100, 0, 0, 3);
                }
            }
        }
        return;
    }
    // While a change is pending, a further request is dropped, so one rotation at most is queued
    // from here until RotatePartyLeader clears the bit.
    if (m_byLeaderChange != 0) {
        return;
    }
    if (count > 1) {
        // The list has not turned yet, so the coming leader is still entry 1. With a single active
        // member there is nobody to announce, but the rotation is queued all the same.
        const uint16_t next = m_SaveData.m_Party[1];
        SetLeaderCCLM(next);
        m_Se.PlayOnChannel(kFieldVoice[next][CrtRand() % kVoices], 100, 0, 0, 0);
    }
    AddDeferredRequest(CDeferredRequests::kRotateParty, nullptr);
    m_byLeaderChange |= kLeaderChangePending;
}

void CGlobal::RotatePartyLeader()
{
    const int n = CItemProc::GetFrontNum();
    // A guest in the lead leaves no active member to turn.
    if (n == 0) {
        // The pending bit must go on this early exit too, or every later request would be refused.
        m_byLeaderChange &= static_cast<uint8_t>(~kLeaderChangePending);
        return;
    }
    // The work arrays are used only when both exist and cover all active members; otherwise the
    // party list still turns, without the looks.
    const bool works = m_SaveData.m_ChrWork != nullptr && m_SaveData.m_ObjectWork != nullptr &&
                       m_SaveData.m_ChrWorkNum >= n && m_SaveData.m_ObjectWorkNum >= n;
    // An attack in progress ends: the leader stands and its effect goes.
    if (works && m_SaveData.m_ObjectWork[0].m_btSymbolState == kSymbolAttacking) {
        ResetSymbolState(0);
    } else if (m_hAttackEffect != nullptr) {
        m_EffectMngr.KillEffect(&m_hAttackEffect);
    }

    // Turns the active part one place to the left: 2, 5, 7 becomes 5, 7, 2. Entries from n on keep
    // their places.
    uint16_t* party = m_SaveData.m_Party;
    const uint16_t first = party[0];
    for (int i = 1; i < n; ++i) {
        party[i - 1] = party[i];
    }
    party[n - 1] = first;
    // Looks turn the same way as the list, so each character keeps its own sprites. The other
    // fields of a ChrWork stay with the place in the line, apart from the index, id and name
    // rewritten below.
    if (works) {
        ChrWork* chr = m_SaveData.m_ChrWork;
        uint32_t tex[2];
        uint16_t kind[2];
        std::memcpy(tex, chr[0].m_adwSpriteTex, sizeof(tex));
        std::memcpy(kind, chr[0].m_awSpriteKind, sizeof(kind));
        for (int i = 1; i < n; ++i) {
            std::memcpy(chr[i - 1].m_adwSpriteTex, chr[i].m_adwSpriteTex, sizeof(tex));
            std::memcpy(chr[i - 1].m_awSpriteKind, chr[i].m_awSpriteKind, sizeof(kind));
        }
        std::memcpy(chr[n - 1].m_adwSpriteTex, tex, sizeof(tex));
        std::memcpy(chr[n - 1].m_awSpriteKind, kind, sizeof(kind));
        for (int i = 0; i < n; ++i) {
            chr[i].m_nIndex = i;
            chr[i].m_wChr = party[i];
            const char* name = GetChrName(party[i]);
            std::snprintf(chr[i].m_szName, sizeof(chr[i].m_szName), "%s",
                          name != nullptr ? name : "");
        }
    }
    // Picks the attack slot that belongs to the new leader; if no slot names that character, the
    // old choice stays.
    for (int k = 0; k < kAttackSlots; ++k) {
        if (m_wAttackChr[k] == party[0]) {
            m_nAttackSlot = k;
            break;
        }
    }
    if (m_pCompass != nullptr) {
        m_pCompass->UpdateMode(0);
    }
    m_byLeaderChange &= static_cast<uint8_t>(~kLeaderChangePending);
}
