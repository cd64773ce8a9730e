/*
 * Checks how a frame controller turns a time into an animation frame. Segments are named frame
 * ranges, and the play list holds segment indices that are played one after another from a start
 * time. GetTime subtracts the start time, walks the list to the entry that covers the rest, and
 * maps it into that segment according to its flags. The other tests cover edits to both tables at
 * their limits, damaged records, and the defaults of a newly made block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/frame_controller.h"
#include "support/core_arena.h"

namespace {

// Segments A (0..30) and B (30..60), play list [A, B], start time 100.
FrameController TwoSegments(int32_t bFlags)
{
    FrameController fc{};
    fc.Init();
    fc.AddSegment(0, 30, "A", 0);
    fc.AddSegment(30, 60, "B", bFlags);
    // Inserting at 0 also sets the start time to 100; the append with -1 leaves it alone, so the 0
    // passed there has no effect.
    EXPECT_EQ(fc.PushAnimeKey(0, "A", 100), 1);
    EXPECT_EQ(fc.PushAnimeKey(-1, "B", 0), 1);
    return fc;
}

TEST(FrameController, MapsTimesThroughThePlayList)
{
    // A and B last 30 frames each. Time 140 is 40 after the start, 10 into B, so frame 40. Time
    // 165 is 35 into B: with flags 0 it wraps to 35, with 2 it holds the last frame, 59. Flag 1
    // plays backwards: 60 - 10 = 50 at time 140, but 54 after the wrap; flags 3 hold frame 30.
    // Time 130, on the border, already belongs to B, and times before the start give 0.
    struct Case {
        int32_t bFlags;
        float time;
        float frame;
        int32_t entry;
    } cases[] = {
        {0, 110.0f, 10.0f, 0}, {0, 140.0f, 40.0f, 1}, {0, 165.0f, 35.0f, 1},
        {0, 160.0f, 30.0f, 1}, {0, 130.0f, 30.0f, 1}, {0, 165.5f, 35.5f, 1}, {2, 165.0f, 59.0f, 1},
        {1, 140.0f, 50.0f, 1}, {1, 165.0f, 54.0f, 1}, {3, 165.0f, 30.0f, 1},
        {0, 90.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        FrameController fc = TwoSegments(c.bFlags);
        // No valid index is -7, so a changed value proves that GetTime wrote it.
        int32_t entry = -7;
        int32_t key = -7;
        EXPECT_FLOAT_EQ(fc.GetTime(c.time, &entry, &key), c.frame)
            << "flags " << c.bFlags << " time " << c.time;
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(key, c.entry); // A is segment 0, B segment 1
    }
}

TEST(FrameController, WithoutThePlayListOnlyTheStartIsSubtracted)
{
    FrameController fc = TwoSegments(0);
    // Init sets the flags to 3; with 0 the list is ignored and the elapsed time is the frame, cut
    // at 0 for times before the start.
    fc.m_flags = 0;
    EXPECT_EQ(fc.GetTime(90.0f, nullptr, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(fc.GetTime(112.5f, nullptr, nullptr), 12.5f);
}

TEST(FrameController, ListsWithoutPlayableSegmentsGiveZeroAndLeaveTheOutputs)
{
    FrameController fc = TwoSegments(0);
    fc.Clear();
    int32_t entry = -7;
    EXPECT_EQ(fc.GetTime(150.0f, &entry, nullptr), 0.0f);
    EXPECT_EQ(entry, -7);

    // Entries naming no segment, or counts beyond the tables (bytes of a
    // damaged file), never read outside the record.
    for (int32_t bad : {2, 64, -1, 1000000}) {
        FrameController f = TwoSegments(0);
        f.m_entry[1] = bad;
        // Time 170 is 70 after the start, past A's 30 frames, so it reaches the bad entry and
        // gives 0. Time 110 ends inside A and is not affected.
        EXPECT_EQ(f.GetTime(170.0f, &entry, nullptr), 0.0f) << bad;
        EXPECT_FLOAT_EQ(f.GetTime(110.0f, nullptr, nullptr), 10.0f);
    }
    FrameController f = TwoSegments(0);
    f.m_numEntry = 100000;
    f.m_numKey = -5;
    EXPECT_EQ(f.GetTime(110.0f, nullptr, nullptr), 0.0f);
    f = TwoSegments(0);
    EXPECT_EQ(f.GetTime(NAN, nullptr, nullptr), 0.0f);
    // Only a lower bound is asked for: the time lies beyond A, so the frame is at least B's first.
    EXPECT_GE(f.GetTime(INFINITY, nullptr, nullptr), 30.0f);
}

TEST(FrameController, PushAndInsertKeepTheListInBounds)
{
    FrameController fc = TwoSegments(0);
    fc.PushAnimeKey(-1, "A", 0);
    ASSERT_EQ(fc.m_numEntry, 3);
    // Position 5 is past the three entries, -1 is the only negative position taken, and "C" names
    // no segment. None of these refusals may touch the start time.
    EXPECT_EQ(fc.PushAnimeKey(5, "A", 7), 0);
    EXPECT_EQ(fc.PushAnimeKey(-2, "A", 7), 0);
    EXPECT_EQ(fc.PushAnimeKey(1, "C", 7), 0);
    EXPECT_EQ(fc.m_startTime, 100);

    EXPECT_EQ(fc.PushAnimeKey(0, "B", 200), 1);
    EXPECT_EQ(fc.m_startTime, 200);
    EXPECT_EQ(fc.m_entry[0], 1);
    // A has moved from index 0 to 1: a push shifts the entries behind it and does not overwrite.
    EXPECT_EQ(fc.m_entry[1], 0);

    // InsertEntry sets the start time even when it refuses.
    EXPECT_EQ(fc.InsertEntry(9, 0, 300), 0);
    EXPECT_EQ(fc.m_startTime, 300);

    while (fc.m_numEntry < FrameController::kMaxEntry) {
        ASSERT_EQ(fc.InsertEntry(-1, 0, 0), 1);
    }
    EXPECT_EQ(fc.PushAnimeKey(-1, "A", 0), 0);
    EXPECT_EQ(fc.m_startTime, 0); // the slot after the last entry is untouched

    EXPECT_EQ(fc.RemoveEntry(0), 1);
    EXPECT_EQ(fc.m_entry[0], 0);
    EXPECT_EQ(fc.RemoveEntry(126), 0);
}

// A name field holds 31 characters and the terminator, and lookups compare the shortened form. The
// 33-character name below therefore finds the segment made from forty and rewrites it, leaving the
// count at 1.
TEST(FrameController, SegmentsAreNamedByTheirFirst31Characters)
{
    FrameController fc{};
    fc.Init();
    std::string forty(40, 'x');
    ASSERT_EQ(fc.AddSegment(1, 2, forty.c_str(), 0), 1);
    EXPECT_EQ(std::string(fc.m_keyName[0]), std::string(31, 'x'));

    std::string other = std::string(31, 'x') + "yz";
    EXPECT_EQ(fc.SetSegment(other.c_str(), 5, 9, 2), 1);
    EXPECT_EQ(fc.m_numKey, 1);
    EXPECT_EQ(fc.m_keyStart[0], 5);
    EXPECT_EQ(fc.m_keyEnd[0], 9);
    EXPECT_EQ(fc.m_keyFlags[0], 2);
    EXPECT_EQ(fc.SetSegment(nullptr, 0, 0, 0), 0);

    // An index equal to the count writes the free slot without counting it.
    EXPECT_EQ(fc.SetSegmentAt(1, 3, 4, "free", 0), 1);
    EXPECT_EQ(fc.m_numKey, 1);
    EXPECT_EQ(fc.SetSegmentAt(2, 3, 4, "past", 0), 0);

    // Starts at 1 because one segment is counted; the slot written as "free" is not, so there is
    // still room for all of these.
    for (int32_t k = 1; k < FrameController::kMaxKey; ++k) {
        ASSERT_EQ(fc.AddSegment(k, k + 1, ("s" + std::to_string(k)).c_str(), 0), 1);
    }
    EXPECT_EQ(fc.AddSegment(0, 1, "more", 0), 0);
    EXPECT_EQ(fc.SetSegment("more", 0, 1, 0), 0); // a full table is refused
    EXPECT_EQ(fc.SetSegmentAt(FrameController::kMaxKey, 0, 1, "x", 0), 0);
}

TEST(FrameController, RemovingASegmentShiftsWhatEntriesPlay)
{
    FrameController fc{};
    fc.Init();
    fc.AddSegment(0, 10, "a", 0);
    fc.AddSegment(100, 110, "b", 0);
    fc.AddSegment(200, 210, "c", 1);
    fc.InsertEntry(-1, 1, 0);
    EXPECT_FLOAT_EQ(fc.GetTime(2.0f, nullptr, nullptr), 102.0f);
    EXPECT_EQ(fc.RemoveSegment(0), 1);
    EXPECT_EQ(std::string(fc.m_keyName[1]), "c");
    // Entries hold indices and are not adjusted on removal. Entry value 1 meant "b" and now means
    // "c", which plays backwards: 210 - 2 = 208.
    EXPECT_FLOAT_EQ(fc.GetTime(2.0f, nullptr, nullptr), 208.0f);
    EXPECT_EQ(fc.RemoveSegment(2), 0);
}

class FrameControllerPlug : public CoreArenaTest {};

TEST_F(FrameControllerPlug, BlockHoldsSizeControllerAndTwoZeroWords)
{
    stFrameControllerPlug* plug = NewFrameControllerPlug();
    ASSERT_NE(plug, nullptr);
    EXPECT_EQ(plug->m_size, 3356);
    EXPECT_EQ(std::memcmp(plug->m_controller.m_magic, "ANMM", 4), 0);
    EXPECT_EQ(plug->m_controller.m_flags, 3u);
    EXPECT_EQ(plug->m_controller.m_numKey, 0);
    // Slot 0 already carries a default segment, "NoName" ending at 60, though the count is 0.
    EXPECT_EQ(std::string(plug->m_controller.m_keyName[0]), "NoName");
    EXPECT_EQ(plug->m_controller.m_keyEnd[0], 60);
    EXPECT_EQ(plug->m_zero[0], 0);
    EXPECT_EQ(plug->m_zero[1], 0);
    CPU::Del(plug);
}

} // namespace
