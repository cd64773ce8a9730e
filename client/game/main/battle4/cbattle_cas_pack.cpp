// Action-script pack loading: an action requests a CCLm pack through the
// pack cache while it runs, tells its script through the test value whether
// the pack is in memory, and lets it go afterwards.
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/ccc.h"

namespace {

constexpr uint32_t kPackModeCache = 0x2; // packs come through the pack cache
constexpr uint16_t kRequestFlags = 0x8A;
constexpr uint16_t kKeepFlag = 0x2;
constexpr int kLowFirst = 0;
constexpr int kLowLast = 19;
constexpr int kHighFirst = 44;
constexpr int kHighLast = 64;

} // namespace

CCC* CBattle::PackCache() const
{
    if (m_pCCC != nullptr) {
        return m_pCCC;
    }
    return m_pGlobal != nullptr ? &m_pGlobal->m_CCC : nullptr;
}

int CBattle::cas_load_cclm(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t key = ReadU32(thread);
    const uint16_t sub = ReadU16(thread);
    const uint8_t kind = ReadU8(thread);
    const uint8_t loadTo = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    CCC* cache = PackCache();
    if (cache == nullptr || m_pGlobal == nullptr ||
        (m_pGlobal->m_dwPackMode & kPackModeCache) == 0) {
        m_nTestValue = 1;
        return 0;
    }
    // The pack is held and looked up under the sub key the request used.
    const uint16_t mapped = MapPackId(self, sub);
    const int slot = cache->FindSlot(key, mapped, kind);
    if (slot < 0) {
        m_ScriptFaults.Print("cas_load_cclm 読み込み開始\n");
        const int first = loadTo == 0 ? kLowFirst : kHighFirst;
        const int last = loadTo == 0 ? kLowLast : kHighLast;
        if (cache->RequestRange(first, last, key, mapped, kRequestFlags, kind, 0) < 0) {
            // The script must not wait for ever: the action goes on without it.
            m_nTestValue = 1;
            if (m_pGlobal != nullptr) {
                m_pGlobal->m_Debug.AddMessage("cas_load_cclm MISS!!\n", 0);
            }
            m_ScriptFaults.Print(
                "cas_load_cclm: pack %08x/%u kind %u refused; actor %u's action %u goes "
                "on without it\n",
                key, mapped, kind, ActorNo(self), self != nullptr ? self->m_wActId : 0);
        } else {
            m_nTestValue = 0;
        }
    } else if (cache->IsOnMemory(key, mapped, kind)) {
        m_nTestValue = 1;
        m_ScriptFaults.Print("cas_load_cclm[%d] 読み込み完了\n", slot);
        cache->Touch(slot);
    } else {
        m_nTestValue = 0;
    }
    return 1;
}

int CBattle::cas_unlock_cclm(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t key = ReadU32(thread);
    const uint16_t sub = ReadU16(thread);
    const uint8_t kind = ReadU8(thread);
    const uint8_t erase = ReadU8(thread);
    CCC* cache = PackCache();
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || cache == nullptr) {
        return 0;
    }
    const int slot = cache->FindSlot(key, MapPackId(self, sub), kind);
    if (slot < 0) {
        return 0;
    }
    m_ScriptFaults.Print("cas_unlock_cclm[%d], del=%d\n", slot, erase);
    cache->ClearFlags(slot, kKeepFlag);
    if (erase != 0) {
        cache->Unload(slot);
    }
    return 0;
}
