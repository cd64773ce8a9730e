#include "support/sample_camp_pictures.h"

#include <cstdio>

#include "support/party_table_writer.h"

namespace sample_camp_pictures {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

std::string Flat(int32_t width, int32_t height, uint32_t rgb)
{
    SampleCanvas sheet(width, height, kOpaque | rgb);
    return sheet.Itp();
}

} // namespace

// The arts page's caption: its left strip (texels 0-40 of 128, drawn from
// screen x 223 to 303 and y 14 to 270, between the page's menu and the
// corvane, its top beside the lists' titles) is clear, so that nothing
// stands between the lists and the corvane; its right piece (texels 40-128 x
// 0-120, drawn over the screen's right half from y 15, two pixels a texel,
// where the corvane and its diagram show under the arts list's label) a
// frame on a clear ground, so that the corvane reads through it rather than
// under a blank plate, whose bottom side ends above the help band (screen y
// 226, texel row 106) instead of running on under it.
SampleCanvas CaptionSheet()
{
    SampleCanvas sheet(128, 128);
    sheet.Border(44, 4, 124, 104, 2, kOpaque | kCaptionRgb);
    return sheet;
}

uint32_t CharacterRgb(int chr)
{
    static constexpr uint32_t kRgb[kCharacters] = {0xC06048, 0x4870B0, 0xA050A0, 0x60A050};
    return kRgb[chr % kCharacters];
}

void PaintDiagramCells(SampleCanvas& sheet)
{
    // Quartz cells of elements 1-7 (row 0), slot circles of attributes 0-7
    // (row 128-160).
    for (int e = 1; e < 8; ++e) {
        sheet.Disc(32 * e + 16, 16, 10, kOpaque | kMarkRgb);
    }
    for (int a = 0; a < 8; ++a) {
        sheet.Disc(32 * a + 16, 144, 14, kOpaque | kCircleRgb);
    }
    // The links: outer (32-64 x 32-112) and from the centre (144-176 x
    // 160-240), a bar down the middle of each.
    sheet.Fill(44, 32, 52, 112, kOpaque | kLinkRgb);
    sheet.Fill(156, 160, 164, 240, kOpaque | kLinkRgb);
    // The cursor frame (0-32 x 32-80) and its arrow (0-32 x 96-112).
    sheet.Border(0, 32, 32, 80, 2, kOpaque | kMarkRgb);
    sheet.Fill(8, 96, 24, 112, kOpaque | kMarkRgb);
    // The line mark (0-32 x 80-96) that names each row of the element
    // points window, tinted with its line's colour: two slots joined by a
    // link, in white.
    sheet.Disc(7, 88, 5, kOpaque | kLineMarkRgb);
    sheet.Disc(25, 88, 5, kOpaque | kLineMarkRgb);
    sheet.Fill(7, 86, 25, 90, kOpaque | kLineMarkRgb);
}

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files;
    for (int chr = 0; chr < kCharacters; ++chr) {
        char name[32];
        std::snprintf(name, sizeof(name), "etc/chrimg%02d.itp", chr);
        files.emplace_back(name, Flat(128, 64, CharacterRgb(chr)));
    }
    files.emplace_back("etc/orbimg00.itp", Flat(128, 64, kCorvaneRgb));
    files.emplace_back("etc/capimg09.itp", CaptionSheet().Itp());
    // Every member's corvane: elements round the centre, two lines.
    stCorvaneRow tree;
    tree.elements = {0, 1, 2, 3, 4, 5, 6};
    tree.lines = {{0, 1, 2, 3}, {0, 4, 5, 6}};
    files.emplace_back("text/t_corvane._dt", CorvaneTable({tree, tree, tree, tree}));
    return files;
}

} // namespace sample_camp_pictures
