#include "support/sample_minigames.h"

#include <cmath>

#include "support/eff_writer.h"
#include "support/mgame_text_writer.h"
#include "support/sample_canvas.h"
#include "support/sample_card_games.h"

namespace sample_minigames {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kCardFrameRgb = 0xF0E0A0;
constexpr int32_t kFrame = 6;
constexpr int32_t kWordHeight = 18;

std::string HookBanner()
{
    SampleCanvas picture(kPictureSide, kPictureSide);
    picture.Fill(0, 0, kPictureSide, kPictureSide, kOpaque | kCardFrameRgb);
    picture.Fill(kFrame, kFrame, kPictureSide - kFrame, kPictureSide - kFrame,
                 kOpaque | kPictureRgb);
    picture.Text("Hit!", 2 * kWordHeight, 30, (kPictureSide - 2 * kWordHeight) / 2, 0xFFFFFF);
    return picture.Itp();
}

// Roulette's sheets. The layout picture maps layout units to texels as the
// screen does (x 0.75, y 0.566667).
constexpr uint32_t kRedRgb = 0xC02020;
constexpr uint32_t kBlackRgb = 0x202020;
constexpr uint32_t kZeroRgb = 0x208040;
constexpr uint32_t kLineRgb = 0xF0F0E0;
constexpr uint32_t kPlateRgb = 0x304060;
constexpr uint32_t kWoodRgb = 0x6A4020;
constexpr uint32_t kGoldRgb = 0xD0A030;
// The number boxes let the highlight band drawn under the layout show.
constexpr uint32_t kBoxAlpha = 0xB0000000u;
constexpr bool kRed[37] = {false, true,  false, true,  false, true,  false, true,  false, true,
                           false, false, true,  false, true,  false, true,  false, true,  true,
                           false, true,  false, true,  false, true,  false, true,  false, false,
                           true,  false, true,  false, true,  false, true};
constexpr int kPockets[38] = {0,  2,  14, 35, 23, 4,  16, 33, 21, 6,  18, 31, 19,
                              8,  12, 29, 25, 10, 27, 37, 1,  13, 36, 24, 3,  15,
                              34, 22, 5,  17, 32, 20, 7,  11, 30, 26, 9,  28};

uint32_t NumberRgb(int n)
{
    return n == 0 || n == 37 ? kZeroRgb : kRed[n] ? kRedRgb : kBlackRgb;
}

int TexelX(int layoutX)
{
    return static_cast<int>(static_cast<float>(layoutX) * 0.75f);
}
int TexelY(int layoutY)
{
    return static_cast<int>(static_cast<float>(layoutY) * 0.566667f);
}

// A plate with a word, for buttons, frames and labels.
void Plate(SampleCanvas& c, int x0, int y0, int x1, int y1, const char* word, int size)
{
    c.Fill(x0, y0, x1, y1, kOpaque | kPlateRgb);
    c.Border(x0, y0, x1, y1, 1, kOpaque | kLineRgb);
    c.Text(word, size, x0 + 3, y0 + (y1 - y0 - size) / 2, 0xFFFFFF);
}

} // namespace

