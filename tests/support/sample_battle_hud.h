#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

// The battle HUD's cells of the sample data, each a flat colour: the panel
// plate, portrait frame, highlight and gauge labels of
// "battle/itp/battle.itp" (painted into the AT bar's sheet), the S-Break
// marks of "battle1.itp", the banner of "battle2.itp" (painted into the
// bar's label sheet), "tile.itp", a face sheet "battle/itp/bface%03d.itp"
// per sample party member (four 64 x 64 faces, by health) and the letter
// rows of "etc/c_font.itp" (16 x 32 cells from y 192); "battle1.itp" also
// holds the damage digits.
namespace sample_battle_hud {

constexpr uint32_t kPlateRgb = 0x3050A0;
constexpr uint32_t kFrameRgb = 0xD0B060;
constexpr uint32_t kHighlightRgb = 0xFFF0A0;
constexpr uint32_t kLabelRgb = 0x80C0FF;
constexpr uint32_t kMarkRgb[2] = {0xFF60C0, 0x606060}; // set, not set
constexpr uint32_t kBannerRgb = 0xE0A020;
// "tile.itp": a white square in a light grey edge, which the grid overlay's
// squares tint with their own colours.
constexpr uint32_t kTileRgb = 0xFFFFFF;
constexpr uint32_t kTileEdgeRgb = 0xC0C0C0;

// The colour of face `face` (0-3) of party member `member`.
uint32_t FaceRgb(int member, int face);
// The colour of letter cell `cell` (0-41).
uint32_t LetterRgb(int cell);

void PaintBattleSheet(SampleCanvas& sheet);
void PaintLabelSheet(SampleCanvas& sheet);
void PaintLetterRows(SampleCanvas& sheet);
// The command ring's icons of "battle1.itp" (u 0.875-1.0, one eighth of the
// sheet a command, by the ring's command number): Attack, Craft, Item,
// Retreat and Move each a flat colour; the Arts cell is the S-Break "not set"
// mark's grey.
constexpr int kRingIcons = 5;
uint32_t RingIconRgb(int command);
// "battle1.itp" (1024 x 1024): the S-Break marks, the ring icons and the
// number digits.
SampleCanvas MarkSheet();
// The battle's number digits 0-9 in white at their texels: a large row of
// 32 x 62 cells and a small row of 16 x 24 cells.
struct NumberSheet {
    int32_t u; // digit 0's left edge
    int32_t v;
    int32_t width;
    int32_t height;
};
constexpr NumberSheet kNumberSheets[2] = {{192, 322, 32, 62}, {352, 452, 16, 24}};
constexpr uint32_t kDigitRgb = 0xFFFFFF;
void PaintNumberDigits(SampleCanvas& sheet);
SampleCanvas TileSheet();
SampleCanvas FaceSheet(int member);

// "battle1.itp", "tile.itp" and the faces.
std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_battle_hud
