#include "support/sample_sheets.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

#include "support/icon_sheet_picture.h"
#include "support/sample_at_bar.h"
#include "support/sample_face.h"
#include "support/sample_minimap.h"
#include "support/sample_quests.h"
#include "support/sample_town_map.h"
#include "support/window_sheet_writer.h"

namespace sample_sheets {

namespace {

constexpr uint32_t kBody = 0xE0182848u;
// Style 0 (the help band along the screen's bottom, the shops' and the
// camp's plain windows) is opaque: the shops draw the field's capture,
// gauges and all, behind their windows, and none of it may show through
// the help band's line.
constexpr uint32_t kPlainBody = 0xFF000000u | kBody;
constexpr int32_t kPlainStyle = 0;
// Style 2 (the camp's and the shops' lists) is opaque as well: the camp's
// equipment list stands over the member's picture, which would tint the
// part of the list over it, its chosen row's bar with it.
constexpr int32_t kListStyle = 2;
// Style 1 (the shops' quantity box, the battle's help line under the arts)
// is opaque too: the box stands over the goods list's prices and the
// members' stat panels. Its top edge lies on its block's first row, level
// with the top of the bar down its right side (see NumberBoxRightBody).
constexpr int32_t kNumberStyle = 1;
// And style 4 (the time window and the shops' small panels: the Vyrite
// rates and costs, the count owned, the sale price): the shops stand those
// panels over the time window's top edge.
constexpr int32_t kPanelStyle = 4;
constexpr uint32_t kBalloonBody = 0xFF000000u | kBody;
constexpr uint32_t kEdge = 0xFF000000u | kFrameEdgeRgb;
constexpr uint32_t kEdgeShade = 0xFF506890u;
// Style 3 is the light panel (the quest terminal's lists, the script's
// plain menus): its text colour is a dark blue, so its body is pale. It is
// opaque: the quest details stand over the quest list, which must not show
// through them.
constexpr uint32_t kLightBody = 0xFF000000u | kLightBodyRgb;
constexpr uint32_t kLightEdge = 0xFF000000u | kLightEdgeRgb;
constexpr uint32_t kLightEdgeShade = 0xFF98B0D0u;
constexpr uint32_t kLightFill = 0xFF000000u | kLightFillRgb;
constexpr uint32_t kLightFillAdditive = kLightEdge;
constexpr int32_t kLightStyle = 3;
constexpr uint32_t kTrack = 0xFF000000u | kTrackRgb;
constexpr uint32_t kThumb = 0xFF98B0D8u;
// The track's groove across the 32 texels of a scroll piece, along the
// frame's outer edge; the thumb is 2 texels wider on either side. The groove
// is also the light panel's right edge, so it keeps that panel's side
// margin (kLightSideMargin) to the piece's right.
constexpr int32_t kTrackLeft = 24;
constexpr int32_t kTrackRight = 4;
constexpr uint32_t kArrow = 0xF0D060u;
constexpr int32_t kEdgeWidth = 3;
constexpr uint32_t kTabBody = 0xFF34507Cu;
constexpr uint32_t kSliderRail = 0xFF000000u | kFrameEdgeRgb;
constexpr uint32_t kSliderKnobEdge = 0xFF405878u;
// The speaker's name plate along a message window's top.
constexpr uint32_t kPlate = 0xF0305078u;
// The time window's label pictures.
constexpr uint32_t kLabelRimRgb = 0x5A4010u;
constexpr uint32_t kLabelGoldRgb = 0xE8B840u;
constexpr uint32_t kLabelRibbonRgb = 0xC03030u;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A glyph of the face centred in the region, as large as it fits.
void Symbol(SampleCanvas& sheet, const stSheetRegion& r, char32_t symbol, uint32_t rgb)
{
    const int32_t side = std::min(r.x1 - r.x0, r.y1 - r.y0);
    const stFaceGlyph g = sample_face::Glyph(symbol, side);
    sheet.Ink(g.bitmap, r.x0 + (r.x1 - r.x0 - g.bitmap.width) / 2,
              r.y0 + (r.y1 - r.y0 - g.bitmap.height) / 2, rgb);
}

// The report popups' next mark, which they draw as a 16-pixel square over
// the middle of their frame's bottom band (its last 16 rows) and bob up to
// 3 pixels down: a small right-pointing triangle in the square's top rows
// (texels 1-10 of its 30, about its first 6 pixels), so that at the bob's
// lowest it still ends above the band's border, which starts 9 pixels down.
void NextMark(SampleCanvas& sheet, const stSheetRegion& r)
{
    constexpr int32_t kTop = 1;
    constexpr int32_t kRows = 10;
    constexpr int32_t kWidth = 11;
    const int32_t left = (r.x0 + r.x1 - kWidth) / 2;
    for (int32_t i = 0; i < kRows; ++i) {
        const int32_t fromMiddle = std::abs(2 * i + 1 - kRows);
        const int32_t width = std::max(1, kWidth * (kRows - fromMiddle) / kRows);
        sheet.Fill(left, r.y0 + kTop + i, left + width, r.y0 + kTop + i + 1, 0xFF000000u | kArrow);
    }
}

// A pointing hand from column `left` of the cursor block, its bottom on the
// block's last row (texel 160), seen from its palm: three folded fingers,
// a crease between each, over the forefinger, which points out to the right
// across the hand's whole width along the block's last two rows; filled in
// the hand's colour inside a dark outline, so it reads on light bars and
// dark bodies alike. The menus place the block's bottom at the middle of
// the line they point at (for the lists' usual 18-pixel lines of 14-pixel
// letters, the middle of the chosen line's bar; the title and the menus
// that place the block themselves, the middle of their rows), so the
// finger lies on the block's last rows, its underside open to the bar under
// it, and the hand stands taller than it is wide, as the room left of the
// text allows.
constexpr int32_t kHandWidth = 5;
constexpr const char* kHandRows[] = {
    ".OO..", //
    "OHHO.", //
    "OHOO.", //
    "OHHO.", //
    "OHOO.", //
    "OHHO.", //
    "OHHO.", //
    "OHHOO", //
    "OHHHO", //
    "OHHHO", //
};
constexpr uint32_t kHandOutline = 0xFF302818u;
static_assert(kListHandColumns[1] - kListHandColumns[0] == kHandWidth);

void Hand(SampleCanvas& sheet, int32_t left)
{
    const int32_t rows = static_cast<int32_t>(std::size(kHandRows));
    const int32_t top = kCursorBlockBottom - rows;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < kHandWidth; ++col) {
            const char c = kHandRows[row][col];
            if (c != '.') {
                const uint32_t argb = c == 'H' ? 0xFF000000u | kHandRgb : kHandOutline;
                sheet.Fill(left + col, top + row, left + col + 1, top + row + 1, argb);
            }
        }
    }
}

