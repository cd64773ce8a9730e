#pragma once

#include <cstdint>
#include <string>

// The key of a shared entry: the whole file name, a zero character, then the
// whole node name. The separator cannot occur in either name, so two pairs of
// names share a key only when both names are equal. A null name counts as
// empty.
std::string MakeRegistryKey(const char* file, const char* node);

// The keys and reference counts of one table of a sharing registry. An empty
// key marks a free slot; the data the keys stand for lives beside the table
// in the registry.
template <class Count, int32_t N> struct CRegistryTable {
    static constexpr int32_t kSlots = N;

    std::string m_key[N];
    Count m_ref[N] = {};

    static bool InRange(int32_t slot) { return slot >= 0 && slot < N; }
    bool IsUsed(int32_t slot) const { return !m_key[slot].empty(); }

    // Every key empty, every count 0.
    void Clear()
    {
        for (int32_t slot = 0; slot < N; ++slot) {
            m_key[slot].clear();
            m_ref[slot] = 0;
        }
    }

    // One pass in slot order: the first used slot holding `key` (none when
    // `match` is false), else -1. The first free slot met before that goes
    // to `reserved` with its count reset to 0, or -1 when there was none.
    int32_t Search(const std::string& key, bool match, int32_t* reserved)
    {
        *reserved = -1;
        for (int32_t slot = 0; slot < N; ++slot) {
            if (!IsUsed(slot)) {
                if (*reserved < 0) {
                    *reserved = slot;
                    m_ref[slot] = 0;
                }
            } else if (match && m_key[slot] == key) {
                return slot;
            }
        }
        return -1;
    }

    int32_t FirstFree() const
    {
        for (int32_t slot = 0; slot < N; ++slot) {
            if (!IsUsed(slot)) {
                return slot;
            }
        }
        return -1;
    }

    int32_t CountUsed() const
    {
        int32_t used = 0;
        for (int32_t slot = 0; slot < N; ++slot) {
            used += IsUsed(slot) ? 1 : 0;
        }
        return used;
    }

    void SetKey(int32_t slot, const char* file, const char* node)
    {
        if (InRange(slot)) {
            m_key[slot] = MakeRegistryKey(file, node);
        }
    }

    // One reference more; the new count, 0 for a slot outside the table.
    int32_t AddRef(int32_t slot)
    {
        if (!InRange(slot)) {
            return 0;
        }
        ++m_ref[slot];
        return m_ref[slot];
    }

    // One reference less; at 0 or below the key is emptied and the count
    // set to 0. The count left, 0 for a slot outside the table (the caller
    // then owns its data alone).
    int32_t Release(int32_t slot)
    {
        if (!InRange(slot)) {
            return 0;
        }
        --m_ref[slot];
        if (m_ref[slot] <= 0) {
            m_key[slot].clear();
            m_ref[slot] = 0;
        }
        return m_ref[slot];
    }
};
