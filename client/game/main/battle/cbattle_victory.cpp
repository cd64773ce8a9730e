// The victory preload: before the last enemy of the last battle of a chain
// falls, the finisher's victory motion, a special partner's and the victory
// music are requested, so the pose starts without a loading pause.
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
        if (!unit.IsEmptySlot() && (unit.Conditions() & kCondKO) == 0) {
            return static_cast<uint8_t>(n);
        }
    }
    return static_cast<uint8_t>(slot);
}

void CBattle::PreLoadVictoryMotion()
{
    if (m_byChainIndex < m_nChainBattles - 1 || m_byVictoryPreloaded != 0 ||
        !IsEnemySideDown(1, kNoActor)) {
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