// A solid wedge pointing right in the columns [left, right) of the cursor
// block, its flat side on `left`: the upper half of an arrowhead whose point
// is the block's last row, where the light panels' chosen line has its
// middle, so its edge rises a column a row from that point back to `left`.
void Wedge(SampleCanvas& sheet, int32_t left, int32_t right, uint32_t rgb)
{
    const int32_t width = right - left;
    const int32_t top = kCursorBlockBottom - width;
    for (int32_t row = 0; row < width; ++row) {
        sheet.Fill(left, top + row, left + row + 1, top + row + 1, 0xFF000000u | rgb);
    }
}

// The slider's cells in the row at 64: the knob (texels 1-15) as a round
// cap, and the tick cell (texels 17-30), stretched over 16 pixels a level,
// as a rail along the trough's middle with a tick on either edge; side by
// side the edges meet in one tick at each level the knob can stand on.
void Slider(SampleCanvas& sheet)
{
    constexpr int32_t kRow = 64;
    constexpr int32_t kMiddle = kRow + 9; // the trough lies 7 to 11 below the slider's top
    sheet.Fill(0, kRow, 32, kRow + 16, 0);
    sheet.Fill(17, kMiddle - 1, 31, kMiddle + 1, kSliderRail);
    for (int32_t x : {17, 30}) {
        sheet.Fill(x, kMiddle - 5, x + 1, kMiddle + 5, kSliderRail);
    }
    sheet.Disc(8, kRow + 8, 7, kSliderKnobEdge);
    sheet.Disc(8, kRow + 8, 5, 0xFF000000u | kSliderKnobRgb);
}

// The formation's tab header, a bar of three parts in texels 100-140 of
// rows 211-223: the left cap (to 112) and the right cap (from 128) round
// the bar off, the middle between them is stretched to the tab's width.
// A body lighter than the window's with the light edge on its top and
// sides, for the tab's lettered label to stand on. Its first rows are clear,
// so a gap parts it from the frame's top line above it.
void FormationTab(SampleCanvas& sheet)
{
    constexpr int32_t kLeft = 100;
    constexpr int32_t kRight = 140;
    constexpr int32_t kTop = 211 + sample_sheets::kTabClearRows;
    constexpr int32_t kBottom = 223;
    sheet.Fill(kLeft, kTop, kRight, kBottom, kTabBody);
    sheet.Fill(kLeft + 2, kTop, kRight - 2, kTop + 1, kEdge);
    sheet.Fill(kLeft, kTop + 2, kLeft + 1, kBottom, kEdge);
    sheet.Fill(kRight - 1, kTop + 2, kRight, kBottom, kEdge);
    for (int32_t x : {kLeft, kRight - 2}) {
        sheet.Fill(x, kTop, x + 2, kTop + 2, 0);
        sheet.Fill(x == kLeft ? x + 1 : x, kTop + 1, x == kLeft ? x + 2 : x + 1, kTop + 2, kEdge);
    }
}

// The quest details' title bar's strip of the light fill, in texels (units
// 210-221 of rows 129-142).
constexpr struct {
    int32_t x0, y0, x1, y1;
} kTitleStrip = {420, 258, 442, 284};

// The quest terminal's pictures. Its header pictures on the menus' top
// edges, in the band v 0.75-0.8125: "MENU" over the main menu (u 0-32 of
// 256), "REPORT" (32-80) and "REQUESTS" over the quest board and the
// details (96-176), drawn at half their texel size. And the details' title
// bar, a plain strip of the solid fill beside the fills in the light
// panel's bottom row (units 210-221, 129-142), which the bar's colour
// tints; the panel's bottom-left corner shows it as the bottom row's band.
void TerminalPieces(SampleCanvas& sheet)
{
    sheet.Fill(kTitleStrip.x0, kTitleStrip.y0, kTitleStrip.x1, kTitleStrip.y1, kLightFill);
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    constexpr int32_t kTop = 192 * kUnit;
    // The pictures stand directly over the blocks of frame styles 0, 2 and
    // 4, whose top edge a filtered read blends with the texels above it:
    // their last row stays clear, or every such window shows a line of the
    // pictures' edge over its frame.
    constexpr int32_t kBottom = 208 * kUnit - kUnit;
    const struct {
        int32_t u0, u1;
        const char* label;
    } headers[] = {{0, 32, "MENU"}, {32, 80, "REPORT"}, {96, 176, "REQUESTS"}};
    for (const auto& h : headers) {
        const int32_t x0 = h.u0 * kUnit;
        const int32_t x1 = h.u1 * kUnit;
        sheet.Fill(x0, kTop, x1, kBottom, kLightEdge);
        sheet.Fill(x0 + 2, kTop + 2, x1 - 2, kBottom - 2, kTabBody);
        sheet.Text(h.label, 20, x0 + 5, kTop + 5, 0xF0F0F0);
    }
}

