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

    // Set, Clear and Test run on every arena allocation and free: inline.
    void Set(uint32_t index)
    {
        uint32_t at = index;
        for (int level = 0; level < kLevels; ++level) {
            uint64_t& word = m_words[level][at >> 6];
            bool wasEmpty = word == 0;
            word |= Bit(at);
            if (!wasEmpty) {
                return;
            }
            at >>= 6;
        }
    }
    void Clear(uint32_t index)
    {
        uint32_t at = index;
        for (int level = 0; level < kLevels; ++level) {
            uint64_t& word = m_words[level][at >> 6];
            word &= ~Bit(at);
            if (word != 0) {
                return;
            }
            at >>= 6;
        }
    }
    bool Test(uint32_t index) const
    {
        return index < m_count && (m_words[0][index >> 6] & Bit(index)) != 0;
    }
    // The first set position at or above `index`; -1 when none.
    int64_t NextFrom(uint32_t index) const;
    // The last set position at or below `index`; -1 when none.
    int64_t PrevFrom(uint32_t index) const;
    // Positions 64 * word .. 64 * word + 63 as the bits of one word.
    uint64_t Word(uint32_t word) const { return m_words[0][word]; }

private:
    static constexpr int kLevels = 3;
    static uint64_t Bit(uint32_t index) { return uint64_t{1} << (index & 63); }
    uint64_t* m_words[kLevels] = {};
    uint32_t m_wordCount[kLevels] = {};
    uint32_t m_count = 0;
};
