#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MgameTextWriter;

// The card games' part of the sample data: their records of
// "text/t_mgame._dt" (messages, sprite rectangles, layout, fee, prize and
// bias tables, deal sequences and card paths) and their pictures under
// "minigame/" in flat colours with words on them.
namespace sample_card_games {

constexpr uint32_t kTableRgb = 0x206030; // the poker and blackjack cloth
constexpr uint32_t kPanelRgb = 0x303850; // the plates and panels
constexpr int kPokerFee = 10;
constexpr int kPokerRaise = 10;
// The prize after n poker wins (n = 1 to 7).
constexpr int kPokerPrizes[8] = {0, 20, 40, 80, 160, 320, 640, 1280};

constexpr int kBlackjackFee = 20;
// The prize after n blackjack wins (n = 1 to 5).
constexpr int kBlackjackPrizes[6] = {0, 30, 60, 120, 240, 480};

void AddPokerRecords(MgameTextWriter& table);
void AddBlackjackRecords(MgameTextWriter& table);
std::vector<std::pair<std::string, std::string>> Pictures();

} // namespace sample_card_games
