#pragma once

#include <cstdint>

#include "game/main/minigame/cminigame.h"
#include "game/main/minigame/cslotevent.h"
#include "game/main/minigame/cslotreel.h"

// Game 42, the slot machine: three reels, five pay lines, bonus spins and a
// small adventure scene that tells each spin's outcome.
class CSlotGame : public CMiniGame {
public:
    static constexpr int kReelCount = 3;
    static constexpr int kPatternCount = 9;

    // The pay table and its patterns (0 in a pattern: any symbol).
    void FillPayTable();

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

    // Outcome and evaluation.
    int16_t PickOutcome(int bonus);
    void EvaluateLines();
    int EvaluateLine(int line, int bonus) const;
    int MatchPattern(int left, int middle, int right, int bonus) const;

    int32_t m_nBet;
    int32_t m_nPayout;
    int16_t m_nOutcome;
    int16_t m_anReachSym[2];
    int16_t m_anReachRow[2];
    int16_t m_anRowCode[kReelCount];
    int16_t m_anWindow[9];
    int16_t m_nBonusSpins;
    int32_t m_anPayTable[kPatternCount];
    int32_t m_anPattern[kPatternCount][3];
    int32_t m_anLineResult[kSlotLineCount];
    CSlotReel m_aReel[kReelCount];
    CSlotEvent m_event;
    int16_t m_bStripsDirty;
    int16_t m_nBonusLevel;
};
