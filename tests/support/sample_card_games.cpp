#include "support/sample_card_games.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "support/mgame_text_writer.h"
#include "support/sample_canvas.h"
#include "support/sample_face.h"

namespace sample_card_games {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x101010;
constexpr uint32_t kRed = 0xC02020;
constexpr uint32_t kBackRgb = 0x2040A0;
constexpr uint32_t kGold = 0xF0C040;
constexpr uint32_t kMedalRimRgb = 0x8A6418;
constexpr uint32_t kGreyText = 0x808080;

std::string List16(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return bytes;
}

void Add16(std::string& bytes, int v)
{
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void AddFloat(std::string& bytes, float f)
{
    char raw[4];
    std::memcpy(raw, &f, sizeof(raw));
    bytes.append(raw, sizeof(raw));
}

// Screen position of a point of the 640 x 480 table layout.
int16_t ScreenX(int x)
{
    return static_cast<int16_t>(x * 0.75f);
}

int16_t ScreenY(int y)
{
    return static_cast<int16_t>(y * 0.566667f);
}

// The dealer's messages stand in the band between the dealer's row and the
// player's, where both hands stay in sight: poker's between the shared
// cards (right edge at x 127) and the MEDALS, PRIZE and NEXT plates (from
// x 297), blackjack's in the middle (x -1).
constexpr int16_t kPokerSayX = 130;
constexpr int16_t kPokerSayY = 86;
// Blackjack's (from kBlackjackSayX) stand right of the player's turn label
// and left of the MEDALS, PRIZE and NEXT plates, below them while the
// camera shows the player's side.
constexpr int16_t kBlackjackSayY = 92;
// A message shown together with the choice menu, which opens in the
// middle, stands under it; blackjack's ends above the player's value plate
// (from y 234), whichever side the camera shows.
constexpr int16_t kUnderMenuY = 172;
constexpr int16_t kBlackjackUnderMenuY = 157;
// A column holds one character: poker's 19 columns (165 pixels with the
// frame) fit the band, and its lines keep to 18 characters; blackjack's
// lines keep one column clear of the frame too.
constexpr int16_t kPokerColumns = 19;
constexpr int16_t kBlackjackColumns = 26;

// Messages that wait for the reader lead to `state`: they stop at a wait
// before their end, so the game goes on only when the player has pressed
// decide. The others (state -1) leave the game alone. The window is as
// tall as the text's lines.
void Say(MgameTextWriter& w, int16_t x, int16_t y, int16_t columns, int n, const char* text,
         int state)
{
    const std::string shown = state < 0 ? std::string(text) : std::string(text) + "\x02";
    const int16_t lines =
        static_cast<int16_t>(1 + std::count(shown.begin(), shown.end(), '\n'));
    w.Message(n, x, y, columns, lines, state < 0 ? -1 : 1, 0,
              static_cast<int8_t>(state < 0 ? 0 : state), "Dealer", shown);
}

void PokerSays(MgameTextWriter& w, int n, const char* text, int state = -1, int16_t y = kPokerSayY)
{
    Say(w, kPokerSayX, y, kPokerColumns, n, text, state);
}

void DealerSays(MgameTextWriter& w, int n, const char* text, int state = -1,
                int16_t y = kBlackjackSayY)
{
    Say(w, kBlackjackSayX, y, kBlackjackColumns, n, text, state);
}


// The card sheet: the face body, the back, the rank glyphs (black row 188,
// red row 204), the suit signs (row 162) and the ace and court pictures.
SampleCanvas PaintCardSheet()
{
    SampleCanvas sheet(512, 512);
    sheet.Fill(0, 0, 100, 160, kOpaque | kWhite);
    sheet.Border(0, 0, 100, 160, 2, kOpaque | 0xA0A0A0);
    sheet.Fill(106, 5, 195, 154, kOpaque | kWhite);
    sheet.Fill(110, 9, 191, 150, kOpaque | kBackRgb);
    sheet.Border(118, 17, 183, 142, 3, kOpaque | kWhite);
    const char* ranks[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"};
    // The rank glyphs and the suit signs stand on clear cells: the card
    // draws them over its face, which shows round their ink (a dimmed
    // card's grey too, and a glyph under the sign beside it).
    for (int r = 0; r < 13; ++r) {
        // Each rank fills its 15 x 16 cell but for its top rows, above
        // which the card draws the sign; the card draws it at about 7
        // pixels.
        sheet.Text(ranks[r], 16, r * 15 + 2, 189, kBlack);
    }
    // The black glyphs' descent leaves the red row below clear.
    sheet.Fill(0, 204, 195, 220, 0);
    for (int r = 0; r < 13; ++r) {
        sheet.Text(ranks[r], 16, r * 15 + 2, 205, kRed);
    }
    // Spades, hearts, clubs, diamonds as plain shapes in the 24-texel cells
    // of rows 163 to 181, the spade's point up, the heart's down. A card's
    // corner draws its sign just above its rank: the cell's last rows stay
    // clear, so the sign keeps off the rank's top.
    for (int s = 0; s < 4; ++s) {
        const uint32_t ink = kOpaque | (s == 1 || s == 3 ? kRed : kBlack);
        const int cx = s * 24 + 12;
        if (s == 3) {
            for (int d = 0; d < 9; ++d) {
                sheet.Fill(cx - d, 164 + d, cx + d + 1, 165 + d, ink);
                sheet.Fill(cx - d, 181 - d, cx + d + 1, 182 - d, ink);
            }
        } else if (s == 1) {
            sheet.Disc(cx - 5, 169, 5, ink);
            sheet.Disc(cx + 5, 169, 5, ink);
            for (int d = 0; d < 11; ++d) {
                sheet.Fill(cx - 10 + d, 171 + d, cx + 11 - d, 172 + d, ink);
            }
        } else {
            const int lobes = s == 0 ? 174 : 173;
            sheet.Disc(cx - 5, lobes, 5, ink);
            sheet.Disc(cx + 5, lobes, 5, ink);
            if (s == 0) {
                for (int d = 0; d < 8; ++d) {
                    sheet.Fill(cx - d, 164 + d, cx + d + 1, 165 + d, ink);
                }
            } else {
                sheet.Disc(cx, 168, 5, ink);
            }
            sheet.Fill(cx - 1, lobes, cx + 2, 180, ink);
            sheet.Fill(cx - 4, 180, cx + 5, 182, ink);
        }
    }
    // The ace and court pictures lie over the card's face, which shows
    // round them: a big letter in the suit's ink, the courts' in a thin
    // gold frame.
    for (int suit = 0; suit < 4; ++suit) {
        const uint32_t ink = suit == 1 || suit == 3 ? kRed : kBlack;
        const int ax = (suit & 1) * 72 + 71;
        const int ay = (suit / 2) * 134 + 245;
        sheet.Text("A", 48, ax + 22, ay + 40, ink);
        // The court pictures lie 72 texels apart from texel 295, the
        // diamonds' (whose column would run past the sheet's edge) one
        // column left of the spades', from texel 223.
        const int x = (suit < 3 ? suit : -1) * 72 + 295;
        for (int court = 0; court < 3; ++court) {
            const int y = court * 134 + 1;
            sheet.Border(x + 4, y + 4, x + 68, y + 130, 2, kOpaque | kGold);
            sheet.Text(ranks[10 + court], 40, x + 22, y + 40, ink);
        }
    }
    return sheet;
}

// The blackjack cloth: a 512 texture the camera pans over. The game's name
// stands in two lines at the table's left, between the dealer's row and
// the player's, which pan with the cloth: left of the choice menu and the
// dealer's messages, which stand from screen x 110 while the camera is in
// the middle, and, with the camera on the player's side, still whole at
// the screen's left (texel 81 there).
SampleCanvas PaintBlackjackCloth()
{
    SampleCanvas cloth(512, 512, kOpaque | kTableRgb);
    cloth.Border(0, 0, 512, 512, 8, kOpaque | 0x503018);
    constexpr int32_t kNameMiddle = 112;
    constexpr int32_t kNameHeight = 19;
    const char* lines[2] = {"BLACK", "JACK"};
    for (int i = 0; i < 2; ++i) {
        const stCoverage line = sample_face::Line(lines[i], kNameHeight);
        cloth.Ink(line, kNameMiddle - line.width / 2, 104 + i * kNameHeight, 0x40A060);
    }
    return cloth;
}

// The value digits and the two turn labels.
std::string Labels()
{
    SampleCanvas sheet(256, 256);
    for (int i = 0; i < 10; ++i) {
        sheet.Text(std::string(1, static_cast<char>('0' + i)), 20, i * 16 + 2, 0, kWhite);
    }
    sheet.Fill(0, 32, 128, 56, kOpaque | kPanelRgb);
    sheet.Text("Your turn", 18, 8, 34, kWhite);
    sheet.Fill(0, 64, 128, 88, kOpaque | kPanelRgb);
    sheet.Text("Dealer", 18, 8, 66, kWhite);
    return sheet.Itp();
}

// The poker cloth, stretched over the whole 480 x 272 screen. The three
// shared cards rest in a stair at the table's left, (140 - 40 i, 176 + 18 i)
// of the 640 x 480 table, overlapping as a fan over x 22 to 128 and y 64 to
// 156 of the screen: a mat with its name marks their place, so the fan
// reads as the table's shared cards, not as cards left behind. The mat
// ends left of the dealer's messages (from x 130); its name keeps under the
// bet lamps (to y 42) and above the mat.
SampleCanvas PaintPokerCloth()
{
    SampleCanvas cloth(256, 256, kOpaque | kTableRgb);
    cloth.Border(0, 0, 256, 256, 6, kOpaque | 0x503018);
    cloth.Fill(kSharedMat.x0, kSharedMat.y0, kSharedMat.x1, kSharedMat.y1, kOpaque | 0x2C7444);
    cloth.Border(kSharedMat.x0, kSharedMat.y0, kSharedMat.x1, kSharedMat.y1, 1, kOpaque | 0x88B070);
    // The name in a pale cream, as tall as the room under the lamps allows,
    // over a dark shadow a texel down and right, so its letters read on the
    // cloth's green.
    constexpr int32_t kNameHeight = 12;
    constexpr int32_t kNameTop = kSharedMat.y0 - kNameHeight - 1;
    cloth.Text("SHARED", kNameHeight, kSharedMat.x0 + 7, kNameTop + 1, 0x0C2814);
    cloth.Text("SHARED", kNameHeight, kSharedMat.x0 + 6, kNameTop, 0xF8F0C0);
    return cloth;
}

// Markers and the hold row's pointers.
std::string Markers()
{
    SampleCanvas sheet(256, 256);
    sheet.Fill(0, 0, 40, 30, kOpaque | kGold);
    sheet.Text("v", 20, 14, 2, kBlack);
    sheet.Fill(43, 68, 86, 86, kOpaque | kGold);
    sheet.Text("HOLD", 12, 46, 70, kBlack);
    return sheet.Itp();
}

// Hand names in rows of 40 texels.
std::string HandNames()
{
    SampleCanvas sheet(512, 512);
    const char* names[10] = {"High card",      "One pair",   "Two pairs",  "Three of a kind",
                             "Straight",       "Flush",      "Full house", "Four of a kind",
                             "Straight flush", "Royal flush"};
    for (int i = 0; i < 10; ++i) {
        sheet.Fill(0, i * 40, 240, i * 40 + 40, kOpaque | kPanelRgb);
        sheet.Text(names[i], 24, 8, i * 40 + 6, kWhite);
    }
    return sheet.Itp();
}

// Outcome banners: poker's in rows of 84 texels (win, lose, draw), and
// blackjack's, which name their side (or the draw), in cells of 256 x 68 texels (drawn
// 120 x 32 pixels, so their words keep their shape) below them. Each banner
// is a plate with a rim, its word in the middle.
void PaintBanner(SampleCanvas& sheet, const sample_card_games::stTexelRect& cell, const char* word,
                 uint32_t rgb)
{
    sheet.Fill(cell.x0, cell.y0, cell.x1, cell.y1, kOpaque | 0x202020);
    sheet.Fill(cell.x0 + 8, cell.y0 + 5, cell.x1 - 8, cell.y1 - 5, kOpaque | rgb);
    int32_t height = (cell.y1 - cell.y0) * 5 / 7;
    stCoverage line = sample_face::Line(word, height);
    while (line.width > cell.x1 - cell.x0 - 32 && height > 8) {
        line = sample_face::Line(word, --height);
    }
    sheet.Ink(line, (cell.x0 + cell.x1 - line.width) / 2, (cell.y0 + cell.y1 - line.height) / 2,
              kBlack);
}

SampleCanvas PaintBanners()
{
    SampleCanvas sheet(512, 512);
    const char* words[3] = {"WIN", "LOSE", "DRAW"};
    const uint32_t colours[3] = {kGold, 0x6080C0, 0xA0A0A0};
    for (int i = 0; i < 3; ++i) {
        sheet.Fill(0, i * 84, 512, i * 84 + 84, kOpaque | colours[i]);
        sheet.Text(words[i], 60, 180, i * 84 + 10, kBlack);
    }
    const char* sides[5] = {"YOU WIN", "YOU LOSE", "DRAW", "DEALER WINS", "DEALER LOSES"};
    const uint32_t sideColours[5] = {kGold, 0x6080C0, 0xA0A0A0, 0x6080C0, kGold};
    for (int n = 0; n < 5; ++n) {
        PaintBanner(sheet, kBlackjackEmblemCells[n], sides[n], sideColours[n]);
    }
    return sheet;
}

// Panels, lamps and the hold row's labels.
SampleCanvas PaintPanels()
{
    SampleCanvas sheet(256, 256);
    const char* labels[4] = {"Draw", "Hold all", "Raise", "Again"};
    for (int i = 0; i < 4; ++i) {
        const int y = 42 + 25 * i;
        sheet.Fill(0, y, 90, y + 25, kOpaque | kPanelRgb);
        sheet.Text(labels[i], 16, 6, y + 3, kWhite);
        sheet.Fill(90, y, 180, y + 25, kOpaque | kGold);
        sheet.Text(labels[i], 16, 96, y + 3, kBlack);
    }
    sheet.Fill(0, 180, 90, 205, kOpaque | kGold);
    sheet.Text("Raised", 16, 6, 183, kBlack);
    sheet.Fill(90, 180, 180, 205, kOpaque | kPanelRgb);
    sheet.Text("Raise", 16, 96, 183, kGreyText);
    sheet.Fill(0, 205, 90, 230, kOpaque | kPanelRgb);
    sheet.Text("Again", 16, 6, 208, kGreyText);
    // The value plates, a row below the GAME plate's last so that the GAME
    // plate's lower edge takes nothing of them.
    sheet.Fill(192, 193, 256, 224, kOpaque | kPanelRgb);
    // Right of the card count a small card: the digit before it counts the
    // hand's cards, the two after it are the hand's value.
    sheet.Fill(kCountCard.x0, kCountCard.y0, kCountCard.x1, kCountCard.y1, kOpaque | kWhite);
    sheet.Fill(kCountCard.x0 + 2, kCountCard.y0 + 3, kCountCard.x1 - 2, kCountCard.y1 - 3,
               kOpaque | kBackRgb);
    const char* panels[4] = {"PRIZE", "MEDALS", "NEXT", "GAME"};
    const int rows[4] = {64, 96, 128, 160};
    // Both tables draw the PRIZE, MEDALS and NEXT cells staggered (MEDALS
    // 3 pixels left of PRIZE, NEXT 6, each cell 20 pixels under the last
    // and 25 high): each plate starts inside its cell by that much and
    // keeps to its cell's first 20 pixels, so the three stand in a column,
    // one under the other.
    // Each plate starts a row down its cell: a filtered read at the lower
    // edge of the cell above blends in that row, which stays clear.
    const int insets[3] = {0, kMedalsPlateInset, kNextPlateInset};
    for (int i = 0; i < 3; ++i) {
        const int x0 = 192 + insets[i];
        sheet.Fill(x0, rows[i] + 1, x0 + kValuePlateWidth, rows[i] + 1 + kValuePlateRows,
                   kOpaque | kPanelRgb);
        sheet.Text(panels[i], 11, x0 + 3, rows[i] + 6, kWhite);
    }
    // The word keeps to the plate's left part (up to x 334 of the 480 x 272
    // screen, texel 235 of the cell), a medal in its last texels beside the
    // count.
    const int medalX = 192 + kMedalsPlateInset + kValuePlateWidth - 5;
    const int medalY = rows[1] + 1 + kValuePlateRows / 2;
    sheet.Disc(medalX, medalY, 4, kOpaque | kMedalRimRgb);
    sheet.Disc(medalX, medalY, 3, kOpaque | kGold);
    // A filtered read at a cell's edge blends in the texels past it: the
    // NEXT cell's lower edge the GAME cell's first row (clear as the other
    // cells' first rows), and each cell's
    // right edge (the sheet's last column) the first column, which the
    // games' reads wrap round to. Those stay clear, so that no line of
    // them shows beside the plates where the plates leave their cells
    // clear.
    sheet.Fill(0, 64, 1, 160, 0);
    // The GAME plate keeps its lower rows clear: the games draw the hand or
    // level number just under it, and poker draws the plate over that
    // number.
    sheet.Fill(192, 161, 256, 180, kOpaque | kPanelRgb);
    sheet.Text(panels[3], 12, 196, 164, kWhite);
    sheet.Fill(0, 0, 20, 20, kOpaque | kGold);
    sheet.Fill(20, 0, 40, 20, kOpaque | 0x404040);
    // Hand marks: won, lost, open, the current hand's highlight.
    sheet.Fill(40, 0, 60, 20, kOpaque | kGold);
    sheet.Fill(60, 0, 80, 20, kOpaque | 0x6080C0);
    sheet.Fill(80, 0, 100, 20, kOpaque | 0x404040);
    sheet.Fill(100, 0, 124, 24, kOpaque | kWhite);
    // Hit and Stand, plain and lit.
    const char* buttons[2] = {"Hit", "Stand"};
    for (int i = 0; i < 2; ++i) {
        sheet.Fill(i * 45, 232, i * 45 + 45, 256, kOpaque | kPanelRgb);
        sheet.Text(buttons[i], 14, i * 45 + 4, 237, kWhite);
        sheet.Fill(90 + i * 45, 232, 135 + i * 45, 256, kOpaque | kGold);
        sheet.Text(buttons[i], 14, 94 + i * 45, 237, kBlack);
    }
    return sheet;
}

} // namespace

// The card paths: for each side and place the deal start, showdown
// position, rest, pile, deal control point, second move control point and
// its start and end, then four angles. The showdown hands end right of the
// hand names and banners, which the game draws around x 180 on the
// screen: the player's five cards from x 251, the dealer's, a little
// closer, from x 216 to the left of its card left out at the top right.
std::string PokerPaths()
{
    std::string bytes;
    for (int side = 0; side < 3; ++side) {
        for (int c = 0; c < 6; ++c) {
            int restX = 0;
            int restY = 0;
            int showX = 0;
            int showY = 0;
            int endX = 0;
            int endY = 0;
            if (side == 0) {
                restX = 203 - 81 * c;
                restY = 389;
                showX = restX + 243;
                showY = 350;
                endX = 596 - 58 * c;
                endY = 380;
            } else if (side == 1) {
                restX = 437 + 81 * c;
                restY = 84;
                showX = restX - 243;
                showY = 130;
                endX = 541 - 56 * c;
                endY = 100;
            } else {
                restX = 140 - 40 * c;
                restY = 176 + 18 * c;
                showX = endX = restX;
                showY = endY = restY;
            }
            const int points[8][2] = {
                {320, 240},                       // P0 deal start
                {showX, showY},                   // P1 showdown position
                {restX, restY},                   // P2 rest
                {320, 240},                       // P3 pile
                {(320 + restX) / 2, restY - 60},  // P4 deal control
                {(showX + endX) / 2, showY - 40}, // P5 second move control
                {showX, showY},                   // P6 second move start
                {endX, endY},                     // P7 second move end
            };
            for (const auto& p : points) {
                Add16(bytes, p[0]);
                Add16(bytes, p[1]);
            }
            for (float a : {-30.0f, -10.0f, 0.0f, 0.0f}) {
                AddFloat(bytes, a);
            }
        }
    }
    return bytes;
}

void AddPokerRecords(MgameTextWriter& w)
{
    PokerSays(w, 2, "Hold or change,\nthen pick 5 of 6.", 1);
    PokerSays(w, 3, "Each win: a level\nup. Stop or go on.", 15);
    PokerSays(w, 4, "The prize doubles\nat every level.", 2);
    PokerSays(w, 5, "Level 7 pays\n1280 medals.", 15);
    PokerSays(w, 36, "Welcome to poker.", -1, kUnderMenuY);
    PokerSays(w, 37, "Stake raised.", 16);
    PokerSays(w, 38, "Raise taken back.", 16);
    PokerSays(w, 39, "A fresh deal then.", 16);
    PokerSays(w, 40, "Giving up?", 12);
    PokerSays(w, 41, "Let us go on.", 14);
    PokerSays(w, 42, "Now pick your\nfive cards.", 14);
    PokerSays(w, 43, "A royal flush!");
    PokerSays(w, 44, "A straight flush!");
    PokerSays(w, 45, "Four of a kind!");
    PokerSays(w, 46, "You win this deal.");
    PokerSays(w, 47, "The dealer wins.");
    PokerSays(w, 48, "Nothing on\neither side.");
    PokerSays(w, 49, "Same rank on both\nsides: a draw.");
    PokerSays(w, 50, "The top level!\nTake your prize.", 16);
    PokerSays(w, 51, "Here are the\ncards.", 7);
    PokerSays(w, 52, "Come again.", 8);
    PokerSays(w, 53, "The fee is\n10 medals.", 16);
    PokerSays(w, 54, "Let us settle\nthe medals.", 16);
    PokerSays(w, 55, "You need 10 medals\nto play.", 15);
    PokerSays(w, 56, "Another deal?", -1, kUnderMenuY);
    PokerSays(w, 57, "Maybe next time.", 15);
    // Bias by level (negative: the deal favours the player), medal table.
    w.Raw(58, List16({-2, -1, 0, 0, 1, 1, 2, 2}));
    w.Raw(59,
          List16({-kPokerFee, kPokerPrizes[1], kPokerPrizes[2], kPokerPrizes[3], kPokerPrizes[4],
                  kPokerPrizes[5], kPokerPrizes[6], kPokerPrizes[7], 0, -kPokerRaise, -5}));
    // Table, marker, hand name, banner, lamp and a spare sprite.
    w.SpriteRect(60, 0, 0, 480, 272, 0.0f, 0.0f, 1.0f, 1.0f);
    w.SpriteRect(61, -16, -7, 16, 7, 43.5f / 256, 68.5f / 256, 85.5f / 256, 85.5f / 256);
    // The hand names and the banners stand between the shared cards (right
    // edge at x 127) and the showdown hands (from x 248); the names, which
    // pass the pile card's height, keep left of it too (from x 218).
    w.SpriteRect(62, -kHandNameHalfWidth, -7, kHandNameHalfWidth, 7, 0.0f, 0.0f, 0.46f, 0.08f);
    w.SpriteRect(63, -52, -10, 52, 10, 0.0f, 0.0f, 1.0f, 0.16f);
    w.SpriteRect(64, -6, -6, 6, 6, 0.0f, 0.0f, 20.0f / 256, 20.0f / 256);
    w.SpriteRect(65, -8, -8, 8, 8, 0.0f, 0.0f, 0.1f, 0.1f);
    for (int n = 66; n <= 69; ++n) {
        w.SpriteRect(n, -30, -48, 30, 48, 0.0f, 0.0f, 0.2f, 0.3f);
    }
    // The hold row's labels, the card pointer and the pick pointer.
    for (int i = 0; i < 4; ++i) {
        w.SpriteRect(70 + i, -40, -11, 40, 11, 0.0f, (42 + 25 * i) / 256.0f, 90.0f / 256,
                     (67 + 25 * i) / 256.0f);
    }
    // The rows place their pointers 44 layout units (33 pixels) left of the
    // card they point at; the pointer's rectangle carries it back over the
    // card's middle, and up, clear of the HOLD mark under it.
    w.SpriteRect(74, 23, -16, 43, 0, 0.0f, 0.0f, 40.0f / 256, 30.0f / 256);
    w.SpriteRect(75, 23, -16, 43, 0, 0.0f, 0.0f, 40.0f / 256, 30.0f / 256);
    w.UV(76, 0.0f, 0.0f, 1.0f, 1.0f);
    // The level lamps in a row right of the level number, under the GAME
    // plate.
    for (int i = 0; i < 7; ++i) {
        w.Pos(77 + i, static_cast<int16_t>(62 + 14 * i), 36);
    }
    w.UV(84, 0.0f, 0.0f, 20.0f / 256, 20.0f / 256);
    w.UV(85, 20.0f / 256, 0.0f, 40.0f / 256, 20.0f / 256);
    w.Scale(87, 1.0f, 1.0f);
    w.Scale(88, 1.0f, 1.0f);
    // Draw, Hold all, Raise and Again in a column under the NEXT panel.
    for (int i = 0; i < 7; ++i) {
        w.Pos(89 + i, 420, static_cast<int16_t>(180 + 24 * i));
    }
    for (int i = 0; i < 6; ++i) {
        w.Pos(96 + i, ScreenX(203 - 81 * i), ScreenY(330));
    }
    w.Scale(102, 1.0f, 1.0f);
    w.UV(103, 0.0f, 180.0f / 256, 90.0f / 256, 205.0f / 256);
    w.UV(104, 90.0f / 256, 92.0f / 256, 180.0f / 256, 117.0f / 256);
    w.UV(105, 90.0f / 256, 180.0f / 256, 180.0f / 256, 205.0f / 256);
    w.UV(106, 0.0f, 180.0f / 256, 90.0f / 256, 205.0f / 256);
    w.UV(107, 0.0f, 92.0f / 256, 90.0f / 256, 117.0f / 256);
    w.UV(108, 0.0f, 205.0f / 256, 90.0f / 256, 230.0f / 256);
    w.UV(109, 0.0f, 117.0f / 256, 90.0f / 256, 142.0f / 256);
    for (int i = 0; i < 6; ++i) {
        w.Pos(110 + i, ScreenX(203 - 81 * i), ScreenY(300));
        w.Pos(116 + i, ScreenX(446 - 81 * i), ScreenY(300));
    }
    // The banners rest where their slide in ended.
    w.Pos(122, ScreenX(247), ScreenY(358));
    w.Pos(123, ScreenX(247), ScreenY(120));
    // Name motion by result (player wins, dealer wins, draw): speeds and
    // travels of both names, then the banner rows.
    w.Raw(124, List16({80, 40, 80, 40, 0, 1, 80, 40, 80, 40, 1, 0, 80, 40, 80, 40, 2, 2}));
    w.Raw(125, List16({300, 180, 0, 1, 300, 180, 1, 0, 300, 180, 2, 2}));
    w.Colour(126, 0xFFFFFFFFu);
    w.Colour(127, 0xFF808080u);
    // The first deal: three cards a side, the shared cards, the player's
    // cards turned, then the shared ones; last, both rows come to rest, so
    // that a kept card stands out of its row.
    w.Raw(128, List16({100, 240, 380, 520, 660, 800, 940, 1600, 1750, 1900, 2300, 2450, 2600, 2700,
                       2700, 2700, 2800}));
    w.Raw(129, List16({50, 57, 50, 57, 50, 57, 58, 53, 53, 53, 60, 60, 60, 0, 0, 56, 99}));
    // The showdown: sort, the five cards of each hand to the showdown
    // places, then, their moves counted afresh, to the middle. The card
    // left out stays at rest in its row, so that the sweep after the
    // showdown takes it back to the pile with the others.
    w.Raw(130, List16({100, 200, 300, 400, 500, 600, 700, 800, 1200, 1300, 1450, 1600, 1750, 1900,
                       2400, 2500}));
    w.Raw(131, List16({62, 54, 64, 64, 64, 64, 64, 0, 62, 65, 65, 65, 65, 65, 99}));
    w.Raw(132, PokerPaths());
    w.Raw(133, List16({0, 0, 87, 87, 87, 87, 87, 86, 86, 86, 86, 86}));
}

void AddBlackjackRecords(MgameTextWriter& w)
{
    DealerSays(w, 6, "Get nearer to 21 than\nthe dealer, not over it.", 1);
    DealerSays(w, 7, "Five hands in a row\nwin the top prize.", 13);
    DealerSays(w, 175, "Your turn is over.", 7);
    DealerSays(w, 176, "Your turn is over.", 7);
    DealerSays(w, 177, "Seven cards!", 7);
    DealerSays(w, 178, "Welcome to blackjack.", -1, kBlackjackUnderMenuY);
    DealerSays(w, 179, "Giving up?", 11);
    const char* outcomes[11] = {"You win.",          "Blackjack!",        "Dealer blackjack.",
                                "Seven cards win.",  "The dealer wins.",  "A push.",
                                "You bust.",         "The dealer busts.", "Both blackjack.",
                                "Both seven cards.", "Both bust."};
    for (int i = 0; i < 11; ++i) {
        DealerSays(w, 180 + i, outcomes[i], 9);
    }
    DealerSays(w, 191, "Five wins!\nHere is the top prize.", 14);
    DealerSays(w, 193, "Here come the cards.", 5);
    DealerSays(w, 194, "The last hand.", 5);
    DealerSays(w, 195, "The hand is given up.", 9);
    DealerSays(w, 196, "Go on then.", 4);
    DealerSays(w, 197, "The fee is 20 medals.", 14);
    DealerSays(w, 198, "Here is your prize.", 14);
    DealerSays(w, 199, "Another hand?", -1, kBlackjackUnderMenuY);
    DealerSays(w, 200, "Come again.", 12);
    DealerSays(w, 201, "You need 20 medals\nto play.", 13);
    w.Raw(203, List16({0, 1, 1, 2, 2, 3}));
    w.Raw(204, List16({-kBlackjackFee, kBlackjackPrizes[1], kBlackjackPrizes[2],
                       kBlackjackPrizes[3], kBlackjackPrizes[4], kBlackjackPrizes[5]}));
    // Hand marks, value plates, value digits, turn labels, emblems.
    // The hand marks hang below the screen's top edge, where they are
    // placed: the camera lifts that edge 9 pixels on the player's side.
    w.SpriteRect(205, -kBlackjackMarkHalfWidth, kBlackjackMarkTop, kBlackjackMarkHalfWidth,
                 kBlackjackMarkBottom, 0.0f, 0.0f, 0.1f, 0.1f);
    // A value plate runs from a margin left of the card count under its
    // place (from 19 pixels left of the plate's point) to past the two
    // value digits 33 and 45 pixels right of the count, and from just above
    // the digits (4 pixels under the plate's point) to just below them, so
    // that the digits stand on the plate and the plate keeps off the cards.
    // Plate and digits hang below their points: the camera lifts the
    // dealer's points 9 pixels on the player's side (the plate's to y -2)
    // and lowers the player's as much on the dealer's (the plate's to
    // y 250), and both displays stay whole on the screen.
    w.SpriteRect(206, -kBlackjackPlateLeft, 2, 54, 19, 0.0f, 0.0f, 0.1f, 0.1f);
    w.SpriteRect(207, -5, -1, 5, 13, 0.0f, 0.0f, 0.1f, 0.1f);
    w.SpriteRect(208, -kBlackjackLabelHalfWidth, -kBlackjackLabelHalfHeight,
                 kBlackjackLabelHalfWidth, kBlackjackLabelHalfHeight, 0.0f, 0.0f, 0.1f, 0.1f);
    w.SpriteRect(209, -kBlackjackEmblemHalfWidth, -kBlackjackEmblemHalfHeight,
                 kBlackjackEmblemHalfWidth, kBlackjackEmblemHalfHeight, 0.0f, 0.0f, 0.1f, 0.1f);
    for (int n = 210; n <= 212; ++n) {
        w.SpriteRect(n, -8, -8, 8, 8, 0.0f, 0.0f, 0.1f, 0.1f);
    }
    for (int n = 213; n <= 216; ++n) {
        w.SpriteRect(n, -30, -48, 30, 48, 0.0f, 0.0f, 0.2f, 0.3f);
    }
    w.SpriteRect(217, -30, -10, 30, 10, 0.0f, 232.0f / 256, 45.0f / 256, 1.0f);
    w.UV(219, 0.75f, 193.5f / 256, 1.0f, 0.875f);
    for (int i = 0; i < 10; ++i) {
        w.UV(220 + i, i * 16.0f / 256, 0.0f, (i * 16.0f + 16.0f) / 256, 24.0f / 256);
    }
    w.UV(230, 0.75f, 193.5f / 256, 1.0f, 0.875f);
    w.UV(231, 100.0f / 256, 0.0f, 124.0f / 256, 24.0f / 256);
    w.UV(232, 40.0f / 256, 0.0f, 60.0f / 256, 20.0f / 256);
    w.UV(233, 60.0f / 256, 0.0f, 80.0f / 256, 20.0f / 256);
    w.UV(234, 80.0f / 256, 0.0f, 100.0f / 256, 20.0f / 256);
    w.UV(235, 0.0f, 32.0f / 256, 0.5f, 56.0f / 256);
    w.UV(236, 0.0f, 64.0f / 256, 0.5f, 88.0f / 256);
    for (int n = 0; n < 5; ++n) {
        const stTexelRect& cell = kBlackjackEmblemCells[n];
        w.UV(244 + n, (cell.x0 + 0.5f) / 512, (cell.y0 + 0.5f) / 512, (cell.x1 - 0.5f) / 512,
             (cell.y1 - 0.5f) / 512);
    }
    for (int i = 0; i < 2; ++i) {
        w.UV(249 + i, i * 45.0f / 256, 232.0f / 256, (i * 45.0f + 45.0f) / 256, 1.0f);
        w.UV(251 + i, (90.0f + i * 45.0f) / 256, 232.0f / 256, (135.0f + i * 45.0f) / 256, 1.0f);
        w.UV(253 + i, i * 45.0f / 256, 232.0f / 256, (i * 45.0f + 45.0f) / 256, 1.0f);
        w.Pos(260 + i, 500, static_cast<int16_t>(191 + 25 * i));
        w.Pos(262 + i, 390, static_cast<int16_t>(191 + 25 * i));
    }
    w.Scale(255, 1.0f, 1.0f);
    // The player's turn label stands under the player's hand at the left,
    // clear of the cloth's word; the emblems at the right, the player's
    // beside its hand, the dealer's under the MEDALS column between the
    // hands, where no camera position brings a card.
    w.Pos(256, kBlackjackPlayerLabelX, kBlackjackPlayerLabelY);
    w.Pos(257, kBlackjackDealerLabelX, kBlackjackDealerLabelY);
    w.Pos(258, kBlackjackEmblemX, kBlackjackPlayerEmblemY);
    w.Pos(259, kBlackjackEmblemX, kBlackjackDealerEmblemY);
    w.Colour(264, 0xFFFFFFFFu);
    w.Colour(265, 0xFFFFFFFFu);
    w.Colour(266, 0xFFFF4040u);
    w.Colour(267, 0xFFFFFFFFu);
    w.Colour(269, 0xFFE0E0E0u);
    w.Colour(271, 0xFFFF8040u);
    w.Colour(272, 0xFF808080u);
    w.SpriteRect(273, 0, 0, 480, 272, 0.0f, 0.0f, 1.0f, 1.0f);
    // The first deal: player, dealer, player, dealer, the camera to the
    // middle, the end.
    w.Raw(274, List16({100, 500, 900, 1300, 1800, 2600}));
    w.Raw(275, List16({1, 2, 1, 2, 8, 99}));
    std::string rest;
    for (int h = 0; h < 2; ++h) {
        for (int p = 0; p < 7; ++p) {
            // Seven cards a hand, 27 pixels apart, the next one over the
            // last one's right side: the dealer's stay left of the MEDALS
            // plate and the player's left of Hit and Stand wherever the
            // camera stands. The player's end above its value plate.
            Add16(rest, (h == 0 ? kBlackjackPlayerRestX : kBlackjackDealerRestX) +
                            kBlackjackRestStep * p);
            Add16(rest, h == 0 ? kBlackjackPlayerRestY : kBlackjackDealerRestY);
        }
    }
    for (int i = 0; i < 4; ++i) {
        Add16(rest, 0);
    }
    w.Raw(276, rest);
    w.Raw(277, List16({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Shoe, flip point, sweep point, hole-card point, control point of
    // each hand.
    w.Raw(278, List16({580, 40,  580, 40,  420, 330, 420, 170, 40,  240,
                       40,  240, 250, 340, 250, 150, 500, 220, 500, 120}));
    w.Raw(279, List16({90, 0, 0, 90, 0, 0}));
    w.Raw(280, std::string(std::begin(kBlackjackPlayerEmblems), std::end(kBlackjackPlayerEmblems)));
    w.Raw(281, std::string(std::begin(kBlackjackDealerEmblems), std::end(kBlackjackDealerEmblems)));
}

SampleCanvas CardSheet()
{
    return PaintCardSheet();
}

SampleCanvas BlackjackCloth()
{
    return PaintBlackjackCloth();
}

SampleCanvas PokerCloth()
{
    return PaintPokerCloth();
}

SampleCanvas Panels()
{
    return PaintPanels();
}

SampleCanvas Banners()
{
    return PaintBanners();
}

std::vector<std::pair<std::string, std::string>> Pictures()
{
    return {
        {"minigame/m02_0002.itp", BlackjackCloth().Itp()},
        {"minigame/m02_0003.itp", Labels()},
        {"minigame/m02_0001.itp", CardSheet().Itp()},
        {"minigame/m10_0001.itp", PokerCloth().Itp()},
        {"minigame/m04_0002.itp", Markers()},
        {"minigame/m04_0003.itp", HandNames()},
        {"minigame/m02_0004.itp", Banners().Itp()},
        {"minigame/m10_0002.itp", Panels().Itp()},
    };
}

} // namespace sample_card_games