SampleCanvas RouletteTable()
{
    SampleCanvas c(512, 256);
    c.Fill(0, 0, 416, 152, kOpaque | kFeltRgb);
    c.Border(0, 0, 416, 152, 2, kOpaque | kLineRgb);
    // Number boxes round the anchors of the straight cells.
    for (int n = 1; n <= 36; ++n) {
        const int col = 2 * ((n - 1) / 3);
        const int row = 5 - 2 * ((n - 1) % 3);
        const int x = TexelX(69 + 19 * col);
        const int y = TexelY(25 * row);
        c.Fill(x - 12, y - 12, x + 13, y + 13, kBoxAlpha | NumberRgb(n));
        c.Text(std::to_string(n), 10, x - 7, y - 6, 0xFFFFFF);
    }
    // The zero boxes end where the first column's number boxes begin, so
    // none of those shows an edge in the gap between the two.
    const int zeroRight = TexelX(69) - 12;
    c.Fill(TexelX(31) - 17, TexelY(38) - 20, zeroRight, TexelY(38) + 20, kBoxAlpha | kZeroRgb);
    c.Text("00", 10, TexelX(31) - 7, TexelY(38) - 6, 0xFFFFFF);
    c.Fill(TexelX(31) - 17, TexelY(113) - 20, zeroRight, TexelY(113) + 20, kOpaque | kZeroRgb);
    c.Text("0", 10, TexelX(31) - 4, TexelY(113) - 6, 0xFFFFFF);
    for (int row = 0; row < 3; ++row) {
        c.Text("2:1", 9, TexelX(526) - 9, TexelY(26 + 50 * row) - 5, 0xFFFFFF);
    }
    const char* dozens[3] = {"1st 12", "2nd 12", "3rd 12"};
    for (int i = 0; i < 3; ++i) {
        c.Text(dozens[i], 10, TexelX(127 + 152 * i) - 16, TexelY(176) - 6, 0xFFFFFF);
    }
    const char* outside[6] = {"1-18", "Even", "", "", "Odd", "19-36"};
    for (int i = 0; i < 6; ++i) {
        const int x = TexelX(89 + 76 * i);
        const int y = TexelY(226);
        if (i == 2 || i == 3) {
            c.Fill(x - 14, y - 8, x + 14, y + 8, kOpaque | (i == 2 ? kRedRgb : kBlackRgb));
        } else {
            c.Text(outside[i], 10, x - 12, y - 6, 0xFFFFFF);
        }
    }
    // The bet-type labels of the pay-out board.
    struct Label {
        int u, v, w;
        const char* word;
    };
    const Label labels[] = {
        {432, 224, 80, "Total"},  {0, 192, 80, "Straight"},  {0, 224, 80, "Split"},
        {80, 192, 80, "Street"},  {80, 224, 80, "Six line"}, {160, 192, 80, "Corner"},
        {160, 224, 80, "Column"}, {240, 192, 64, "Dozen"},   {240, 224, 64, "Low"},
        {304, 192, 64, "High"},   {304, 224, 64, "Even"},    {368, 192, 64, "Odd"},
        {368, 224, 64, "Red"},    {432, 192, 80, "Black"},   {432, 128, 80, "Trio"},
        {432, 160, 80, "Five"},
    };
    for (const Label& l : labels) {
        Plate(c, l.u, l.v, l.u + l.w, l.v + 32, l.word, 14);
    }
    return c;
}

SampleCanvas RouletteParts()
{
    SampleCanvas c(256, 256);
    c.Disc(16, 16, 15, kOpaque | kLineRgb);
    c.Disc(16, 16, 12, kOpaque | kChipRgb);
    c.Disc(100, 16, 14, kOpaque | 0xF8F8F8);
    c.Fill(40, 2, 75, 45, 0x80FFFF80);
    // The Clear and Quit cells are drawn left of the layout and run under
    // its left side: their plates fill only the cells' left parts, which
    // stand left of the layout's frame.
    Plate(c, 128, 0, 178, 48, "Clear", 18);
    Plate(c, 0, 96, 44, 128, "Quit", 18);
    Plate(c, 7, 66, 62, 94, "Odds", 14);
    Plate(c, 130, 181, 240, 212, "Medals", 16);
    Plate(c, 130, 218, 237, 249, "Bet", 16);
    Plate(c, 0, 177, 120, 227, "Spin", 22);
    return c;
}

namespace {

// The turning wheel: 38 pockets in their order round a ring, each where the
// pocket query finds it.
std::string RouletteWheel()
{
    SampleCanvas c(256, 256);
    const float pi = 3.14159265f;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 128.0f;
            const float dy = static_cast<float>(y) + 0.5f - 128.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 100.0f) {
                continue;
            }
            uint32_t rgb = kWoodRgb;
            if (r > 78.0f) {
                const float degrees = std::atan2(dy, dx) * 180.0f / pi;
                float a = -90.0f - degrees;
                a -= 360.0f * std::floor(a / 360.0f);
                const int pocket = static_cast<int>(a * 38.0f / 360.0f) % 38;
                rgb = NumberRgb(kPockets[pocket]);
            }
            c.Fill(x, y, x + 1, y + 1, kOpaque | rgb);
        }
    }
    return c.Itp();
}

