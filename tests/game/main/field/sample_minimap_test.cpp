#include <gtest/gtest.h>

#include <vector>

#include "support/room_writer.h"
#include "support/sample_camp.h"
#include "support/sample_field.h"
#include "support/sample_fishing.h"
#include "support/sample_landmarks.h"
#include "support/sample_minimap.h"
#include "support/sample_quests.h"
#include "support/sample_scene.h"
#include "support/sample_shops.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The radar frames its disc with a band of the status sheet that it winds
// four times round the rim: every row of the band is opaque and one colour
// across the sheet's width, so that the turns meet without a seam and
// nothing of the sheet's other pictures shows in the frame; its outer and
// inner rows are the frame's dark edges round a lighter body.
TEST(SampleMinimap, TheRadarsRimBandIsOpaqueAndEvenAcrossTheStatusSheet)
{
    const SampleCanvas sheet = sample_camp::StatusSheet();
    for (int32_t y = sample_minimap::kRimTop; y < sample_minimap::kRimBottom; ++y) {
        const uint32_t first = sheet.At(0, y);
        EXPECT_EQ(first >> 24, 0xFFu) << "row " << y;
        int uneven = 0;
        for (int32_t x = 1; x < 256; ++x) {
            uneven += sheet.At(x, y) != first ? 1 : 0;
        }
        EXPECT_EQ(uneven, 0) << "row " << y;
    }
    const uint32_t edge = kOpaque | sample_minimap::kRimEdgeRgb;
    EXPECT_EQ(sheet.At(0, sample_minimap::kRimTop), edge);
    EXPECT_EQ(sheet.At(0, sample_minimap::kRimBottom - 1), edge);
    EXPECT_EQ(sheet.At(0, (sample_minimap::kRimTop + sample_minimap::kRimBottom) / 2),
              kOpaque | sample_minimap::kRimBodyRgb);
}

// The colour the minimap shows at a world point: the last patch of the
// plan that covers it.
uint32_t PlanAt(const std::vector<sample_minimap::stPatch>& plan, float x, float y)
{
    uint32_t rgb = 0;
    for (const sample_minimap::stPatch& p : plan) {
        if (x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1) {
            rgb = p.rgb;
        }
    }
    return rgb;
}

// The plan draws the village's places where the field has them, none
// hidden under a later patch (the wall's line, a path): the pond's water
// between the angler and the wall, the terminal's glowing screen just up
// the field from its look point, a roof behind each shop's keeper, the
// plaza round the platform, the path under the party's start and the ground
// where nothing stands. The wall's line lies outside the wall's plane, so
// the workshop's eave, the kiosk and the pond beside it stay whole, and the
// field's floor goes on past the wall to its edge as ground, as the field
// shows it: the radar and the open map show no empty half beyond the line.
TEST(SampleMinimap, ThePlanShowsTheVillagesPlacesWhereTheFieldHasThem)
{
    const std::vector<sample_minimap::stPatch> plan = sample_minimap::VillagePlan();
    const sample_field::stFence water = sample_landmarks::PondFence();
    struct stPlace {
        const char* name;
        float x, y;
        uint32_t rgb;
    };
    const stPlace places[] = {
        {"pond", (water.x0 + water.x1) / 2, sample_fishing::kAnglerY, sample_minimap::kWaterRgb},
        {"shore", sample_fishing::kAnglerX + 0.4f, sample_fishing::kAnglerY,
         sample_minimap::kShoreRgb},
        {"terminal", sample_quests::kTerminalX, sample_quests::kTerminalY + 1.5f,
         sample_minimap::kKioskScreenRgb},
        {"goods", sample_shops::kGoodsX, sample_shops::kGoodsY - 3.5f, sample_minimap::kRoofRgb},
        {"inn", sample_shops::kInnX, sample_shops::kInnY - 3.5f, sample_minimap::kRoofRgb},
        {"workshop", sample_shops::kWorkshopX, sample_shops::kWorkshopY - 3.5f,
         sample_minimap::kRoofRgb},
        {"plaza", sample_field::kPlatformX + 4.0f, 4.0f, sample_minimap::kPlazaRgb},
        {"platform", sample_field::kPlatformX, 0.0f, sample_field::kPlatformRgb},
        {"door", sample_field::kDoorX, 0.0f, sample_field::kDoorRgb},
        {"start", sample_scene::kStartX, sample_scene::kStartY, sample_minimap::kPathRgb},
        {"ground", 5.0f, -5.0f, sample_field::kMinimapFloorRgb},
        {"workshop's eave by the wall", room::kWallX - 0.3f, sample_shops::kWorkshopY - 3.5f,
         sample_minimap::kRoofEdgeRgb},
        {"kiosk by the wall", room::kWallX - 0.6f, sample_quests::kTerminalY + 1.5f,
         sample_minimap::kKioskRgb},
        {"pond by the wall", room::kWallX - 0.1f, sample_fishing::kAnglerY,
         sample_minimap::kWaterRgb},
        {"wall", room::kWallX + 0.5f, 30.0f, sample_field::kMinimapWallRgb},
        {"floor past the wall", 30.0f, 0.0f, sample_field::kMinimapFloorRgb},
        {"floor by its east edge", 49.0f, 40.0f, sample_field::kMinimapFloorRgb},
        {"past the floor's edge", 60.0f, 0.0f, sample_field::kMinimapPastFloorRgb},
    };
    for (const stPlace& place : places) {
        EXPECT_EQ(PlanAt(plan, place.x, place.y), place.rgb) << place.name;
    }
}

// The open map draws the plan over a see-through backdrop, so the plan's
// ground covers the map's widest view (at its farthest zoom, 1.8, some map
// scale x 100 x zoom units high and 16:9 as wide) from anywhere the party
// stands on the field's floor (x -50 to the wall, y -50 to 50): nothing of
// the field shows through beside the village.
TEST(SampleMinimap, ThePlansGroundCoversTheOpenMapsWidestViewFromAnywhereOnTheFloor)
{
    constexpr float kMapScale = 0.6f; // the scene's minimap node "MAP060"
    constexpr float kHalfHeight = kMapScale * 100.0f * 1.8f / 2.0f;
    constexpr float kHalfWidth = kHalfHeight * 16.0f / 9.0f;
    constexpr float kFloor = 50.0f;
    const std::vector<sample_minimap::stPatch> plan = sample_minimap::VillagePlan();
    int bare = 0;
    for (float x = -kFloor - kHalfWidth; x <= room::kWallX + kHalfWidth; x += 5.0f) {
        for (float y = -kFloor - kHalfHeight; y <= kFloor + kHalfHeight; y += 5.0f) {
            bare += PlanAt(plan, x, y) == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(bare, 0) << "points of the view with no ground";
}

} // namespace
