#pragma once

#include <cstdint>

class CSSaveData;

// The note flags of cooking, one rule for the whole game (the notebook and
// the shop's cooking window read it alike): the recipe's id marks it
// learnt; for the recipe at table index i, flag i + 1 shows its normal
// dish, i + 33 marks its big-win dish made and i + 65 its surprise dish.
namespace cook_notes {

constexpr int kRecipes = 32; // listed recipes, table indices 0-31
constexpr uint16_t kDishShown = 1;
constexpr uint16_t kBigWinMade = 33;
constexpr uint16_t kSurpriseMade = 65;

constexpr uint16_t DishShown(int index)
{
    return static_cast<uint16_t>(index + kDishShown);
}
constexpr uint16_t BigWinMade(int index)
{
    return static_cast<uint16_t>(index + kBigWinMade);
}
constexpr uint16_t SurpriseMade(int index)
{
    return static_cast<uint16_t>(index + kSurpriseMade);
}

// Whether recipe `id` is learnt. An id past the note flags is never learnt
// (logged).
bool IsLearnt(const CSSaveData& save, uint16_t id);

// How many of the 32 recipes have the flag `base` + index set (33: big-win
// dishes made, 65: surprise dishes made).
int CountMade(const CSSaveData& save, uint16_t base);

} // namespace cook_notes
