#include "support/sample_notebook.h"

#include <cstdio>
#include <cstdlib>

#include "support/notebook_writers.h"
#include "support/sample_canvas.h"
#include "support/sample_fishing.h"

namespace sample_notebook {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kPlateRgb = kPanelRgb;
constexpr uint32_t kInkRgb = 0x302010;

} // namespace

SampleCanvas BookSheet()
{
    SampleCanvas sheet(512, 256, kOpaque | kBookRgb);
    // The book is drawn at (6, 15). The left page holds the list (plates
    // from x 9, the hand's pointer from x 10, the scroll bar up to x 116),
    // so the cover's left edge is a thin rim; the right page is the
    // rectangle the page turn shows (texels 117-462, drawn at x 123), which
    // every notebook's information page fills: the fold lies between them.
    sheet.Fill(kBookPageX0, 10, 111, 246, kOpaque | kPageRgb);
    sheet.Fill(117, 10, 474, 246, kOpaque | kPageRgb);
    return sheet;
}

SampleCanvas PieceSheet()
{
    SampleCanvas sheet(256, 256, 0);
    // Banners: rows of 112 x 32 at the top left, each titled with its
    // notebook's name.
    for (int row = 0; row < kBannerRows; ++row) {
        sheet.Fill(0, 32 * row, 112, 32 * row + 30, kOpaque | kFrameRgb);
        sheet.Text(kBannerTitles[row], 16, 8, 32 * row + 6, kBannerInkRgb);
    }
    // List plates and the monster tab.
    sheet.Fill(131, 6, 220, 25, kOpaque | kPlateRgb);
    sheet.Fill(131, 37, 238, 58, kOpaque | kPlateRgb);
    // The monster tab (texels 0-92 x 134-154) and the hand's cell (0-32 x
    // 128-160) overlap: the hand shows the tab's left end in its middle
    // rows. The hand is drawn 24 x 24 from 9 (the lists) or 8 left of its
    // page, left of the book's page by 12 pixels at most, so the tab starts
    // at texel 12 (its name is set 10 in) and fades in up to texel 21,
    // which the hand draws on the page; the hand's pointer lies in
    // the cell's right part, in its lower rows: on the page at the line's
    // left end, and in the tab below its name.
    for (int32_t x = kMonsterTabX0; x < kMonsterTabOpaqueX; ++x) {
        const auto alpha = static_cast<uint32_t>(255 * (x - kMonsterTabX0 + 1) /
                                                 (kMonsterTabOpaqueX - kMonsterTabX0 + 1));
        sheet.Fill(x, 134, x + 1, 154, alpha << 24 | kPlateRgb);
    }
    sheet.Fill(kMonsterTabOpaqueX, 134, 92, 154, kOpaque | kPlateRgb);
    // The hand, the bar pieces, the element and record strips, the frame
    // pieces.
    for (int32_t y = kPointerY0; y < kPointerY0 + kPointerRows; ++y) {
        const int32_t w = kPointerRows - std::abs(2 * (y - kPointerY0) + 1 - kPointerRows);
        sheet.Fill(kPointerX0, y, kPointerX0 + w, y + 1, kOpaque | kInkRgb);
    }
    // The vertical bar's three 16 x 16 pieces (texels 0-48 x 176-192, its
    // middle stretched down), which only panels carry: the same brown rule
    // down each on the panels' body. The pieces reach a texel above their
    // rows, and the row below them (the horizontal bar's first) is a light
    // band, so the stretched middle's ends, filtered with their
    // neighbours, draw no dark line across the bar where its pieces meet.
    sheet.Fill(0, 175, 48, 192, kOpaque | kPlateRgb);
    for (int32_t piece = 0; piece < 3; ++piece) {
        sheet.Fill(16 * piece + kRuleX0, 175, 16 * piece + kRuleX1, 192, kOpaque | kFrameRgb);
    }
    sheet.Fill(0, 192, 48, 193, kOpaque | kBandRgb);
    // The monster page's element strips.
    sheet.Fill(64, 176, 224, 192, kOpaque | kPlateRgb);
    // The battle record's strips (kRecordStripU, kRecordStripV: 48 x 16),
    // a texel past every side, so their edges, filtered with their
    // neighbours, read the plate too.
    sheet.Fill(kRecordStripU - 1, kRecordStripV - 1, kRecordStripU + 49, kRecordStripV + 17,
               kOpaque | kPlateRgb);
    sheet.Fill(0, 193, 96, 208, kOpaque | kFrameRgb);
    // The panels' nine pieces (texels 0-48 x 208-256): a brown frame 4
    // texels wide round the plate, its bottom edge kPanelFootRows above the
    // pieces' foot, so that what a page sets just above a panel's bottom
    // (the page counter, 5 pixels up) stands on the page below the frame.
    constexpr int32_t kFoot = 256 - kPanelFootRows;
    sheet.Fill(0, 208, 48, kFoot, kOpaque | kFrameRgb);
    sheet.Fill(4, 212, 44, kFoot - 4, kOpaque | kPlateRgb);
    // The framed plate of the cooking's quantity box and result windows
    // (texels 96-224, 144-176: 16 x 8 corners round a stretched middle),
    // light under their dark text.
    sheet.Fill(96, 144, 224, 176, kOpaque | kFrameRgb);
    sheet.Fill(99, 147, 221, 173, kOpaque | kPlateRgb);
    return sheet;
}

