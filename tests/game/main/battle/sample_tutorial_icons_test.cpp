#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/main/battle/tutorial_pages.h"
#include "support/sample_at_bar.h"
#include "support/sample_battle_hud.h"
#include "support/sample_sheets.h"

namespace {

// The pages the sample's battles can show: those of every battle (0x40 to
// 0x400) and its tutorial battle's (kind 2: 0x1, 0x2 and 0x4). The sample
// has no battle of the other kinds.
constexpr uint16_t kSamplePages = 0x7C7;

// Every picture such a page lays into its report is cut from a cell of the
// sample's sheets that holds one: at least half of the cell's texels are
// opaque, so no page says "when ... is displayed" over a blank.
TEST(SampleTutorialIcons, EveryPicturePlacedByASamplePageHasPaintedTexels)
{
    TexturePicture sheets[3];
    ASSERT_TRUE(sample_battle_hud::RingSheet().ToPicture(&sheets[kSheetRing]));
    ASSERT_TRUE(sample_at_bar::BattleSheet().ToPicture(&sheets[kSheetBattle]));
    ASSERT_TRUE(sample_sheets::IconSheet().ToPicture(&sheets[kSheetIcon]));
    int icons = 0;
    for (uint32_t bit = 1; bit <= kSamplePages; bit <<= 1) {
        const TutorialPage* page = FindTutorialPage(static_cast<uint16_t>(bit));
        if ((bit & kSamplePages) == 0 || page == nullptr) {
            continue;
        }
        for (size_t i = 0; i < page->count; ++i) {
            const TutorialElement& e = page->elements[i];
            if (e.op != TutorialOp::Icon) {
                continue;
            }
            ++icons;
            const TexturePicture& sheet = sheets[e.args[0]];
            const auto texel = [](float share, int32_t side) {
                return static_cast<int32_t>(std::lround(share * static_cast<float>(side)));
            };
            const int32_t x0 = texel(e.uv[0], sheet.width);
            const int32_t y0 = texel(e.uv[1], sheet.height);
            const int32_t x1 = texel(e.uv[2], sheet.width);
            const int32_t y1 = texel(e.uv[3], sheet.height);
            int opaque = 0;
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    opaque += sheet.Colour(x, y)[3] == 0xFF ? 1 : 0;
                }
            }
            EXPECT_GE(2 * opaque, (x1 - x0) * (y1 - y0))
                << "page " << std::hex << bit << std::dec << ", sheet " << e.args[0] << " cell ("
                << x0 << ", " << y0 << ")-(" << x1 << ", " << y1 << ")";
        }
    }
    EXPECT_GT(icons, 0);
}

// The pointer over a target out of reach (u 0-16, v 64-80 of "battle.itp")
// is the out-of-range mark the attack page shows beside its words, a
// crimson disc crossed by a white bar, unlike the white pointer over a
// target in reach in the cell below it.
TEST(SampleTutorialIcons, TheOutOfReachPointerIsTheMarkTheAttackPageNames)
{
    TexturePicture sheet;
    ASSERT_TRUE(sample_at_bar::BattleSheet().ToPicture(&sheet));
    const auto count = [&](int32_t y0, uint32_t rgb) {
        int n = 0;
        for (int32_t y = y0; y < y0 + 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const uint8_t* c = sheet.Colour(x, y);
                bool near = c[3] == 0xFF;
                for (int k = 0; k < 3; ++k) {
                    near =
                        near && std::abs(c[k] - static_cast<int>(rgb >> (16 - 8 * k) & 0xFF)) <= 8;
                }
                n += near ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(count(64, sample_at_bar::kOutOfRangeRgb), 80) << "the mark's red disc";
    EXPECT_LE(count(64, sample_battle_hud::kPointerRgb), 20)
        << "white only in the mark's 10 x 2 bar, no pointer over it";
    EXPECT_GT(count(80, sample_battle_hud::kPointerRgb), 80) << "the pointer in reach";
    EXPECT_EQ(count(80, sample_at_bar::kOutOfRangeRgb), 0);
}

} // namespace
