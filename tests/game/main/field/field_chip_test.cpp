/*
 * Checks how a character's sprite sheet is chosen and placed in the world, and how the flat shadow
 * under it is laid out. The first tests feed fixed inputs to the field_chip helpers for the sheet
 * column, the id lists, the placement and the projected shadow position. The last test builds
 * shadow matrices from a light direction and reads the axes back out of the rows. No state is
 * shared between the tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/field/field_chip.h"
#include "game/main/field/shadow_matrix.h"

namespace {

TEST(FieldChip, ColumnFollowsTheFacingRelativeToTheCamera)
{
    struct Case {
        float yaw;
        float cameraYaw;
        int column;
    };
    // Columns are 45 degrees wide and centred on their direction, with 2 for a character turned
    // the same way as the camera. A yaw of 22 still rounds to 2 and 23 goes on to 3. The count
    // wraps at eight, so 315 gives 2 + 7 = 9, which is column 1, the same as -45.
    const Case cases[] = {
        {0.0f, 0.0f, 2},   {90.0f, 90.0f, 2}, {45.0f, 0.0f, 3}, {-45.0f, 0.0f, 1},
        {180.0f, 0.0f, 6}, {22.0f, 0.0f, 2},  {23.0f, 0.0f, 3}, {315.0f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field_chip::ChipColumn(c.yaw, c.cameraYaw), c.column)
            << "yaw " << c.yaw << " camera " << c.cameraYaw;
    }
}

TEST(FieldChip, ListsCompareTheLowTwentyBits)
{
    EXPECT_TRUE(field_chip::IsHalfSizeChip(0x50090));
    // The bits above the low twenty are dropped first: 0x30150090 leaves 0x50090, which is on the
    // list.
    EXPECT_TRUE(field_chip::IsHalfSizeChip(0x30150090));
    EXPECT_FALSE(field_chip::IsHalfSizeChip(0x50091));
    EXPECT_TRUE(field_chip::IsRaisedChip(0x50309));
    EXPECT_TRUE(field_chip::IsRaisedChip(0x50343));
    EXPECT_FALSE(field_chip::IsRaisedChip(0x50090));
}

TEST(FieldChip, PlacementStepsPartySlotsBackRaisesAndSinksSheets)
{
    CMatrix world = MakeIdentityMatrix();
    world.SetTranslation(CVector(1.0f, 2.0f, 3.0f));
    const CVector back(0.0f, 1.0f, 0.0f);
    const auto slot0 = field_chip::PlaceChip(world, 0, back, 0x50002);
    const auto slot7 = field_chip::PlaceChip(world, 7, back, 0x50002);
    // Seven slots lie 0.175 apart, an average of 0.025 a slot, and the step goes against the back
    // vector, so slot 7 has the smaller y.
    EXPECT_FLOAT_EQ(slot0.world.m[3][1] - slot7.world.m[3][1], 0.175f);
    EXPECT_FLOAT_EQ(slot7.world.m[3][0], 1.0f);
    const auto npc = field_chip::PlaceChip(world, 12, back, 0x50002);
    EXPECT_FLOAT_EQ(npc.world.m[3][1], 2.0f) << "only party slots step back";

    struct Case {
        uint32_t id;
        float z;
        int divisor;
    };
    // Sinking takes 0.005 off the height and raising adds 0.07, so the last case ends at 3 + 0.07
    // - 0.005 = 3.065.
    const Case cases[] = {
        {0x50002, 3.0f, 1},   // own baseline
        {0x850000, 3.0f, 1},  // own baseline
        {0x50001, 2.995f, 1}, // sinks
        {0x50090, 2.995f, 2}, // half size
        {0x50309, 3.065f, 1}, // raised, then sunk
    };
    for (const Case& c : cases) {
        const auto p = field_chip::PlaceChip(world, 12, back, c.id);
        EXPECT_NEAR(p.world.m[3][2], c.z, 1e-6f) << std::hex << c.id;
        EXPECT_EQ(p.divisor, c.divisor) << std::hex << c.id;
    }
}

TEST(FieldChip, ProjectedShadowCountsAtMostTheLimitHeight)
{
    const CVector ground(0.0f, 0.0f, 0.0f);
    const CVector atLimit =
        field_chip::ProjectedShadowPosition(CVector(0.0f, 0.0f, 1.25f), ground, 0.0f, 1.0f);
    const CVector high =
        field_chip::ProjectedShadowPosition(CVector(0.0f, 0.0f, 3.0f), ground, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(atLimit.z, 0.1f);
    EXPECT_FLOAT_EQ(high.z, 3.0f - 1.25f + 0.1f) << "the ground rises to the limit";
    EXPECT_FLOAT_EQ(high.y, atLimit.y) << "the same length as at the limit";
    // Length (r - r t 0.75) 1.5 along the angle, away from it.
    const CVector low =
        field_chip::ProjectedShadowPosition(CVector(0.0f, 0.0f, 0.0f), ground, 1.5707964f, 2.0f);
    // At height 0 nothing is taken off the ratio, so the length is 2 x 1.5 = 3, and an angle of a
    // quarter turn puts it on -x.
    EXPECT_NEAR(low.x, -3.0f, 1e-5f);
    EXPECT_NEAR(low.y, 0.0f, 1e-5f);
}

} // namespace

namespace {

TEST(ShadowMatrix, LiesFlatAndPointsAlongTheShadowDirection)
{
    // Light from above at a slope of 2 (horizontal 2 per unit of height)
    // toward +x.
    const stShadowMatrix east = MakeShadowMatrix(CVector(2.0f, 0.0f, -1.0f), false);
    // The ratio is horizontal length over drop, 2 / 1, and the angle is measured from +y towards
    // +x.
    EXPECT_FLOAT_EQ(east.m_fRatio, 2.0f);
    EXPECT_FLOAT_EQ(east.m_fAngle, 1.5707964f);
    for (int row = 0; row < 2; ++row) {
        EXPECT_NEAR(east.m_mWorld.m[row][2], 0.0f, 1e-5f) << "row " << row << " on the ground";
    }
    EXPECT_NEAR(east.m_mWorld.m[1][0], 4.6f * 2.0f, 1e-4f) << "the top along the direction";
    EXPECT_NEAR(east.m_mWorld.m[1][1], 0.0f, 1e-4f);

    const stShadowMatrix fixed = MakeShadowMatrix(CVector(2.0f, 0.0f, -1.0f), true);
    EXPECT_NEAR(fixed.m_mWorld.m[1][0], -4.6f * 2.0f, 1e-4f) << "turned half round";
}

} // namespace
