#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

// The minigames' part of the sample data: the fishing game's hook banner
// "minigame/m03_0000.itp", which the practice game shows too (a framed card
// of kPictureRgb with the word "Hit!"), and "text/t_mgame._dt" with the slot machine's explanation
// (record 0) and the digit strip's sprite rectangle (record 1), the start of the table the games
// fill, and the digit strip "minigame/m00_0000.itp". The slot machine's four sheets
// ("minigame/m42_0000.itp" to "m42_0002.itp") paint each reel symbol as a mark in its colour on a
// light cell (cherries, a bar, a double bar, a bell, the bonus star, a seven), and its
// three effects "effect/eff/mgm04_00.eff" to "mgm04_02.eff" are small glowing squares. Roulette's
// sheets "minigame/m43_0000.itp" to "m43_0005.itp" are flat colours with words (chips in kChipRgb,
// the layout's felt in kFeltRgb), and records 290 to 306 are the dealer's explanation pages. The
// card games' records and pictures come from sample_card_games.
namespace sample_minigames {

constexpr int32_t kPictureSide = 128;
constexpr uint32_t kPictureRgb = 0x3070C0;
// The slot machine's explanation, shown when Explanation is chosen.
constexpr int kSlotExplanationRecord = 0;
constexpr int kDigitRecord = 1;
// The colour of reel symbol 1-6's mark (index 0: the cell background).
constexpr uint32_t kSymbolRgb[7] = {0xF4ECD8, 0xE04040, 0x40A0E0, 0x40C040,
                                    0xE0C030, 0xA050D0, 0xF08020};
// The machine frame around the reels.
constexpr uint32_t kFrameRgb = 0x603020;
// The rows of the slot machine's arrow cell (texels 64 to 96, 224 to 256
// of "minigame/m42_0001.itp") that its arrow takes, and the row the stop
// button's plate (its cell texels 0 to 64 of the same rows) ends above.
constexpr int32_t kArrowTop = 244;
constexpr int32_t kArrowRows = 8;
constexpr int32_t kStopPlateBottom = 243;
// The screen rows the Spin and Bet buttons are drawn from, and the row the
// machine's window on the scene panel ends above.
constexpr int32_t kSpinTop = 216;
constexpr int32_t kBetTop = 219;
constexpr int32_t kPanelBottom = 229;
constexpr uint32_t kChipRgb = 0xE8C020;
constexpr uint32_t kFeltRgb = 0x1E7A3A;
constexpr int kRouletteExplanation = 290;
constexpr int kRoulettePages = 17;

// The slot machine's reel sheet ("minigame/m42_0001.itp"): the symbols,
// the buttons and the arrow.
SampleCanvas ReelSheet();
// The slot machine's frame sheet ("minigame/m42_0000.itp"): the frame with
// its reel and scene windows, the pay-line bar and the information panels.
SampleCanvas MachineSheet();
// Roulette's parts sheet ("minigame/m43_0001.itp"): the chip, the ball, the
// highlight band and the buttons' and boxes' plates.
SampleCanvas RouletteParts();
// Roulette's layout sheet ("minigame/m43_0000.itp"): the layout and the
// pay-out board's labels.
SampleCanvas RouletteTable();
std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_minigames
