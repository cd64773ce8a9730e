#include "support/sample_battle_hud.h"

#include <cstdio>

#include "support/sample_battle.h"

namespace sample_battle_hud {

namespace {

constexpr int32_t kSide = 256;
constexpr int32_t kFaceSide = 128;
constexpr int32_t kNumberSide = 512;
constexpr uint32_t kOpaque = 0xFF000000u;

} // namespace

uint32_t FaceRgb(int member, int face)
{
    static constexpr uint32_t kBase[4] = {0xE08080, 0x80E080, 0x8080E0, 0xE0E080};
    const uint32_t darker = static_cast<uint32_t>(face) * 0x181818u;
    return kBase[member % 4] - darker;
}

uint32_t LetterRgb(int cell)
{
    return 0x804000u + static_cast<uint32_t>(cell) * 0x000305u;
}

uint32_t RingIconRgb(int command)
{
    static constexpr uint32_t kIcons[kRingIcons] = {0xF04830, 0x30D0A0, 0xE8C020,
                                                    0x9060E0, 0x40A0F0, 0xE060C0};
    return kIcons[command % kRingIcons];
}

void PaintBattleSheet(SampleCanvas& sheet)
{
    sheet.Fill(64, 16, 160, 64, kOpaque | kPlateRgb);
    // The portrait frame: a ring round the face, clear in the corners so
    // that the panel on its left keeps its units digit.
    sheet.Disc(32, 32, 31, kOpaque | kFrameRgb);
    sheet.Disc(32, 32, 27, 0);
    sheet.Border(160, 0, 224, 64, 3, kOpaque | kHighlightRgb);
    sheet.Fill(16, 64, 32, 112, kOpaque | kLabelRgb);
    // The target pointers (two 16 x 16 cells) and the cell cursor (16 x 32).
    sheet.Disc(8, 72, 6, kOpaque | kPointerRgb);
    sheet.Disc(8, 88, 6, kOpaque | kPointerRgb);
    sheet.Fill(4, 98, 12, 126, kOpaque | kCursorRgb);
}

void PaintLabelSheet(SampleCanvas& sheet)
{
    sheet.Fill(128, 224, 256, 256, kOpaque | kBannerRgb);
}

void PaintLetterRows(SampleCanvas& sheet)
{
    for (int cell = 0; cell < 27; ++cell) {
        const int32_t x = cell % 16 * 16;
        const int32_t y = 192 + cell / 16 * 32;
        sheet.Fill(x, y, x + 16, y + 32, kOpaque | LetterRgb(cell));
    }
}

SampleCanvas RingSheet()
{
    SampleCanvas sheet(kSide, kSide);
    // The S-Break marks first: their cells share texels with the labels
    // of Item and Arts and with the Arts icon, which are painted over them.
    sheet.Fill(160, 64, 208, 96, kOpaque | kMarkRgb[0]);
    sheet.Fill(208, 160, 256, 192, kOpaque | kMarkRgb[1]);
    // The background: a dark ring round the centre (88, 80).
    sheet.Disc(88, 80, 78, kOpaque | kRingRgb);
    sheet.Disc(88, 80, 52, 0);
    // The label band and the retreat panel.
    sheet.Fill(0, 192, 144, 256, kOpaque | kBandRgb);
    sheet.Border(0, 192, 144, 256, 2, kOpaque | kBandEdgeRgb);
    sheet.Fill(144, 224, 256, 256, kOpaque | kBandRgb);
    sheet.Border(144, 224, 256, 256, 2, kOpaque | kBandEdgeRgb);
    // The S-Break buttons: cross, unlit, lit and glow.
    for (int i = 0; i < 4; ++i) {
        sheet.Disc(32 * i + 16, 176, 13, kOpaque | kButtonRgb[i]);
    }
    for (int command = 0; command < kRingIcons; ++command) {
        const int32_t y = 32 * command;
        sheet.Fill(224, y, 256, y + 32, kOpaque | RingIconRgb(command));
        sheet.Border(224, y, 256, y + 32, 2, kOpaque | kIconEdgeRgb);
        const std::string letter(1, kRingLabels[command][0]);
        sheet.Text(letter, 20, 233, y + 5, kIconInkRgb);
        sheet.Fill(176, y, 224, y + 32, 0);
        sheet.Text(kRingLabels[command], 12, 178, y + 9, kLabelInkRgb);
    }
    return sheet;
}

SampleCanvas DigitSheet()
{
    SampleCanvas sheet(kNumberSide, kNumberSide);
    PaintNumberDigits(sheet);
    return sheet;
}

void PaintNumberDigits(SampleCanvas& sheet)
{
    for (int d = 0; d < 10; ++d) {
        const std::string digit(1, static_cast<char>('0' + d));
        for (const NumberSheet& cells : kNumberSheets) {
            // The face's digits are about 0.55 of the line height wide.
            const int32_t size = cells.width * 3 / 2;
            const int32_t x = cells.u + cells.width * d + cells.width / 10;
            sheet.Text(digit, size, x, cells.v + (cells.height - size) / 2, kDigitRgb);
        }
    }
}

SampleCanvas TileSheet()
{
    SampleCanvas sheet(64, 64, kOpaque | kTileRgb);
    sheet.Border(0, 0, 64, 64, 4, kOpaque | kTileEdgeRgb);
    return sheet;
}

SampleCanvas FaceSheet(int member)
{
    SampleCanvas sheet(kFaceSide, kFaceSide);
    for (int face = 0; face < 4; ++face) {
        const int32_t x = face % 2 * 64;
        const int32_t y = face / 2 * 64;
        sheet.Disc(x + 32, y + 32, kFaceRadius, kOpaque | FaceRgb(member, face));
    }
    return sheet;
}

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"battle/itp/battle1.itp", RingSheet().Itp()},
        {"battle/itp/number.itp", DigitSheet().Itp()},
        {"battle/itp/tile.itp", TileSheet().Itp()},
    };
    for (int n = 0; n < sample_battle::kPartyMembers; ++n) {
        char name[48];
        std::snprintf(name, sizeof(name), "battle/itp/bface%03d.itp", n);
        files.emplace_back(name, FaceSheet(n).Itp());
    }
    return files;
}

} // namespace sample_battle_hud
