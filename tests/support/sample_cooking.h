#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The cooking's files of the sample data: "text/t_cook._dt" with one recipe
// (a stew of two ingredients that characters 0-3 cook at levels 0-2), its
// picture "cooking/cook00.itp", and the cooking packs "cooking/acook01.ccc"
// (the cooks' portraits), "acook02.ccc" (their cooking animations) and
// "acook03.ccc" (the animations again, for the scene).
namespace sample_cooking {

constexpr uint16_t kRecipeId = 1;
constexpr uint16_t kFirstIngredient = 200;
constexpr uint16_t kSecondIngredient = 201;
constexpr uint16_t kDish = 211;
constexpr uint16_t kBigWinDish = 210;
constexpr uint16_t kSurpriseDish = 212;
constexpr std::array<uint16_t, 4> kFailureDishes = {220, 221, 222, 223};
constexpr uint32_t kStewRgb = 0xB46428;
constexpr uint32_t kPortraitRgb = 0x5080C0;

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_cooking