namespace {

std::string Picture(uint32_t rgb, const char* label)
{
    SampleCanvas sheet(128, 128, kOpaque | kPageRgb);
    sheet.Disc(64, 60, 40, kOpaque | rgb);
    sheet.Text(label, 16, 30, 104, kInkRgb);
    return sheet.Itp();
}

// A fish on a clear ground, in the picture's upper part: the fishing
// notebook draws it at (137, 67) over the top of its description panel, so
// the lower part stays clear and the description reads through it; the
// fish's name is the page's title.
std::string FishPicture(uint32_t rgb)
{
    SampleCanvas sheet(128, 128, 0);
    sheet.Disc(54, 40, 32, kOpaque | rgb);
    // The tail: a fork opening to the right.
    for (int32_t y = 20; y <= 60; ++y) {
        sheet.Fill(82, y, 90 + std::abs(y - 40), y + 1, kOpaque | rgb);
    }
    sheet.Disc(36, 32, 4, kOpaque | kInkRgb);
    return sheet.Itp();
}

MonsDataRow Monster(uint32_t id, const std::string& name, uint16_t level, uint32_t maxHp,
                    uint16_t exp)
{
    MonsDataRow row;
    row.id = id;
    row.level = level;
    row.maxHp = maxHp;
    row.status = {20, 0, 0, 30, 25, 10, 12, 0, 0, 0, 0, exp};
    row.elements = {100, 100, 120, 80, 100, 100, 100};
    row.vyrite = {2, 0, 1, 0, 0, 0, 0};
    row.name = name;
    row.description = "Seen near the road.";
    return row;
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    return {
        {"etc/c_note.itp", BookSheet().Itp()},
        {"etc/c_note_i.itp", PieceSheet().Itp()},
        {"text/t_mons._dt", WriteMonsDef({{kFirstMonster, 0, 1, 0}, {kSecondMonster, 0, 1, 1}})},
        {"monsnote/monsnote.dt2", WriteMonsNoteData({Monster(kFirstMonster, "Bat", 2, 240, 15),
                                                     Monster(kSecondMonster, "Slime", kSlimeLevel,
                                                             kSlimeMaxHp, kSlimeExp)})},
        {"monsnote/mn00001.itp", Picture(kMonsterRgb, "Bat")},
        {"monsnote/mn00002.itp", Picture(kMonsterRgb, "Slime")},
        {"text/t_fish._dt", sample_fishing::FishTable()},
        {"fishnote/fish00.itp", FishPicture(kFishRgb[0])},
        {"fishnote/fish01.itp", FishPicture(kFishRgb[1])},
    };
}

void RecordSampleMonster()
{
    MonsNoteEntries()[0] = {kRecordedMonster, kRecordedHits, 0, kRecordedInfo, 0};
}

} // namespace sample_notebook
