// The sample card games' and slot machine's pictures fit the places the
// tables draw them at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "support/sample_card_games.h"
#include "support/sample_minigames.h"

namespace {

bool Inked(const SampleCanvas& sheet, int32_t x, int32_t y)
{
    return (sheet.At(x, y) >> 24) != 0;
}

// The inked texels' bounds in [x0, x1) x [y0, y1).
struct Bounds {
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    int count = 0;
};

Bounds InkIn(const SampleCanvas& sheet, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    Bounds b;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            if (Inked(sheet, x, y)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
                ++b.count;
            }
        }
    }
    return b;
}

// Both tables draw the MEDALS, PRIZE and NEXT cells (64 x 32 texels at
// u 192, v 96, 64 and 128 of the panel sheet) staggered and overlapping:
// poker at (300, 100), (303, 120) and (297, 140), 51 x 25 pixels each,
// blackjack 30 pixels right of and 65 above that at 51.2 x 25.6. On the
// screen the three plates must stand in a column, one under the other,
// with no line beside them of what a filtered read at a cell's edge
// blends in: the first column (the reads wrap round from the last) and the
// first row of each cell and of the one under NEXT.
TEST(SampleCardSheets, TheValuePlatesStandInAColumnOnBothTables)
{
    const SampleCanvas sheet = sample_card_games::Panels();
    EXPECT_EQ(InkIn(sheet, 0, 64, 1, 160).count, 0) << "the first column beside the cells";
    for (const int32_t row : {64, 96, 128, 160}) {
        EXPECT_EQ(InkIn(sheet, 192, row, 256, row + 1).count, 0)
            << "row " << row << ", which the lower edge of the cell above blends in";
    }
    struct Table {
        const char* name;
        float x[3], y[3]; // MEDALS, PRIZE, NEXT
        float width, height;
    };
    const Table tables[] = {
        {"poker", {300, 303, 297}, {100, 120, 140}, 51.0f, 25.0f},
        {"blackjack", {330, 333, 327}, {35, 55, 75}, 51.2f, 25.6f},
    };
    const int32_t rows[3] = {96, 64, 128};
    for (const Table& t : tables) {
        float left[3], right[3], top[3], bottom[3];
        for (int i = 0; i < 3; ++i) {
            const Bounds b = InkIn(sheet, 192, rows[i], 256, rows[i] + 32);
            ASSERT_GT(b.count, 0) << t.name << " plate " << i;
            const float sx = t.width / 64.0f;
            const float sy = t.height / 32.0f;
            left[i] = t.x[i] + (b.x0 - 192) * sx;
            right[i] = t.x[i] + (b.x1 - 192) * sx;
            top[i] = t.y[i] + (b.y0 - rows[i]) * sy;
            bottom[i] = t.y[i] + (b.y1 - rows[i]) * sy;
        }
        for (int i = 1; i < 3; ++i) {
            EXPECT_NEAR(left[i], left[0], 1.0f) << t.name << " plate " << i << "'s left edge";
            EXPECT_NEAR(right[i], right[0], 1.0f) << t.name << " plate " << i << "'s right edge";
            EXPECT_LE(bottom[i - 1], top[i] + 0.5f) << t.name << " plate " << i - 1 << " over "
                                                    << i;
        }
    }
}

// The MEDALS plate (the cell at u 192, v 96, drawn over 51 x 25 pixels from
// x 300 on poker's table) holds its word up to x 334 and a medal in its
// last texels, right of the word, beside the count.
TEST(SampleCardSheets, TheMedalsPlateShowsAMedalRightOfItsWord)
{
    const SampleCanvas sheet = sample_card_games::Panels();
    const int32_t wordEnd = 192 + static_cast<int32_t>((334.0f - 300.0f) * 64.0f / 51.0f + 0.99f);
    int medal = 0;
    int word = 0;
    for (int32_t y = 96; y < 128; ++y) {
        for (int32_t x = 192; x < 256; ++x) {
            const uint32_t rgb = sheet.At(x, y) & 0xFFFFFFu;
            const bool gold =
                (rgb >> 16) >= 0xC0 && ((rgb >> 8) & 0xFF) >= 0x90 && (rgb & 0xFF) < 0x80;
            const bool white = rgb == 0xFFFFFFu;
            medal += gold && x > wordEnd ? 1 : 0;
            word += white && x > wordEnd ? 1 : 0;
            EXPECT_FALSE(gold && x <= wordEnd) << "the medal over the word at " << x << ", " << y;
        }
    }
    EXPECT_GT(medal, 20) << "the medal right of the word";
    EXPECT_EQ(word, 0) << "letters of the word under the medal";
}