// The sell list's seven tab pictures, drawn at half their texel size:
// tab i's cell is 64 texels wide from u 64i, the active tab's row from v 320
// and the inactive tabs' from v 352, each 28 texels high. Each is a plate
// numbered with its tab, the active one lit. The last cell's right half lies
// in the area-name banner's block (from u 416), which keeps it: that tab's
// plate ends there. The lit tab's number is dark on its light plate and
// laid twice, a texel apart, so that its strokes keep their colour at half
// size instead of fading into the plate.
void SellListTabs(SampleCanvas& sheet)
{
    constexpr int32_t kCell = 64;
    constexpr int32_t kHeight = 28;
    constexpr int32_t kBannerLeft = 416;
    const struct {
        int32_t top;
        uint32_t body, text;
        int32_t strokes;
    } rows[] = {{320, kLightFill, kBody & 0xFFFFFFu, 2}, {352, kTabBody, 0xB0B8C8, 1}};
    for (const auto& row : rows) {
        for (int32_t i = 0; i < kSellTabs; ++i) {
            const int32_t x0 = kCell * i;
            const int32_t x1 = std::min(x0 + kCell, kBannerLeft);
            sheet.Fill(x0 + 2, row.top, x1 - 2, row.top + kHeight, kEdge);
            sheet.Fill(x0 + 2 + kEdgeWidth, row.top + kEdgeWidth, x1 - 2 - kEdgeWidth,
                       row.top + kHeight, row.body);
            for (int32_t stroke = 0; stroke < row.strokes; ++stroke) {
                sheet.Text(std::to_string(i + 1), 20, x0 + (x1 - x0) / 2 - 5 + stroke, row.top + 5,
                           row.text);
            }
        }
    }
}

// Every frame stands a clear margin inside its patches: the layouts put
// windows partly off the screen (the money window at x -3, the shop's
// member windows reaching 4 past the right edge), stack the member windows
// 54 pixels apart at 63 high and let the lists' bottoms reach into the help
// line under them, as frames with a margin round them allow. The margin in
// texels (two to a pixel).
constexpr int32_t kFrameMargin = 8;
// The light panel's sides stand closer to its window's sides: its bottom row
// holds the quest details' title strip from 4 texels inside its left column
// and the additive fill up to 4 texels short of its right column's end,
// which show across the row's middle as a band of the highlight's colour;
// with the same margin the panel's sides frame that band instead of the
// band jutting out past them.
constexpr int32_t kLightSideMargin = 4;
// The list style's top edge has no margin: the status page's crafts list
// lays its lines 11 pixels up into the top row, its first line's bar (an
// additive fill) from 3 pixels below the window's top, so the edge and its
// shade take those 3 pixels and the bar starts on the body under them
// instead of lighting the edge.
constexpr int32_t kListTopMargin = 0;
// Style 0's left column has no margin and a texel narrower shade: its edge
// and shade end a texel short of 3 pixels inside the window's left side,
// where the settings list lays its chosen row's bar, an additive fill. A
// filtered read at the bar's first pixel blends in the texel before it, so
// the bar begins on the body right inside the border instead of lighting
// the border. (Of the windows partly off the screen's left, the money
// window is of another style and the help band's edge lies off the screen
// either way.)
constexpr int32_t kPlainLeftMargin = 0;
constexpr int32_t kPlainLeftShade = kEdgeWidth - 1;
// The clear texels at either end of the separators' rules (of 96). A list
// stretches its rule over its whole outer width, while its frame's right
// side (and but for the plain style its left) shows only from 4 pixels in,
// the margin above: over the narrowest list (46 pixels) the clear ends take
// those 4 pixels and the rule ends on the frame's edge; wider lists end it
// further inside.
constexpr int32_t kRuleEnd = 9;

// The area-name banner's style (5). The banner hangs from the screen's top
// left corner, its window 8 pixels above the screen, so the screen shows
// the lower half of its top row only: its top edge lies there, in the row's
// kBannerTopMargin-th texel row, a pixel below the screen's top. The time
// window's money and play-time labels take the banner's middle and bottom
// rows' middle and right columns (u 448 to 512, v 320 to 384), which the
// time window draws whole over its own body, its figures over them: every
// texel there must leave that body as it is. So the banner is a plate lit
// along its top and left and closed along its right and bottom by a solid
// rim in the windows' body colour: the plate's body lets more of the map
// through than the other windows' bodies do, so on the maps the rim reads
// as a dark line round the plate's lower right, while on the time window,
// whose body is that colour, neither the plate's body nor its rim shows.
// Its bottom row has no margin: the sell list's last tab reads the block's
// left column above its last four rows (to v 380), which so show the
// banner's left edge alone and not its bottom rim.
constexpr int32_t kBannerStyle = 5;
constexpr int32_t kBannerTopMargin = 18;
constexpr uint32_t kBannerBody = 0xC8000000u | (kBody & 0xFFFFFFu);
constexpr uint32_t kBannerRim = 0xFF000000u | kBody;
constexpr int32_t kBannerRimWidth = kEdgeWidth;

