#include "support/sample_sheets.h"

#include <algorithm>
#include <string>

#include "support/icon_sheet_picture.h"
#include "support/sample_at_bar.h"
#include "support/sample_face.h"
#include "support/sample_minimap.h"
#include "support/sample_town_map.h"
#include "support/window_sheet_writer.h"

namespace sample_sheets {

namespace {

constexpr uint32_t kBody = 0xE0182848u;
constexpr uint32_t kEdge = 0xFF000000u | kFrameEdgeRgb;
constexpr uint32_t kEdgeShade = 0xFF506890u;
constexpr uint32_t kTrack = 0xFF283850u;
constexpr uint32_t kThumb = 0xFF98B0D8u;
constexpr uint32_t kArrow = 0xF0D060u;
constexpr int32_t kEdgeWidth = 3;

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

// One of the nine patches of a frame style: the body, with the edge on
// the sides that face out of the window.
void Patch(SampleCanvas& sheet, const stSheetRegion& r, int32_t patch)
{
    const int32_t row = patch / 3;
    const int32_t col = patch % 3;
    sheet.Fill(r.x0, r.y0, r.x1, r.y1, kBody);
    const auto edge = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t dx, int32_t dy) {
        sheet.Fill(x0, y0, x1, y1, kEdge);
        sheet.Fill(x0 + dx, y0 + dy, x1 + dx, y1 + dy, kEdgeShade);
    };
    if (row == 0) {
        edge(r.x0, r.y0, r.x1, r.y0 + kEdgeWidth, 0, kEdgeWidth);
    }
    if (row == 2) {
        edge(r.x0, r.y1 - kEdgeWidth, r.x1, r.y1, 0, -kEdgeWidth);
    }
    if (col == 0) {
        edge(r.x0, r.y0, r.x0 + kEdgeWidth, r.y1, kEdgeWidth, 0);
    }
    if (col == 2) {
        edge(r.x1 - kEdgeWidth, r.y0, r.x1, r.y1, -kEdgeWidth, 0);
    }
    // The corners keep the edge over the shade of the other side.
    if ((row == 0 || row == 2) && col != 1) {
        const int32_t y0 = row == 0 ? r.y0 : r.y1 - kEdgeWidth;
        const int32_t x0 = col == 0 ? r.x0 : r.x1 - kEdgeWidth;
        sheet.Fill(r.x0, y0, r.x1, y0 + kEdgeWidth, kEdge);
        sheet.Fill(x0, r.y0, x0 + kEdgeWidth, r.y1, kEdge);
    }
}

} // namespace

SampleCanvas FrameSheet()
{
    SampleCanvas sheet(kFrameSheetSide, kFrameSheetSide);
    for (const stSheetRegion& r : FrameSheetRegions()) {
        sheet.Fill(r.x0, r.y0, r.x1, r.y1, 0);
        if (StartsWith(r.name, "style ")) {
            Patch(sheet, r, std::stoi(r.name.substr(r.name.rfind(' ') + 1)));
        } else if (r.name == "fill solid") {
            sheet.Fill(r.x0, r.y0, r.x1, r.y1, kBody);
        } else if (r.name == "fill additive") {
            sheet.Fill(r.x0, r.y0, r.x1, r.y1, 0xFF304870u);
        } else if (StartsWith(r.name, "track")) {
            sheet.Fill(r.x0 + 10, r.y0, r.x1 - 10, r.y1, kTrack);
        } else if (StartsWith(r.name, "thumb")) {
            sheet.Fill(r.x0 + 8, r.y0, r.x1 - 8, r.y1, kThumb);
        } else if (r.name == "hand") {
            Symbol(sheet, r, U'\u25B6', kArrow);
        } else if (r.name == "wait") {
            Symbol(sheet, r, U'\u25BC', kArrow);
        } else {
            // The separators' rules: a light line with a shade under it.
            const int32_t middle = (r.y0 + r.y1) / 2;
            sheet.Fill(r.x0, middle - 1, r.x1, middle, kEdge);
            sheet.Fill(r.x0, middle, r.x1, middle + 1, kEdgeShade);
        }
    }
    // The town map's marker.
    sample_town_map::MarkerPins(sheet);
    return sheet;
}

SampleCanvas IconSheet()
{
    // The field's blob shadow as the test sheet has it; the cells without
    // a picture of their own stay clear.
    const TexturePicture icons = IconSheetPicture();
    SampleCanvas sheet(icons.width, icons.height);
    for (int32_t y = kBlobY0; y < kBlobY0 + kBlobX1 - kBlobX0; ++y) {
        for (int32_t x = kBlobX0; x < kBlobX1; ++x) {
            const uint8_t* c = icons.Colour(x, y);
            sheet.Fill(x, y, x + 1, y + 1,
                       static_cast<uint32_t>(c[3]) << 24 | static_cast<uint32_t>(c[0]) << 16 |
                           static_cast<uint32_t>(c[1]) << 8 | c[2]);
        }
    }
    // The menus' cursor: the block of cells 128, 129, 144 and 145.
    const stSheetRegion hand{"hand", 0, 128, 32, 160, 0};
    sheet.Fill(hand.x0, hand.y0, hand.x1, hand.y1, 0);
    Symbol(sheet, hand, sample_face::Has(U'\u261E') ? U'\u261E' : U'\u25B6', kHandRgb);
    // The AT bar's marks: inserted, casting and charging.
    sample_at_bar::PaintMarks(sheet);
    // The minimap's arrow, dots and marker icons.
    sample_minimap::PaintIcons(sheet);
    return sheet;
}

} // namespace sample_sheets
