#include "support/sample_battle_hud.h"

#include <algorithm>
#include <cstdio>

#include "support/sample_battle.h"
#include "support/sample_face.h"

namespace sample_battle_hud {

namespace {

constexpr int32_t kSide = 256;
constexpr int32_t kFaceSide = 128;
constexpr int32_t kNumberSide = 512;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kLabelHeight = 12;
constexpr int32_t kMarkTop = 32 - kLabelHeight;
constexpr int kItem = 2;
constexpr int kArts = 5;

// `mask` narrowed to at most `width` columns, each output column from the
// columns it covers; a mask that fits is kept.
stCoverage Squeezed(const stCoverage& mask, int32_t width)
{
    if (mask.width <= width) {
        return mask;
    }
    stCoverage out;
    out.width = width;
    out.height = mask.height;
    out.pixels.assign(static_cast<size_t>(width) * mask.height, 0);
    for (int32_t y = 0; y < mask.height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t from = x * mask.width / width;
            const int32_t to = std::max(from + 1, (x + 1) * mask.width / width);
            int32_t sum = 0;
            for (int32_t sx = from; sx < to; ++sx) {
                sum += mask.At(sx, y);
            }
            // Thin strokes keep their ink: the sum is spread over fewer
            // columns than it came from, up to full coverage.
            out.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::min(255, sum * 3 / (2 * (to - from))));
        }
    }
    return out;
}

// Where the gauge labels' words are written: one beside each gauge, from
// its bottom row. The panel draws the cell from 20 pixels under its top and
// its gauges, 13 pixels apart, from 24 pixels under it, 5 high; the Arts
// icon (the unlit S-Break mark) reaches down to the HP gauge's bottom over
// the cell's first columns, and the last word ends above the screen's
// bottom, 52 pixels under the panel's top.
Cell GaugeLabelText(int row)
{
    const int32_t y = 64 + 6 + 13 * row;
    return {16, y, 32, y + 10};
}

// The icon cell of a command.
Cell RingIconCell(int command)
{
    return {224, 32 * command, 256, 32 * command + 32};
}

// Where a command's label word is written in its label cell.
Cell RingLabelText(int command)
{
    const int32_t y = 32 * command + 9;
    if (command == kItem) {
        // The 16 texels right of the lit mark.
        return {208, y, 224, y + kLabelHeight};
    }
    if (command == kArts) {
        // Clear of the unlit mark's cell, which begins at u 208.
        return {178, y, 206, y + kLabelHeight};
    }
    return {178, y, 222, y + kLabelHeight};
}

// A five-pointed star filling the 32 x 32 square 16 texels into `cell`.
void PaintStar(SampleCanvas& sheet, const Cell& cell, uint32_t rgb)
{
    const stCoverage star = sample_face::Line("\u2605", 30);
    sheet.Ink(star, cell.x0 + 16 + (32 - star.width) / 2, cell.y0 + 1, rgb);
}

// The lit mark: a gold plate with rounded ends and a star pressed into it,
// across the 32 columns 16 texels into its cell and in its last 12 rows.
// The ring draws the Item label (which holds those texels) over the lower
// right of the Item icon, 8 units right of the icon's left edge and 12
// above its bottom: the label cell's first 24 columns of its first 20 rows
// lie on the icon, so the plate lands below the icon, left of the word.
void PaintLitMark(SampleCanvas& sheet, const Cell& cell)
{
    const int32_t x0 = cell.x0 + 16;
    const int32_t y0 = cell.y0 + kMarkTop;
    const int32_t r = kLabelHeight / 2 - 1;
    const int32_t cy = y0 + kLabelHeight / 2;
    const uint32_t gold = kOpaque | kMarkRgb[0];
    sheet.Disc(x0 + 1 + r, cy, r, gold);
    sheet.Disc(x0 + 31 - r, cy, r, gold);
    sheet.Fill(x0 + 1 + r, cy - r, x0 + 31 - r, cy + r + 1, gold);
    const stCoverage star = sample_face::Line("\u2605", kLabelHeight - 2);
    sheet.Ink(star, x0 + (32 - star.width) / 2, y0 + 1, kMarkInkRgb);
}

