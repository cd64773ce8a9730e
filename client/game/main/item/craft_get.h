#pragma once

#include <cstdint>

// One entry of a character's craft-acquisition block: the level from which
// the craft is learnt and the craft's id. An entry with both 0xFFFF ends the
// block.
struct CraftGet {
    static constexpr int kEntries = 15;
    static constexpr int kEntryBytes = 4;

    uint16_t m_wLevel;
    uint16_t m_wCraft;

    // Entry n (below kEntries) of a block of at least kEntries entries.
    static CraftGet Read(const uint8_t* block, int n);
    bool IsEnd() const { return m_wLevel == 0xFFFF && m_wCraft == 0xFFFF; }
    // Whether a character of `level` has learnt it.
    bool IsLearnable(int level) const
    {
        return m_wLevel != 0 && m_wCraft != 0 && level >= m_wLevel;
    }
};
