// The swept-sphere and segment queries on the collision room, with and
// without box trees.
#include <gtest/gtest.h>

#include "graphics/cmodelnode.h"
#include "graphics/model_hit.h"
#include "platform/cwindow.h"
#include "support/collision_room_fixture.h"

namespace {

constexpr uint32_t kMask = 0x4;

using SegmentQueryTest = CollisionRoomStorageTest;

// Each case runs three ways that must agree: SweepSphere with outputs, SweepSphere with null
// outputs, and HitSweptSphere, which gives only the answer.
TEST_P(SegmentQueryTest, SweepFindsContactsAtStartEndAndCrossing)
{
    struct stCase {
        const char* what;
        CVector start;
        CVector end;
        int result;
        CVector position;
        float distance;
    };
    const float wall = room::kWallX;
    // The position is the sphere's centre at the contact found, not the first moment of touching.
    // A start contact gives distance 0. A contact at the end gives the end itself: from x 10 to
    // 19.5 is 9.5, although radius 1 already reaches the wall at x 19. When neither end touches,
    // it is the point where the path crosses the plane: from 15 to the wall at 20 is 5.
    const stCase cases[] = {
        {"start = end touching", At(0, 0, 0.5f), At(0, 0, 0.5f), 1, At(0, 0, 0.5f), 0.0f},
        {"start = end apart", At(0, 0, 5), At(0, 0, 5), 0, {}, 0.0f},
        {"touching start", At(0, 0, 0.5f), At(0, 0, 5), 1, At(0, 0, 0.5f), 0.0f},
        {"touching end only", At(10, 0, 5), At(wall - 0.5f, 0, 5), 1, At(wall - 0.5f, 0, 5),
         wall - 10.5f},
        {"through a thin wall", At(15, 0, 5), At(25, 0, 5), 1, At(wall, 0, 5), 5.0f},
        {"along the room", At(0, 0, 5), At(10, 0, 5), 0, {}, 0.0f},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The values of -1 show that a miss leaves both outputs unwritten.
        CVector position(-1, -1, -1);
        float distance = -1.0f;
        ASSERT_EQ(m_root->SweepSphere(kMask, c.start, c.end, 1.0f, &position, &distance), c.result);
        EXPECT_EQ(m_root->SweepSphere(kMask, c.start, c.end, 1.0f, nullptr, nullptr), c.result);
        EXPECT_EQ(m_root->HitSweptSphere(kMask, c.start, c.end, 1.0f, 0), c.result);
        if (c.result == 0) {
            EXPECT_EQ(position, CVector(-1, -1, -1));
            EXPECT_EQ(distance, -1.0f);
            continue;
        }
        EXPECT_NEAR(position.x, c.position.x, 1e-4);
        EXPECT_NEAR(position.y, c.position.y, 1e-4);
        EXPECT_NEAR(position.z, c.position.z, 1e-4);
        EXPECT_NEAR(distance, c.distance, 1e-4);
    }
}

TEST_P(SegmentQueryTest, WallsOnlyIgnoresTheFloor)
{
    EXPECT_EQ(m_root->HitSweptSphere(kMask, At(0, 0, 5), At(0, 0, 0.5f), 1.0f, 0), 1);
    // The last argument of 1 leaves out the floor that the same path hit just before, while the
    // wall still counts.
    EXPECT_EQ(m_root->HitSweptSphere(kMask, At(0, 0, 5), At(0, 0, 0.5f), 1.0f, 1), 0);
    EXPECT_EQ(m_root->HitSweptSphere(kMask, At(0, 0, 5), At(room::kWallX - 0.5f, 0, 5), 1.0f, 1),
              1);
}

// The second point is the origin: distances are measured from it, and the nearest crossing to it
// wins. Swapping the two points therefore changes which node is reported, not just the distance.
TEST_P(SegmentQueryTest, SegmentFindsTheCrossingNearestTheOrigin)
{
    stModelHit hit;
    // In the floor's plane: no crossing.
    EXPECT_EQ(m_root->QuerySegment(kMask, At(10, 0, 0), At(-10, 0, 0), &hit, 0, 0), 0);
    // Through the pillar (x -40) and the wall (x 20), either way.
    ASSERT_EQ(m_root->QuerySegment(kMask, At(25, 0, 5), At(-45, 0, 5), &hit, 0, 0), 1);
    EXPECT_EQ(hit.node, Node("pillar"));
    // The origin is at x -45 and the pillar at x -40, so the distance is 5; the wall is 65 away.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4);
    EXPECT_NEAR(hit.point.x, At(room::kPillarX, 0, 0).x, 1e-4);
    EXPECT_NEAR(hit.point.z, At(0, 0, 5).z, 1e-4);
    ASSERT_EQ(m_root->QuerySegment(kMask, At(-45, 0, 5), At(25, 0, 5), &hit, 0, 0), 1);
    EXPECT_EQ(hit.node, Node("wall"));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4);
    // The normal is the wall's own and is not turned towards the origin, which lies on the +x side
    // here.
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5);
    // Without a record: 1 at the first crossing.
    EXPECT_EQ(m_root->QuerySegment(kMask, At(-45, 0, 5), At(25, 0, 5), nullptr, 0, 0), 1);
    // The segment ends at height 1, above the floor, so there is nothing to cross.
    EXPECT_EQ(m_root->QuerySegment(kMask, At(0, 0, 5), At(0, 0, 1), nullptr, 0, 0), 0);
}

