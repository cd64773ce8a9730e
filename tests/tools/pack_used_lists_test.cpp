/*
 * Checks the lists of used sounds, names and faces for order, duplicates, capacity and reads past
 * the end. The lists are shared state outside the tests, so each test clears those it uses before
 * filling them and again when done.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/pack_used_lists.h"

namespace {

TEST(PackUsedLists, SoundsKeepTheirFirstOrderOnceEachUpToThirtyTwo)
{
    ClearUsedSeIds();
    AddUsedSeId(14);
    AddUsedSeId(7);
    AddUsedSeId(14);
    AddUsedSeId(0x10007); // compared as 16 bits: 7 again
    ASSERT_EQ(UsedSeIdCount(), 2);
    EXPECT_EQ(UsedSeId(0), 14);
    EXPECT_EQ(UsedSeId(1), 7);
    EXPECT_EQ(UsedSeId(2), 0) << "outside the list";
    // Two ids are held already, so these forty overrun the list.
    for (uint32_t id = 100; id < 140; ++id) {
        AddUsedSeId(id);
    }
    EXPECT_EQ(UsedSeIdCount(), kUsedSeIdCapacity);
    ClearUsedSeIds();
    EXPECT_EQ(UsedSeIdCount(), 0);
}

TEST(PackUsedLists, ANameInsideAStoredOneIsNotAddedAndLongNamesAreCut)
{
    ClearUsedNames();
    AddUsedName("portrait01");
    AddUsedName("trait");     // inside the first
    AddUsedName("portrait0"); // inside the first too
    AddUsedName("a_very_long_picture_name");
    ASSERT_EQ(UsedNameCount(), 2);
    EXPECT_STREQ(UsedName(0), "portrait01");
    // Fifteen characters and the terminating NUL fill the slot.
    EXPECT_STREQ(UsedName(1), "a_very_long_pic") << "cut to the 16-byte slot";
    EXPECT_STREQ(UsedName(2), "");
    for (int i = 0; i < 300; ++i) {
        // These names differ but have equal length, so none lies inside another and the capacity
        // alone stops them.
        AddUsedName(("n" + std::to_string(1000 + i)).c_str());
    }
    EXPECT_EQ(UsedNameCount(), kUsedNameCapacity);
    ClearUsedNames();
}

} // namespace

namespace {

TEST(PackUsedLists, FacesAreKeptOnceAndTheIdleListHoldsFifteen)
{
    ClearUsedFaces();
    AddUsedFace(7);
    AddUsedFace(7);
    EXPECT_EQ(UsedFaceCount(), 1);
    EXPECT_EQ(UsedFace(0), 7);
    EXPECT_EQ(UsedFace(1), -1);
    ClearIdleFaces();
    for (int32_t face = 1; face <= 16; ++face) {
        AddIdleFace(face);
    }
    EXPECT_EQ(IdleFaceCount(), kIdleFaceCapacity);
    EXPECT_TRUE(IsIdleFace(15));
    EXPECT_FALSE(IsIdleFace(16)) << "the sixteenth is dropped";
    ClearIdleFaces();
    EXPECT_FALSE(IsIdleFace(1));
    ClearUsedFaces();
}

TEST(PackUsedLists, APictureNameIsAddedUnlessItLiesInsideAStoredOne)
{
    ClearUsedNames();
    AddUsedName("c_plc01");
    AddUsedName("plc01");
    // The check runs one way: this name contains the stored c_plc01 but does not lie inside it, so
    // it is added.
    AddUsedName("c_plc012");
    ASSERT_EQ(UsedNameCount(), 2);
    EXPECT_STREQ(UsedName(1), "c_plc012");
    ClearUsedNames();
}

} // namespace