void BannerPatch(SampleCanvas& sheet, const stSheetRegion& patchRegion, int32_t patch)
{
    const int32_t row = patch / 3;
    const int32_t col = patch % 3;
    stSheetRegion r = patchRegion;
    r.x0 += col == 0 ? kFrameMargin : 0;
    r.x1 -= col == 2 ? kFrameMargin : 0;
    r.y0 += row == 0 ? kBannerTopMargin : 0;
    sheet.Fill(r.x0, r.y0, r.x1, r.y1, kBannerBody);
    if (row == 0) {
        sheet.Fill(r.x0, r.y0 + kEdgeWidth, r.x1, r.y0 + 2 * kEdgeWidth, kEdgeShade);
    }
    if (col == 0) {
        sheet.Fill(r.x0 + kEdgeWidth, r.y0, r.x0 + 2 * kEdgeWidth, r.y1, kEdgeShade);
    }
    if (col == 2) {
        sheet.Fill(r.x1 - kBannerRimWidth, r.y0, r.x1, r.y1, kBannerRim);
        // The clear margin past the rim holds the rim's colour, so a
        // filtered read across the rim's outer side blends in no black.
        sheet.Fill(r.x1, r.y0, patchRegion.x1, r.y1, kBannerRim & 0xFFFFFFu);
    }
    // The lit edges meet over the shades; the top edge runs on over the
    // rim at the top right corner and the rim under the left edge at the
    // bottom left one.
    if (row == 0) {
        sheet.Fill(r.x0, r.y0, r.x1, r.y0 + kEdgeWidth, kEdge);
    }
    if (col == 0) {
        sheet.Fill(r.x0, r.y0, r.x0 + kEdgeWidth, r.y1, kEdge);
    }
    if (row == 2) {
        sheet.Fill(r.x0, r.y1 - kBannerRimWidth, r.x1, r.y1, kBannerRim);
    }
}

// One of the nine patches of a frame style: the body, with the edge on
// the sides that face out of the window.
void Patch(SampleCanvas& sheet, const stSheetRegion& patchRegion, int32_t style, int32_t patch)
{
    const int32_t row = patch / 3;
    const int32_t col = patch % 3;
    stSheetRegion r = patchRegion;
    const int32_t side = style == kLightStyle ? kLightSideMargin : kFrameMargin;
    r.x0 += col == 0 ? (style == kPlainStyle ? kPlainLeftMargin : side) : 0;
    r.x1 -= col == 2 ? side : 0;
    const int32_t topMargin = style == kNumberStyle ? 0
                              : style == kListStyle ? kListTopMargin
                                                    : kFrameMargin;
    r.y0 += row == 0 ? topMargin : 0;
    r.y1 -= row == 2 ? kFrameMargin : 0;
    const bool light = style == kLightStyle;
    const bool opaque = style == kPlainStyle || style == kListStyle || style == kNumberStyle ||
                        style == kPanelStyle;
    const uint32_t body = light ? kLightBody : opaque ? kPlainBody : kBody;
    const uint32_t rim = light ? kLightEdge : kEdge;
    const uint32_t shade = light ? kLightEdgeShade : kEdgeShade;
    sheet.Fill(r.x0, r.y0, r.x1, r.y1, body);
    const auto edge = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t dx, int32_t dy) {
        sheet.Fill(x0, y0, x1, y1, rim);
        sheet.Fill(x0 + dx, y0 + dy, x1 + dx, y1 + dy, shade);
    };
    const bool top = row == 0;
    const bool bottom = row == 2;
    const bool left = col == 0;
    const bool right = col == 2;
    if (top) {
        edge(r.x0, r.y0, r.x1, r.y0 + kEdgeWidth, 0, kEdgeWidth);
    }
    if (bottom) {
        edge(r.x0, r.y1 - kEdgeWidth, r.x1, r.y1, 0, -kEdgeWidth);
    }
    if (left) {
        const int32_t shadeWidth = style == kPlainStyle ? kPlainLeftShade : kEdgeWidth;
        sheet.Fill(r.x0, r.y0, r.x0 + kEdgeWidth, r.y1, rim);
        sheet.Fill(r.x0 + kEdgeWidth, r.y0, r.x0 + kEdgeWidth + shadeWidth, r.y1, shade);
    }
    if (right) {
        edge(r.x1 - kEdgeWidth, r.y0, r.x1, r.y1, -kEdgeWidth, 0);
    }
    // The corners keep the edge over the shade of the other side.
    if ((top || bottom) && (left || right)) {
        const int32_t y0 = top ? r.y0 : r.y1 - kEdgeWidth;
        const int32_t x0 = left ? r.x0 : r.x1 - kEdgeWidth;
        sheet.Fill(r.x0, y0, r.x1, y0 + kEdgeWidth, rim);
        sheet.Fill(x0, r.y0, x0 + kEdgeWidth, r.y1, rim);
    }
}

// The track's middle and bottom pieces are also the light panel's right
// column (its top and middle rows), so they carry the panel on: its body,
// then the track's groove as the panel's right edge, each a stripe down the
// piece, which the scroll bar stretches along the track. The groove stands
// 4 to 6 pixels inside a window's right edge, clear of the status words
// and the title bar the terminal ends about 8 pixels inside it.
void LightPanelRightColumn(SampleCanvas& sheet, const stSheetRegion& r)
{
    sheet.Fill(r.x0, r.y0, r.x0 + kTrackLeft, r.y1, kLightBody);
    sheet.Fill(r.x0 + kTrackLeft, r.y0, r.x1 - kTrackRight, r.y1, kTrack);
}

// The thumb's bar, 2 texels wider than the groove on either side.
constexpr int32_t kThumbLeft = kTrackLeft - 2;
constexpr int32_t kThumbRight = 32 - kTrackRight + 2;

// The thumb's middle and bottom pieces are also the quantity box's (style 1)
// right column, its top and middle rows: the thumb's bar is the box's right
// edge, from the box's top down, and the box's opaque body runs on left of
// it. A scroll bar stands over a list's body, where the body strip beside
// its thumb is the list's own colour.
void NumberBoxRightBody(SampleCanvas& sheet, const stSheetRegion& r)
{
    sheet.Fill(r.x0, r.y0, r.x0 + kThumbLeft, r.y1, kPlainBody);
}