// The retreat panel (u 144-256, v 224-256), which the ring draws from 108
// units right of its centre and prints the rate in from 172: the digits end
// at the panel's right edge and the percent sign stands past it. So the
// panel is a plate open to its right, fading out over the rate's second
// digit, with no edge there for the sign to fall outside of.
void PaintRetreatPanel(SampleCanvas& sheet)
{
    const Cell panel = kRetreatPanel;
    const int32_t fade = panel.x1 - kRetreatFadeColumns;
    sheet.Fill(panel.x0, panel.y0, fade, panel.y1, kOpaque | kBandRgb);
    sheet.Fill(panel.x0, panel.y0, fade, panel.y0 + 2, kOpaque | kBandEdgeRgb);
    sheet.Fill(panel.x0, panel.y1 - 2, fade, panel.y1, kOpaque | kBandEdgeRgb);
    sheet.Fill(panel.x0, panel.y0, panel.x0 + 2, panel.y1, kOpaque | kBandEdgeRgb);
    constexpr int32_t kStep = 4;
    constexpr int32_t kSteps = kRetreatFadeColumns / kStep;
    for (int32_t i = 0; i < kSteps; ++i) {
        const int32_t x = fade + kStep * i;
        const uint32_t alpha = static_cast<uint32_t>(255 * (kSteps - i) / (kSteps + 1)) << 24;
        sheet.Fill(x, panel.y0, x + kStep, panel.y1, alpha | kBandRgb);
        sheet.Fill(x, panel.y0, x + kStep, panel.y0 + 2, alpha | kBandEdgeRgb);
        sheet.Fill(x, panel.y1 - 2, x + kStep, panel.y1, alpha | kBandEdgeRgb);
    }
}

// The cell cursor stands on its cell as a billboard two cells tall, the
// top of the picture up: an arrow pointing down at the cell, a slim shaft
// over a head that narrows to its tip on the bottom row, with a dark rim
// so that it reads against the lit grid under any tint. The rest of the
// cell is clear, so the field shows round it.
void PaintCellCursor(SampleCanvas& sheet)
{
    constexpr int32_t kTop = 97;
    constexpr int32_t kHeadTop = 110;
    constexpr int32_t kTip = 127;
    constexpr int32_t kCentre = 8;
    constexpr int32_t kShaftHalf = 2;
    constexpr int32_t kHeadHalf = 7;
    const auto paint = [&](int32_t rim, uint32_t rgb) {
        sheet.Fill(kCentre - kShaftHalf - rim, kTop - rim, kCentre + kShaftHalf + rim, kHeadTop,
                   kOpaque | rgb);
        for (int32_t y = kHeadTop; y < kTip + rim; ++y) {
            const int32_t half =
                std::max(1, kHeadHalf * (kTip + 1 - y) / (kTip + 1 - kHeadTop)) + rim - 1;
            sheet.Fill(kCentre - half, y, kCentre + half, y + 1, kOpaque | rgb);
        }
    };
    paint(1, kCursorRimRgb);
    paint(0, kCursorRgb);
}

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
                                                    0x9060E0, 0x40A0F0, 0x403860};
    return kIcons[command % kRingIcons];
}

void PaintBattleSheet(SampleCanvas& sheet)
{
    sheet.Fill(64, 16, 160, 64, kOpaque | kPlateRgb);
    // The portrait frame, a ring round the face, and the highlight round
    // the frame keep to texel columns 6-51: the panel on their left ends its
    // units digits over columns 0-1 and its gauges' borders over columns
    // 0-4, and the panel lays its gauge labels from column 52. The
    // highlight leaves its last row clear for the AT box's cell under it.
    // The panels stand 104 pixels apart and their plates are 96 wide, from
    // 36 pixels right of each panel's left edge: the frame's columns 28-35
    // lie between the left neighbour's plate and its own, so over the
    // plate's rows they (and the columns either side, which the filter
    // reads at their edges) hold the plate's colour, as does the ring's
    // inside (the face covers most of it), and the backing reads unbroken.
    // The clear column either side carries the colour too, so that the
    // filtered edges fade the plate out rather than darken it.
    sheet.Fill(25, 16, 39, 64, kPlateRgb);
    sheet.Fill(26, 16, 38, 64, kOpaque | kPlateRgb);
    sheet.Disc(kFaceCentreX, 32, 22, kOpaque | kFrameRgb);
    sheet.Disc(kFaceCentreX, 32, 18, kOpaque | kPlateRgb);
    sheet.Border(166, 0, 212, 63, 3, kOpaque | kHighlightRgb);
    // The gauge labels, one beside each gauge of the panel.
    for (int row = 0; row < 3; ++row) {
        const Cell label = GaugeLabelText(row);
        const stCoverage word = sample_face::Line(kGaugeLabels[row], label.y1 - label.y0);
        sheet.Ink(Squeezed(word, label.x1 - label.x0), label.x0, label.y0, kLabelRgb);
    }
    // The pointer over a target in reach (16 x 16) and the cell cursor
    // (16 x 32). The cell above the pointer's is the pointer over a target
    // out of reach: the out-of-range mark the attack tutorial names.
    sheet.Disc(8, 88, 6, kOpaque | kPointerRgb);
    PaintCellCursor(sheet);
}

