#include "support/sample_at_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/sample_battle.h"
#include "support/sample_battle_hud.h"
#include "support/sample_face.h"

namespace sample_at_bar {

namespace {

constexpr int32_t kSide = 256;
constexpr int32_t kPortraitSide = 32;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kInkRgb = 0xFFFFFF;

// The bonus names of "battle2.itp", one 80 x 16 cell a row from row 1,
// each from the column that puts it right of the head icon's frame where
// the head label draws its row (kHeadNameOffsets).
const char* const kLabelNames[] = {"HP",     "EP",        "CP",   "CRITICAL", "DEATH",
                                   "VANISH", "VYRITE UP", "RUSH", "GUARD",    "CHAIN"};
// The head bonus's plate (u 96-160, v 0-32 for the 50 % recoveries, 32-64
// for the 10 % ones) is drawn 76 x 32 from 8 left of the icon's point and
// 20 above it, over the head's bonus icon, in the colour of its kind:
// a dark ground inside a light edge, which the colour leaves dark under a
// figure and a name that it tints (the figure, inked twice a column apart
// to stand bold) or leaves white (the name).
// The name lies under its left half and the symbol, tinted like the
// figure, at its right end: the figure stands between them, over the name.
constexpr uint32_t kPlateRgb = 0x282828;
constexpr uint32_t kPlateEdgeRgb = 0xD8D8D8;
constexpr const char* kPlateFigures[2] = {"50", "10"};
constexpr int32_t kPlateFigureU = 118;
constexpr int32_t kPlateFigureHeight = 20;
constexpr int32_t kPlateFigureTop = 3;
constexpr int32_t kPercentHeight = 15;

// The bonus icons: a disc in the kind's colour with a dark letter, in a
// white ring for the 50 % recoveries and a dark one for the rest.
struct BonusIcon {
    uint32_t rgb;
    const char* letter;
};
constexpr BonusIcon kBonusIcons[15] = {
    {0x50D060, "H"}, {0x50D060, "H"}, {0x60A0F0, "E"}, {0x60A0F0, "E"}, {0xE0C040, "C"},
    {0xE0C040, "C"}, {0xC080F0, "V"}, {0xF05040, "!"}, {0xA0B0C8, "?"}, {0xC050B0, "D"},
    {0x40C8B8, "G"}, {0xF09030, "R"}, {0xF090C0, "I"}, {0xF0F070, "+"}, {0xB0B0B0, "*"}};
constexpr uint32_t kIconRingRgb[2] = {0x202020, 0xFFFFFF};
constexpr uint32_t kIconLetterRgb = 0x181818;
constexpr int32_t kIconLetterHeight = 11;
constexpr int32_t kMarkerBodyReach = 18;
constexpr int32_t kMarkerRimReach = 26;
constexpr uint32_t kMarkerRimRgb = 0x302010;

void PaintBonusIcon(SampleCanvas& sheet, int kind)
{
    const int32_t x = (kind - 1) * 16;
    const bool half = kind == 2 || kind == 4 || kind == 6;
    sheet.Disc(x + 8, 152, 7, kOpaque | kIconRingRgb[half ? 1 : 0]);
    sheet.Disc(x + 8, 152, 6, kOpaque | kBonusIcons[kind - 1].rgb);
    const stCoverage letter = sample_face::Line(kBonusIcons[kind - 1].letter, kIconLetterHeight);
    sheet.Ink(letter, x + (16 - letter.width) / 2, 152 - letter.height / 2, kIconLetterRgb);
}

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

// The result bonus window's total field (u 0-128, v 160-192), drawn 1:1
// with the plate before the total (u 128-192) over its right end from 20
// rows down and 84 columns in: the field's word keeps to its first 80
// columns. The two read as one plate, the field's right edge running on
// down the plate's: the plate carries no edge where it lies over the field
// (its left edge starts 10 rows down, at the field's bottom edge) and ends
// with that right edge at its column 42, clear of the total's figures over
// its last 12 columns; its multiplication sign stands inside it. The
// field's last two columns stay clear (the body's colour at no alpha), as a
// filtered read at the plate's left end blends them in.
void PaintBonusTotalCells(SampleCanvas& sheet)
{
    constexpr uint32_t kBody = kOpaque | kBonusFieldRgb;
    constexpr uint32_t kEdge = kOpaque | kBonusFieldEdgeRgb;
    constexpr int32_t kFieldEnd = 126;
    sheet.Fill(0, 160, kFieldEnd, 192, kBody);
    sheet.Border(0, 160, kFieldEnd, 192, 2, kEdge);
    sheet.Fill(kFieldEnd, 160, 128, 192, kBonusFieldRgb);
    sheet.Text("TOTAL", 18, 10, 167, kBonusFieldInkRgb);
    constexpr int32_t kU = 128;
    constexpr int32_t kEnd = kU + kFieldEnd - 84;
    constexpr int32_t kFieldBottom = 160 + 10; // the field's bottom edge over the plate
    sheet.Fill(kU, 160, kEnd, 192, kBody);
    sheet.Fill(kEnd - 2, 160, kEnd, 192, kEdge);
    sheet.Fill(kU, 190, kEnd, 192, kEdge);
    sheet.Fill(kU, kFieldBottom, kU + 2, 192, kEdge);
    const stCoverage times = sample_face::Line("\u00D7", 20);
    sheet.Ink(times, kEnd - 4 - times.width, 176 - times.height / 2, kBonusFieldInkRgb);
}

// The result bonus window's three markers (u 224-236, v 192-200), each
// drawn 6 x 4 over the bottom rule's left end, 8 pixels apart: a gold stud
// in a dark rim, in the gold of the window's other trim, on a clear ground
// so that the window shows round it. The texels round the cell stay clear,
// as a filtered read at its edges blends them in.
void PaintBonusMarker(SampleCanvas& sheet)
{
    const BoxCell& cell = kBonusMarkerCell;
    const int32_t width = cell.x1 - cell.x0;
    const int32_t height = cell.y1 - cell.y0;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            // Twice the distance from the cell's centre across and down,
            // weighed so that the stud's points reach the cell's edges.
            const int32_t reach =
                2 * std::abs(2 * c - (width - 1)) + 3 * std::abs(2 * r - (height - 1));
            if (reach <= kMarkerBodyReach) {
                sheet.Fill(cell.x0 + c, cell.y0 + r, cell.x0 + c + 1, cell.y0 + r + 1,
                           kOpaque | kBonusRuleRgb);
            } else if (reach <= kMarkerRimReach) {
                sheet.Fill(cell.x0 + c, cell.y0 + r, cell.x0 + c + 1, cell.y0 + r + 1,
                           kOpaque | kMarkerRimRgb);
            }
        }
    }
}

