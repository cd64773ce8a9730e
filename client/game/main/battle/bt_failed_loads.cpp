/*
 * Packs each failed load into one 64-bit key and keeps the keys in a ring that is searched from
 * end to end.
 */
#include "game/main/battle/bt_failed_loads.h"

namespace {

constexpr uint64_t kEffectBit = 1ull << 63;

} // namespace

uint64_t BtFailedLoads::ChrTexKey(int32_t id, int32_t kind)
{
    // The mask keeps the kind out of bit 63, which marks effect keys.
    return static_cast<uint64_t>(static_cast<uint32_t>(kind) & 0x7FFFFFFFu) << 32 |
           static_cast<uint32_t>(id);
}

uint64_t BtFailedLoads::EffectKey(const char* name)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char* c = name; *c != '\0'; ++c) {
        h = (h ^ static_cast<uint8_t>(*c)) * 0x100000001B3ull;
    }
    return h | kEffectBit;
}

bool BtFailedLoads::Has(uint64_t key) const
{
    for (uint32_t i = 0; i < m_nKeys; ++i) {
        if (m_aKey[i] == key) {
            return true;
        }
    }
    return false;
}

void BtFailedLoads::Add(uint64_t key)
{
    // A key already held is not stored twice, so repeats push nothing out.
    if (Has(key)) {
        return;
    }
    m_aKey[m_nNext] = key;
    m_nNext = (m_nNext + 1) % kKeys;
    if (m_nKeys < kKeys) {
        ++m_nKeys;
    }
}