void PaintLabelSheet(SampleCanvas& sheet)
{
    // The banner stops a row short of the sheet's bottom: the result
    // windows' title rule starts at its top row, and a filtered read there
    // wraps round to the last row, which would draw a faint line through
    // the titles over it.
    sheet.Fill(128, 224, 256, 255, kOpaque | kBannerRgb);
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
    // The background: a dark ring round the centre (88, 80), clear of the
    // lit mark's cell on its right.
    sheet.Disc(88, 80, 71, kOpaque | kRingRgb);
    sheet.Disc(88, 80, 49, 0);
    // The label band and the retreat panel.
    sheet.Fill(0, 192, 144, 256, kOpaque | kBandRgb);
    sheet.Border(0, 192, 144, 256, 2, kOpaque | kBandEdgeRgb);
    PaintRetreatPanel(sheet);
    // The S-Break buttons: cross, unlit, lit and glow, each a disc in the
    // left of its cell; the panel draws the cell over its EP and CP labels'
    // left edge, which the disc stays clear of.
    for (int i = 0; i < 4; ++i) {
        sheet.Disc(32 * i + 12, 176, 11, kOpaque | kButtonRgb[i]);
    }
    for (int command = 0; command < kRingIcons; ++command) {
        const Cell icon = RingIconCell(command);
        sheet.Fill(icon.x0, icon.y0, icon.x1, icon.y1, kOpaque | RingIconRgb(command));
        sheet.Border(icon.x0, icon.y0, icon.x1, icon.y1, 2, kOpaque | kIconEdgeRgb);
        if (command != kArts) {
            const std::string letter(1, kRingLabels[command][0]);
            sheet.Text(letter, 20, icon.x0 + 9, icon.y0 + 5, kIconInkRgb);
        }
        const Cell label = RingLabelText(command);
        const stCoverage word = sample_face::Line(kRingLabels[command], kLabelHeight);
        sheet.Ink(Squeezed(word, label.x1 - label.x0), label.x0, label.y0, kLabelInkRgb);
    }
    // The marks, whose cells share texels with the ring: the unlit one is
    // the Arts icon's star, the lit one a gold plate in the label of Item,
    // left of its word.
    PaintStar(sheet, MarkCell(false), kMarkRgb[1]);
    PaintLitMark(sheet, MarkCell(true));
    return sheet;
}

Cell MarkCell(bool set)
{
    return set ? Cell{160, 64, 208, 96} : Cell{208, 160, 256, 192};
}

SampleCanvas DigitSheet()
{
    SampleCanvas sheet(kNumberSide, kNumberSide);
    PaintNumberDigits(sheet);
    return sheet;
}

void PaintNumberDigits(SampleCanvas& sheet)
{
    for (const NumberSheet& cells : kNumberSheets) {
        // The largest size at which every digit fits (with its second
        // stroke a texel right), then their ink's reach above and below the
        // baseline, to centre them as one line.
        stFaceGlyph digits[10];
        int32_t above = 0;
        int32_t below = 0;
        for (int32_t size = cells.band; size > 4; --size) {
            above = 0;
            below = 0;
            bool fits = true;
            for (int d = 0; d < 10; ++d) {
                digits[d] = sample_face::Glyph(static_cast<char32_t>('0' + d), size);
                above = std::max(above, digits[d].top);
                below = std::max(below, digits[d].bitmap.height - digits[d].top);
                fits = fits && digits[d].bitmap.width + 1 <= cells.width - 2;
            }
            if (fits && above + below <= cells.band - 2) {
                break;
            }
        }
        const int32_t baseline = cells.v + 1 + (cells.band - 2 - above - below) / 2 + above;
        for (int d = 0; d < 10; ++d) {
            const stFaceGlyph& g = digits[d];
            // Laid twice, a texel apart, so that the small digits' strokes
            // read whole.
            const int32_t x = cells.u + cells.width * d + (cells.width - g.bitmap.width - 1) / 2;
            sheet.Ink(g.bitmap, x, baseline - g.top, kDigitRgb);
            sheet.Ink(g.bitmap, x + 1, baseline - g.top, kDigitRgb);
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
        sheet.Disc(x + kFaceCentreX, y + 32, kFaceRadius, kOpaque | FaceRgb(member, face));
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