// The head bonus's strip (u 0-128, v 128-144), drawn 1:1 from the screen's
// left edge 10 units under the head icon's top, whose plate (x 30-106, y
// 2-34) covers its first 12 rows from x 30: a rule along its rows 13-14
// that underlines the plate (or the name of a kind without one) from the
// bar's edge on and fades out past the plate's right end, clear over the
// bar's column so that the head's portrait shows, and clear elsewhere, so
// that nothing of it reads as a second plate behind the first.
constexpr int32_t kRuleTop = 128 + 13;
constexpr int32_t kRuleFade = 104;

void PaintBonusRule(SampleCanvas& sheet)
{
    sheet.Fill(32, kRuleTop, kRuleFade, kRuleTop + 2, kOpaque | kBonusRuleRgb);
    for (int32_t u = kRuleFade; u < 128; ++u) {
        const uint32_t alpha = static_cast<uint32_t>(4 - (u - kRuleFade) / 6) * 0x3F;
        sheet.Fill(u, kRuleTop, u + 1, kRuleTop + 2, alpha << 24 | kBonusRuleRgb);
    }
}

// The preview arrow (u 128-160, v 80-96), drawn 32 x 16 from 24 units
// right of the preview's icon and drifting up to 5 units left: an orange
// arrow in a dark outline whose head points left at the icon and whose
// shaft runs right along the cell's middle rows. The turn's bonus icon
// stands beside the icon over the cell's first columns (from 7 units
// right of its left end, 16 wide), so the arrow keeps to the columns
// from kArrowTip on and the bonus of the place the preview lands on shows
// at every drift.
constexpr int32_t kArrowU = 128;
constexpr int32_t kArrowV = 80;
constexpr int32_t kArrowTip = 20;
constexpr int32_t kArrowHead = 7; // the head's columns after the tip
constexpr uint32_t kArrowEdgeRgb = 0x402010;

void PaintPreviewArrow(SampleCanvas& sheet)
{
    constexpr int32_t kLeft = kArrowU + kArrowTip;
    for (int32_t c = 0; c <= kArrowHead; ++c) {
        const int32_t edge = 1 + c * 7 / kArrowHead;
        sheet.Fill(kLeft + c, kArrowV + 8 - edge, kLeft + c + 1, kArrowV + 8 + edge,
                   kOpaque | kArrowEdgeRgb);
        const int32_t half = c * 7 / kArrowHead - 1;
        if (c < kArrowHead && half > 0) {
            sheet.Fill(kLeft + c, kArrowV + 8 - half, kLeft + c + 1, kArrowV + 8 + half,
                       kOpaque | kArrowRgb);
        }
    }
    // The cell's last column stays clear: the AT box's cell begins right of
    // it, and the box's left edge reads it filtered.
    sheet.Fill(kLeft + kArrowHead + 1, kArrowV + 4, kArrowU + 31, kArrowV + 12,
               kOpaque | kArrowEdgeRgb);
    sheet.Fill(kLeft + kArrowHead, kArrowV + 5, kArrowU + 30, kArrowV + 11, kOpaque | kArrowRgb);
}

