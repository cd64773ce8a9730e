#pragma once

#include <cstdint>

// A value for each of `count` groups, with levels of bounds above them (one
// entry per 64 entries below, never below their largest), so that the lowest
// or highest group whose value reaches a bound is found in a few short scans.
// A value that falls leaves the bounds above it high; a search that finds a
// bound too high lowers it to the largest entry below, so the count is paid
// once. The arena keeps here, for every run of 64 block positions, a bound
// on the largest span of a free block that starts in it.
class CSpanLevels {
public:
    CSpanLevels() = default;
    ~CSpanLevels() { Release(); }
    CSpanLevels(const CSpanLevels&) = delete;
    CSpanLevels& operator=(const CSpanLevels&) = delete;

    // All values 0. False when the memory cannot be had.
    bool Init(uint32_t count);
    void Release();

    uint32_t Get(uint32_t group) const { return m_levels[0][group]; }
    // Runs on most arena allocations and frees: inline.
    void Set(uint32_t group, uint32_t value)
    {
        m_levels[0][group] = value;
        uint32_t at = group;
        for (int level = 1; level < m_levelCount; ++level) {
            at /= kFan;
            if (m_levels[level][at] >= value) {
                return;
            }
            m_levels[level][at] = value;
        }
    }
    // The lowest group whose value is at least `bound`; -1 when none.
    int64_t FirstAtLeast(uint32_t bound) { return Search(bound, false); }
    // The highest group whose value is at least `bound`; -1 when none.
    int64_t LastAtLeast(uint32_t bound) { return Search(bound, true); }
    // Whether every entry above the groups bounds the entries below it.
    bool CheckLevels() const;

private:
    int64_t Search(uint32_t bound, bool highest);
    // Searches the entries below entry `at` of `level` (1 or more), lowest
    // first or highest first.
    int64_t Find(int level, uint32_t at, uint32_t bound, bool highest);

    static constexpr int kMaxLevels = 6;
    static constexpr uint32_t kFan = 64;
    uint32_t* m_levels[kMaxLevels] = {};
    uint32_t m_counts[kMaxLevels] = {};
    int m_levelCount = 0;
};
