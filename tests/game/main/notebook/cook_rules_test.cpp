#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/notebook/cook_roll.h"
#include "game/main/notebook/cook_table.h"
#include "support/item_table_writers.h"
#include "system/log_capture.h"

namespace {

using Shares = CookTableWriter::Shares;

// Fixed draws for the rolls, taken in order.
std::vector<int> g_draws;
size_t g_next = 0;
int FixedDraw()
{
    return g_next < g_draws.size() ? g_draws[g_next++] : 0;
}
stCookOutcomes Roll(const stCookRoll& roll, std::vector<int> draws)
{
    g_draws = std::move(draws);
    g_next = 0;
    return RollCooking(roll, &FixedDraw);
}

stCookRoll Stew(int quantity, Shares shares = {10, 60, 20})
{
    stCookRoll r{};
    r.dish = 51;
    r.quantity = quantity;
    r.shares = {shares.bigWin, shares.success, shares.failure};
    r.failure[0] = 60;
    r.failure[1] = 61;
    r.failure[2] = 62;
    r.failure[3] = 63;
    return r;
}

CCookTable TableOf(const std::string& bytes)
{
    return CCookTable(reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<int32_t>(bytes.size()));
}

TEST(CookRules, SharesSplitTheHundredAndOneDraws)
{
    struct Case {
        int draw;
        int outcome;
    };
    const Case cases[] = {
        {0, kCookBigWin},
        {9, kCookBigWin},
        {10, kCookSuccess},
        {69, kCookSuccess},
        {70, kCookFailure},
        {89, kCookFailure},
        {90, kCookSurprise},
        {100, kCookSurprise},
        // The draw is taken modulo 101: 32767 is 44.
        {32767, kCookSuccess},
    };
    for (const Case& c : cases) {
        const stCookOutcomes out = Roll(Stew(1), {c.draw, 99});
        EXPECT_EQ(out.count[c.outcome], 1) << "draw " << c.draw;
    }
    int counts[kCookOutcomes] = {};
    for (int x = 0; x <= 100; ++x) {
        const stCookOutcomes out = Roll(Stew(1), {x, 99});
        for (int k = 0; k < kCookOutcomes; ++k) {
            counts[k] += out.count[k];
        }
    }
    EXPECT_EQ(counts[kCookBigWin], 10);
    EXPECT_EQ(counts[kCookSuccess], 60);
    EXPECT_EQ(counts[kCookFailure], 20);
    EXPECT_EQ(counts[kCookSurprise], 11);
}

TEST(CookRules, QuartzOverrideTheChefTable)
{
    stCookRoll both = Stew(1, {0, 100, 0});
    both.bigWinQuartz = true;
    both.surpriseQuartz = true;
    stCookRoll surprise = both;
    surprise.bigWinQuartz = false;
    stCookRoll bigWin = both;
    bigWin.surpriseQuartz = false;
    struct Case {
        const stCookRoll* roll;
        int draw;
        int outcome;
        const char* why;
    };
    const Case cases[] = {
        {&bigWin, 29, kCookBigWin, "quartz 150 wins below 30 whatever the shares"},
        {&bigWin, 30, kCookSuccess, "and not from 30"},
        {&surprise, 19, kCookSurprise, "quartz 157 surprises below 20"},
        {&surprise, 20, kCookSuccess, "and not from 20"},
        {&both, 5, kCookBigWin, "150 is tested first"},
        {&both, 25, kCookBigWin, "150 alone reaches 29"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Roll(*c.roll, {c.draw}).count[c.outcome], 1) << c.why;
    }
}

TEST(CookRules, EveryFailureGoesToTheLastFailureDishDrawn)
{
    const stCookOutcomes out = Roll(Stew(5, {0, 0, 100}), {0, 4, 0, 19, 0, 49, 50, 50, 0, 30});
    EXPECT_EQ(out.count[kCookFailure], 5);
    EXPECT_EQ(out.item[kCookFailure], 62) << "the last draw (30) picks the third dish";
    const stCookOutcomes three = Roll(Stew(3, {0, 0, 100}), {0, 0, 0, 10, 0, 60});
    EXPECT_EQ(three.count[kCookFailure], 3);
    EXPECT_EQ(three.item[kCookFailure], 63) << "three of the last drawn, the fourth";

    // Four outcome kinds in one cooking, with their dishes.
    const stCookOutcomes mixed = Roll(Stew(4), {0, 50, 80, 1, 95});
    EXPECT_EQ(mixed.item[kCookBigWin], 50);
    EXPECT_EQ(mixed.item[kCookSuccess], 51);
    EXPECT_EQ(mixed.item[kCookFailure], 60);
    EXPECT_EQ(mixed.item[kCookSurprise], 52);
    for (int k = 0; k < kCookOutcomes; ++k) {
        EXPECT_EQ(mixed.count[k], 1);
    }
}

uint16_t g_held = 0;
uint16_t HeldAll(uint16_t)
{
    return g_held;
}

TEST(CookRules, MaxCountIsTheScarcestIngredientUpToNine)
{
    stCookRecipe none{};
    g_held = 0;
    EXPECT_EQ(CookMaxCount(none, &HeldAll), 1) << "no ingredient pairs";
    stCookRecipe two{};
    two.item[0] = 40;
    two.amount[0] = 2;
    two.item[3] = 41;
    two.amount[3] = 1;
    two.item[5] = 42; // no amount: ignored
    struct Case {
        uint16_t held;
        int32_t most;
    };
    for (const Case c : {Case{50, 9}, Case{8, 4}, Case{1, 0}}) {
        g_held = c.held;
        EXPECT_EQ(CookMaxCount(two, &HeldAll), c.most) << c.held;
    }
}

TEST(CookTableReader, ReadsRecipesChefsAndTheClosingRecord)
{
    const std::string bytes =
        CookTableWriter()
            .Add(CookTableWriter::Recipe(5, 51, {{40, 2}, {41, 1}}, {0, 1, 2, 3}, 7), "x")
            .Add(CookTableWriter::Recipe(6, 0, {}), "")
            .Failures({60, 61, 62, 63})
            .Chef(2, {Shares{1, 2, 3}, Shares{4, 5, 6}, Shares{7, 8, 9}})
            .Bytes();
    const CCookTable table = TableOf(bytes);
    ASSERT_EQ(table.RecipeCount(), 2);
    stCookRecipe r{};
    ASSERT_TRUE(table.GetRecipe(0, &r));
    EXPECT_EQ(r.id, 5);
    EXPECT_EQ(r.dish, 51);
    EXPECT_EQ(r.item[1], 41);
    EXPECT_EQ(r.amount[0], 2);
    EXPECT_EQ(r.chefLevel[3], 3);
    EXPECT_EQ(r.orderKey, 7);
    EXPECT_FALSE(table.GetRecipe(2, &r)) << "the closing record is no recipe";
    EXPECT_EQ(table.FailureDish(0), 60);
    EXPECT_EQ(table.FailureDish(3), 63);
    stChefShares s{};
    ASSERT_TRUE(table.GetChefShares(2, 1, &s));
    EXPECT_EQ(s.bigWin, 4);
    EXPECT_EQ(s.success, 5);
    EXPECT_EQ(s.failure, 6);
    EXPECT_FALSE(table.GetChefShares(2, 3, &s)) << "levels are 0-2";
    EXPECT_FALSE(table.GetChefShares(4, 0, &s)) << "chefs are 0-3";
}

TEST(CookTableReader, DataPastTheEndReadsAsAbsent)
{
    const std::string whole = CookTableWriter()
                                  .Add(CookTableWriter::Recipe(5, 51, {{40, 1}}), "")
                                  .Failures({60, 61, 62, 63})
                                  .Bytes();
    const size_t closing = 4 + 48;
    const size_t chefs = closing + 48;
    struct Case {
        std::string bytes;
        int32_t recipes;
        bool failures;
        bool chefs;
        const char* why;
    };
    std::string farOffset = whole;
    farOffset[0] = '\xF0';
    std::string farChefs = whole;
    farChefs[3] = '\x7F';
    const Case cases[] = {
        {whole.substr(0, chefs + 26), 1, true, true, "one chef record left"},
        {whole.substr(0, closing + 10), 1, false, false, "a closing record cut short"},
        {whole.substr(0, closing), 0, false, false, "no closing record"},
        {whole.substr(0, 30), 0, false, false, "a recipe cut short"},
        {farOffset, 0, false, true, "records past the end; the chefs stand apart"},
        {farChefs, 1, true, false, "chef records past the end"},
        {std::string(3, '\0'), 0, false, false, "no header"},
    };
    for (const Case& c : cases) {
        const CCookTable table = TableOf(c.bytes);
        EXPECT_EQ(table.RecipeCount(), c.recipes) << c.why;
        EXPECT_EQ(table.FailureDish(0) != 0, c.failures) << c.why;
        stChefShares s{};
        EXPECT_EQ(table.GetChefShares(0, 0, &s), c.chefs) << c.why;
    }
}

} // namespace