// Poker's shared cards rest in a stair, (140 - 40 i, 176 + 18 i) of the
// 640 x 480 table, each 45 x 71 pixels on the 480 x 272 screen: the cloth's
// mat lies under all three and ends left of the dealer's messages (from
// x 130), and its name stands between the bet lamps (to y 42) and the mat,
// clear of the cards.
TEST(SampleCardSheets, ThePokerClothMarksTheSharedCardsPlace)
{
    const SampleCanvas cloth = sample_card_games::PokerCloth();
    const auto texel = [&](float x, float y) {
        return cloth.At(static_cast<int32_t>(x * 256.0f / 480.0f),
                        static_cast<int32_t>(y * 256.0f / 272.0f)) &
               0xFFFFFFu;
    };
    for (int i = 0; i < 3; ++i) {
        const float cx = (140 - 40 * i) * 0.75f;
        const float cy = (176 + 18 * i) * 0.566667f;
        int bare = 0;
        for (float y = cy - 35.5f; y < cy + 35.5f; y += 1.0f) {
            for (float x = cx - 22.5f; x < cx + 22.5f; x += 1.0f) {
                bare += texel(x, y) == sample_card_games::kTableRgb ? 1 : 0;
            }
        }
        EXPECT_EQ(bare, 0) << "the bare cloth under shared card " << i;
    }
    const sample_card_games::stTexelRect& mat = sample_card_games::kSharedMat;
    EXPECT_LE(mat.x1 * 480 / 256, 130) << "the mat under the dealer's messages";
    const int32_t lampsEnd = 42 * 256 / 272; // the lamps' last screen row, in texel rows
    int name = 0;
    for (int32_t y = 8; y < mat.y0; ++y) { // under the cloth's rim, above the mat
        for (int32_t x = 8; x < 248; ++x) {
            if ((cloth.At(x, y) & 0xFFFFFFu) == sample_card_games::kTableRgb) {
                continue;
            }
            ++name;
            EXPECT_GT(y, lampsEnd) << "the mat's name under the lamps at " << x;
        }
    }
    EXPECT_GT(name, 20) << "the mat's name";
}