// The track's top piece is the quantity box's bottom-right corner: the
// thumb's bar runs on down to the box's bottom edge, which reaches in from
// the left to meet it, the body above that edge; the track's groove runs
// down the bar's middle, so the piece still reads as the groove's end at
// the top of a scroll bar.
void NumberBoxBottomRightCorner(SampleCanvas& sheet, const stSheetRegion& r)
{
    const int32_t edgeBottom = r.y1 - kFrameMargin;
    const int32_t edgeTop = edgeBottom - kEdgeWidth;
    sheet.Fill(r.x0, r.y0, r.x0 + kThumbLeft, edgeTop - kEdgeWidth, kPlainBody);
    sheet.Fill(r.x0, edgeTop - kEdgeWidth, r.x0 + kThumbLeft, edgeTop, kEdgeShade);
    sheet.Fill(r.x0, edgeTop, r.x0 + kThumbLeft, edgeBottom, kEdge);
    sheet.Fill(r.x0 + kThumbLeft, r.y0, r.x0 + kThumbRight, edgeBottom, kThumb);
    sheet.Fill(r.x0 + kTrackLeft, r.y0, r.x1 - kTrackRight, edgeTop, kTrack);
}

// The light panel's bottom row holds the details' title-bar strip, the
// panel's fill patch and the other styles' additive fill side by side
// (units 210-254 of rows 129-142). They are laid as one band along the
// panel's bottom, between a row of its body above and its edge below, the
// additive fill in the edge's colour as the band's right end.
void LightPanelBottomRow(SampleCanvas& sheet)
{
    const stSheetRegion left = FrameSheetRegion("style 3 patch 6");
    const stSheetRegion right = FrameSheetRegion("style 3 patch 8");
    const stSheetRegion solid = FrameSheetRegion("fill solid");
    const stSheetRegion additive = FrameSheetRegion("fill additive");
    const int32_t x0 = left.x0 + kLightSideMargin;
    const int32_t x1 = right.x1 - kLightSideMargin;
    sheet.Fill(x0, left.y0, x1, solid.y0, kLightBody);
    sheet.Fill(kTitleStrip.x0, solid.y0, additive.x0, solid.y1, kLightFill);
    sheet.Fill(x0, solid.y1, x1, solid.y1 + kEdgeWidth, kLightEdge);
    sheet.Fill(additive.x1, solid.y0, x1, solid.y1, kLightEdge);
}

// The message windows' balloon (units of 1/256 of the sheet): its three
// bands, top (v 6-36), middle (48-80) and bottom (92-122), each across
// u 0-128, hold the corners, edges, the stretched columns and the tail
// slot; the body runs through them all, the edge along the balloon's
// outside. The tail pieces (u 32-96) draw as the edge beside them, so a
// balloon reads as a plain window. The body is opaque, so nothing under a
// message shows through its text. Below, the name plate strip (v 128-160,
// u 0-47) under the speaker's name.
// Rows of the balloon's box left clear above and below its body: the 8 a
// message window without a tail may stand past the screen's top or bottom,
// so its edge still shows there. The body reaches no higher up the bottom
// band: the wait marker stands in the box's last 24 rows, under the last
// line of text, and must lie on the window.
constexpr int32_t kBalloonClearTop = 8;
constexpr int32_t kBalloonClearBottom = 8;

void Balloon(SampleCanvas& sheet)
{
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    constexpr int32_t kRight = 128 * kUnit;
    struct Band {
        int32_t top, bottom;
    };
    // Each band a unit longer at its inner ends, which a filtered read at
    // the band's edge blends in. The body starts below the top band's first
    // rows and ends above the bottom band's last: a window's box reaches past
    // its text there (the clamp lets a box stand 8 pixels off the screen's
    // top and bottom).
    const Band bands[3] = {{(6 + kBalloonClearTop) * kUnit, 37 * kUnit},
                           {47 * kUnit, 81 * kUnit},
                           {91 * kUnit, (122 - kBalloonClearBottom) * kUnit}};
    for (const Band& b : bands) {
        sheet.Fill(0, b.top, kRight, b.bottom, kBalloonBody);
        sheet.Fill(0, b.top, kEdgeWidth, b.bottom, kEdge);
        sheet.Fill(kEdgeWidth, b.top, 2 * kEdgeWidth, b.bottom, kEdgeShade);
        sheet.Fill(kRight - kEdgeWidth, b.top, kRight, b.bottom, kEdge);
        sheet.Fill(kRight - 2 * kEdgeWidth, b.top, kRight - kEdgeWidth, b.bottom, kEdgeShade);
    }
    const Band& top = bands[0];
    const Band& bottom = bands[2];
    sheet.Fill(kEdgeWidth, top.top + kEdgeWidth, kRight - kEdgeWidth, top.top + 2 * kEdgeWidth,
               kEdgeShade);
    sheet.Fill(0, top.top, kRight, top.top + kEdgeWidth, kEdge);
    sheet.Fill(kEdgeWidth, bottom.bottom - 2 * kEdgeWidth, kRight - kEdgeWidth,
               bottom.bottom - kEdgeWidth, kEdgeShade);
    sheet.Fill(0, bottom.bottom - kEdgeWidth, kRight, bottom.bottom, kEdge);
    // The strip (v 128-160) is drawn from the box's fourth row, over the
    // clear rows above the balloon's top edge and over that edge and its
    // shade: those rows of it stay clear, so nothing under the window shows
    // through a faint strip above its edge and the edge runs on unbroken.
    constexpr int32_t kPlateRow = 4;
    constexpr int32_t kPlateBody = (128 + kBalloonClearTop - kPlateRow) * kUnit + 2 * kEdgeWidth;
    constexpr int32_t kPlateBottom = 160 * kUnit;
    // A unit past the strip's last column, which a filtered read blends in.
    constexpr int32_t kPlateRight = 48 * kUnit;
    sheet.Fill(0, kPlateBody, kPlateRight, kPlateBottom, kPlate);
    sheet.Fill(0, kPlateBottom - kEdgeWidth, kPlateRight, kPlateBottom, kEdge);
    // The strip starts at the balloon's left side and covers its edge there:
    // its left cap carries that edge on.
    sheet.Fill(0, kPlateBody, kEdgeWidth, kPlateBottom, kEdge);
}

