#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "platform/cinput.h"
#include "support/sample_field.h"
#include "support/sample_minimap.h"
#include "support/sample_town_map.h"
#include "system/cconfig.h"

namespace {

constexpr uint32_t kPadMap = 0x20;
constexpr int kRightButton = 1; // the mouse button that cancels

struct stRgb {
    int r, g, b;
};

stRgb At(const std::vector<uint16_t>& frame, int x, int y)
{
    const uint16_t p = frame[static_cast<size_t>(y) * gl_capture::kSide + x];
    return {(p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3};
}

bool Same(stRgb a, stRgb b)
{
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 8;
}

// The arrow's red under the pulsing grey the arrow adds (0 to 80).
bool IsArrow(stRgb c)
{
    return c.r >= 0xD0 && c.g <= 0x58 && c.b <= 0x58;
}

// The shop's cyan, drawn at alpha 200 over the map's floor.
stRgb Rgb(uint32_t rgb)
{
    return {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
            static_cast<int>(rgb & 0xFF)};
}

bool IsShop(stRgb c)
{
    return c.r <= 0x60 && c.g >= 0x90 && c.b >= 0xB0;
}

// The minimap on the play command's sample data: started as the run starts
// it, after the resident sheets.
class GlMinimapPlay : public GlPlayDataTest {
protected:
    void SetUp() override
    {
        GlPlayDataTest::SetUp();
        StartCompass(m_compass);
    }
    void TearDown() override
    {
        StopCompass(m_compass);
        GlPlayDataTest::TearDown();
    }
    // The frame, also written beside CTest's log as `name`.
    std::vector<uint16_t> Shot(const char* name)
    {
        std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
        EXPECT_TRUE(gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/" + name));
        return frame;
    }

    CCompass m_compass;
};

// Screen (480 x 272) to window pixels.
constexpr int kRadarX = 2 * 420;
constexpr int kRadarY = 2 * 60;
constexpr int kInsideY = 2 * 30;
constexpr int kOutsideX = 2 * 340;

TEST_F(GlMinimapPlay, TheRadarShowsTheLeaderOverTheMapsFloorOnlyWithTheMiniMapOption)
{
    EnterField();
    ASSERT_FALSE(HasFatalFailure());
    Frames(20);
    ASSERT_EQ(m_compass.m_bMode, CCompass::kModeRadar);
    ASSERT_EQ(m_compass.m_bRadarState, CCompass::kShown);
    const std::vector<uint16_t> on = Shot("minimap_radar.png");
    m_g->m_Config.m_settingWord &= static_cast<uint16_t>(~CConfig::kSettingMiniMap);
    Frames(2);
    const std::vector<uint16_t> off = Shot("minimap_off.png");
    EXPECT_TRUE(IsArrow(At(on, kRadarX, kRadarY)));
    EXPECT_FALSE(IsArrow(At(off, kRadarX, kRadarY)));
    EXPECT_FALSE(Same(At(on, kRadarX, kInsideY), At(off, kRadarX, kInsideY)))
        << "the minimap's floor blended over the field";
    EXPECT_TRUE(Same(At(on, kOutsideX, kRadarY), At(off, kOutsideX, kRadarY)))
        << "outside the circle the field as it was";
    // The village's plan, not a blank disc: left of the leader its green
    // ground (through the disc's fading rim), and right of the wall the
    // floor's green ground going on, as the field's floor does, not an
    // empty dark half.
    const stRgb ground = At(on, 2 * 405, 2 * 80);
    const stRgb pastWall = At(on, 2 * 440, 2 * 80);
    EXPECT_GT(ground.g, ground.r) << "the ground is no white square";
    EXPECT_GT(ground.g, ground.b) << "the ground is no white square";
    EXPECT_GT(pastWall.g, pastWall.r) << "the floor's ground past the wall";
    EXPECT_GT(pastWall.g, pastWall.b) << "the floor's ground past the wall";
}

// The radar's rim band frames the disc all round in the band's body
// colour, whatever the field shows behind it: a clean round frame over the
// disc's fading edge.
TEST_F(GlMinimapPlay, TheRadarsRimFramesItsDiscAllRound)
{
    EnterField();
    ASSERT_FALSE(HasFatalFailure());
    Frames(20);
    ASSERT_EQ(m_compass.m_bRadarState, CCompass::kShown);
    const std::vector<uint16_t> frame = Shot("minimap_rim.png");
    constexpr float kRadius = 47.0f;
    for (int k = 0; k < 32; ++k) {
        const float angle = static_cast<float>(k) * 2.0f * 3.14159265f / 32.0f;
        const int x = static_cast<int>(2.0f * (420.0f + kRadius * std::cos(angle)));
        const int y = static_cast<int>(2.0f * (60.0f + kRadius * std::sin(angle)));
        EXPECT_TRUE(Same(At(frame, x, y), Rgb(sample_minimap::kRimBodyRgb))) << "at " << k << "/32";
    }
}

TEST_F(GlMinimapPlay, TheMapButtonOpensTheMapWithItsShopAndCancelBringsTheRadarBack)
{
    const int map = Key(kPadMap);
    const int right = Key(kPadRight);
    EnterField();
    ASSERT_FALSE(HasFatalFailure());
    Frames(20);
    const std::vector<uint16_t> field = Shot("minimap_field.png");
    Tap(map);
    Frames(10);
    ASSERT_EQ(m_compass.m_bMapState, CCompass::kMapOpen) << m_log;
    EXPECT_EQ(m_compass.m_nMarkers, 1);
    EXPECT_EQ(m_compass.m_nLabels, 1);
    EXPECT_EQ(m_compass.m_dwLegendBits, 0x4u) << "the legend's \"Shop\" row";
    const std::vector<uint16_t> open = Shot("minimap_open.png");
    // The goods shop's keeper stands 4 units left of the leader and 14 below,
    // some 60 pixels of the 480 x 272 screen below it at the open map's zoom:
    // the shop's icon lies there.
    int shop = 0;
    for (int y = 2 * 136 + 60; y < 2 * 136 + 200; ++y) {
        for (int x = 2 * 240 - 120; x < 2 * 240 + 40; ++x) {
            shop += IsShop(At(open, x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(shop, 100) << "the shop's icon at the goods shop";
    // The village's plan in its own colours: the pond by the wall, the
    // houses' roofs and the paths.
    int water = 0;
    int roof = 0;
    int path = 0;
    for (int y = 0; y < gl_capture::kHeight; ++y) {
        for (int x = 0; x < gl_capture::kWidth; ++x) {
            const stRgb c = At(open, x, y);
            water += Same(c, Rgb(sample_minimap::kWaterRgb)) ? 1 : 0;
            roof += Same(c, Rgb(sample_minimap::kRoofRgb)) ? 1 : 0;
            path += Same(c, Rgb(sample_minimap::kPathRgb)) ? 1 : 0;
        }
    }
    EXPECT_GT(water, 200) << "the pond";
    EXPECT_GT(roof, 2000) << "the houses";
    EXPECT_GT(path, 5000) << "the paths";
    // The leader's arrow at the middle of the map, whole (its head and shaft
    // take some 40% of its 16 x 16 square): the place's label stands beside
    // it, not over it.
    int arrow = 0;
    for (int y = 2 * 136 - 16; y < 2 * 136 + 16; ++y) {
        for (int x = 2 * 240 - 16; x < 2 * 240 + 16; ++x) {
            arrow += IsArrow(At(open, x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(arrow, 32 * 32 / 4) << "the leader's arrow under the label";
    EXPECT_LT(arrow, 32 * 32 * 2 / 3) << "a square, not an arrow";
    // The map model in its own colours: below the leader the floor west of
    // the wall, not a white square.
    EXPECT_TRUE(Same(At(open, 2 * 200, 2 * 200), Rgb(sample_field::kMinimapFloorRgb)));
    // The legend window stands its frame's height (14 + 28) and 8 pixels
    // above the screen's bottom: its row's icon at (350, 222 + 20), whole.
    EXPECT_TRUE(IsShop(At(open, 2 * 350, 2 * 242)));
    EXPECT_TRUE(IsShop(At(open, 2 * 350, 2 * 245)));
    // The area banner names the village at the top left, in white letters
    // on its plate: a whole body from its left edge past the name, with
    // nothing of other pictures drawn out across it (no gold, no white
    // band under the name).
    int letters = 0;
    for (int y = 2 * 8; y < 2 * 24; ++y) {
        for (int x = 2 * 16; x < 2 * 96; ++x) {
            const stRgb c = At(open, x, y);
            letters += c.r >= 0xC0 && c.g >= 0xC0 && c.b >= 0xC0 ? 1 : 0;
        }
    }
    EXPECT_GT(letters, 30) << "the banner's \"" << sample_town_map::kFieldName << "\"";
    int gold = 0;
    int light = 0;
    for (int y = 0; y < 2 * 40; ++y) {
        for (int x = 2 * 8; x < 2 * 112; ++x) {
            const stRgb c = At(open, x, y);
            gold += c.r >= 0xB0 && c.g >= 0x80 && c.b < 0x70 ? 1 : 0;
            light += y >= 2 * 26 && c.r + c.g + c.b >= 3 * 0xC0 ? 1 : 0;
        }
    }
    EXPECT_EQ(gold, 0) << "gold drawn out across the banner";
    EXPECT_EQ(light, 0) << "a light band under the banner's name";
    const stRgb plate = At(open, 2 * 104, 2 * 20);
    EXPECT_GT(plate.b, plate.r) << "the banner's navy body past the name";
    // Round the party the plan's ground fills the whole map: nothing of the
    // field shows through beside the village.
    for (const auto& [x, y] :
         {std::pair{20, 300}, std::pair{700, 60}, std::pair{900, 300}, std::pair{20, 500}}) {
        const stRgb c = At(open, x, y);
        EXPECT_TRUE(Same(c, Rgb(sample_field::kMinimapPastFloorRgb)) ||
                    Same(c, Rgb(sample_field::kMinimapFloorRgb)))
            << "the field beside the plan at " << x << ", " << y;
    }
    // Scrolled right to the map's bound, past the plan's edge the field
    // shows darkened under 0x202020 at alpha 200 (55/255 of it plus 25), the
    // line pattern adding at most 24 on its light lines.
    EXPECT_TRUE(WalkUntil(right, [&] { return m_compass.m_fCentreX >= m_compass.m_afMapBox[2]; }))
        << m_compass.m_fCentreX;
    const std::vector<uint16_t> edge = Shot("minimap_edge.png");
    for (const auto& [x, y] : {std::pair{700, 60}, std::pair{900, 60}, std::pair{900, 300}}) {
        const stRgb before = At(field, x, y);
        const stRgb after = At(edge, x, y);
        const int most[3] = {before.r * 55 / 255 + 25 + 24 + 8, before.g * 55 / 255 + 25 + 24 + 4,
                             before.b * 55 / 255 + 25 + 24 + 8};
        EXPECT_LE(after.r, most[0]) << x << ", " << y;
        EXPECT_LE(after.g, most[1]) << x << ", " << y;
        EXPECT_LE(after.b, most[2]) << x << ", " << y;
        EXPECT_LT(after.r + after.g + after.b, before.r + before.g + before.b) << x << ", " << y;
    }

    // The right mouse button cancels.
    m_input.m_mouse.buttons[kRightButton] = 0x80;
    Frames(1);
    m_input.m_mouse.buttons[kRightButton] = 0;
    Frames(20);
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapClosed);
    EXPECT_TRUE(IsArrow(At(Shot("minimap_back.png"), kRadarX, kRadarY))) << "the radar is back";
}

TEST_F(GlMinimapPlay, HoldingTheRunButtonRunsAndLeavesTheMapClosed)
{
    const int run = Key(field_pad::kWalkRun);
    const int up = Key(kPadUp);
    EnterField();
    ASSERT_FALSE(HasFatalFailure());
    Frames(20);
    m_g->m_Config.m_settingWord &= static_cast<uint16_t>(~CConfig::kSettingRun);
    const ObjectWork& leader = m_g->m_SaveData.m_ObjectWork[0];
    m_input.PressVirtualKey(run);
    m_input.PressVirtualKey(up);
    Frames(10);
    EXPECT_NEAR(leader.m_fSpeed, 0.085f, 1e-6f) << "running\n" << m_log;
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapClosed) << m_log;
    m_input.ReleaseAll();
    Frames(2);
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapClosed);
}

} // namespace
