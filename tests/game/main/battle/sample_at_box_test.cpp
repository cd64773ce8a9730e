#include <gtest/gtest.h>

#include "support/sample_at_bar.h"

namespace {

// The AT box beside a previewed turn (u 160-256, v 64-96 of "battle.itp")
// names what the number in it is: its caption is written left of the
// columns where the bar draws the AT value (32 texels into the box and
// on), and those stay plain box so that the digits read.
TEST(SampleAtBox, TheAtBoxCarriesItsCaptionLeftOfTheValue)
{
    TexturePicture sheet;
    ASSERT_TRUE(sample_at_bar::BattleSheet().ToPicture(&sheet));
    const auto light = [&](int32_t x0, int32_t x1) {
        int n = 0;
        for (int32_t y = 64 + 8; y < 64 + 26; ++y) {
            for (int32_t x = 160 + x0; x < 160 + x1; ++x) {
                const uint8_t* c = sheet.Colour(x, y);
                n += c[0] > 0x80 && c[1] > 0x80 && c[2] > 0x80 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(light(4, 32), 20) << "the caption";
    EXPECT_EQ(light(32, 92), 0) << "the value's columns";
}

} // namespace