// The time window's row labels, each a 64 x 32 texel cell down the sheet's
// right edge from v 320: money, play time and medals. The first two cells
// lie over the banner style's middle and bottom rows and are its body and
// its rim (see kBannerStyle); the third holds a medal on its ribbon. The
// window writes its numbers over the cells from their left edge, so the
// medal keeps to the cell's first 20 texels.
void TimeWindowLabels(SampleCanvas& sheet)
{
    constexpr int32_t kLeft = 448;
    constexpr int32_t kTop = 384;
    constexpr int32_t kCx = kLeft + 9;
    constexpr int32_t kCy = 12;
    // Clear, with the texels round the cell that a filtered read at its
    // edges blends in (above it, the banner's margin is clear already).
    sheet.Fill(kLeft - 2, kTop, kFrameSheetSide, kTop + 34, 0);
    const int32_t medal = kTop + kCy;
    sheet.Fill(kCx - 4, medal - 10, kCx + 4, medal - 3, 0xFF000000u | kLabelRibbonRgb);
    sheet.Disc(kCx, medal + 2, 6, 0xFF000000u | kLabelRimRgb);
    sheet.Disc(kCx, medal + 2, 4, 0xFF000000u | kLabelGoldRgb);
}

// The frame's middle column is read from [16, 31) and its right column from
// [32, 48) of a style's block (in 1/256 of the sheet); the unit between them
// is what a filtered read at either patch's inner edge blends in, so it
// carries the middle column on: left clear, it draws a dark seam down every
// window where the middle meets the right column.
stSheetRegion WithSeamColumn(stSheetRegion r, int32_t patch)
{
    if (patch % 3 == 1) {
        r.x1 += kFrameSheetSide / 256;
    }
    return r;
}

} // namespace

SampleCanvas FrameSheet()
{
    SampleCanvas sheet(kFrameSheetSide, kFrameSheetSide);
    for (const stSheetRegion& r : FrameSheetRegions()) {
        sheet.Fill(r.x0, r.y0, r.x1, r.y1, 0);
        if (StartsWith(r.name, "style ")) {
            const int32_t style = std::stoi(r.name.substr(6));
            const int32_t patch = std::stoi(r.name.substr(r.name.rfind(' ') + 1));
            if (style == kBannerStyle) {
                BannerPatch(sheet, WithSeamColumn(r, patch), patch);
            } else {
                Patch(sheet, WithSeamColumn(r, patch), style, patch);
            }
        } else if (r.name == "fill solid") {
            sheet.Fill(r.x0, r.y0, r.x1, r.y1, kLightFill);
        } else if (r.name == "fill additive") {
            sheet.Fill(r.x0, r.y0, r.x1, r.y1, kLightFillAdditive);
        } else if (r.name == "track top") {
            NumberBoxBottomRightCorner(sheet, r);
        } else if (StartsWith(r.name, "track")) {
            LightPanelRightColumn(sheet, r);
        } else if (StartsWith(r.name, "thumb")) {
            if (r.name != "thumb top") {
                NumberBoxRightBody(sheet, r);
            }
            sheet.Fill(r.x0 + kThumbLeft, r.y0, r.x0 + kThumbRight, r.y1, kThumb);
        } else if (r.name == "hand") {
            NextMark(sheet, r);
        } else if (r.name == "wait") {
            Symbol(sheet, r, U'\u25BC', kArrow);
        } else {
            // The separators' rules: a line with a shade under it, dark on
            // the light panel's rule. They are stretched across a window's
            // whole width: their clear ends keep them inside the frame's
            // margin.
            const bool light = r.name == "rule solid";
            const int32_t middle = (r.y0 + r.y1) / 2;
            const int32_t x0 = r.x0 + kRuleEnd;
            const int32_t x1 = r.x1 - kRuleEnd;
            sheet.Fill(x0, middle - 1, x1, middle, light ? kLightEdge : kEdge);
            sheet.Fill(x0, middle, x1, middle + 1, light ? kLightEdgeShade : kEdgeShade);
        }
    }
    Balloon(sheet);
    TerminalPieces(sheet);
    LightPanelBottomRow(sheet);
    TimeWindowLabels(sheet);
    SellListTabs(sheet);
    // The town map's marker and the quest report's stamp.
    sample_town_map::MarkerPins(sheet);
    sample_quests::PaintStamp(sheet);
    return sheet;
}

namespace {

// The field's blob shadow, a dark half-transparent oval in the square of
// texels kBlobX0-kBlobX1 from row kBlobY0. The notebook ring's combat and
// fishing icons (below) are read from the square's top rows as well, so
// the oval keeps to the rows under them: it spans the square's width and
// its lower 45 rows.
void BlobShadow(SampleCanvas& sheet)
{
    const int32_t side = kBlobX1 - kBlobX0;
    const int32_t top = kRingIconV + kRingIconSide + 1;
    const int32_t bottom = kBlobY0 + side;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = kBlobX0; x < kBlobX1; ++x) {
            const int32_t dx = 2 * (x - kBlobX0) + 1 - side;
            const int32_t dy = 2 * (y - top) + 1 - (bottom - top);
            if (dx * dx * (bottom - top) * (bottom - top) + dy * dy * side * side <
                side * side * (bottom - top) * (bottom - top)) {
                sheet.Fill(x, y, x + 1, y + 1, kBlobShadowArgb);
            }
        }
    }
}

