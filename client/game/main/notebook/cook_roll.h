#pragma once

#include <cstdint>

#include "game/main/notebook/cook_table.h"

// The four outcomes of a cooked portion, in the order they are added to the
// inventory and shown.
enum CookOutcome : int {
    kCookBigWin = 0, // the dish - 1
    kCookSuccess,    // the dish
    kCookFailure,    // a failure dish of the closing record
    kCookSurprise,   // the dish + 1
    kCookOutcomes
};

// What one cooking rolls with: the recipe's dish, the portions, the cook's
// shares at its chef level, whether the cook wears quartz 150 (a big win
// below 30) and quartz 157 (a surprise below 20), and the failure dishes.
struct stCookRoll {
    uint16_t dish;
    int32_t quantity;
    stChefShares shares;
    bool bigWinQuartz;
    bool surpriseQuartz;
    uint16_t failure[CCookTable::kFailureDishes];
};

// The item and count of each outcome; every failure overwrites the failure
// item, so all failures are credited to the dish of the last one drawn.
struct stCookOutcomes {
    uint16_t item[kCookOutcomes];
    uint16_t count[kCookOutcomes];
};

// The C runtime's generator (0..32767), or a test's fixed draws.
using CookRandFn = int (*)();

// Rolls every portion: x = rand mod 101 picks the outcome, a failure draws
// y = rand mod 101 for its dish (below 5 the first, 20 the second, 50 the
// third, else the fourth).
stCookOutcomes RollCooking(const stCookRoll& roll, CookRandFn rand);

// The portions the held ingredients allow, 1..9: 1 when no pair has an
// amount, 0 when an ingredient is short. `held` answers the party's count of
// an item.
int32_t CookMaxCount(const stCookRecipe& recipe, uint16_t (*held)(uint16_t item));