std::string RouletteBowl()
{
    SampleCanvas c(256, 256);
    c.Disc(128, 128, 127, kOpaque | kWoodRgb);
    c.Disc(128, 128, 120, kOpaque | 0x8A6030);
    c.Disc(128, 128, 101, 0);
    return c.Itp();
}

std::string RouletteTop()
{
    SampleCanvas c(256, 256);
    c.Disc(128, 128, 24, kOpaque | kGoldRgb);
    c.Disc(128, 128, 8, kOpaque | 0xF0E0A0);
    return c.Itp();
}

std::string RouletteBackground()
{
    SampleCanvas c(512, 256);
    c.Fill(0, 0, 320, 240, kOpaque | 0x103020);
    return c.Itp();
}

// The digit strip: "0123456789x+-()" in cells of 16 x 32, cell 7 one texel
// right of its place.
std::string DigitStrip()
{
    SampleCanvas c(256, 32);
    const char cells[] = "0123456789x+-()";
    for (int i = 0; i < 15; ++i) {
        const int u = i == 7 ? 113 : 16 * i;
        c.Text(std::string(1, cells[i]), 24, u + 2, 3, 0xFFFFFF);
    }
    return c.Itp();
}

// The dealer's explanation, one page a record.
const char* const kExplanation[kRoulettePages] = {
    "Let me explain how Roulette is played.",
    "Put chips on the table, then spin the wheel.\nA chip on one number pays 36 times its stake.",
    "A chip on the line between two numbers\ncovers both and pays 18 times.",
    "A chip above a column of three numbers\nis a street: it pays 12 times.",
    "Between two streets a chip covers\nsix numbers and pays 6 times.",
    "Six numbers at once: a safe way\nto cover much of the table.",
    "Where four numbers meet, a corner bet\npays 9 times.",
    "The 2:1 boxes cover a whole row\nof twelve numbers.",
    "A row pays 3 times the stake.",
    "The dozens cover 1-12, 13-24 or 25-36\nand pay 3 times.",
    "Low covers 1 to 18 and pays double.",
    "Even pays double on an even number.",
    "Odd pays double on an odd number.",
    "Red and Black pay double.\nZero and double zero are neither.",
    "Chips may lie on up to ten boxes,\nten chips to a box.",
    "Decide adds a chip, cancel takes one back.\nClear gives every chip back.",
    "When you are ready, choose Spin.\nGood luck!",
};

std::string TextTable()
{
    MgameTextWriter table;
    // The explanation waits for decide before its end, so the player reads
    // it before the start menu comes back.
    table
        .Message(kSlotExplanationRecord, -1, 150, 24, 2, -1, 0, 0, "",
                 "Decide puts in a medal; Bet adds up to three,\n"
                 "Spin starts the reels. Decide stops each reel.\n"
                 "Matching symbols on a lit line pay out.\x02")
        .SpriteRect(kDigitRecord, -6, -9, 6, 9, 0.0f, 0.0f, 16.0f / 256.0f, 1.0f);
    for (int page = 0; page < kRoulettePages; ++page) {
        table.Raw(kRouletteExplanation + page, std::string(kExplanation[page]) + '\0');
    }
    sample_card_games::AddPokerRecords(table);
    sample_card_games::AddBlackjackRecords(table);
    return table.Bytes();
}

constexpr uint32_t kWhiteRgb = 0xFFFFFF;

