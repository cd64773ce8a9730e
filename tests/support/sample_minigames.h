#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The minigames' part of the sample data: the practice game's picture
// "minigame/m03_0000.itp" (a framed card of kPictureRgb with the word
// "Practice") and "text/t_mgame._dt" with a greeting message (record 0)
// and the digit strip's sprite rectangle (record 1), the start of the table
// the games fill, with the card games' records and pictures
// (sample_card_games).
namespace sample_minigames {

constexpr int32_t kPictureSide = 128;
constexpr uint32_t kPictureRgb = 0x3070C0;
constexpr int kGreetingRecord = 0;
constexpr int kDigitRecord = 1;

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_minigames
