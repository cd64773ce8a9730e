#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

class MgameTextWriter;

// The card games' part of the sample data: their records of
// "text/t_mgame._dt" (messages, sprite rectangles, layout, fee, prize and
// bias tables, deal sequences and card paths) and their pictures under
// "minigame/" in flat colours with words on them.
namespace sample_card_games {

constexpr uint32_t kTableRgb = 0x206030; // the poker and blackjack cloth
constexpr uint32_t kPanelRgb = 0x303850; // the plates and panels
// The value plates of the panel sheet ("minigame/m10_0002.itp", 256
// texels a side): PRIZE, MEDALS and NEXT in 64 x 32 cells from (192, 64),
// each plate this wide and high, MEDALS and NEXT starting this far inside
// their cells.
constexpr int kValuePlateWidth = 56;
constexpr int kValuePlateRows = 25;
constexpr int kMedalsPlateInset = 4;
constexpr int kNextPlateInset = 8;

struct stTexelRect {
    int32_t x0, y0, x1, y1;
};

// Half the width of poker's hand names on the screen.
constexpr int kHandNameHalfWidth = 36;

constexpr int kPokerFee = 10;
constexpr int kPokerRaise = 10;
// The prize after n poker wins (n = 1 to 7).
constexpr int kPokerPrizes[8] = {0, 20, 40, 80, 160, 320, 640, 1280};

constexpr int kBlackjackFee = 20;
// The table rows (640 x 480 layout) the blackjack hands rest on, the x of
// each hand's first card and the step to the next one.
constexpr int kBlackjackPlayerRestY = 330;
constexpr int kBlackjackDealerRestY = 110;
constexpr int kBlackjackPlayerRestX = 200;
constexpr int kBlackjackDealerRestX = 170;
constexpr int kBlackjackRestStep = 36;
// Blackjack's outcome emblems (screen points of their middles, 120 x 32
// pixels at rest) and the player's turn label (96 x 18).
constexpr int kBlackjackEmblemX = 412;
constexpr int kBlackjackPlayerEmblemY = 190;
constexpr int kBlackjackDealerEmblemY = 127;
constexpr int kBlackjackEmblemHalfWidth = 60;
constexpr int kBlackjackEmblemHalfHeight = 16;
// Each side's emblem names the side: the banner sheet's cells (texels of
// "minigame/m02_0004.itp", 512 a side) of the emblems 0 to 4, "YOU WIN",
// "YOU LOSE", "DRAW", "DEALER WINS" and "DEALER LOSES", and the emblem
// each side shows for each of the eleven outcomes.
constexpr stTexelRect kBlackjackEmblemCells[5] = {
    {0, 252, 256, 320}, {256, 252, 512, 320}, {0, 388, 256, 456},
    {0, 320, 256, 388}, {256, 320, 512, 388},
};
constexpr uint8_t kBlackjackPlayerEmblems[11] = {0, 0, 1, 0, 1, 2, 1, 0, 2, 2, 2};
constexpr uint8_t kBlackjackDealerEmblems[11] = {4, 4, 3, 4, 3, 2, 3, 4, 2, 2, 2};
constexpr int kBlackjackPlayerLabelX = 60;
constexpr int kBlackjackPlayerLabelY = 250;
// The dealer's turn label stands at the left under the GAME plate and the
// hand number (drawn twice the size, down to screen y 56), clear of them.
constexpr int kBlackjackDealerLabelX = 80;
constexpr int kBlackjackDealerLabelY = 80;
constexpr int kBlackjackLabelHalfWidth = 48;
constexpr int kBlackjackLabelHalfHeight = 9;
// Blackjack's hand marks: their half width and their top and bottom rows
// below the point each is placed at.
constexpr int kBlackjackMarkHalfWidth = 9;
constexpr int kBlackjackMarkTop = 10;
constexpr int kBlackjackMarkBottom = 28;
// Blackjack's value plates: how far each starts left of its point, and the
// small card (texels of the panel sheet, whose plate cell spans 192 to 256
// across, 193 to 224 down) that stands between the card count and the
// value, drawn 8 x 10 pixels from 6 left of the point.
constexpr int kBlackjackPlateLeft = 24;
constexpr stTexelRect kCountCard = {207, 200, 214, 219};
// The left edge of blackjack's dealer messages on the screen.
constexpr int16_t kBlackjackSayX = 110;
// The prize after n blackjack wins (n = 1 to 5).
constexpr int kBlackjackPrizes[6] = {0, 30, 60, 120, 240, 480};

void AddPokerRecords(MgameTextWriter& table);
// Record 132: for each side (player, dealer, shared) and place 0 to 5,
// eight points (16-bit x, y) and four float angles.
std::string PokerPaths();
void AddBlackjackRecords(MgameTextWriter& table);
// The card sheet ("minigame/m02_0001.itp"), the blackjack cloth
// ("m02_0002"), the poker cloth ("m10_0001") and the panel sheet
// ("m10_0002").
SampleCanvas CardSheet();
SampleCanvas BlackjackCloth();
// The mat under poker's shared cards, in texels of its cloth (a 256 x 256
// texture over the 480 x 272 screen).
constexpr stTexelRect kSharedMat = {9, 55, 69, 151};
SampleCanvas PokerCloth();
SampleCanvas Panels();
// The outcome banners ("minigame/m02_0004.itp").
SampleCanvas Banners();
std::vector<std::pair<std::string, std::string>> Pictures();

} // namespace sample_card_games
