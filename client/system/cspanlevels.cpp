/*
 * Keeps a tree of upper bounds over an array of values and searches it from the single top entry
 * down. Init sizes the levels and must succeed before values are read or set. Raising a value
 * lifts the bounds above it at once, while lowering one leaves them stale until a search fails
 * beneath them and tightens them. A search therefore writes to the levels, although it only looks
 * for a group.
 */
#include "system/cspanlevels.h"

#include <cstdlib>

namespace {

// Spans stay below 2^31, so they compare as signed numbers, which the
// vector units of every x86-64 do.
uint32_t MaxOf(const uint32_t* values, uint32_t begin, uint32_t end)
{
    int32_t most = 0;
    for (uint32_t i = begin; i < end; ++i) {
        int32_t value = static_cast<int32_t>(values[i]);
        most = value > most ? value : most;
    }
    return static_cast<uint32_t>(most);
}

} // namespace

bool CSpanLevels::Init(uint32_t count)
{
    Release();
    uint32_t entries = count == 0 ? 1 : count;
    // Each level has one entry per 64 below, rounded up, until one is left: 5000 groups give
    // levels of 5000, 79, 2 and 1 entries.
    for (int level = 0; level < kMaxLevels; ++level) {
        m_levels[level] = static_cast<uint32_t*>(std::calloc(entries, sizeof(uint32_t)));
        if (m_levels[level] == nullptr) {
            Release();
            return false;
        }
        m_counts[level] = entries;
        m_levelCount = level + 1;
        if (entries == 1) {
            return true;
        }
        entries = (entries + kFan - 1) / kFan;
    }
    Release();
    return false;
}

void CSpanLevels::Release()
{
    // Freeing null does nothing, so this also serves an Init that stopped halfway and a repeated
    // call.
    for (int level = 0; level < kMaxLevels; ++level) {
        std::free(m_levels[level]);
        m_levels[level] = nullptr;
        m_counts[level] = 0;
    }
    m_levelCount = 0;
}

int64_t CSpanLevels::Search(uint32_t bound, bool highest)
{
    if (m_levelCount == 0) {
        return -1;
    }
    // The top level is a single entry.
    const int top = m_levelCount - 1;
    if (m_levels[top][0] < bound) {
        return -1;
    }
    // With one level the top entry is group 0 itself, and there is nothing below to search.
    return top == 0 ? 0 : Find(top, 0, bound, highest);
}

int64_t CSpanLevels::Find(int level, uint32_t at, uint32_t bound, bool highest)
{
    const int below = level - 1;
    const uint32_t begin = at * kFan;
    // The last run may be short: with 100 entries below, entry 1 covers 64 to 99.
    const uint32_t end = begin + kFan < m_counts[below] ? begin + kFan : m_counts[below];
    const uint32_t* entries = m_levels[below];
    for (uint32_t i = 0; i < end - begin; ++i) {
        const uint32_t entry = highest ? end - 1 - i : begin + i;
        if (entries[entry] >= bound) {
            if (below == 0) {
                return entry;
            }
            int64_t found = Find(below, entry, bound, highest);
            // A miss means the bound was stale; the call has lowered it by now, and the scan goes
            // on with the next entry.
            if (found >= 0) {
                return found;
            }
        }
    }
    // Nothing below reaches the bound: lower this entry to what is there.
    m_levels[level][at] = MaxOf(entries, begin, end);
    return -1;
}

bool CSpanLevels::CheckLevels() const
{
    for (int level = 1; level < m_levelCount; ++level) {
        for (uint32_t i = 0; i < m_counts[level]; ++i) {
            uint32_t begin = i * kFan;
            uint32_t end = begin + kFan < m_counts[level - 1] ? begin + kFan : m_counts[level - 1];
            // A bound above the largest entry below is allowed; only one that is too low fails, as
            // it would hide a group from the search.
            if (m_levels[level][i] < MaxOf(m_levels[level - 1], begin, end)) {
                return false;
            }
        }
    }
    return true;
}
