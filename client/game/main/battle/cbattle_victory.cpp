// The victory preload: before the last enemy of the last battle of a chain
// falls, the finisher's victory motion, a special partner's and the victory
// music are requested, so the pose starts without a loading pause. And the
// support characters of slots 16 and 17, who join a running battle when
// their countdown runs out.
#include <algorithm>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/ccc.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr int32_t kSupportFirst = 16;
constexpr int32_t kSupportLast = 17;
constexpr uint16_t kVictoryMotion = 8; // the pack sub key and script function of the pose
constexpr uint16_t kVictoryPackFlags = 8;
constexpr int32_t kFinisherOfSix = 2; // the party character who finishes for slot 6
constexpr uint32_t kFlagNoMusicPreload = 0x10000;
constexpr uint32_t kMusicCacheBytes = 0x80000;
// The victory music, named by the sound layer's rule.
constexpr const char* kVictoryMusic = "bgm/yr7408.ogg";
constexpr uint32_t kFlagNoSupport = 0x20;
constexpr uint32_t kQuickStep = 10000;
// Where an arriving support character appears: grid column 8, one row
// outside the field.
constexpr float kArrivalX = 8.0f;
constexpr float kArrivalZ = -1.0f;

} // namespace

uint8_t CBattle::FindChrById(uint16_t chr, int32_t withSupports) const
{
    const int last = withSupports != 0 ? kSupportLast : 15;
    for (int n = 0; n <= last; ++n) {
        if (m_aChrWork[n].m_wChrNo == chr) {
            return static_cast<uint8_t>(n);
        }
    }
    return kNoActor;
}

uint8_t CBattle::FindSpecialChr(int32_t withSupports) const
{
    uint8_t slot = FindChrById(kSpecialChrs[0], withSupports);
    if (slot == kNoActor) {
        slot = FindChrById(kSpecialChrs[1], withSupports);
    }
    if (slot == kNoActor) {
        slot = FindChrById(kSpecialChrs[2], 0);
    }
    return slot;
}

uint8_t CBattle::PickFinisher() const
{
    int32_t slot = m_nCurrentActor;
    if (slot == 6) {
        slot = FindPartyByChrNo(kFinisherOfSix);
    }
    if (slot < 0 || slot >= kActors) {
        slot = 0;
    }
    if ((m_aChrWork[slot].m_wFlags & kPartySide) != 0) {
        return static_cast<uint8_t>(slot);
    }
    for (int n = 0; n < kPartySlots; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (!unit.IsEmptySlot() && (unit.Conditions() & kCondKO) == 0 &&
            !IsSupportLoadFailed(slot)) {
            return static_cast<uint8_t>(n);
        }
    }
    return static_cast<uint8_t>(slot);
}

void CBattle::PreLoadVictoryMotion()
{
    if (m_byChainIndex < m_nChainBattles - 1 || m_byVictoryPreloaded != 0 ||
        !AllEnemiesDefeated(1, kNoActor)) {
        return;
    }
    DebugPrint("PreLoadVictoryMotion\n");
    const uint8_t finisher = PickFinisher();
    EmptyHook();
    CCC* cache = m_pCCC != nullptr ? m_pCCC : (m_pGlobal != nullptr ? &m_pGlobal->m_CCC : nullptr);
    if (__BT_CHR_NO_OK_AL(finisher) && cache != nullptr) {
        cache->Clear(0, kVictoryPackFlags);
        const uint32_t pack = m_aChrWork[finisher].m_dwPackId;
        cache->RequestRange(0, 19, pack, kVictoryMotion, kVictoryPackFlags, 0, 0);
        DebugPrint("Load-Request-Victory %x\n", pack);
        const uint8_t special = FindSpecialChr(1);
        if (special != kNoActor) {
            const uint32_t partner = m_aChrWork[special].m_dwPackId;
            cache->RequestRange(0, 19, partner, kVictoryMotion, kVictoryPackFlags, 0, 0);
            DebugPrint("Load-Request-Victory %x\n", partner);
        }
        LoadSupportChr(kSupportFirst);
        LoadSupportChr(kSupportLast);
    }
    m_byVictoryPreloaded = 1;
    for (uint8_t& mark : m_abPreRead) {
        mark = 0;
    }
    if ((m_dwFlags & kFlagNoMusicPreload) == 0 && m_pGlobal != nullptr) {
        const char* path = m_pGlobal->m_Window.MakeDataPath(kVictoryMusic);
        DebugPrint("BGM PreLoad %s\n", path);
        m_pGlobal->m_CCC.QueueReadCache(path, kMusicCacheBytes, 0);
    }
}

bool CBattle::UpdateSupportArrival()
{
    if ((m_dwFlags & kFlagNoSupport) != 0 || m_wSupportCountdown == 0 ||
        m_aChrWork[kSupportFirst].IsEmptySlot()) {
        return true;
    }
    int32_t candidates[2] = {};
    int count = 0;
    for (int32_t slot = kSupportFirst; slot <= kSupportLast; ++slot) {
        const BtChrWork& unit = m_aChrWork[slot];
        if (!unit.IsEmptySlot() && (unit.Conditions() & kCondKO) == 0 &&
            !IsSupportLoadFailed(slot)) {
            candidates[count++] = slot;
        }
    }
    if (count == 0) {
        return true;
    }
    // The AT advance of the current turn, as the turn start took it.
    const uint32_t advance = (m_dwSupportFlags & kSupportQuick) != 0
                                 ? kQuickStep
                                 : static_cast<uint32_t>(std::max(m_nLastATStep, 0));
    const uint64_t step = static_cast<uint64_t>(count) * advance;
    if (step < m_wSupportCountdown) {
        m_wSupportCountdown = static_cast<uint16_t>(m_wSupportCountdown - step);
        return true;
    }
    int32_t chosen = candidates[0];
    if (count == 2 && m_aChrWork[chosen].m_wChrNo == m_wLastSupportChr) {
        chosen = candidates[1];
    }
    if (!LoadSupportChr(chosen)) {
        return false;
    }
    if (IsSupportLoadFailed(chosen)) {
        // It stays parked and is no candidate from now on.
        return true;
    }
    BtChrWork& arrived = m_aChrWork[chosen];
    m_wSupportCountdown = 0;
    m_wLastSupportChr = arrived.m_wChrNo;
    m_nArrivedSupport = chosen;
    if (arrived.m_pBody != nullptr) {
        arrived.m_pBody->m_vPos.x = kArrivalX;
        arrived.m_pBody->m_vPos.z = kArrivalZ;
    }
    return true;
}

void CBattle::AddSupportToTurnOrder()
{
    if (m_nArrivedSupport != kSupportFirst && m_nArrivedSupport != kSupportLast) {
        return;
    }
    BtChrWork* support = &m_aChrWork[m_nArrivedSupport];
    m_nArrivedSupport = -1;
    if (m_ActTurn.FindChrIcon(support, 0) == nullptr) {
        m_ActTurn.AppendChr(support);
    }
}
