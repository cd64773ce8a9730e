#pragma once

#include <cstdint>

// The loads of a battle that failed: a character texture or an effect its
// scripts asked for that is missing or broken. A failed load is tried once a
// battle, so that a script that repeats the load in a loop does not open a
// missing file on every pass. Plain storage, no heap: it lives in the battle,
// built fresh for each one.
class BtFailedLoads {
public:
    // The key of a character texture (its id and kind) and of an effect
    // file (its name); the two never meet.
    static uint64_t ChrTexKey(int32_t id, int32_t kind);
    static uint64_t EffectKey(const char* name);

    bool Has(uint64_t key) const;
    // Remembers `key`; past kKeys the oldest key is forgotten.
    void Add(uint64_t key);

private:
    static constexpr uint32_t kKeys = 64;
    uint64_t m_aKey[kKeys] = {};
    uint32_t m_nKeys = 0;
    uint32_t m_nNext = 0;
};
