// The sphere queries on the collision room, with and without box trees.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/cmodelnode.h"
#include "graphics/cvptree.h"
#include "graphics/model_hit.h"
#include "platform/cwindow.h"
#include "support/collision_room_fixture.h"

namespace {

constexpr uint32_t kMask = 0x4;

// The parameter: whether the room's nodes carry box trees.
class SphereQueryTest : public CollisionRoomStorageTest {
protected:
    int AnyHit(const CVector& centre, float r)
    {
        return m_root->QuerySphere(kMask, centre, r, nullptr, nullptr, 0, 0, 0, 0);
    }
};

TEST_P(SphereQueryTest, ASphereExactlyTouchingAPlaneIsNoContact)
{
    // 1 above the floor, 1 in front of the wall.
    for (const CVector& centre : {At(0, 0, 1), At(room::kWallX - 1, 0, 10)}) {
        CVector plane;
        float distSq = -1.0f;
        EXPECT_EQ(m_root->HitSphere(centre, 1.0f, 1, 0, &plane, &distSq), 0);
        EXPECT_EQ(AnyHit(centre, 1.0f), 0);
        CVector out(7, 7, 7);
        EXPECT_EQ(m_root->PushOutSphere(kMask, centre, 1.0f, &out, 1, 0.0f), 0);
        EXPECT_EQ(m_root->QueryGround(kMask, centre, 1.0f, 0.0f, nullptr, nullptr, 0), 0);
        EXPECT_EQ(distSq, -1.0f);
        EXPECT_EQ(out.x, 7.0f);
        EXPECT_EQ(AnyHit(centre, 1.001f), 1);
    }
}

TEST_P(SphereQueryTest, HitSphereGivesThePlaneAndSquaredDistance)
{
    CVector plane;
    float distSq = 0.0f;
    ASSERT_EQ(m_root->HitSphere(At(0, 0, 0.5f), 1.0f, 1, 0, &plane, &distSq), 1);
    EXPECT_FLOAT_EQ(distSq, 0.25f);
    EXPECT_GT(plane.z, 0.0f);
    EXPECT_FLOAT_EQ(plane.w, 0.0f);
    // Group nodes take part only with groups.
    EXPECT_EQ(m_root->HitSphere(At(-30, -30, 1), 0.6f, 1, 0, &plane, &distSq), 0);
    EXPECT_EQ(m_root->HitSphere(At(-30, -30, 1), 0.6f, 1, 1, &plane, &distSq), 1);
    // The receiver alone.
    EXPECT_EQ(Node("wall")->HitSphere(At(room::kWallX - 0.5f, 0, 10), 1.0f, 0, 0, &plane,
                                      &distSq),
              1);
    EXPECT_EQ(Node("floor")->HitSphere(At(room::kWallX - 0.5f, 0, 10), 1.0f, 0, 0, &plane,
                                       &distSq),
              0);
}

TEST_P(SphereQueryTest, PushOutMovesOffWallsAndOntoFloors)
{
    CVector out;
    // A wall pushes radius + 0.05 away from the contact.
    ASSERT_EQ(m_root->PushOutSphere(kMask, At(room::kWallX - 0.5f, 0, 10), 1.0f, &out, 1, 0.0f),
              1);
    EXPECT_NEAR(out.x, At(room::kWallX - 1.05f, 0, 0).x, 1e-4);
    EXPECT_NEAR(out.y, At(0, 0, 0).y, 1e-4);
    EXPECT_NEAR(out.z, At(0, 0, 10).z, 1e-4);
    // A floor keeps x and y and gives contact + radius + lift.
    ASSERT_EQ(m_root->PushOutSphere(kMask, At(3, 4, 0.5f), 1.0f, &out, 1, 0.25f), 1);
    EXPECT_NEAR(out.x, At(3, 0, 0).x, 1e-4);
    EXPECT_NEAR(out.y, At(0, 4, 0).y, 1e-4);
    EXPECT_NEAR(out.z, At(0, 0, 1.25f).z, 1e-4);
}

TEST_P(SphereQueryTest, PushOutWithNoContactsActsAsOne)
{
    // In the corner of floor and wall, both half a unit away.
    const CVector corner = At(room::kWallX - 0.5f, 0, 0.5f);
    CVector zero;
    CVector one;
    CVector two;
    ASSERT_EQ(m_root->PushOutSphere(kMask, corner, 1.0f, &zero, 0, 0.0f), 1);
    ASSERT_EQ(m_root->PushOutSphere(kMask, corner, 1.0f, &one, 1, 0.0f), 1);
    ASSERT_EQ(m_root->PushOutSphere(kMask, corner, 1.0f, &two, 2, 0.0f), 1);
    EXPECT_EQ(zero, one);
    // The floor comes first in list 0: one contact only lifts.
    EXPECT_NEAR(one.x, corner.x, 1e-4);
    EXPECT_NEAR(one.z, At(0, 0, 1).z, 1e-4);
    // Two average the wall's push with the floor's none.
    EXPECT_NEAR(two.x, corner.x + (At(room::kWallX - 1.05f, 0, 0).x - corner.x) / 2, 1e-4);
    EXPECT_NEAR(two.z, At(0, 0, 1).z, 1e-4);
}

TEST_P(SphereQueryTest, NearestModeFindsTheClosestContact)
{
    stModelHit hit;
    // The step's top is 0.5 away, the floor 1.5.
    ASSERT_EQ(m_root->QuerySphere(kMask, At(0, -20, 2.5f), 1.6f, &hit, nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(hit.node, Node("step"));
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
    EXPECT_NEAR(hit.point.z, At(0, 0, room::kStepTop).z, 1e-4);
    EXPECT_NEAR(hit.point.x, At(0, 0, 0).x, 1e-4);
    EXPECT_FLOAT_EQ(hit.normal.z, 1.0f);
    EXPECT_EQ(hit.normal.w, 0.0f);
    // Group nodes only with groups.
    EXPECT_EQ(m_root->QuerySphere(kMask, At(-30, -30, 1), 0.3f, &hit, nullptr, 0, 0, 0, 0), 0);
    ASSERT_EQ(m_root->QuerySphere(kMask, At(-30, -30, 1), 0.3f, &hit, nullptr, 0, 1, 0, 0), 1);
    EXPECT_EQ(hit.node, Node("g80001"));
    // The mask selects nodes by their flags.
    EXPECT_EQ(m_root->QuerySphere(0x4000000, At(room::kWallX - 0.5f, 0, 10), 1.0f, &hit,
                                  nullptr, 0, 0, 0, 0),
              0);
}

TEST_P(SphereQueryTest, ListModeGivesEachGroupOnceAndAlwaysItsZero)
{
    int32_t slots[4] = {9, 9, 9, 9};
    int32_t* ids[4] = {&slots[0], &slots[1], &slots[2], &slots[3]};
    // Three groups touch (each with two triangles); the floor is 1 away.
    ASSERT_EQ(m_root->QuerySphere(kMask, At(-30, -30, 1), 0.75f, nullptr, ids, 4, 0, 0, 0), 1);
    EXPECT_EQ(slots[0], 80000);
    EXPECT_EQ(slots[1], 80001);
    EXPECT_EQ(slots[2], 50010);
    EXPECT_EQ(slots[3], 0);
    // A list of two: one id and the closing 0.
    slots[0] = slots[1] = slots[2] = 9;
    ASSERT_EQ(m_root->QuerySphere(kMask, At(-30, -30, 1), 0.75f, nullptr, ids, 2, 0, 0, 0), 1);
    EXPECT_EQ(slots[0], 80000);
    EXPECT_EQ(slots[1], 0);
    EXPECT_EQ(slots[2], 9);
    // Nothing touched: 0, and the list is still closed.
    slots[0] = 9;
    EXPECT_EQ(m_root->QueryGround(kMask, At(-30, -30, 5), 0.75f, 0.0f, nullptr, ids, 4), 0);
    EXPECT_EQ(slots[0], 0);
    ASSERT_EQ(m_root->QueryGround(kMask, At(-30, -30, 1.5f), 0.2f, 0.0f, nullptr, ids, 4), 1);
    EXPECT_EQ(slots[0], 50010);
    EXPECT_EQ(slots[1], 0);
}

TEST_P(SphereQueryTest, QueryGroundRestsTheSphereOnTheContact)
{
    stModelHit hit;
    // Straight above: the lift is r.
    ASSERT_EQ(m_root->QueryGround(kMask, At(3, 4, 0.5f), 1.0f, 0.5f, &hit, nullptr, 0), 1);
    EXPECT_NEAR(hit.point.x, At(3, 0, 0).x, 1e-4);
    EXPECT_NEAR(hit.point.y, At(0, 4, 0).y, 1e-4);
    EXPECT_NEAR(hit.point.z, At(0, 0, 1).z, 1e-4);
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
    EXPECT_EQ(hit.node, Node("floor"));
    // Beside the step's edge at 0.6 r: the tree's contact is the edge point
    // (lift 0.8 r); the parts measure from the foot point (lift r).
    ASSERT_EQ(m_root->QueryGround(kMask, At(5.6f, -20, room::kStepTop), 1.0f, 0.5f, &hit,
                                  nullptr, 0),
              1);
    EXPECT_EQ(hit.node, Node("step"));
    const float lift = GetParam() ? 0.8f : 1.0f;
    EXPECT_NEAR(hit.point.z, At(0, 0, room::kStepTop + lift).z, 1e-4);
    // A wall does not rise enough.
    EXPECT_EQ(m_root->QueryGround(kMask, At(room::kWallX - 0.5f, 0, 10), 1.0f, 0.5f, &hit,
                                  nullptr, 0),
              0);
}

TEST_P(SphereQueryTest, CountersCount)
{
    CWindow& w = *CWindow::Device();
    w.m_spcheckcount = w.m_spcheckbox = w.m_spcheckplane = w.m_spcheckpoly = 0;
    stModelHit hit;
    ASSERT_EQ(m_root->QuerySphere(kMask, At(3, 4, 0.5f), 1.0f, &hit, nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(w.m_spcheckcount, 1);
    EXPECT_EQ(w.m_spcheckbox > 0, !GetParam()); // the floor's tree is a single leaf
    EXPECT_GE(w.m_spcheckplane, w.m_spcheckpoly);
    EXPECT_GT(w.m_spcheckpoly, 0);
    // QueryGround counts nothing but the query for nodes without a tree.
    w.m_spcheckbox = w.m_spcheckplane = w.m_spcheckpoly = 0;
    ASSERT_EQ(m_root->QueryGround(kMask, At(3, 4, 0.5f), 1.0f, 0.0f, &hit, nullptr, 0), 1);
    EXPECT_EQ(w.m_spcheckcount, 2);
    EXPECT_EQ(w.m_spcheckplane > 0, GetParam());
    EXPECT_EQ(w.m_spcheckpoly > 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Storage, SphereQueryTest, testing::Values(false, true), StorageName);

using SphereQueryRoomTest = CollisionRoomTest;

TEST_F(SphereQueryRoomTest, ARootWithoutListsAnswersZeroAndLeavesItsOutputs)
{
    ASSERT_EQ(Load("room.it3", room::Write(room::RoomNodes({}), {})), 1);
    const CVector centre(0, 0, 0.5f);
    CVector out(7, 7, 7);
    stModelHit hit;
    hit.distance = -1.0f;
    int32_t slot = 9;
    int32_t* ids[1] = {&slot};
    EXPECT_EQ(m_root->PushOutSphere(kMask, centre, 1.0f, &out, 1, 0.0f), 0);
    EXPECT_EQ(m_root->QuerySphere(kMask, centre, 1.0f, &hit, nullptr, 0, 1, 0, 0), 0);
    EXPECT_EQ(m_root->QuerySphere(kMask, centre, 1.0f, nullptr, ids, 1, 1, 0, 0), 0);
    EXPECT_EQ(m_root->QueryGround(kMask, centre, 1.0f, 0.0f, &hit, ids, 1), 0);
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(hit.distance, -1.0f);
    EXPECT_EQ(slot, 9);
}

TEST_F(SphereQueryRoomTest, AnInvisibleCellIsIgnoredAndTheSwitchEndsOff)
{
    stRoomOptions options;
    options.cells = true;
    ASSERT_TRUE(LoadRoom(options));
    CWindow& w = *CWindow::Device();
    w.m_lookAt.Set3(0.0f, 0.0f, 0.0f);
    CVector plane;
    float distSq = 0.0f;
    // The pillar's cell 3 is not marked; the post's cell 1 is.
    EXPECT_EQ(m_root->HitSphere(At(room::kPillarX + 0.5f, 0, 5), 1.0f, 1, 0, &plane, &distSq), 0);
    EXPECT_EQ(w.m_cellsValid, 0);
    EXPECT_EQ(m_root->HitSphere(At(room::kPostX + 0.5f, 20, 5), 1.0f, 1, 0, &plane, &distSq), 1);
    EXPECT_EQ(w.m_cellsValid, 0);
    // The outside table is read in its place when set.
    uint8_t outside[64] = {};
    outside[3] = 1;
    w.m_cellVisibleExt = outside;
    EXPECT_EQ(m_root->HitSphere(At(room::kPillarX + 0.5f, 0, 5), 1.0f, 1, 0, &plane, &distSq), 0);
    w.m_cellVisibleExt = nullptr;
}

TEST_F(SphereQueryRoomTest, UndoYawTurnsTheCentreIntoNodeSpace)
{
    // The room turned a quarter about z: the wall's node space keeps its
    // triangles unturned, so a point in front of the turned wall reaches
    // them only with the yaw undone.
    const CMatrix turned = MakeRotateZMatrix(1.570796f);
    ASSERT_TRUE(LoadNodes(room::RoomNodes({}), {}, &turned));
    const CModelNode* wall = Node("wall");
    const CVector local(-0.5f, 20.0f, 5.0f);
    const CVector world = TransformPoint(local, wall->m_world);
    stModelHit hit;
    EXPECT_EQ(m_root->QuerySphere(kMask, world, 1.0f, &hit, nullptr, 0, 0, 0, 0), 0);
    ASSERT_EQ(m_root->QuerySphere(kMask, world, 1.0f, &hit, nullptr, 0, 0, 1, 0), 1);
    EXPECT_EQ(hit.node, wall);
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4);
}

TEST_F(SphereQueryRoomTest, TheEightyLevelTreeStillFindsItsContact)
{
    stRoomOptions options;
    options.deepTree = true;
    ASSERT_TRUE(LoadRoom(options));
    ASSERT_GT(Node("floor")->m_vptree->m_depth, 64);
    stModelHit hit;
    ASSERT_EQ(m_root->QuerySphere(kMask, At(3, 4, 0.5f), 1.0f, &hit, nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(hit.node, Node("floor"));
    ASSERT_EQ(m_root->QueryGround(kMask, At(3, 4, 0.5f), 1.0f, 0.5f, &hit, nullptr, 0), 1);
    EXPECT_NEAR(hit.point.z, At(0, 0, 1).z, 1e-4);
    EXPECT_EQ(m_root->HitSweptSphere(kMask, At(3, 4, 5), At(3, 4, -5), 1.0f, 0), 1);
}

} // namespace
