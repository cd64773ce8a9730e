#include <gtest/gtest.h>

#include "support/sample_camp.h"

namespace {

// The equipment windows (the shop's change of equipment and the camp's)
// and the shop's buy and sell lists draw their title tags 2 to 12 pixels
// below their top, across the frame's top edge: each tag's cell is an
// opaque plate under its word, so the edge line does not run through the
// letters.
TEST(SampleTitleTags, EachTitleTagLiesOnAnOpaquePlate)
{
    const SampleCanvas sheet = sample_camp::CampSheet();
    struct Cell {
        const char* name;
        int32_t x0, y0, x1, y1;
    };
    const Cell cells[] = {
        {"Item", 336, 272, 371, 282},   {"Equip", 336, 292, 371, 302},
        {"Weapon", 336, 302, 381, 312}, {"Clothes", 336, 312, 372, 322},
        {"Shoes", 336, 322, 372, 332},  {"Accessory", 336, 332, 401, 342},
        {"Buy", 336, 402, 396, 412},    {"Sell", 336, 412, 396, 422},
    };
    for (const Cell& c : cells) {
        int clear = 0;
        int plate = 0;
        for (int32_t y = c.y0; y < c.y1; ++y) {
            for (int32_t x = c.x0; x < c.x1; ++x) {
                const uint32_t argb = sheet.At(x, y);
                clear += (argb >> 24) != 0xFF ? 1 : 0;
                plate += (argb & 0xFFFFFF) == sample_camp::kTagPlateRgb ? 1 : 0;
            }
        }
        EXPECT_EQ(clear, 0) << c.name;
        EXPECT_GT(plate, 0) << c.name;
        EXPECT_LT(plate, (c.x1 - c.x0) * (c.y1 - c.y0)) << c.name << ": its word";
    }
}

} // namespace
