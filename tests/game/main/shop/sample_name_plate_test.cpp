#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "support/sample_canvas.h"
#include "support/sample_shops.h"

namespace {

// The shop name window lays the plate's four pieces of the status sheet
// (read by 512ths of its 256 texels) over the screen, the tab first and the
// bar's three pieces over it; `w` is the plate's stretched width.
struct Piece {
    int32_t x0, y0, x1, y1; // screen
    int32_t u0, v0, u1, v1; // texels of 512
};

// What the plate shows at screen (x, y): the last piece drawn there that is
// not clear, 0 where none is.
uint32_t Shown(const SampleCanvas& sheet, int32_t w, int32_t x, int32_t y)
{
    const Piece pieces[] = {
        {w + 61, 0, w + 93, 32, 224, 288, 288, 352},
        {0, 3, 32, 35, 0, 288, 64, 352},
        {32, 3, w + 32, 35, 64, 288, 128, 352},
        {w + 32, 3, w + 72, 35, 128, 288, 208, 352},
    };
    uint32_t shown = 0;
    for (const Piece& p : pieces) {
        if (x < p.x0 || x >= p.x1 || y < p.y0 || y >= p.y1) {
            continue;
        }
        const auto texel = [](int32_t t0, int32_t t1, int32_t s0, int32_t s1, int32_t s) {
            return (2 * t0 + (2 * (s - s0) + 1) * (t1 - t0) / (s1 - s0)) / 4;
        };
        const uint32_t argb =
            sheet.At(texel(p.u0, p.u1, p.x0, p.x1, x), texel(p.v0, p.v1, p.y0, p.y1, y));
        if ((argb >> 24) != 0) {
            shown = argb;
        }
    }
    return shown;
}

bool Painted(const SampleCanvas& sheet, int32_t w, int32_t x, int32_t y)
{
    return Shown(sheet, w, x, y) != 0;
}

// The tab stands 3 pixels higher than the bar and past its end: were either
// square, the plate would show as two offset blocks. The tab's corners and
// the bar's far corners stay clear, while the bar runs unbroken from the
// screen's left edge into the badge under the kind icon.
TEST(SampleNamePlate, TheBarEndsInTheKindBadgeAsOnePlate)
{
    SampleCanvas sheet(256, 256);
    sample_shops::PaintNamePlate(sheet);
    for (const char* name : {sample_shops::kGoodsName, sample_shops::kWorkshopName}) {
        const int32_t w = std::max(static_cast<int32_t>(std::strlen(name)) * 5 - 22, 32);
        for (const auto& [x, y] : {std::pair{w + 61, 0}, std::pair{w + 92, 0},
                                   std::pair{w + 92, 31}, std::pair{w + 71, 34}}) {
            EXPECT_FALSE(Painted(sheet, w, x, y)) << name << " at " << x << ", " << y;
        }
        for (int32_t x = 0; x < w + 90; ++x) {
            EXPECT_TRUE(Painted(sheet, w, x, 18)) << name << " at " << x;
        }
        for (int32_t y = 6; y < 30; ++y) {
            EXPECT_TRUE(Painted(sheet, w, w + 60, y)) << name << " at " << y;
        }
        // The badge's rim is whole round its middle, which is the bar's
        // middle row: the bar's end drawn over it does not cut it.
        const int32_t cx = w + 61 + sample_shops::kBadgeCentre - 112;
        const int32_t cy = 3 + 16;
        for (int32_t a = 0; a < 360; a += 10) {
            const double r = sample_shops::kBadgeRadius - 1;
            const double t = a * 3.14159265358979 / 180.0;
            const auto x = static_cast<int32_t>(std::lround(cx + r * std::cos(t)));
            const auto y = static_cast<int32_t>(std::lround(cy + r * std::sin(t)));
            EXPECT_EQ(Shown(sheet, w, x, y) & 0xFFFFFFu, sample_shops::kBadgeRimRgb)
                << name << " at " << a << " degrees";
        }
    }
}

} // namespace