// Whether the screen point (x, y) lies on the bar of the pay line falling
// to the right or within a pixel of it.
bool OnPayLine(float x, float y)
{
    const float angle = 0.6f;
    const float dx = x - (-50.0f + 256.0f);
    const float dy = y - (139.0f + 8.0f);
    const float along = dx * std::cos(angle) + dy * std::sin(angle);
    const float across = -dx * std::sin(angle) + dy * std::cos(angle);
    return std::fabs(along) <= 257.0f && std::fabs(across) <= 5.0f;
}

} // namespace

// The machine: its frame with windows on the reels and the adventure scene
// (the top 480 x 272, drawn 1:1 on the screen), the pay-line bar, and the
// normal and bonus information panels.
SampleCanvas MachineSheet()
{
    SampleCanvas sheet(512, 512);
    sheet.Fill(0, 0, 480, 272, kOpaque | kFrameRgb);
    sheet.Border(0, 0, 480, 272, 4, kOpaque | 0xC09040);
    sheet.Fill(50, 30, 286, 210, 0);
    sheet.Border(46, 26, 290, 214, 4, kOpaque | 0xC09040);
    sheet.Fill(322, 37, 466, 229, 0);
    // The pay lines are 512 x 16 bars turned about their middles; the one
    // falling to the right (from x -50, y 139, turned 0.6) runs on into the
    // scene window's lower left corner. The frame stays over the texels
    // its bar (rows 4 to 12, and a row each side that filtering blends in)
    // would show through there.
    for (int32_t y = 37; y < 229; ++y) {
        for (int32_t x = 322; x < 466; ++x) {
            if (OnPayLine(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) {
                sheet.Fill(x, y, x + 1, y + 1, kOpaque | kFrameRgb);
            }
        }
    }
    // The title in the top left corner: the button guide runs along the
    // top from x 135.
    sheet.Text("SLOTS", 16, 8, 6, 0xFFE080);
    // The labels stand left of their numbers, on the numbers' line: the
    // medal count takes 130 - 210 and the payout 313 - 366; the bet's field
    // runs from 237, but a bet of at most 3 shows one digit at its end (277
    // - 290), so its label stands in the field's first places.
    sheet.Text("MEDALS", 11, 84, 255, kWhiteRgb);
    sheet.Text("BET", 10, 250, 256, kWhiteRgb);
    sheet.Text("WIN", 10, 296, 256, kWhiteRgb);
    sheet.Fill(0, 292, 512, 300, kOpaque | 0xFFE040);
    sheet.Fill(0, 320, 128, 512, kOpaque | 0x203060);
    sheet.Text("PAYS", 16, 8, 328, kWhiteRgb);
    sheet.Text("3 same: 3-10", 12, 8, 356, kWhiteRgb);
    sheet.Text("5 5 5: bonus", 12, 8, 376, kWhiteRgb);
    sheet.Fill(128, 320, 256, 512, kOpaque | 0x502060);
    sheet.Text("BONUS", 16, 136, 328, kWhiteRgb);
    sheet.Text("6 6 6: 30", 12, 136, 356, kWhiteRgb);
    return sheet;
}

namespace {

// A reel symbol's mark in its colour on a clear 64 x 64 cell at (x, y),
// so the cell background drawn under it shows round the mark. The reels
// draw their cells 54 apart, each over the top 10 rows of the one under
// it, so the marks keep to the rows below.
void PaintSymbol(SampleCanvas& sheet, int symbol, int32_t x, int32_t y)
{
    const uint32_t ink = kOpaque | kSymbolRgb[symbol];
    switch (symbol) {
    case 1: // a pair of cherries on their stems
        sheet.Fill(x + 30, y + 16, x + 34, y + 22, kOpaque | 0x2E8A2E);
        sheet.Fill(x + 20, y + 20, x + 44, y + 24, kOpaque | 0x2E8A2E);
        sheet.Fill(x + 20, y + 24, x + 24, y + 36, kOpaque | 0x2E8A2E);
        sheet.Fill(x + 40, y + 24, x + 44, y + 36, kOpaque | 0x2E8A2E);
        sheet.Disc(x + 21, y + 44, 11, ink);
        sheet.Disc(x + 43, y + 44, 11, ink);
        break;
    case 2: // a single bar
        sheet.Fill(x + 6, y + 24, x + 58, y + 50, ink);
        sheet.Text("BAR", 18, x + 13, y + 27, kWhiteRgb);
        break;
    case 3: // a double bar
        sheet.Fill(x + 6, y + 14, x + 58, y + 35, ink);
        sheet.Fill(x + 6, y + 39, x + 58, y + 60, ink);
        sheet.Text("BAR", 14, x + 17, y + 17, kWhiteRgb);
        sheet.Text("BAR", 14, x + 17, y + 42, kWhiteRgb);
        break;
    case 4: // a bell
        sheet.Disc(x + 32, y + 30, 14, ink);
        sheet.Fill(x + 18, y + 30, x + 46, y + 50, ink);
        sheet.Fill(x + 12, y + 48, x + 52, y + 54, ink);
        sheet.Disc(x + 32, y + 56, 4, ink);
        break;
    case 5: // the bonus star: a diamond with its word
        for (int32_t row = 0; row < 46; ++row) {
            const int32_t half = row < 23 ? row + 1 : 46 - row;
            sheet.Fill(x + 32 - half, y + 14 + row, x + 32 + half, y + 15 + row, ink);
        }
        sheet.Text("B", 20, x + 25, y + 26, kWhiteRgb);
        break;
    default: // the seven: its top bar and its stroke down to the left
        sheet.Fill(x + 12, y + 14, x + 52, y + 24, ink);
        for (int32_t row = 0; row < 36; ++row) {
            const int32_t right = x + 52 - row * 2 / 3;
            sheet.Fill(right - 12, y + 24 + row, right, y + 25 + row, ink);
        }
        break;
    }
}

// The reel symbols (64 x 64 cells: cherries, a bar, a double bar, a bell,
// the bonus star and a seven, each in its colour), the light cell
// background, the Spin, Bet and stop buttons and the arrow.
SampleCanvas PaintReelSheet()
{
    SampleCanvas sheet(256, 256);
    const int32_t cells[7][2] = {{128, 64}, {0, 0}, {64, 0}, {128, 0}, {192, 0}, {0, 64}, {64, 64}};
    sheet.Fill(cells[0][0], cells[0][1], cells[0][0] + 64, cells[0][1] + 64,
               kOpaque | kSymbolRgb[0]);
    for (int s = 1; s < 7; ++s) {
        PaintSymbol(sheet, s, cells[s][0], cells[s][1]);
    }
    // The Spin and Bet buttons are drawn from y 216 and 219, their cells'
    // tops over the scene panel's window (which ends at y 229): the plates
    // keep to the cells' rows under that edge, on the frame, and stop a row
    // short of the cells' ends, which the cell below blends in.
    sheet.Fill(0, 128 + kPanelBottom - kSpinTop, 48, 159, kOpaque | 0x30A040);
    sheet.Text("SPIN", 12, 6, 128 + kPanelBottom - kSpinTop + 2, kWhiteRgb);
    sheet.Fill(0, 160 + kPanelBottom - kBetTop, 48, 191, kOpaque | 0x3050B0);
    sheet.Text("BET", 12, 10, 160 + kPanelBottom - kBetTop + 2, kWhiteRgb);
    // The stop button stands on the line above the MEDALS label (from y
    // 254 on the screen): its plate keeps to the cell's upper rows, and its
    // last column stays clear, which the arrow's cell beside it blends in
    // at its edge.
    sheet.Fill(0, 224, 63, kStopPlateBottom, kOpaque | 0xC03030);
    sheet.Text("STOP", 12, 14, 226, kWhiteRgb);
    // The arrow's cell lies over the middle of the button it points at
    // (its top 6 to 9 pixels under the button's, 32 high as the button is):
    // the arrow keeps to the cell's lower rows, under the button's word and
    // the stop button's plate, pointing up at it.
    for (int32_t row = 0; row < kArrowRows; ++row) {
        const int32_t half = row + 1;
        sheet.Fill(80 - half, kArrowTop + row, 80 + half, kArrowTop + row + 1, kOpaque | 0xFFE040);
    }
    return sheet;
}

// The adventure scene: the hero's frames, the bonus labels, small digits,
// the caption's underline, the road tile and the icons.
std::string SceneSheet()
{
    SampleCanvas sheet(256, 256);
    for (int f = 0; f < 4; ++f) {
        sheet.Disc(64 * f + 32, 32, 18 + (f % 2) * 2, kOpaque | 0x40A0F0);
        sheet.Disc(64 * f + 32, 96, 16 + f * 2, kOpaque | 0xF06040);
    }
    sheet.Text("SPIN", 10, 2, 130, kWhiteRgb);
    sheet.Text("WIN", 10, 36, 130, kWhiteRgb);
    for (int d = 0; d < 10; ++d) {
        sheet.Text(std::to_string(d), 14, 8 * d + 1, 145, kWhiteRgb);
    }
    sheet.Fill(0, 161, 110, 165, kOpaque | 0xFFFFFF);
    sheet.Fill(0, 176, 48, 224, kOpaque | 0x707050);
    sheet.Fill(22, 176, 26, 224, kOpaque | 0xD0D0A0);
    for (int s = 1; s <= 6; ++s) {
        sheet.Fill(32 * (s - 1) + 4, 228, 32 * s - 4, 252, kOpaque | kSymbolRgb[s]);
    }
    sheet.Fill(196, 232, 220, 252, kOpaque | 0x805020);
    sheet.Fill(228, 240, 252, 252, kOpaque | 0x805020);
    sheet.Disc(240, 208, 10, kOpaque | 0xFFD040);
    return sheet.Itp();
}

// A small square glowing in `rgb` for 0.8 s, on the field's glow texture.
std::string SlotEffect(uint32_t rgb)
{
    constexpr float kHalf = 12.0f;
    EffFileDesc desc;
    desc.textures[0] = "glow";
    EffTrackDesc& square = desc.tracks[0];
    square.life = 800;
    square.renderFlags = 0x800;
    square.cornerA = {-kHalf, 0, -kHalf};
    square.cornerB = {kHalf, 0, kHalf};
    square.vecKeys[2][0].min = {1, 1, 1};
    square.vecKeys[2][0].max = {1, 1, 1};
    square.colorKeys[0][0].argb = {255, static_cast<uint8_t>(rgb >> 16),
                                   static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
    square.keyCounts = {1, 0, 1, 0, 1, 0};
    return WriteEff(desc);
}

} // namespace

SampleCanvas ReelSheet()
{
    return PaintReelSheet();
}

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"minigame/m03_0000.itp", HookBanner()},
        {"text/t_mgame._dt", TextTable()},
        {"minigame/m42_0000.itp", MachineSheet().Itp()},
        {"minigame/m42_0001.itp", ReelSheet().Itp()},
        {"minigame/m42_0002.itp", SceneSheet()},
        {"effect/eff/mgm04_00.eff", SlotEffect(0xFFE040)},
        {"effect/eff/mgm04_01.eff", SlotEffect(0x40E0FF)},
        {"effect/eff/mgm04_02.eff", SlotEffect(0xFFFFFF)},
        {"minigame/m43_0000.itp", RouletteTable().Itp()},
        {"minigame/m43_0001.itp", RouletteParts().Itp()},
        {"minigame/m43_0002.itp", RouletteBowl()},
        {"minigame/m43_0003.itp", RouletteWheel()},
        {"minigame/m43_0004.itp", RouletteTop()},
        {"minigame/m43_0005.itp", RouletteBackground()},
        {"minigame/m00_0000.itp", DigitStrip()},
    };
    for (auto& picture : sample_card_games::Pictures()) {
        files.push_back(std::move(picture));
    }
    return files;
}

} // namespace sample_minigames
