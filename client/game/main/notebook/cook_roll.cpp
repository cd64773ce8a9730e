/*
 * Decides what a cooking yields and how many portions can be cooked. RollCooking draws once for
 * each portion, and once more when it fails, and gathers items and counts by outcome; CookMaxCount
 * limits the quantity by the scarcest ingredient. All randomness comes through rand, so fixed
 * draws give a fixed result.
 */
#include "game/main/notebook/cook_roll.h"

#include <algorithm>

namespace {

constexpr int kDrawRange = 101;
constexpr int kBigWinQuartzBelow = 30;
constexpr int kSurpriseQuartzBelow = 20;
constexpr int kFailureBelow[CCookTable::kFailureDishes - 1] = {5, 20, 50};
constexpr int32_t kNoLimit = 999;
constexpr int32_t kMostPortions = 9;

int Draw(CookRandFn rand)
{
    return rand() % kDrawRange;
}

} // namespace

stCookOutcomes RollCooking(const stCookRoll& roll, CookRandFn rand)
{
    stCookOutcomes out{};
    const int a = roll.shares.bigWin;
    const int b = roll.shares.success;
    const int c = roll.shares.failure;
    for (int32_t portion = 0; portion < roll.quantity; ++portion) {
        const int x = Draw(rand);
        // Stands when no test below matches. With shares 10, 60 and 30 and no quartz, x 0 to 9 is
        // a big win, 10 to 69 a success, 70 to 99 a failure, and 100 remains a surprise.
        int outcome = kCookSurprise;
        // Quartz goes before the shares. With both worn, x below 20 is already a big win here, so
        // the surprise quartz changes nothing.
        if (x < kBigWinQuartzBelow && roll.bigWinQuartz) {
            outcome = kCookBigWin;
        } else if (x < kSurpriseQuartzBelow && roll.surpriseQuartz) {
            outcome = kCookSurprise;
        } else if (x < a) {
            outcome = kCookBigWin;
        } else if (x < a + b) {
            outcome = kCookSuccess;
        } else if (x < a + b + c) {
            outcome = kCookFailure;
        }
        switch (outcome) {
        case kCookBigWin:
            out.item[kCookBigWin] = static_cast<uint16_t>(roll.dish - 1);
            break;
        case kCookSuccess:
            out.item[kCookSuccess] = roll.dish;
            break;
        case kCookSurprise:
            out.item[kCookSurprise] = static_cast<uint16_t>(roll.dish + 1);
            break;
        default: {
            const int y = Draw(rand);
            int k = 0;
            while (k < CCookTable::kFailureDishes - 1 && y >= kFailureBelow[k]) {
                ++k;
            }
            out.item[kCookFailure] = roll.failure[k];
            break;
        }
        }
        ++out.count[outcome];
    }
    return out;
}

int32_t CookMaxCount(const stCookRecipe& recipe, uint16_t (*held)(uint16_t item))
{
    int32_t most = kNoLimit;
    for (int p = 0; p < stCookRecipe::kPairs; ++p) {
        // A pair with amount 0 sets no limit and must not be divided by. The division drops the
        // rest: 7 held at 2 each allow 3.
        if (recipe.amount[p] != 0) {
            most = std::min<int32_t>(most, held(recipe.item[p]) / recipe.amount[p]);
        }
    }
    return most == kNoLimit ? 1 : std::min(most, kMostPortions);
}