TEST_P(SegmentQueryTest, GroupModeTestsOnlyGroupNodes)
{
    const CVector above = At(-30, -30, 5);
    const CVector below = At(-30, -30, -1);
    stModelHit hit;
    // With a record: the nearest group square, 50010 at height 1.5.
    ASSERT_EQ(m_root->QuerySegment(kMask, below, above, &hit, 1, 0), 1);
    EXPECT_EQ(hit.node, Node("g50010"));
    // Measured down from the origin at height 5: 5 - 1.5 = 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4);
    // Without: every later crossing overwrites the group (list order).
    EXPECT_EQ(m_root->QuerySegment(kMask, below, above, nullptr, 1, 0), 50010);
    // Stop at first without a record: collision parts end at once with 1.
    EXPECT_EQ(m_root->QuerySegment(kMask, below, above, nullptr, 1, 1), GetParam() ? 50010 : 1);
    // Group mode 0 passes through the squares to the floor.
    ASSERT_EQ(m_root->QuerySegment(kMask, below, above, &hit, 0, 0), 1);
    EXPECT_EQ(hit.node, Node("floor"));
}

TEST_P(SegmentQueryTest, PartsKeepThePlaneTermInTheRecord)
{
    stModelHit hit;
    // The segment stops at height 0.5, above the floor, so the step is the surface it crosses.
    ASSERT_EQ(m_root->QuerySegment(kMask, At(0, -20, 0.5f), At(0, -20, 5), &hit, 0, 0), 1);
    EXPECT_EQ(hit.node, Node("step"));
    EXPECT_NEAR(hit.point.z, At(0, 0, room::kStepTop).z, 1e-4);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-5);
    // What normal.w holds depends on the storage: box trees give 0, collision parts the plane
    // term. Code that reads w cannot treat both alike.
    if (GetParam()) {
        EXPECT_EQ(hit.normal.w, 0.0f);
    } else {
        EXPECT_LT(hit.normal.w, 0.0f); // n.p + d = 0 with the step at height 2
    }
}

TEST_P(SegmentQueryTest, SegmentQueriesCountOnTheirOwnCounters)
{
    CWindow& w = *CWindow::Device();
    // The counters sit on the window device and add up across queries, so the exact counts below
    // need a start from 0.
    w.m_cacheckcount = w.m_cacheckbox = w.m_cacheckplane = w.m_cacheckpoly = 0;
    w.m_spcheckcount = 0;
    stModelHit hit;
    ASSERT_EQ(m_root->QuerySegment(kMask, At(25, 0, 5), At(-45, 0, 5), &hit, 0, 0), 1);
    EXPECT_EQ(w.m_cacheckcount, 1);
    EXPECT_GT(w.m_cacheckplane, 0);
    EXPECT_GT(w.m_cacheckpoly, 0);
    EXPECT_EQ(w.m_spcheckcount, 0);
}

// Every test runs twice: false for nodes with collision parts, true for nodes with box trees.
INSTANTIATE_TEST_SUITE_P(Storage, SegmentQueryTest, testing::Values(false, true), StorageName);

} // namespace
