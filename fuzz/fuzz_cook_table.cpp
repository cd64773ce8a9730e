// The bytes as "t_cook": every recipe, the failure dishes and every chef's
// shares read, and a cooking rolled and limited with each recipe; nothing may
// be read past the bytes given. A table with a recipe is read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input_read.h"
#include "game/main/notebook/cook_roll.h"
#include "game/main/notebook/cook_table.h"

namespace {

uint32_t g_state = 1;
int NextDraw()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

uint16_t HeldSome(uint16_t item)
{
    return static_cast<uint16_t>(item % 120);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const CCookTable table(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(size));
    MarkFuzzInputRead(table.RecipeCount() > 0);
    uint32_t sum = 0;
    stCookRoll roll{};
    for (int k = -1; k <= CCookTable::kFailureDishes; ++k) {
        const uint16_t dish = table.FailureDish(k);
        sum += dish;
        if (k >= 0 && k < CCookTable::kFailureDishes) {
            roll.failure[k] = dish;
        }
    }
    for (int32_t n = -1; n <= table.RecipeCount(); ++n) {
        stCookRecipe r{};
        if (!table.GetRecipe(n, &r)) {
            continue;
        }
        sum += r.id + r.dish + r.textOffset + r.orderKey;
        for (int c = -1; c <= stCookRecipe::kChefs; ++c) {
            const int level = c >= 0 && c < stCookRecipe::kChefs ? r.chefLevel[c] : 0;
            if (table.GetChefShares(c, level, &roll.shares)) {
                roll.dish = r.dish;
                roll.quantity = CookMaxCount(r, &HeldSome);
                roll.bigWinQuartz = (n & 1) != 0;
                roll.surpriseQuartz = (n & 2) != 0;
                const stCookOutcomes out = RollCooking(roll, &NextDraw);
                sum += out.item[2] + out.count[0];
            }
        }
    }
    static volatile uint32_t s_sink = 0;
    s_sink = sum;
    return 0;
}