// The superseded mark (u 128-144, v 64-80), drawn 16 x 16 over the left
// of the icon whose place a preview takes: a light cross in a dark outline
// on a clear ground, so that the portrait shows under it, struck out.
constexpr int32_t kMarkU = 128;
constexpr int32_t kMarkV = 64;
constexpr uint32_t kMarkEdgeRgb = 0x202020;

void PaintSupersededMark(SampleCanvas& sheet)
{
    for (int32_t r = 0; r < 16; ++r) {
        for (int32_t c = 0; c < 16; ++c) {
            const int32_t off = std::min(std::abs(c - r), std::abs(c + r - 15));
            const int32_t fromSide = std::min({r, c, 15 - r, 15 - c});
            const bool inside = fromSide >= 3;
            const bool rim = fromSide >= 2;
            if (inside && off <= 1) {
                sheet.Fill(kMarkU + c, kMarkV + r, kMarkU + c + 1, kMarkV + r + 1,
                           kOpaque | kSupersededRgb);
            } else if (rim && off <= 2) {
                sheet.Fill(kMarkU + c, kMarkV + r, kMarkU + c + 1, kMarkV + r + 1,
                           kOpaque | kMarkEdgeRgb);
            }
        }
    }
}

} // namespace

uint32_t BonusRgb(int kind)
{
    return kBonusIcons[(kind + 14) % 15].rgb;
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
    // The head frame keeps its cell's last row clear: the AT box's cell
    // starts under it, and the box's top edge reads that row filtered. It
    // keeps the sheet's last column clear too, one column in on either side
    // round the portrait: the result windows' face plate (u 0-64) wraps
    // round to that column at its left edge.
    sheet.Border(225, 32, 255, 63, 3, kOpaque | kHeadFrameRgb);
    PaintPreviewArrow(sheet);
    // The AT box's plate keeps to the cell's columns from kBoxPlate on and
    // its rows from kBoxPlateTop on. Its right end lies under the open
    // list's window; the cell's last column, the sheet's, stays clear, as
    // the pointers drawn from the sheet's first column read it filtered.
    sheet.Fill(kBoxCell.x0 + kBoxPlate, kBoxCell.y0 + kBoxPlateTop, kBoxCell.x1 - 1,
               kBoxCell.y0 + kBoxPlateBottom, kOpaque | kBoxRgb);
    sheet.Border(kBoxCell.x0 + kBoxPlate, kBoxCell.y0 + kBoxPlateTop, kBoxCell.x1 - 1,
                 kBoxCell.y0 + kBoxPlateBottom, 2, kOpaque | kInkRgb);
    sheet.Text(kBoxCaption, kBoxCaptionHeight, kBoxCell.x0 + kBoxCaptionU,
               kBoxCell.y0 + kBoxCaptionV, kBoxCaptionRgb);
    PaintSupersededMark(sheet);
    sheet.Disc(8, 72, 7, kOpaque | kOutOfRangeRgb);
    sheet.Fill(3, 71, 13, 73, kOpaque | kInkRgb);
    PaintBonusRule(sheet);
    for (int kind = 1; kind <= 15; ++kind) {
        PaintBonusIcon(sheet, kind);
    }
    PaintBonusTotalCells(sheet);
    PaintBonusMarker(sheet);
    sample_battle_hud::PaintBattleSheet(sheet);
    return sheet;
}

SampleCanvas LabelSheet()
{
    SampleCanvas sheet(kSide, kSide);
    for (int i = 0; i < 2; ++i) {
        sheet.Fill(96, 32 * i, 160, 32 * i + 32, kOpaque | kPlateRgb);
        sheet.Border(96, 32 * i, 160, 32 * i + 32, 1, kOpaque | kPlateEdgeRgb);
        // The figure from the plate's third row: its top frame stays clear
        // of the ink, with a dark row between.
        for (int32_t bold = 0; bold < 2; ++bold) {
            sheet.Text(kPlateFigures[i], kPlateFigureHeight, kPlateFigureU + bold,
                       32 * i + kPlateFigureTop, kInkRgb);
        }
    }
    // The two symbols: a disc, and the percent sign that the command ring's
    // retreat panel also puts after the success rate. The head bonus draws
    // the symbol 16 wide from 12 pixels before the plate's right end, so
    // the sign keeps to the cell's first 11 columns, off the plate's frame.
    sheet.Disc(168, 8, 6, kOpaque | kInkRgb);
    sheet.Text("%", kPercentHeight, 176, 0, kInkRgb);
    for (int row = 0; row < kHeadNames; ++row) {
        const int32_t u = std::max(2, kHeadNameX - (kHeadBonusX + kHeadNameOffsets[row]));
        sheet.Text(kLabelNames[row], 12, u, 16 * (row + 1) + 1, kInkRgb);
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
