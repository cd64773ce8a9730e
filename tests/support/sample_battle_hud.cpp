#include "support/sample_battle_hud.h"

#include <cstdio>

#include "support/sample_battle.h"

namespace sample_battle_hud {

namespace {

constexpr int32_t kSide = 256;
constexpr int32_t kFaceSide = 128;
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
    static constexpr uint32_t kIcons[kRingIcons] = {0xF04830, 0x30D0A0, 0xE8C020, 0x9060E0,
                                                    0x40A0F0};
    return kIcons[command % kRingIcons];
}

void PaintBattleSheet(SampleCanvas& sheet)
{
    sheet.Fill(64, 16, 160, 64, kOpaque | kPlateRgb);
    sheet.Border(0, 0, 64, 64, 4, kOpaque | kFrameRgb);
    sheet.Border(160, 0, 224, 64, 3, kOpaque | kHighlightRgb);
    sheet.Fill(16, 64, 32, 112, kOpaque | kLabelRgb);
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

SampleCanvas MarkSheet()
{
    // Four times the other sheets' size: the marks are read by their share
    // of the sheet, the number digits by their texels, which keeps the
    // digits clear of the marks.
    constexpr int32_t k = 4;
    SampleCanvas sheet(k * kSide, k * kSide);
    sheet.Fill(k * 160, k * 64, k * 208, k * 96, kOpaque | kMarkRgb[0]);
    sheet.Fill(k * 208, k * 160, k * 256, k * 192, kOpaque | kMarkRgb[1]);
    for (int command = 0; command < kRingIcons; ++command) {
        const int32_t y = k * 32 * command;
        sheet.Fill(k * 224, y, k * 256, y + k * 32, kOpaque | RingIconRgb(command));
    }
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
        sheet.Fill(x, y, x + 64, y + 64, kOpaque | FaceRgb(member, face));
    }
    return sheet;
}

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"battle/itp/battle1.itp", MarkSheet().Itp()},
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
