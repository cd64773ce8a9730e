#pragma once

#include <cstdint>
#include <string>

class ItemTableWriter;
class ItemTextWriter;

// What a new game of the sample data starts with: the notebooks' and the
// maps' key items, the sample stew's ingredients and one of each sample
// quartz (support/sample_quartz.h), with the stew's recipe learnt. The new
// game scene's init function gives them once (flag kGivenFlag), so a load or
// a return to the scene gives nothing more.
namespace sample_supplies {

constexpr uint16_t kCookNotebook = 2;
constexpr uint16_t kFishNotebook = 3;
constexpr uint16_t kMonsterNotebook = 4;
constexpr uint16_t kMap = 5;         // the field's map button asks for it
constexpr uint16_t kTownMap = 6;     // what the map button uses
constexpr uint16_t kIngredients = 1; // of each of the stew's two: one portion
constexpr uint16_t kGivenFlag = 4000;

// The key items, the stew's ingredients, its dishes (plain, big win,
// surprise) and the four failure dishes, with their names and help texts.
void AddItems(ItemTableWriter& items, ItemTextWriter& texts);
// The init function's code (scenario assembler text).
std::string NewGameInit();

} // namespace sample_supplies
