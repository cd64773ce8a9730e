#pragma once

#include <cstdint>

// A set of bit positions 0 .. count-1 with fast searches for the next set
// position above, or the last one below, a given position: 64-bit words with
// two levels of summary words above them (a bit per non-empty word below).
class CBitLevels {
public:
    CBitLevels() = default;
    ~CBitLevels() { Release(); }
    CBitLevels(const CBitLevels&) = delete;
    CBitLevels& operator=(const CBitLevels&) = delete;

    // All positions clear. False when the memory cannot be had.
    [[nodiscard]] bool Init(uint32_t count);
    void Release();

    void Set(uint32_t index);
    void Clear(uint32_t index);
    bool Test(uint32_t index) const;
    // The first set position at or above `index`; -1 when none.
    int64_t NextFrom(uint32_t index) const;
    // The last set position at or below `index`; -1 when none.
    int64_t PrevFrom(uint32_t index) const;
    // Positions 64 * word .. 64 * word + 63 as the bits of one word.
    uint64_t Word(uint32_t word) const { return m_words[0][word]; }

private:
    static constexpr int kLevels = 3;
    uint64_t* m_words[kLevels] = {};
    uint32_t m_wordCount[kLevels] = {};
    uint32_t m_count = 0;
};
