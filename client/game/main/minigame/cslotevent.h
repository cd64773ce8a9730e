#pragma once

#include <algorithm>
#include <cstdint>

// The slot machine's adventure scene. It also keeps the outcome counters the
// outcome draw reads and writes.
class CSlotEvent {
public:
    void SetKind(int16_t kind) { m_nKind = kind; }
    // Counts only while a bonus series runs.
    void AddTotal(int16_t n)
    {
        if (m_nSpins >= 1) {
            m_nTotal = static_cast<int16_t>(m_nTotal + n);
        }
    }
    void SetSpins(int16_t n) { m_nSpins = n; }
    void SetWin(int16_t w) { m_bWin = w; }
    void AdvanceStage() { m_nStage = static_cast<int16_t>(std::min(m_nStage + 1, 3)); }

    int16_t m_nOutcome;
    int16_t m_nPending;
    int16_t m_nCountA;
    int16_t m_nCountB;
    int16_t m_bWin;
    int16_t m_nKind;
    int16_t m_nStage;
    int16_t m_nSpins;
    int16_t m_nTotal;
};
