#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The two sheets every window draws from, as test pictures: the frame sheet
// "etc/c_waku3.itp" (512 x 512) and the icon sheet "etc/c_icon1.itp"
// (256 x 256). Every region the windows read is one flat, opaque colour of
// its own (exact in a 16-bit capture); the rest of the frame sheet is
// transparent.

// A region of the frame sheet in texels, [x0, x1) x [y0, y1).
struct stSheetRegion {
    std::string name;
    int32_t x0, y0, x1, y1;
    uint32_t rgb;
};

constexpr int32_t kFrameSheetSide = 512;
constexpr int32_t kIconSheetSide = 256;

// The regions in the order they are painted: the nine patches of the six
// frame styles ("style 0 patch 4" is the middle), the two fill patches
// ("fill solid", "fill additive"), the six scroll pieces ("track top" ...
// "thumb bottom"), the two cursors ("hand", "wait") and the two rules of the
// menus' separators ("rule solid" for style 3, "rule"). The layout lets
// some share texels (the scroll pieces lie over the right columns of styles
// 1 and 3, the fill patches over style 3's bottom row): a later region
// covers an earlier one.
std::vector<stSheetRegion> FrameSheetRegions();
// The region named `name`; an empty one for a name not in the list.
stSheetRegion FrameSheetRegion(const std::string& name);
// The colour of icon cell n (0-255). The square of texels kBlobX0 to
// kBlobX1 from row kBlobY0 holds the field's blob shadow instead, the cells
// there (from kBlobFirstCell) painted over.
uint32_t IconCellColour(int32_t n);
constexpr int32_t kBlobX0 = 144;
constexpr int32_t kBlobX1 = 208;
constexpr int32_t kBlobY0 = 192;
constexpr uint8_t kBlobFirstCell = 201;

// ".itp" bytes of a width x height sheet painted with `regions` in order
// (up to 255), transparent elsewhere.
std::string WriteRegionSheet(int32_t width, int32_t height,
                             const std::vector<stSheetRegion>& regions);
// ".itp" bytes of the two sheets.
std::string WriteFrameSheet();
std::string WriteIconSheet();