// A colour's relative luminance (sRGB channels made linear).
double Luminance(uint32_t rgb)
{
    const auto linear = [](uint32_t c) {
        const double v = static_cast<double>(c & 0xFFu) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

// How far apart two colours' luminances lie: 1 for the same, 21 for black
// on white; text reads at a glance from about 4.5.
double Contrast(uint32_t a, uint32_t b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mat's name is drawn small (about 13 pixels high) on the cloth: its
// letters stand out from the cloth as readable text does, their strokes'
// full ink (not only a few texels of them, the rest being the letters'
// blended edges and shadow) well apart from it in brightness.
TEST(SampleCardSheets, TheSharedMatsNameStandsOutFromTheCloth)
{
    const SampleCanvas cloth = sample_card_games::PokerCloth();
    const sample_card_games::stTexelRect& mat = sample_card_games::kSharedMat;
    int inked = 0;
    int clear = 0;
    for (int32_t y = mat.y0 - 12; y < mat.y0; ++y) {
        for (int32_t x = mat.x0; x < mat.x1; ++x) {
            const uint32_t rgb = cloth.At(x, y) & 0xFFFFFFu;
            if (rgb == sample_card_games::kTableRgb) {
                continue;
            }
            ++inked;
            clear += Contrast(rgb, sample_card_games::kTableRgb) >= 4.5 ? 1 : 0;
        }
    }
    ASSERT_GT(inked, 20) << "the mat's name";
    EXPECT_GE(clear * 5, inked) << clear << " of the name's " << inked << " texels read clearly";
}

// The ace and court pictures (72 x 134 texels) lie over the card's face:
// they leave most of it showing, with no plate of their own. The court
// pictures stand a column a suit from texel 295, the diamonds' (whose
// column would run past the sheet's edge) from texel 223, between the aces
// (to texel 215) and the spades'.
TEST(SampleCardSheets, TheFacePicturesLeaveTheFaceShowingAndEveryCourtCardHasOne)
{
    const SampleCanvas sheet = sample_card_games::CardSheet();
    constexpr int kCell = 72 * 134;
    const auto ink = [&](int32_t x, int32_t y) {
        int n = 0;
        for (int32_t v = y; v < std::min(y + 134, 512); ++v) {
            for (int32_t u = x; u < x + 72; ++u) {
                n += Inked(sheet, u, v) ? 1 : 0;
            }
        }
        return n;
    };
    for (int suit = 0; suit < 4; ++suit) {
        const int ace = ink((suit & 1) * 72 + 71, (suit / 2) * 134 + 245);
        EXPECT_GT(ace, 0) << "ace " << suit;
        EXPECT_LT(ace, kCell / 3) << "ace " << suit;
        const int x = (suit < 3 ? suit : -1) * 72 + 295;
        for (int court = 0; court < 3; ++court) {
            const int n = ink(x, court * 134 + 1);
            EXPECT_GT(n, 0) << "suit " << suit << " court " << court;
            EXPECT_LT(n, kCell / 3) << "suit " << suit << " court " << court;
        }
    }
    EXPECT_EQ(InkIn(sheet, 215, 0, 223, 512).count, 0)
        << "texels between the aces and the diamonds' courts";
}

// The camera shows a 232-row window of the blackjack cloth (272 screen
// rows) from row 10 (the dealer's side) to row 26 (the player's): the
// table's word lies in rows every position shows, above the player's value
// plate (from screen row 228) and below the dealer's (to screen row 29).
TEST(SampleCardSheets, TheBlackjackWordLiesWhereEveryCameraPositionShowsIt)
{
    const SampleCanvas cloth = sample_card_games::BlackjackCloth();
    const uint32_t felt = cloth.At(256, 20);
    int32_t top = INT32_MAX;
    int32_t bottom = -1;
    for (int32_t y = 16; y < 496; ++y) {
        for (int32_t x = 16; x < 496; ++x) {
            if (cloth.At(x, y) != felt) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    ASSERT_LT(top, bottom);
    constexpr float kRowsPerPixel = 232.0f / 272.0f;
    EXPECT_GE(top, 26 + 29 * kRowsPerPixel);
    EXPECT_LE(bottom, 10 + 228 * kRowsPerPixel);
}

// The camera shows a 412 x 232 texel window of the cloth, centred on
// (256 + 0.625 dX, 134 + 0.5 dY) for the camera offset (dX, dY): (0, 0)
// in the middle, (50, 16) on the player's side, (-50, -16) on the
// dealer's. Wherever it stands, the table's word shows whole on the screen
// and between the dealer's cards and the player's (which pan with it, 72
// pixels high round their rows); in the middle, where the choice menus
// open, it stands left of the choice menu and of the dealer's messages.
TEST(SampleCardSheets, TheBlackjackWordStandsWholeBetweenTheHandsAndLeftOfTheMenus)
{
    const SampleCanvas cloth = sample_card_games::BlackjackCloth();
    const Bounds word = [&] {
        Bounds b;
        const uint32_t felt = cloth.At(256, 20);
        for (int32_t y = 16; y < 496; ++y) {
            for (int32_t x = 16; x < 496; ++x) {
                if (cloth.At(x, y) != felt) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x + 1);
                    b.y1 = std::max(b.y1, y + 1);
                }
            }
        }
        return b;
    }();
    ASSERT_LT(word.x0, word.x1);
    constexpr float kCardHalfHeight = 36.0f;
    for (const auto& [dX, dY] : {std::pair{0, 0}, std::pair{50, 16}, std::pair{-50, -16}}) {
        const float left = std::floor(dX * 0.625f + 256.0f) - 206.0f;
        const float top = std::floor(dY * 0.5f + 134.0f) - 116.0f;
        const float x0 = (static_cast<float>(word.x0) - left) * 480.0f / 412.0f;
        const float x1 = (static_cast<float>(word.x1) - left) * 480.0f / 412.0f;
        const float y0 = (static_cast<float>(word.y0) - top) * 272.0f / 232.0f;
        const float y1 = (static_cast<float>(word.y1) - top) * 272.0f / 232.0f;
        const float dealerBottom =
            static_cast<float>(sample_card_games::kBlackjackDealerRestY - dY) * 0.566667f +
            kCardHalfHeight;
        const float playerTop =
            static_cast<float>(sample_card_games::kBlackjackPlayerRestY - dY) * 0.566667f -
            kCardHalfHeight;
        EXPECT_GE(x0, 0.0f) << "camera " << dX;
        EXPECT_GT(y0, dealerBottom) << "camera " << dX;
        EXPECT_LT(y1, playerTop) << "camera " << dX;
        if (dX == 0) {
            EXPECT_LT(x1, static_cast<float>(sample_card_games::kBlackjackSayX));
        }
    }
}

// The dealer's turn label (96 x 18 pixels round its point) stands clear
// under the hand number, which the game draws at twice the size of a 16 x
// 32 digit cell round the 640 x 480 table's point (50, 67): down to screen
// y 56.
TEST(SampleCardSheets, TheDealersTurnLabelStandsUnderTheHandNumber)
{
    constexpr float kNumberBottom = (67.0f + 32.0f) * 0.566667f;
    constexpr float kNumberLeft = (50.0f - 16.0f) * 0.75f;
    constexpr float kNumberRight = (50.0f + 16.0f) * 0.75f;
    const int labelTop =
        sample_card_games::kBlackjackDealerLabelY - sample_card_games::kBlackjackLabelHalfHeight;
    const int labelLeft =
        sample_card_games::kBlackjackDealerLabelX - sample_card_games::kBlackjackLabelHalfWidth;
    ASSERT_LT(static_cast<float>(labelLeft), kNumberRight);
    ASSERT_GT(static_cast<float>(labelLeft) + 96.0f, kNumberLeft);
    EXPECT_GE(static_cast<float>(labelTop), kNumberBottom + 8.0f);
}

// A blackjack value plate (texels 192 to 256 of the panel sheet drawn from
// kBlackjackPlateLeft left of its point to 54 right of it) holds the card
// count, 10 pixels wide round 14.25 left of the point, then the small card,
// then the two value digits from 27.75 right of it: the count keeps a
// margin inside the plate's left edge and the card stands in the gap,
// telling the count from the value.
TEST(SampleCardSheets, TheBlackjackValuePlateShowsACardBetweenTheCountAndTheValue)
{
    const SampleCanvas sheet = sample_card_games::Panels();
    const float left = -static_cast<float>(sample_card_games::kBlackjackPlateLeft);
    const float scale = (54.0f - left) / 64.0f;
    const auto screenX = [&](int32_t texel) {
        return left + static_cast<float>(texel - 192) * scale;
    };
    const uint32_t plate = sheet.At(193, 195);
    Bounds marked;
    for (int32_t y = 194; y < 224; ++y) {
        for (int32_t x = 192; x < 256; ++x) {
            if (sheet.At(x, y) != plate) {
                marked.x0 = std::min(marked.x0, x);
                marked.x1 = std::max(marked.x1, x + 1);
                marked.y0 = std::min(marked.y0, y);
                marked.y1 = std::max(marked.y1, y + 1);
            }
        }
    }
    ASSERT_LT(marked.x0, marked.x1) << "no card on the plate";
    EXPECT_GE(-14.25f - 5.0f - left, 3.0f) << "the count's margin";
    EXPECT_GT(screenX(marked.x0), -14.25f + 5.0f + 1.0f);
    EXPECT_LT(screenX(marked.x1), 27.75f - 3.0f);
    EXPECT_GE(static_cast<float>(marked.y1 - marked.y0) * 17.0f / 30.5f, 8.0f) << "its height";
    EXPECT_EQ(sheet.At((marked.x0 + marked.x1) / 2, (marked.y0 + marked.y1) / 2) >> 24, 0xFFu);
}

// Hit and Stand (cells 45 x 24 texels from row 232, plain and lit) stand
// in the middle of their buttons, not at their tops.
TEST(SampleCardSheets, HitAndStandStandInTheMiddleOfTheirButtons)
{
    const SampleCanvas sheet = sample_card_games::Panels();
    for (int i = 0; i < 4; ++i) {
        const int32_t x = i * 45;
        const uint32_t plate = sheet.At(x + 1, 233);
        int32_t top = INT32_MAX;
        int32_t bottom = -1;
        for (int32_t y = 232; y < 256; ++y) {
            for (int32_t u = x + 1; u < x + 44; ++u) {
                if (sheet.At(u, y) != plate) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        ASSERT_LT(top, bottom) << "button " << i;
        EXPECT_NEAR((top - 232) - (256 - bottom), 0, 3) << "button " << i << ": the word's rows "
                                                       << top << " to " << bottom;
    }
}

// The slot machine draws its arrow's cell (32 x 32 texels at u 64, v 224
// of the reel sheet) over the middle of the button it points at, from 6
// pixels under the stop button's top (9 under the others'), bobbing 2
// pixels; the stop button (its cell at u 0, 64 x 32, drawn at y 217) stands
// on the line above the MEDALS label (from y 254). The arrow keeps below the
// stop button's plate and word and above the label, and the cell's column
// that the arrow's edge blends in is clear.
TEST(SampleCardSheets, TheSlotStopButtonAndArrowKeepAboveTheMedalsLabel)
{
    const SampleCanvas sheet = sample_minigames::ReelSheet();
    const Bounds arrow = InkIn(sheet, 64, 224, 96, 256);
    const Bounds stop = InkIn(sheet, 0, 224, 64, 256);
    ASSERT_GT(arrow.count, 0);
    ASSERT_GT(stop.count, 0);
    EXPECT_LE(stop.x1, 63) << "the stop cell's last column";
    const int32_t stopBottom = 217 + (stop.y1 - 224);
    const int32_t arrowTop = 223 - 2 + (arrow.y0 - 224);
    const int32_t arrowBottom = 223 + 2 + (arrow.y1 - 224);
    EXPECT_LE(stopBottom, arrowTop) << "the arrow over the stop button's plate";
    EXPECT_LE(arrowBottom, 254) << "the arrow over the MEDALS label";
}

// The reels draw the cell background (u 128, v 64 of the reel sheet) and
// then a symbol's cell over it, each 64 x 64 and 54 pixels apart, so a
// cell's top 10 rows lie under the cell above. Each symbol is a mark in its
// colour with the light background round it, below those rows, and no two
// symbols' marks have the same shape, so a player can tell what lines up.
TEST(SampleCardSheets, TheSlotReelSymbolsAreMarksOnTheCellBackground)
{
    const SampleCanvas sheet = sample_minigames::ReelSheet();
    const int32_t cells[7][2] = {{128, 64}, {0, 0}, {64, 0}, {128, 0}, {192, 0}, {0, 64}, {64, 64}};
    EXPECT_EQ(InkIn(sheet, 128, 64, 192, 128).count, 64 * 64) << "the background is opaque";
    EXPECT_EQ(sheet.At(160, 96), 0xFF000000u | sample_minigames::kSymbolRgb[0]);
    for (int s = 1; s < 7; ++s) {
        const int32_t x = cells[s][0];
        const int32_t y = cells[s][1];
        EXPECT_EQ(InkIn(sheet, x, y, x + 64, y + 10).count, 0) << "symbol " << s << "'s top rows";
        int mark = 0;
        for (int32_t v = y + 10; v < y + 64; ++v) {
            for (int32_t u = x; u < x + 64; ++u) {
                mark += sheet.At(u, v) == (0xFF000000u | sample_minigames::kSymbolRgb[s]);
            }
        }
        const int clear = 64 * 54 - InkIn(sheet, x, y + 10, x + 64, y + 64).count;
        EXPECT_GE(mark, 64 * 54 / 8) << "symbol " << s << "'s mark in its colour";
        EXPECT_GE(clear, 64 * 54 / 4) << "symbol " << s << ": the background round the mark";
        for (int t = 1; t < s; ++t) {
            int differ = 0;
            for (int32_t v = 10; v < 64; ++v) {
                for (int32_t u = 0; u < 64; ++u) {
                    differ += Inked(sheet, x + u, y + v) !=
                              Inked(sheet, cells[t][0] + u, cells[t][1] + v);
                }
            }
            EXPECT_GE(differ, 200) << "symbols " << t << " and " << s << " have one shape";
        }
    }
}

// The Spin and Bet buttons (48 x 32 cells at v 128 and 160 of the reel
// sheet, drawn at y 216 and 219) stand on the frame under the scene
// panel's window, which ends at y 229, so no button runs over its edge.
TEST(SampleCardSheets, TheSlotSpinAndBetButtonsStandUnderTheScenePanel)
{
    const SampleCanvas sheet = sample_minigames::ReelSheet();
    const struct {
        const char* name;
        int32_t v, top;
    } buttons[] = {{"Spin", 128, sample_minigames::kSpinTop},
                   {"Bet", 160, sample_minigames::kBetTop}};
    for (const auto& b : buttons) {
        const Bounds plate = InkIn(sheet, 0, b.v, 48, b.v + 32);
        ASSERT_GT(plate.count, 0) << b.name;
        EXPECT_GE(b.top + plate.y0 - b.v, sample_minigames::kPanelBottom) << b.name;
        EXPECT_LE(plate.y1, b.v + 31) << b.name << ": the cell's last row";
        EXPECT_GE(plate.y1 - plate.y0, 16) << b.name << ": the plate holds its word";
    }
}

} // namespace

// At the showdown the dealer's five cards move (their paths' last point)
// into one row between its hand name (x 240 of the 640 x 480 layout, half
// as wide as the sprite's 72 screen pixels over 0.75) and its card left
// out at the top right, which stays where the slide left it (rest x 437 +
// 81 x 5, 243 to the left). A card is 60 units wide: each one leaves the
// one before it showing but for its border, and the row touches neither
// the name nor the card left out.
TEST(SampleCardSheets, TheDealersShowdownRowLiesBetweenItsHandNameAndItsCardLeftOut)
{
    const std::string paths = sample_card_games::PokerPaths();
    ASSERT_EQ(paths.size(), 3u * 6 * 48);
    auto endX = [&](int place) {
        const size_t at = (6 + place) * 48 + 7 * 4;
        return static_cast<int16_t>(static_cast<uint8_t>(paths[at]) |
                                    (static_cast<uint8_t>(paths[at + 1]) << 8));
    };
    constexpr float kCard = 60.0f;
    constexpr float kBorder = 2.0f;
    const float nameRight = 240.0f + sample_card_games::kHandNameHalfWidth / 0.75f;
    const float leftOutLeft = 437.0f + 81.0f * 5 - 243.0f - kCard / 2;
    for (int c = 1; c < 5; ++c) {
        EXPECT_GE(endX(c - 1) - endX(c), kCard - 2 * kBorder) << "card " << c << " under " << c - 1;
    }
    EXPECT_GE(endX(4) - kCard / 2 + kBorder, nameRight);
    EXPECT_LE(endX(0) + kCard / 2 - kBorder, leftOutLeft);
}

// A screen rectangle [x0, x1) x [y0, y1).
struct ScreenRect {
    float x0, y0, x1, y1;
};

bool Overlap(const ScreenRect& a, const ScreenRect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

ScreenRect Around(float x, float y, float halfWidth, float halfHeight)
{
    return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

// The blackjack camera's offsets on the player's side, in the middle and on
// the dealer's side.
struct Camera {
    const char* name;
    float dX, dY;
};
constexpr Camera kCameras[] = {{"player's side", 50, 16}, {"middle", 0, 0}, {"dealer's side", -50, -16}};

// A card of a hand at place p as the camera shows it (60 x 96 at 0.75).
ScreenRect CardAt(int hand, int p, const Camera& cam)
{
    using namespace sample_card_games;
    const float x = (hand == 0 ? kBlackjackPlayerRestX : kBlackjackDealerRestX) + kBlackjackRestStep * p;
    const float y = hand == 0 ? kBlackjackPlayerRestY : kBlackjackDealerRestY;
    return Around((x - cam.dX) * 0.75f, (y - cam.dY) * 0.566667f, 22.5f, 36.0f);
}

// The outcome emblems stand beside the hands, not on them: clear of every
// card of both hands (all seven places in the middle, five wherever the
// camera stands), of the MEDALS, PRIZE and NEXT column and of each other,
// and whole on the screen.
TEST(SampleCardSheets, TheBlackjackEmblemsKeepOffTheCards)
{
    using namespace sample_card_games;
    const ScreenRect emblems[2] = {
        Around(kBlackjackEmblemX, kBlackjackPlayerEmblemY, kBlackjackEmblemHalfWidth,
               kBlackjackEmblemHalfHeight),
        Around(kBlackjackEmblemX, kBlackjackDealerEmblemY, kBlackjackEmblemHalfWidth,
               kBlackjackEmblemHalfHeight),
    };
    EXPECT_FALSE(Overlap(emblems[0], emblems[1]));
    for (const ScreenRect& e : emblems) {
        EXPECT_GE(e.x0, 0.0f);
        EXPECT_LE(e.x1, 480.0f);
    }
    for (const Camera& cam : kCameras) {
        const int places = cam.dX == 0 ? 7 : 5;
        for (int e = 0; e < 2; ++e) {
            for (int hand = 0; hand < 2; ++hand) {
                for (int p = 0; p < places; ++p) {
                    EXPECT_FALSE(Overlap(emblems[e], CardAt(hand, p, cam)))
                        << "emblem " << e << " over card " << p << " of hand " << hand << " on the "
                        << cam.name;
                }
            }
            const ScreenRect column = {327 - cam.dX * 0.75f, 35 - cam.dY * 0.566667f,
                                       480.0f, 75 + 25.6f - cam.dY * 0.566667f};
            EXPECT_FALSE(Overlap(emblems[e], column)) << "emblem " << e << " on the " << cam.name;
        }
    }
}

// The player's turn label, shown while the camera stands on the player's
// side, keeps off the cloth's word (the table's 412 x 232 texel window
// follows the camera), off the player's cards and inside the screen.
TEST(SampleCardSheets, TheBlackjackTurnLabelKeepsOffTheWordAndTheCards)
{
    using namespace sample_card_games;
    const Camera& cam = kCameras[0];
    const ScreenRect label = Around(kBlackjackPlayerLabelX, kBlackjackPlayerLabelY,
                                    kBlackjackLabelHalfWidth, kBlackjackLabelHalfHeight);
    EXPECT_GE(label.x0, 0.0f);
    EXPECT_LE(label.y1, 272.0f);
    for (int p = 0; p < 7; ++p) {
        EXPECT_FALSE(Overlap(label, CardAt(0, p, cam))) << "card " << p;
    }
    const SampleCanvas cloth = BlackjackCloth();
    const uint32_t felt = cloth.At(256, 20);
    const float left = std::floor(cam.dX * 0.625f + 256.0f) - 206.0f;
    const float top = std::floor(cam.dY * 0.5f + 134.0f) - 116.0f;
    int word = 0;
    for (float y = label.y0; y < label.y1; ++y) {
        for (float x = label.x0; x < label.x1; ++x) {
            const auto tx = static_cast<int32_t>(left + x * 412.0f / 480.0f);
            const auto ty = static_cast<int32_t>(top + y * 232.0f / 272.0f);
            word += cloth.At(tx, ty) != felt ? 1 : 0;
        }
    }
    EXPECT_EQ(word, 0);
}

// The five hand marks (table x 446 + 34 n, y 0, moved with the camera)
// stay whole on the screen below its top edge and clear of the MEDALS
// plate under them wherever the camera stands.
TEST(SampleCardSheets, TheBlackjackHandMarksStayWholeUnderTheTopEdge)
{
    using namespace sample_card_games;
    for (const Camera& cam : kCameras) {
        const ScreenRect medals = {330 - cam.dX * 0.75f, 35 - cam.dY * 0.566667f,
                                   330 + 51.2f - cam.dX * 0.75f, 60.6f - cam.dY * 0.566667f};
        for (int n = 0; n < 5; ++n) {
            const float x = (446 + 34 * n - cam.dX) * 0.75f;
            const float y = -cam.dY * 0.566667f;
            const ScreenRect mark = {x - kBlackjackMarkHalfWidth, y + kBlackjackMarkTop,
                                     x + kBlackjackMarkHalfWidth, y + kBlackjackMarkBottom};
            EXPECT_GE(mark.y0, 0.0f) << "mark " << n << " on the " << cam.name;
            EXPECT_FALSE(Overlap(mark, medals)) << "mark " << n << " on the " << cam.name;
        }
    }
}

// The card draws its rank glyphs (15 x 16 cells from row 188) and suit
// signs (24-texel cells of rows 162 to 186) over its face: their cells are
// clear round the ink, so that no white tile shows on a dimmed card and a
// sign does not blank the glyph beside it. The spade points up and the
// heart down: the spade's widest row lies in the lower half of its ink,
// the heart's in the upper half, each narrowing to a point at the other
// end.
TEST(SampleCardSheets, TheCardSignsStandOnClearCellsAndPointTheirWay)
{
    const SampleCanvas sheet = sample_card_games::CardSheet();
    int white = 0;
    for (int32_t y = 162; y < 220; ++y) {
        for (int32_t x = 0; x < 195; ++x) {
            white += Inked(sheet, x, y) && (sheet.At(x, y) & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
        }
    }
    EXPECT_EQ(white, 0) << "white texels round the glyphs and signs";
    struct Sign {
        int suit;
        bool pointUp;
    };
    const auto signInk = [&](int32_t x, int32_t y) {
        return Inked(sheet, x, y) && (sheet.At(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    };
    for (const Sign sign : {Sign{0, true}, Sign{1, false}}) {
        const int32_t x0 = sign.suit * 24;
        const auto widthOf = [&](int32_t y) {
            int n = 0;
            for (int32_t x = x0; x < x0 + 24; ++x) {
                n += signInk(x, y) ? 1 : 0;
            }
            return n;
        };
        Bounds ink;
        int32_t widestRow = -1;
        int widest = 0;
        for (int32_t y = 163; y < 186; ++y) {
            const int width = widthOf(y);
            if (width > 0) {
                ink.y0 = std::min(ink.y0, y);
                ink.y1 = y + 1;
            }
            if (width > widest) {
                widest = width;
                widestRow = y;
            }
        }
        ASSERT_GT(widest, 0) << "suit " << sign.suit;
        const float middle = static_cast<float>(ink.y0 + ink.y1) / 2.0f;
        if (sign.pointUp) {
            EXPECT_GT(static_cast<float>(widestRow), middle) << "the spade's widest row";
            EXPECT_LE(widthOf(ink.y0), 3) << "the spade's point";
        } else {
            EXPECT_LT(static_cast<float>(widestRow), middle) << "the heart's widest row";
            EXPECT_LE(widthOf(ink.y1 - 1), 3) << "the heart's point";
        }
    }
}

// Both hands' emblems show at the outcome: each names its side, so that a
// loss does not read as a win. Apart from a draw, no emblem the player's
// side shows is one the dealer's shows, and each emblem's cell of the
// banner sheet holds its word inside the plate's rim.
TEST(SampleCardSheets, TheBlackjackEmblemsNameTheirSide)
{
    using namespace sample_card_games;
    const SampleCanvas sheet = Banners();
    const auto drawn = [](int n) { return n != kBlackjackPlayerEmblems[5]; };
    for (int player = 0; player < 11; ++player) {
        for (int dealer = 0; dealer < 11; ++dealer) {
            const int p = kBlackjackPlayerEmblems[player];
            const int d = kBlackjackDealerEmblems[dealer];
            if (!drawn(p) || !drawn(d)) {
                continue;
            }
            const stTexelRect& a = kBlackjackEmblemCells[p];
            const stTexelRect& b = kBlackjackEmblemCells[d];
            EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0)
                << "outcome " << player << "'s player emblem " << p << " and outcome " << dealer
                << "'s dealer emblem " << d << " share a picture";
        }
    }
    for (int n = 0; n < 5; ++n) {
        const stTexelRect& cell = kBlackjackEmblemCells[n];
        const uint32_t rim = sheet.At(cell.x0, cell.y0);
        const uint32_t plate = sheet.At(cell.x0 + 10, cell.y0 + 6);
        EXPECT_NE(rim, plate) << "emblem " << n << "'s rim";
        Bounds word;
        for (int32_t y = cell.y0; y < cell.y1; ++y) {
            for (int32_t x = cell.x0; x < cell.x1; ++x) {
                const uint32_t texel = sheet.At(x, y);
                if (texel != rim && texel != plate) {
                    word.x0 = std::min(word.x0, x);
                    word.x1 = std::max(word.x1, x + 1);
                    word.y0 = std::min(word.y0, y);
                    word.y1 = std::max(word.y1, y + 1);
                    ++word.count;
                }
            }
        }
        EXPECT_GT(word.count, 50) << "emblem " << n << "'s word";
        EXPECT_GT(word.x0, cell.x0 + 8) << "emblem " << n;
        EXPECT_LT(word.x1, cell.x1 - 8) << "emblem " << n;
        EXPECT_GT(word.y0, cell.y0 + 5) << "emblem " << n;
        EXPECT_LT(word.y1, cell.y1 - 5) << "emblem " << n;
    }
}

// The medal on the MEDALS plate stands clear right of the word, inside the
// plate: both tables draw the plate's cell (64 x 32 texels at u 192, v 96)
// at 0.8 pixels a texel, where a texel's gap still shows.
TEST(SampleCardSheets, TheMedalsCoinStandsClearOfTheWordInsideThePlate)
{
    using namespace sample_card_games;
    const SampleCanvas sheet = Panels();
    const int32_t plateX0 = 192 + kMedalsPlateInset;
    const int32_t plateX1 = plateX0 + kValuePlateWidth;
    Bounds word;
    Bounds medal;
    for (int32_t y = 97; y < 97 + kValuePlateRows; ++y) {
        for (int32_t x = 192; x < 256; ++x) {
            const uint32_t rgb = sheet.At(x, y) & 0xFFFFFFu;
            if (!Inked(sheet, x, y) || rgb == kPanelRgb) {
                continue;
            }
            const uint32_t r = rgb >> 16;
            const uint32_t g = (rgb >> 8) & 0xFF;
            const uint32_t b = rgb & 0xFF;
            Bounds& part = r > b + 0x30 && g > b ? medal : word;
            part.x0 = std::min(part.x0, x);
            part.x1 = std::max(part.x1, x + 1);
            ++part.count;
        }
    }
    ASSERT_GT(word.count, 0);
    ASSERT_GT(medal.count, 0);
    EXPECT_GE(medal.x0, word.x1 + 2) << "the medal against the word";
    EXPECT_LE(medal.x1, plateX1) << "the medal past the plate";
    EXPECT_GE(word.x0, plateX0);
}

// A card's corner draws its suit sign (the 24-texel cell of rows 162.5 to
// 185.5, 0.6 of its size on the 60-pixel card, whose parts are laid out on
// a 99-texel body) 79.2 texels from the centre at 148 degrees, its rank
// (the 15 x 16 cell from row 188 or 204, at 0.45) 65.3 texels out at 140
// degrees, both at 0.75 and the radii at the pip scale (0.8 on poker's
// table, the closest): every sign's ink ends above every rank's on the
// screen.
TEST(SampleCardSheets, TheCornerSignKeepsOffTheRankUnderIt)
{
    const SampleCanvas sheet = sample_card_games::CardSheet();
    constexpr float kDegrees = 3.14159265f / 180.0f;
    constexpr float kFit = 60.0f / 99.0f;
    constexpr float kPipScale = 0.8f;
    const float signY = 79.2f * kPipScale * std::cos(148.0f * kDegrees) * kFit * 0.75f;
    const float rankY = 65.3f * kPipScale * std::cos(140.0f * kDegrees) * kFit * 0.75f;
    int32_t signBottom = 0;
    for (int s = 0; s < 4; ++s) {
        signBottom = std::max(signBottom, InkIn(sheet, s * 24, 162, s * 24 + 24, 186).y1);
    }
    int32_t rankTop = INT32_MAX;
    for (const int32_t row : {188, 204}) {
        rankTop = std::min(rankTop, InkIn(sheet, 0, row, 195, row + 16).y0 - row);
    }
    const float signEnd = signY + (static_cast<float>(signBottom) - 174.0f) * 0.6f * kFit;
    const float rankStart = rankY + (static_cast<float>(rankTop) - 8.0f) * 0.45f;
    EXPECT_LE(signEnd, rankStart) << "sign ink to row " << signBottom << ", rank ink from row "
                                  << rankTop << " of its cell: " << signEnd << " against "
                                  << rankStart;
}

// Roulette draws its Clear button (the parts sheet's cell u 128-224, v 0-48)
// 75 x 27 pixels at layout x 18 and Quit (u 0-80, v 96-128) 60 x 18 at layout
// x 27, both reaching under the layout, whose frame starts at layout x 75
// (screen x 56). Each button's plate must end left of that frame, with the
// whole word on it.
TEST(SampleCardSheets, TheRouletteButtonsStandLeftOfTheLayoutsFrame)
{
    const SampleCanvas sheet = sample_minigames::RouletteParts();
    const float frameX = 75 * 0.75f;
    struct Button {
        const char* name;
        int32_t u0, v0, u1, v1;
        float x, width;
    };
    for (const Button& b : {Button{"Clear", 128, 0, 224, 48, 18 * 0.75f, 75.0f},
                            Button{"Quit", 0, 96, 80, 128, 27 * 0.75f, 60.0f}}) {
        const Bounds ink = InkIn(sheet, b.u0, b.v0, b.u1, b.v1);
        ASSERT_GT(ink.count, 0) << b.name;
        const float right =
            b.x + static_cast<float>(ink.x1 - b.u0) * b.width / static_cast<float>(b.u1 - b.u0);
        EXPECT_LT(right, frameX - 1.0f) << b.name;
        const uint32_t plate = sheet.At(ink.x0 + 1, ink.y0 + 1);
        const Bounds word = [&] {
            Bounds w;
            for (int32_t y = ink.y0 + 1; y < ink.y1 - 1; ++y) {
                for (int32_t x = ink.x0 + 1; x < ink.x1 - 1; ++x) {
                    if (sheet.At(x, y) != plate) {
                        w.x1 = std::max(w.x1, x + 1);
                        ++w.count;
                    }
                }
            }
            return w;
        }();
        EXPECT_GT(word.count, 0) << b.name;
        EXPECT_LT(word.x1, ink.x1 - 1) << b.name << "'s word runs off its plate";
    }
}

// The slot machine draws its five pay lines from the frame sheet's bar
// (u 0-512, v 288-304) 512 x 16 pixels at the places below, turned about
// their middles, under the frame drawn 1:1 over the screen. Right of the
// reel window (which ends at x 290) no texel of a bar may show through one
// of the frame's windows.
TEST(SampleCardSheets, TheSlotPayLinesShowOnlyInTheReelWindow)
{
    const SampleCanvas sheet = sample_minigames::MachineSheet();
    struct Line {
        float x, y, angle;
    };
    const Line lines[] = {
        {-206, 108, 0.0f}, {-206, 57, 0.0f}, {-206, 163, 0.0f}, {-50, 139, 0.6f}, {-50, 81, -0.6f}};
    for (const Line& line : lines) {
        int shown = 0;
        for (float u = 0.5f; u < 512.0f; u += 0.5f) {
            for (int32_t v = 288; v < 304; ++v) {
                if (!Inked(sheet, static_cast<int32_t>(u), v)) {
                    continue;
                }
                const float along = u - 256.0f;
                const float across = static_cast<float>(v - 288) + 0.5f - 8.0f;
                const float x =
                    line.x + 256.0f + along * std::cos(line.angle) - across * std::sin(line.angle);
                const float y =
                    line.y + 8.0f + along * std::sin(line.angle) + across * std::cos(line.angle);
                if (x < 290.0f || x >= 480.0f || y < 0.0f || y >= 272.0f) {
                    continue;
                }
                shown += Inked(sheet, static_cast<int32_t>(x), static_cast<int32_t>(y)) ? 0 : 1;
            }
        }
        EXPECT_EQ(shown, 0) << "the line from (" << line.x << ", " << line.y << ") turned "
                            << line.angle;
    }
}

// Roulette's layout sheet: the number boxes of the first column (1 to 3,
// texels 39 to 64) meet the zero boxes (00 above 0, with a strip of felt
// between them) at a straight side: box 2's left columns are whole along
// its height, not cut by the zero boxes over them but for a dark stub in
// the strip.
TEST(SampleCardSheets, TheRouletteZeroBoxesMeetTheFirstColumnsBoxes)
{
    const SampleCanvas sheet = sample_minigames::RouletteTable();
    const uint32_t felt = sheet.At(20, 42);
    ASSERT_EQ(felt, 0xFF000000u | sample_minigames::kFeltRgb) << "the strip between the zeros";
    for (int32_t x = 30; x < 39; ++x) {
        EXPECT_EQ(sheet.At(x, 42), felt) << "x " << x;
    }
    const uint32_t box = sheet.At(42, 32);
    for (int32_t y = 30; y < 55; ++y) {
        for (int32_t x = 39; x < 42; ++x) {
            EXPECT_EQ(sheet.At(x, y), box) << "number box 2 at (" << x << ", " << y << ")";
        }
    }
}
