#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The minigames' part of the sample data: the practice game's picture
// "minigame/m03_0000.itp" (a framed card of kPictureRgb with the word
// "Practice") and "text/t_mgame._dt" with a greeting message (record 0)
// and the digit strip's sprite rectangle (record 1), the start of the table
// the games fill. Roulette's sheets "minigame/m43_0000.itp" to
// "m43_0005.itp" are flat colours with words (chips in kChipRgb, the
// layout's felt in kFeltRgb), "minigame/m00_0000.itp" is the digit strip,
// and records 290 to 306 are the dealer's explanation pages.
namespace sample_minigames {

constexpr int32_t kPictureSide = 128;
constexpr uint32_t kPictureRgb = 0x3070C0;
constexpr int kGreetingRecord = 0;
constexpr int kDigitRecord = 1;
constexpr uint32_t kChipRgb = 0xE8C020;
constexpr uint32_t kFeltRgb = 0x1E7A3A;
constexpr int kRouletteExplanation = 290;
constexpr int kRoulettePages = 17;

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_minigames