// The notebook shortcut ring's pictures: the four notebooks' 32 x 32 icons
// side by side from (80, 178) (detective, recipe, combat, fishing) and the
// 80 x 15 plate under each label from (0, 192), a dark body with a light
// edge on which the white label (or a missing notebook's grey dashes)
// reads. A missing notebook's plate is drawn at half its colours: the edge
// is two texels deep, so filtered at its outer side it still frames the
// body, and the body is light enough to stand off the dimmed field, so the
// slot reads as a greyed plate. The combat and fishing icons' lower 18 rows
// are the top of the blob shadow's square, which the field draws under
// every figure: so each icon is a book lying in its cell's top 13 rows, in
// its own colour with a spine and a page edge, and the rows below stay
// clear (the row next to the square too, which its edge takes colour from
// when filtered).
void NotebookRing(SampleCanvas& sheet)
{
    for (int32_t k = 0; k < kRingIcons; ++k) {
        const int32_t u = kRingIconU + kRingIconSide * k;
        const int32_t v = kRingIconV;
        sheet.Fill(u + 5, v + 2, u + 27, v + 12, 0xFF000000u | kRingIconRgb[k]);
        sheet.Fill(u + 5, v + 2, u + 8, v + 12, 0xFF000000u | kTrackRgb);
        sheet.Fill(u + 24, v + 4, u + 26, v + 10, 0xFF000000u | kButtonEdgeRgb);
        sheet.Border(u + 4, v + 1, u + 28, v + kRingBookRows, 1, 0xFF000000u | kFrameEdgeRgb);
    }
    sheet.Fill(0, kRingPlateV, kRingPlateWidth, kRingPlateV + kRingPlateHeight,
               0xFF000000u | kRingPlateRgb);
    sheet.Border(0, kRingPlateV, kRingPlateWidth, kRingPlateV + kRingPlateHeight, kRingPlateEdge,
                 0xFF000000u | kFrameEdgeRgb);
}

// The top-left texel of 16 x 16 icon cell `cell` (16 cells a row).
std::pair<int32_t, int32_t> IconCorner(int32_t cell)
{
    return {cell % 16 * 16, cell / 16 * 16};
}

// The middle texel of icon cell `cell`.
std::pair<int32_t, int32_t> IconCentre(int32_t cell)
{
    const auto [u, v] = IconCorner(cell);
    return {u + 8, v + 8};
}

// The corvane slot rows draw a slot's icon 16 pixels wide from 13 pixels
// into the window and its level icon from 26, over the icon's last three
// columns, the row's text from 43: the socket keeps to its cell's middle,
// the pips to the level cell's columns 4 to 13.
void SlotIcons(SampleCanvas& sheet)
{
    constexpr uint32_t kSocketRgb = 0x101828;
    constexpr uint32_t kClosedRgb = 0x687080;
    constexpr uint32_t kPipRgb = kSliderKnobRgb;
    for (int32_t a = 0; a <= kElements; ++a) {
        const auto [x, y] = IconCentre(kFirstSlotIcon + a);
        sheet.Disc(x, y, 6, 0xFF000000u | (a == 0 ? kNoElementRgb : kElementRgb[a - 1]));
        sheet.Disc(x, y, 4, 0xFF000000u | kSocketRgb);
    }
    const auto [cx, cy] = IconCentre(kClosedSlotIcon);
    sheet.Disc(cx, cy, 6, 0xFF000000u | kClosedRgb);
    sheet.Fill(cx - 4, cy - 1, cx + 4, cy + 1, 0xFF000000u | kSocketRgb);
    // Level 0 a hollow pip, levels 1 and 2 as many gold pips, the single
    // pips 2 texels left of their cells' middle.
    const auto [x0, y0] = IconCentre(kFirstLevelIcon);
    sheet.Disc(x0 - 2, y0, 2, 0xFF000000u | kClosedRgb);
    sheet.Fill(x0 - 2, y0, x0 - 1, y0 + 1, 0xFF000000u | kSocketRgb);
    const auto [x1, y1] = IconCentre(kFirstLevelIcon + 1);
    sheet.Disc(x1 - 2, y1, 2, 0xFF000000u | kPipRgb);
    const auto [x2, y2] = IconCentre(kFirstLevelIcon + 2);
    sheet.Disc(x2 - 3, y2, 2, 0xFF000000u | kPipRgb);
    sheet.Disc(x2 + 3, y2, 2, 0xFF000000u | kPipRgb);
}

// The quantity entry's marks, each in its 16 x 16 cell. The entry draws its
// four digits 8 pixels apart from 28 pixels into its text area, 11 to 24
// down, and the arrows 7 pixels a digit apart: the arrow over the digit
// keeps to the bottom rows of its cell, which ends above the digits, the one
// under it to the top rows of its cell, which starts below them, the side
// arrows level with the digits' middle, pointing away from the number. The
// box over the digit stands 7 pixels a digit apart too, so it drifts from
// the ones (its columns 7 to 15) to the thousands (4 to 12): its outline
// takes columns 3 to 16 round them, its inside a faint wash that leaves the
// digit readable.
void DigitMarks(SampleCanvas& sheet)
{
    constexpr uint32_t kMark = 0xFF000000u | kDigitMarkRgb;
    constexpr int32_t kDepth = 5;
    const auto [downU, downV] = IconCorner(kDigitDownIcon);
    const auto [upU, upV] = IconCorner(kDigitUpIcon);
    const auto [leftU, leftV] = IconCorner(kDigitLeftIcon);
    const auto [rightU, rightV] = IconCorner(kDigitRightIcon);
    for (int32_t i = 0; i < kDepth; ++i) {
        // Row or column i of each triangle, from its base to its point.
        sheet.Fill(downU + 3 + i, downV + 1 + i, downU + 13 - i, downV + 2 + i, kMark);
        sheet.Fill(upU + 3 + i, upV + 14 - i, upU + 13 - i, upV + 15 - i, kMark);
        sheet.Fill(leftU + 14 - i, leftV + 3 + i, leftU + 15 - i, leftV + 13 - i, kMark);
        sheet.Fill(rightU + 1 + i, rightV + 3 + i, rightU + 2 + i, rightV + 13 - i, kMark);
    }
    const auto [boxU, boxV] = IconCorner(kDigitBoxIcon);
    sheet.Fill(boxU + 3, boxV, boxU + 16, boxV + 16, 0x30000000u | kDigitMarkRgb);
    sheet.Border(boxU + 3, boxV, boxU + 16, boxV + 16, 1, kMark);
}

} // namespace

