#include "support/sample_at_bar.h"

#include <cstdio>

#include "support/sample_battle.h"
#include "support/sample_battle_hud.h"

namespace sample_at_bar {

namespace {

constexpr int32_t kSide = 256;
constexpr int32_t kPortraitSide = 32;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kInkRgb = 0xFFFFFF;

// The bonus names of "battle2.itp", one 80 x 16 cell a row from row 1.
const char* const kLabelNames[] = {"HP",     "EP",        "CP",   "CRITICAL", "DEATH",
                                   "VANISH", "VYRITE UP", "RUSH", "GUARD",    "CHAIN"};
constexpr uint32_t kPlateRgb[2] = {0xB08040, 0x806030};
constexpr uint32_t kSymbolRgb[2] = {0xE0E0E0, 0xC0C0C0};

// The result windows' captions: a word on a clear ground in each cell.
struct Caption {
    int32_t u, v, width;
    const char* text;
};
constexpr Caption kCaptions[] = {
    {224, 16, 32, "Lv"},       {224, 32, 32, "EXP"},   {224, 48, 32, "NEXT"},
    {176, 16, 48, "Vyrite"},   {176, 32, 48, "Items"}, {208, 160, 48, "Craft"},
    {208, 176, 48, "S-Craft"},
};
constexpr int32_t kCaptionTextHeight = 11;
constexpr uint32_t kCaptionRgb = 0xF0E0A0;
constexpr uint32_t kBarRgb = 0xC0A060;
constexpr uint32_t kTroughRgb = 0x202830;
constexpr uint32_t kFillRgb = 0x60C0F0;

// The result windows' cells: the captions, the stretch bar's three 16-texel
// parts (u 208, v 0), the experience strip (v 200-207), the gauges' backing
// (v 207-216) and their fill (v 216-224). The strip's rule runs along its
// last two rows: the windows draw the strip 6 pixels under the top of the
// experience figures above it, whose ink ends before the strip's bottom.
constexpr int32_t kStripRuleTop = 205;

void PaintResultCells(SampleCanvas& sheet)
{
    for (const Caption& c : kCaptions) {
        sheet.Text(c.text, kCaptionTextHeight, c.u + 1, c.v + 2, kCaptionRgb);
    }
    sheet.Fill(208, 7, 256, 9, kOpaque | kBarRgb);
    sheet.Fill(0, kStripRuleTop, 128, kStripRuleTop + 2, kOpaque | kBarRgb);
    sheet.Fill(0, kStripRuleTop + 2, 128, 216, kOpaque | kTroughRgb);
    sheet.Fill(0, 216, 128, 224, kOpaque | kFillRgb);
}

} // namespace

uint32_t BonusRgb(int kind)
{
    return static_cast<uint32_t>(0x202020 + kind * 0x0C0804);
}

uint32_t PortraitRgb(uint32_t dataId)
{
    static constexpr uint32_t kColours[] = {0xE06060, 0x60E060, 0x6060E0, 0xE0E060, 0x60E0E0};
    const std::vector<uint32_t> ids = PortraitIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == dataId) {
            return kColours[i];
        }
    }
    return 0x808080;
}

std::vector<uint32_t> PortraitIds()
{
    std::vector<uint32_t> ids;
    for (int n = 0; n < sample_battle::kPartyMembers; ++n) {
        ids.push_back(sample_battle::kPartyDataId + static_cast<uint32_t>(n));
    }
    ids.push_back(2); // the slime
    return ids;
}

std::string PortraitPath(uint32_t dataId)
{
    char path[40];
    std::snprintf(path, sizeof(path), "battle/symbol/sy%05x.itp", dataId);
    return path;
}

SampleCanvas BattleSheet()
{
    SampleCanvas sheet(kSide, kSide);
    sheet.Fill(224, 132, 256, 141, kOpaque | kStripRgb);
    const int32_t frameRows[3] = {96, 80, 64}; // v 0.375, 0.3125, 0.25
    for (int i = 0; i < 3; ++i) {
        sheet.Fill(80, frameRows[i], 128, frameRows[i] + 11, kOpaque | kFrameRgb[i]);
    }
    sheet.Border(224, 32, 256, 64, 3, kOpaque | kHeadFrameRgb);
    sheet.Fill(128, 80, 160, 96, kOpaque | kArrowRgb);
    sheet.Fill(160, 64, 256, 96, kOpaque | kBoxRgb);
    sheet.Border(160, 64, 256, 96, 2, kOpaque | kInkRgb);
    // The AT box's caption, left of where the bar writes the icon's AT
    // value (from 32 texels into the box, rows 11-22).
    sheet.Text("AT", 12, 166, 74, kInkRgb);
    sheet.Fill(128, 64, 144, 80, kOpaque | kSupersededRgb);
    sheet.Disc(8, 72, 7, kOpaque | kOutOfRangeRgb);
    sheet.Fill(3, 71, 13, 73, kOpaque | kInkRgb);
    // The head bonus's strip runs along its row right of the bar, clear
    // over the bar's column so that the head's portrait shows.
    sheet.Fill(32, 128, 128, 144, kOpaque | kBonusStripRgb);
    for (int kind = 1; kind <= 15; ++kind) {
        const int32_t x = (kind - 1) * 16;
        sheet.Disc(x + 8, 152, 7, kOpaque | BonusRgb(kind));
    }
    sample_battle_hud::PaintBattleSheet(sheet);
    return sheet;
}

SampleCanvas LabelSheet()
{
    SampleCanvas sheet(kSide, kSide);
    for (int i = 0; i < 2; ++i) {
        sheet.Fill(96, 32 * i, 160, 32 * i + 32, kOpaque | kPlateRgb[i]);
    }
    // The two symbols: a disc, and the percent sign that the command ring's
    // retreat panel also puts after the success rate.
    sheet.Disc(168, 8, 6, kOpaque | kSymbolRgb[0]);
    sheet.Text("%", 16, 177, 0, kSymbolRgb[1]);
    for (int row = 0; row < 10; ++row) {
        sheet.Text(kLabelNames[row], 12, 2, 16 * (row + 1) + 1, kInkRgb);
    }
    PaintResultCells(sheet);
    sample_battle_hud::PaintLabelSheet(sheet);
    return sheet;
}

SampleCanvas Portrait(uint32_t dataId)
{
    SampleCanvas picture(kPortraitSide, kPortraitSide, kOpaque | PortraitRgb(dataId));
    picture.Border(0, 0, kPortraitSide, kPortraitSide, 2, kOpaque | 0x202020);
    return picture;
}

void PaintMarks(SampleCanvas& iconSheet)
{
    for (int i = 0; i < 3; ++i) {
        iconSheet.Disc(160 + 16 * i + 8, 40, 6, kOpaque | kMarkRgb[i]);
    }
}

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"battle/itp/battle.itp", BattleSheet().Itp()},
        {"battle/itp/battle2.itp", LabelSheet().Itp()},
    };
    for (uint32_t id : PortraitIds()) {
        files.emplace_back(PortraitPath(id), Portrait(id).Itp());
    }
    return files;
}

} // namespace sample_at_bar
