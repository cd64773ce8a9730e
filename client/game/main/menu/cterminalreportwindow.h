#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// One card of the report to headquarters: it slides in from the right while
// it fades in, then counts the quest's points and reward up step by step
// with sounds and voices, shows a promotion, and waits for the player at
// step 19. The game state is changed before the card is shown; the card
// only shows it.
class CTerminalReportWindow : public CYr6Window {
public:
    static constexpr int32_t kLastStep = 19;
    static constexpr float kFadeRate = 0.8f; // alpha units per millisecond
    static constexpr uint32_t kPromoted = 1; // message bits
    static constexpr uint32_t kGiftShown = 2;

    void Update() override;
    void Draw() override;
    // The player's skip: the final numbers at once and, by step, on to the
    // rank check, past the promotion or the stamp. Answers true at step 19,
    // where the report moves on to the next quest. Steps 12-14 ignore it.
    bool Skip();
    // Whether a skip is taken at the current step.
    bool TakesSkip() const { return m_nStep < 12 || m_nStep > 14; }

    int32_t m_nQuest = 0;
    int32_t m_nStep = 0;  // 0 before set-up, then 1-19
    int32_t m_nTimer = 0; // milliseconds since the last step change
    int32_t m_nShownRank = 0;
    int32_t m_nShownDP = 0;
    int32_t m_nGoalDP = 0;
    int32_t m_nShownReward = 0;
    int32_t m_nTotalReward = 0;
    int32_t m_nPoints = 0; // the definition's points and salary
    int32_t m_nSalary = 0;
    int32_t m_nBonusDP = 0; // the quest's bonuses
    int32_t m_nBonusSalary = 0;
    uint32_t m_dwMessages = 0;
    int32_t m_nTex = -1; // the report background sheet

private:
    // Runs the step machine until a step ends the update.
    void RunSteps();
    void DrawNumbers();
    void DrawRankTitle();
    void DrawGift();
};