SampleCanvas IconSheet()
{
    // The cells without a picture of their own stay clear.
    const TexturePicture icons = IconSheetPicture();
    SampleCanvas sheet(icons.width, icons.height);
    BlobShadow(sheet);
    NotebookRing(sheet);
    // The menus' cursor: the block of cells 128, 129, 144 and 145, and for
    // the light panels the half block of cells 130 and 146.
    // The lists draw the block from 8 pixels left of the window and the
    // corvane slot menu from 12 left of it; their frames show from 4 pixels
    // in (the plain frame from its side), their edge and shade take 3
    // pixels, the chosen line's bar starts 12 in and the text 16 in (the
    // slot menu's icons 13 in). So the hand takes the block's columns 19 to
    // 23: on the slot menu right of its frame's shade and before its icons,
    // on the lists over the bar's first pixels, its finger pointing at the
    // chosen line with a clear pixel before the text. (The shops' top menu
    // draws the block from its entries' left side and slides the chosen
    // entry 16 pixels right: the hand stands on that entry's first pixels,
    // before its word.)
    sheet.Fill(0, kCursorBlockTop, 48, kCursorBlockBottom, 0);
    Hand(sheet, kListHandColumns[0]);
    // The light panels draw the half block from 4 pixels left of the window:
    // their pointer keeps to its last seven columns, right of the panel's
    // dark edge, a wedge in that edge's colour, which reads on the pale
    // body.
    Wedge(sheet, kLightPointerColumns[0], kLightPointerColumns[1], kLightEdgeRgb);
    // The settings' sliders: the knob and the tick cell that nine copies
    // of lay along the slider's trough.
    Slider(sheet);
    // The formation's tab headers and the rules under its member rows.
    FormationTab(sheet);
    sheet.Fill(128, 142, 176, 144, kEdge);
    // The AT bar's marks: inserted, casting and charging.
    sample_at_bar::PaintMarks(sheet);
    // The seven elements' icons (item kinds 1-7 from cell 56): Earth,
    // Water, Fire, Wind, Time, Space and Mirage, a disc each in its colour.
    for (int32_t e = 0; e < kElements; ++e) {
        const auto [x, y] = IconCentre(kFirstElementIcon + e);
        sheet.Disc(x, y, 6, 0xFF000000u | kElementRgb[e]);
    }
    // The button glyphs beside the help lines' words ("Confirm", "Back",
    // "Turn Page" ...): glyphs 0 to 8 in the 16 x 16 cells from (48, 160),
    // a key cap each, the decide button's green, the cancel button's red and
    // the others' blue.
    for (int32_t glyph = 0; glyph < kButtonGlyphs; ++glyph) {
        const int32_t x = kFirstButtonU + 16 * glyph + 8;
        const uint32_t rgb = glyph == 0   ? kDecideButtonRgb
                             : glyph == 1 ? kCancelButtonRgb
                                          : kOtherButtonRgb;
        sheet.Disc(x, kButtonV + 8, 7, 0xFF000000u | kButtonEdgeRgb);
        sheet.Disc(x, kButtonV + 8, 5, 0xFF000000u | rgb);
    }
    // The decide button's cap carries a downward arrow: the result windows
    // blink it at their corner when a level-up waits for the player.
    const stCoverage next = sample_face::Line("\u25BC", 7);
    sheet.Ink(next, kFirstButtonU + 8 - next.width / 2, kButtonV + 8 - next.height / 2,
              kButtonEdgeRgb);
    // The page-turn button's cap names its key, the keyboard's A.
    sheet.Text("A", 10, kFirstButtonU + 16 * kPageTurnGlyph + 5, kButtonV + 2, kButtonEdgeRgb);
    // The element values the help line lists for an art or a quartz (cells
    // 105-111, Earth to Mirage), each a smaller disc of its element's
    // colour before its number, and cell 55, the icon of an art of no
    // element, which the help line sets before its blank name: a grey ring.
    for (int32_t e = 0; e < kElements; ++e) {
        const auto [x, y] = IconCentre(kFirstValueIcon + e);
        sheet.Disc(x, y, 4, 0xFF000000u | kElementRgb[e]);
    }
    // The quartz line's element icons (cells 89-95, Earth to Mirage), which
    // lead its element's name: a gem of the element's colour each.
    for (int32_t e = 0; e < kElements; ++e) {
        const auto [u, v] = IconCorner(kFirstQuartzElementIcon + e);
        sheet.Fill(u + 4, v + 3, u + 12, v + 13, 0xFF000000u | kElementRgb[e]);
        sheet.Border(u + 3, v + 2, u + 13, v + 14, 1, 0xFF000000u | kButtonEdgeRgb);
    }
    const auto [noneX, noneY] = IconCentre(kFirstElementIcon - 1);
    sheet.Disc(noneX, noneY, 6, 0xFF000000u | kNoElementRgb);
    sheet.Disc(noneX, noneY, 4, 0);
    SlotIcons(sheet);
    DigitMarks(sheet);
    // The minimap's arrow, dots and marker icons.
    sample_minimap::PaintIcons(sheet);
    return sheet;
}

} // namespace sample_sheets
