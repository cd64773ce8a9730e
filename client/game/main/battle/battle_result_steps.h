#pragma once

#include <cstdint>

// The steps of the victory sequence (the battle's step word during top
// phase 6); 40 and 55 are not used.
namespace battle_result {

enum : int32_t {
    kStepStart = 35,
    kStepWiden = 36,
    kStepPose = 37,
    kStepLoaded = 38,
    kStepBonus = 39,
    kStepBonusShown = 41,
    kStepPanels = 42,
    kStepPanelsShown = 43,
    kStepCount = 44,
    kStepLevelUp = 45,
    kStepVyrite = 46,
    kStepVyriteShown = 47,
    kStepItems = 48,
    kStepItemsShown = 49,
    kStepLearned = 50,
    kStepAskSBreak = 51,
    kStepSBreakAnswer = 52,
    kStepSBreakSet = 53,
    kStepLearnedShown = 54,
    kStepMusicEnd = 56,
    kStepClose = 57,
    kStepGone = 58,
};

// The panels' party slots: 0-3, then the support slots.
constexpr int32_t kPanelSlot[6] = {0, 1, 2, 3, 16, 17};

} // namespace battle_result
