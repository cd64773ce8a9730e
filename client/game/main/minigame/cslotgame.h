#pragma once

#include <cstdint>

#include "game/main/minigame/cminigame.h"
#include "game/main/minigame/cslotreel.h"

// Game 42, the slot machine: three reels, five pay lines, bonus spins and a
// small adventure scene that tells each spin's outcome.
class CSlotGame : public CMiniGame {
public:
    static constexpr int kReelCount = 3;

    // Reels: the targets at the spin's start, the look-ahead of a stop
    // press, and the bookkeeping after the left and middle reels stop.
    void ResetStopTargets();
    int16_t StopLook() const;
    void CopyReelWindow(int r);
    void SetStopTargets();
    void FindReaches();
    // 0: bonus symbols into the hidden cells; 1: normal symbols into the
    // hidden cells; 2: at full speed, complete a pending exchange.
    void SetReelStrips(int mode);

    int32_t m_nBet;
    int16_t m_nOutcome;
    int16_t m_anReachSym[2];
    int16_t m_anReachRow[2];
    int16_t m_anRowCode[kReelCount];
    int16_t m_anWindow[9];
    int16_t m_nBonusSpins;
    CSlotReel m_aReel[kReelCount];
    int16_t m_bStripsDirty;
    int16_t m_nBonusLevel;
};
