#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

// The AT bar's sheets of the sample data, in flat colours at the cells the
// bar draws from: "battle/itp/battle.itp" (the bar strip, the frame strips,
// the head frame, the preview arrow, the AT box, the superseded mark, the
// bonus strip and the 15 bonus icons, the result bonus window's total
// field and markers, and the out-of-range mark the attack
// tutorial shows: a no-entry sign), "battle/itp/battle2.itp" (the bonus
// labels: plates, symbols and lettered names; the result windows' lettered
// captions, stretch bar, strip and gauges) and a portrait per sample
// actor, "battle/symbol/sy%05x.itp" by its data id (the battle's symbol
// folder). The marks of
// "etc/c_icon1.itp" are painted into the icon sheet by PaintMarks.
namespace sample_at_bar {

constexpr uint32_t kStripRgb = 0x304860;
constexpr uint32_t kHeadFrameRgb = 0xF0E070;
constexpr uint32_t kArrowRgb = 0xF08030;
constexpr uint32_t kBoxRgb = 0x203050;
// The AT box's cell (u 160-256, v 64-96 of "battle.itp"), which the bar
// draws 96 x 32 from 40 units right of the preview's icon (x 7 in its
// slot) and 8 above it. The arts, craft and item list's window stands at
// (80, 32) over it while a list is open, its frame's left edge at its left
// side and its top edge 4 units in: the box's plate begins at the column
// under the left edge and at the row
// under the top edge when the icon stands in the second slot (y 40), so
// that the list hides it whole, and beside the target and move cursors it
// holds the AT value inside its 2-texel edge, drawn from 78 units right of
// the icon for three digits and 3 under its top.
struct BoxCell {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};
constexpr BoxCell kBoxCell{160, 64, 256, 96};
// The result bonus window's marker cell: a gold stud (kBonusRuleRgb).
constexpr BoxCell kBonusMarkerCell{224, 192, 236, 200};
constexpr int32_t kBoxPlate = 33;
constexpr int32_t kBoxPlateTop = 4;
// The plate ends as far under the AT value's ink (cell rows 11-18) as its
// top lies over it, so the value stands in the plate's middle.
constexpr int32_t kBoxPlateBottom = 25;
// The plate's caption stands right of the AT value, whose digits end 114
// units right of the icon (cell column 74) at four and five digits, in the
// rows of the digits' ink (cell rows 11-18), clear of the plate's edge.
constexpr const char* kBoxCaption = "AT";
constexpr int32_t kBoxCaptionHeight = 10;
constexpr int32_t kBoxCaptionU = 78;
constexpr int32_t kBoxCaptionV = 9;
constexpr uint32_t kBoxCaptionRgb = 0xF0C860;
constexpr uint32_t kSupersededRgb = 0xE8E8E8;
// The out-of-range mark's crimson, unlike the monsters' red.
constexpr uint32_t kOutOfRangeRgb = 0xE01860;
constexpr uint32_t kBonusRuleRgb = 0xD8C080;
// The result bonus window's total field and the plate before the total.
constexpr uint32_t kBonusFieldRgb = 0x283C70;
constexpr uint32_t kBonusFieldEdgeRgb = 0xC0A060;
constexpr uint32_t kBonusFieldInkRgb = 0xF0E0A0;
// Frame strips of enemies, party guests and party members.
constexpr uint32_t kFrameRgb[3] = {0xC04040, 0x40C0C0, 0x4080E0};
// The marks: inserted, casting, charging.
constexpr uint32_t kMarkRgb[3] = {0xFF40FF, 0x40FF40, 0xFFFF40};

// The head bonus's label draws the name of its kind from its point (x 38,
// 31 right of the head icon) plus the row's offset: the rows of "HP",
// "EP", "CP", "CRITICAL", "DEATH", "VANISH", "VYRITE UP", "RUSH", "GUARD"
// and "CHAIN" (kinds 1-2, 3-4, 5-6, 8, 10, 9, 7, 12, 11 and 14). Each name
// begins at x kHeadNameX, two pixels right of the head frame (x 1-32).
constexpr int kHeadNames = 10;
constexpr int32_t kHeadBonusX = 38;
constexpr int32_t kHeadNameOffsets[kHeadNames] = {-8, -8, -8, -8, -16, -10, -12, -24, -14, 0};
constexpr int32_t kHeadNameX = 35;
// The colour of bonus icon `kind` (1-15): the disc under its letter.
uint32_t BonusRgb(int kind);
// The portrait colour of the sample actor with data id `dataId`.
uint32_t PortraitRgb(uint32_t dataId);
// The data ids with a portrait: the four party members and the slime.
std::vector<uint32_t> PortraitIds();
// "battle/symbol/sy%05x.itp".
std::string PortraitPath(uint32_t dataId);

SampleCanvas BattleSheet();
SampleCanvas LabelSheet();
SampleCanvas Portrait(uint32_t dataId);
void PaintMarks(SampleCanvas& iconSheet);

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_at_bar
