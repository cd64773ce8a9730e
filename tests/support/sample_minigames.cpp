#include "support/sample_minigames.h"

#include "support/eff_writer.h"
#include "support/mgame_text_writer.h"
#include "support/sample_canvas.h"

namespace sample_minigames {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kCardFrameRgb = 0xF0E0A0;
constexpr int32_t kFrame = 6;
constexpr int32_t kWordHeight = 18;

std::string PracticePicture()
{
    SampleCanvas picture(kPictureSide, kPictureSide);
    picture.Fill(0, 0, kPictureSide, kPictureSide, kOpaque | kCardFrameRgb);
    picture.Fill(kFrame, kFrame, kPictureSide - kFrame, kPictureSide - kFrame,
                 kOpaque | kPictureRgb);
    picture.Text("Practice", kWordHeight, 22, (kPictureSide - kWordHeight) / 2, 0xFFFFFF);
    return picture.Itp();
}

std::string TextTable()
{
    return MgameTextWriter()
        .Message(kGreetingRecord, -1, 150, 24, 2, -1, 0, 0, "Dealer", "Welcome to the game table.")
        .SpriteRect(kDigitRecord, -6, -9, 6, 9, 0.0f, 0.0f, 16.0f / 256.0f, 1.0f)
        .Bytes();
}

constexpr uint32_t kWhiteRgb = 0xFFFFFF;
constexpr uint32_t kInkRgb = 0x101010;

// The machine: its frame with windows on the reels and the adventure scene
// (the top 480 x 272, drawn 1:1 on the screen), the pay-line bar, and the
// normal and bonus information panels.
std::string MachineSheet()
{
    SampleCanvas sheet(512, 512);
    sheet.Fill(0, 0, 480, 272, kOpaque | kFrameRgb);
    sheet.Border(0, 0, 480, 272, 4, kOpaque | 0xC09040);
    sheet.Fill(50, 30, 286, 210, 0);
    sheet.Border(46, 26, 290, 214, 4, kOpaque | 0xC09040);
    sheet.Fill(322, 37, 466, 229, 0);
    sheet.Text("SLOTS", 16, 130, 6, 0xFFE080);
    sheet.Text("MEDALS", 12, 100, 244, kWhiteRgb);
    sheet.Text("BET", 12, 212, 244, kWhiteRgb);
    sheet.Text("WIN", 12, 290, 244, kWhiteRgb);
    sheet.Fill(0, 292, 512, 300, kOpaque | 0xFFE040);
    sheet.Fill(0, 320, 128, 512, kOpaque | 0x203060);
    sheet.Text("PAYS", 16, 8, 328, kWhiteRgb);
    sheet.Text("3 same: 3-10", 12, 8, 356, kWhiteRgb);
    sheet.Text("5 5 5: bonus", 12, 8, 376, kWhiteRgb);
    sheet.Fill(128, 320, 256, 512, kOpaque | 0x502060);
    sheet.Text("BONUS", 16, 136, 328, kWhiteRgb);
    sheet.Text("6 6 6: 30", 12, 136, 356, kWhiteRgb);
    return sheet.Itp();
}

// The reel symbols (64 x 64 cells, each one flat colour with its number in
// a corner), the cell background, the Spin, Bet and stop buttons and the
// arrow.
std::string ReelSheet()
{
    SampleCanvas sheet(256, 256);
    const int32_t cells[7][2] = {{128, 64}, {0, 0}, {64, 0}, {128, 0}, {192, 0}, {0, 64}, {64, 64}};
    for (int s = 0; s < 7; ++s) {
        const int32_t x = cells[s][0];
        const int32_t y = cells[s][1];
        sheet.Fill(x, y, x + 64, y + 64, kOpaque | kSymbolRgb[s]);
        if (s > 0) {
            sheet.Text(std::to_string(s), 12, x + 3, y + 2, kInkRgb);
        }
    }
    sheet.Fill(0, 128, 48, 160, kOpaque | 0x30A040);
    sheet.Text("SPIN", 12, 6, 136, kWhiteRgb);
    sheet.Fill(0, 160, 48, 192, kOpaque | 0x3050B0);
    sheet.Text("BET", 12, 10, 168, kWhiteRgb);
    sheet.Fill(0, 224, 64, 256, kOpaque | 0xC03030);
    sheet.Text("STOP", 12, 14, 232, kWhiteRgb);
    sheet.Disc(80, 240, 10, kOpaque | 0xFFE040);
    return sheet.Itp();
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

// The digit strip of the minigames: "0123456789x+-()" in 16 x 32 cells.
std::string DigitStrip()
{
    SampleCanvas sheet(256, 32);
    const std::string cells = "0123456789x+-()";
    for (size_t i = 0; i < cells.size(); ++i) {
        sheet.Text(cells.substr(i, 1), 24, static_cast<int32_t>(16 * i) + 2, 3, kWhiteRgb);
    }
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

std::vector<std::pair<std::string, std::string>> Files()
{
    return {
        {"minigame/m03_0000.itp", PracticePicture()},
        {"text/t_mgame._dt", TextTable()},
        {"minigame/m42_0000.itp", MachineSheet()},
        {"minigame/m42_0001.itp", ReelSheet()},
        {"minigame/m42_0002.itp", SceneSheet()},
        {"minigame/m00_0000.itp", DigitStrip()},
        {"effect/eff/mgm04_00.eff", SlotEffect(0xFFE040)},
        {"effect/eff/mgm04_01.eff", SlotEffect(0x40E0FF)},
        {"effect/eff/mgm04_02.eff", SlotEffect(0xFFFFFF)},
    };
}

} // namespace sample_minigames
