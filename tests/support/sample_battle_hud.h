#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

// The battle HUD's cells of the sample data: the panel plate, portrait
// frame, highlight and gauge labels of "battle/itp/battle.itp" (painted into
// the AT bar's sheet), the ring sheet "battle1.itp", the banner of "battle2.itp" (painted into the
// bar's label sheet), "tile.itp", a face sheet "battle/itp/bface%03d.itp"
// per sample party member (four round 64 x 64 faces, by health), the letter
// rows of "etc/c_font.itp" (16 x 32 cells from y 192) and the number sheet
// "number.itp".
namespace sample_battle_hud {

constexpr uint32_t kPlateRgb = 0x3050A0;
constexpr uint32_t kFrameRgb = 0xD0B060;
constexpr uint32_t kHighlightRgb = 0xFFF0A0;
constexpr uint32_t kLabelRgb = 0x80C0FF;
constexpr uint32_t kBannerRgb = 0xE0A020;
// "tile.itp": a white square in a light grey edge, which the grid overlay's
// squares tint with their own colours.
constexpr uint32_t kTileRgb = 0xFFFFFF;
constexpr uint32_t kTileEdgeRgb = 0xC0C0C0;
// "battle.itp": the pointer over a target in reach and the cell cursor,
// white so that the cursor's tint shows.
constexpr uint32_t kPointerRgb = 0xFFFFFF;
constexpr uint32_t kCursorRgb = 0xFFFFFF;
// The cell cursor arrow's rim.
constexpr uint32_t kCursorRimRgb = 0x303030;

// Each face is a disc of this radius in its 64 x 64 cell, centred on this
// column and the cell's middle row: the panel lays its gauge labels over the
// cell's right columns, and the panel on its left ends its numbers and the
// borders of its gauges over the first six (the face is drawn from one
// pixel left of the panel).
constexpr int32_t kFaceRadius = 21;
constexpr int32_t kFaceCentreX = 28;
// The colour of face `face` (0-3) of party member `member`.
uint32_t FaceRgb(int member, int face);
// A rectangle of texels, [x0, x1) x [y0, y1).
struct Cell {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};
// The gauge labels' words (u 16-32, v 64-112 of "battle.itp"), one by each
// of the panel's gauges.
constexpr const char* kGaugeLabels[3] = {"HP", "EP", "CP"};
// The colour of letter cell `cell` (0-41).
uint32_t LetterRgb(int cell);

void PaintBattleSheet(SampleCanvas& sheet);
void PaintLabelSheet(SampleCanvas& sheet);
void PaintLetterRows(SampleCanvas& sheet);
// The ring sheet "battle1.itp" (256 x 256): the ring's background, label
// band, retreat panel, the S-Break buttons and marks, and per command (by
// its number, one eighth of the sheet a row) a 32 x 32 icon (u 0.875-1.0)
// in its colour with the label's first letter, and a 48 x 32 label
// (u 0.6875-0.875) with its name in white.
// The status panels' S-Break marks are read from cells that the ring reads
// too: the unlit mark (u 0.8125-1.0, v 0.625-0.75) holds the end of the
// Arts label and the Arts icon, the lit one (u 0.625-0.8125, v 0.25-0.375)
// the edge of the background and the start of the Item label. So the Arts
// icon is the unlit mark, a pale star on a dark plate filling the 32 x 32
// square 16 texels into its cell; the lit mark is a gold plate with a star
// pressed into it in the same square's last 12 rows, which the ring shows
// under the Item icon, left of the Item label's word (narrowed into the
// label's last 16 texels); the Arts label's word ends before the unlit
// mark's cell and the background stays out of the lit one's.
constexpr int kRingIcons = 6;
constexpr const char* kRingLabels[kRingIcons] = {"Attack", "Craft", "Item",
                                                 "Retreat", "Move", "Arts"};
constexpr uint32_t kRingRgb = 0x203048;
constexpr uint32_t kBandRgb = 0x182840;
constexpr uint32_t kBandEdgeRgb = 0x8090C0;
constexpr uint32_t kIconEdgeRgb = 0x202020;
// The retreat panel's cell, whose last columns fade out to clear: it has
// no right edge.
constexpr Cell kRetreatPanel{144, 224, 256, 256};
constexpr int32_t kRetreatFadeColumns = 40;
constexpr uint32_t kIconInkRgb = 0xFFFFFF;
constexpr uint32_t kLabelInkRgb = 0xFFFFFF;
constexpr uint32_t kMarkRgb[2] = {0xFFC830, 0xA098C0}; // lit, unlit
constexpr uint32_t kMarkInkRgb = 0x805010; // the star pressed into the lit mark
constexpr uint32_t kButtonRgb[4] = {0x808080, 0x802020, 0xFF4040, 0xFFC0C0};
// The cell of the lit (`set`) or the unlit S-Break mark.
Cell MarkCell(bool set);
uint32_t RingIconRgb(int command);
SampleCanvas RingSheet();
// The battle's number digits 0-9 in white at their texels: a large row of
// 32 x 62 cells and a small row of 16 x 24 cells. Each digit is as large as
// fits its cell across and the band of rows from the cell's top it keeps to,
// and centred in them. The small digits keep to the top 14 rows: the status
// panels draw their numbers 7 pixels (14 of these texels) above the gauge
// each stands over.
struct NumberSheet {
    int32_t u; // digit 0's left edge
    int32_t v;
    int32_t width;
    int32_t height;
    int32_t band;
};
constexpr NumberSheet kNumberSheets[2] = {{192, 322, 32, 62, 62}, {352, 452, 16, 24, 14}};
constexpr uint32_t kDigitRgb = 0xFFFFFF;
void PaintNumberDigits(SampleCanvas& sheet);
// "battle/itp/number.itp" (512 x 512): the number digits alone.
SampleCanvas DigitSheet();
SampleCanvas TileSheet();
SampleCanvas FaceSheet(int member);

// "battle1.itp", "number.itp", "tile.itp" and the faces.
std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_battle_hud
