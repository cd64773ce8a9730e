// The field's mesh queries on the collision room (with box trees and with
// collision parts only), the trimming of loaded collision boxes, and the
// script walls.
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/cglobal.h"
#include "graphics/cindexpacksp.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvptree.h"
#include "support/collision_room_fixture.h"
#include "support/null_global_fixture.h"
#include "system/cmatrix.h"

namespace {

// Mask the room's meshes answer to: the same query made with 0x8 finds nothing. The capsule query
// takes no mask.
constexpr uint32_t kMask = 0x4;

using MeshQueryTest = CollisionRoomStorageTest;

// Queries one root as a one-entry list. The out point is null, so the answer comes back through
// `hit` alone; `hit` may itself be null when just the return value matters.
int Segment(CModelNode* root, const CVector& start, const CVector& end, int32_t firstHit,
            CollisionHit* hit)
{
    CModelNode* list[] = {root};
    return CGlobal::QueryMeshes(list, 1, kMask, start, end, nullptr, firstHit, hit);
}

int Capsule(CModelNode* root, const CVector& start, const CVector& end, float r)
{
    CModelNode* list[] = {root};
    return CGlobal::QueryCapsuleMeshes(list, 1, start, end, r);
}

// The first query is the control: it must find the floor, otherwise the zeros after it would prove
// nothing. The segment queries that follow repeat it with a shorter list, no list, another mask or
// a disabled root.
TEST_P(MeshQueryTest, EmptyOrDisabledListsFindNothing)
{
    // The null entry comes first, so a count of 1 covers nothing but the null, while a count of 2
    // must step over it to reach the root.
    CModelNode* list[] = {nullptr, m_root};
    const CVector top = At(0, 0, 5);
    const CVector bottom = At(0, 0, -5);
    ASSERT_EQ(CGlobal::QueryMeshes(list, 2, kMask, top, bottom, nullptr, 0, nullptr), 1);
    EXPECT_EQ(CGlobal::QueryMeshes(list, 1, kMask, top, bottom, nullptr, 0, nullptr), 0);
    EXPECT_EQ(CGlobal::QueryMeshes(nullptr, 0, kMask, top, bottom, nullptr, 0, nullptr), 0);
    EXPECT_EQ(CGlobal::QueryMeshes(list, 2, 0x8, top, bottom, nullptr, 0, nullptr), 0);
    // Clearing this flag takes the root out of the segment, capsule and sphere queries alike,
    // though its geometry is still loaded.
    m_root->m_haslists = 0;
    EXPECT_EQ(CGlobal::QueryMeshes(list, 2, kMask, top, bottom, nullptr, 0, nullptr), 0);
    EXPECT_EQ(CGlobal::QueryCapsuleMeshes(list, 2, At(0, 0, 0.5f), At(1, 0, 0.5f), 1.0f), 0);
    EXPECT_EQ(CGlobal::QuerySphereMeshes(list, 2, At(0, 0, 0.5f), 1.0f, kMask), 0);
    m_root->m_haslists = 1;
}

// Distance is measured back from the segment's end, so the answer depends on direction. From z 5
// down to -1 the step is crossed at 2 and the floor at 0, which are 3 and 1 from the end, so the
// floor wins. Going up from -1 to 5 they are 3 and 5 from the end, and the step wins. With the
// first-hit flag and a hit record, list order decides instead of distance.
TEST_P(MeshQueryTest, SegmentAnswersTheCrossingNearestItsEnd)
{
    struct stCase {
        const char* what;
        CVector start;
        CVector end;
        int32_t firstHit;
        const char* node;
        CVector point;
        float distance;
    };
    const float wall = room::kWallX;
    const float pillar = room::kPillarX;
    // The 9,999 and 10,000 rows bracket the reach: a crossing must lie less than 10,000 from the
    // end to count. A segment lying in a surface's plane does not cross it and finds nothing.
    const stCase cases[] = {
        {"touching at the end", At(3, 4, 5), At(3, 4, 0), 0, "floor", At(3, 4, 0), 0.0f},
        {"touching at the start", At(3, 4, 0), At(3, 4, 5), 0, "floor", At(3, 4, 0), 5.0f},
        {"down over the step: floor", At(0, -20, 5), At(0, -20, -1), 0, "floor", At(0, -20, 0), 1.0f},
        {"up over the step: step", At(0, -20, -1), At(0, -20, 5), 0, "step", At(0, -20, 2), 3.0f},
        {"first hit, up: floor first listed", At(0, -20, -1), At(0, -20, 5), 1, "floor",
         At(0, -20, 0), 5.0f},
        {"across toward the pillar", At(25, 0, 5), At(-45, 0, 5), 0, "pillar", At(pillar, 0, 5),
         5.0f},
        {"first hit, across: wall first listed", At(25, 0, 5), At(-45, 0, 5), 1, "wall",
         At(wall, 0, 5), 65.0f},
        {"9,999 from the end", At(3, 4, 0), At(3, 4, 9999), 0, "floor", At(3, 4, 0), 9999.0f},
        {"10,000 from the end", At(3, 4, 0), At(3, 4, 10000), 0, nullptr, {}, 0.0f},
        {"along the floor's plane", At(-10, 0, 0), At(10, 0, 0), 0, nullptr, {}, 0.0f},
        {"above everything", At(0, 0, 30), At(0, 0, 25), 0, nullptr, {}, 0.0f},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.what);
        CollisionHit hit;
        // The node and point get recognisable values beforehand, so the rows that expect a miss
        // can check that the query leaves its outputs untouched.
        hit.node = nullptr;
        CVector point(-1, -1, -1);
        CModelNode* list[] = {m_root};
        const int found =
            CGlobal::QueryMeshes(list, 1, kMask, c.start, c.end, &point, c.firstHit, &hit);
        if (c.node == nullptr) {
            EXPECT_EQ(found, 0);
            EXPECT_EQ(hit.node, nullptr);
            EXPECT_EQ(point, CVector(-1, -1, -1));
            continue;
        }
        ASSERT_EQ(found, 1);
        EXPECT_EQ(hit.node, Node(c.node));
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        for (const CVector* p : {&hit.point, &point}) {
            EXPECT_NEAR(p->x, c.point.x, 1e-3);
            EXPECT_NEAR(p->y, c.point.y, 1e-3);
            EXPECT_NEAR(p->z, c.point.z, 1e-3);
        }
        EXPECT_NEAR(hit.normal.Length(), 1.0f, 1e-5);
        // Without a record the first-hit flag changes nothing.
        CVector alone;
        ASSERT_EQ(CGlobal::QueryMeshes(list, 1, kMask, c.start, c.end, &alone, 1, nullptr), 1);
        CollisionHit nearest;
        // The baseline is the nearest crossing, not the row's own expected point. In the upward
        // first-hit row the record holds the floor at z 0, while the point returned without a
        // record must be the step's z 2.
        Segment(m_root, c.start, c.end, 0, &nearest);
        EXPECT_NEAR(alone.z, nearest.point.z, 1e-4);
        EXPECT_NEAR(alone.x, nearest.point.x, 1e-4);
    }
}

// With r = 1, an end 0.5 short of the wall touches it and an end 1.5 short does not. The same
// holds past the side edge, where y 50.5 touches and 51.5 misses. The last row starts near the
// wall and moves away, so its result depends on how the collision data is stored.
TEST_P(MeshQueryTest, CapsuleTouchesNearEndsAndCrossings)
{
    struct stCase {
        const char* what;
        CVector start;
        CVector end;
        int expected;
    };
    const float wall = room::kWallX;
    // Only a box tree tests the start point on its own.
    const int treeOnly = GetParam() ? 1 : 0;
    const stCase cases[] = {
        {"end within r of the wall", At(10, 0, 5), At(wall - 0.5f, 0, 5), 1},
        {"end short of the wall", At(10, 0, 5), At(wall - 1.5f, 0, 5), 0},
        {"through the wall", At(15, 0, 5), At(25, 0, 5), 1},
        {"past the wall's side edge", At(15, 51.5f, 5), At(25, 51.5f, 5), 0},
        {"within r of the side edge", At(15, 50.5f, 5), At(25, 50.5f, 5), 1},
        {"level above the floor", At(-10, 0, 5), At(10, 0, 5), 0},
        {"start within r of the wall only", At(wall - 0.5f, 0, 5), At(10, 0, 5), treeOnly},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Capsule(m_root, c.start, c.end, 1.0f), c.expected);
    }
}

// The sphere query stops at the first usable mesh even when that mesh is out of reach. With the
// pillar listed first the answer is 0, although the wall behind it in the list is only 0.5 from
// the point.
TEST_P(MeshQueryTest, SphereTestsOnlyTheFirstEnabledMesh)
{
    CModelNode* pillar = Node("pillar");
    // Gives the node lists of its own, so that it can be listed as a mesh by itself instead of
    // being reached through the room's root.
    ASSERT_EQ(pillar->BuildNodeLists(nullptr, 0, 0, 0), 1);
    CModelNode* wall = Node("wall");
    ASSERT_EQ(wall->BuildNodeLists(nullptr, 0, 0, 0), 1);
    const CVector nearWall = At(room::kWallX - 0.5f, 0, 5);
    // The leading null is skipped and does not count as the first mesh, so the wall is the one
    // tested.
    CModelNode* wallFirst[] = {nullptr, wall, pillar};
    CModelNode* pillarFirst[] = {pillar, wall};
    EXPECT_EQ(CGlobal::QuerySphereMeshes(wallFirst, 3, nearWall, 1.0f, kMask), 1);
    EXPECT_EQ(CGlobal::QuerySphereMeshes(pillarFirst, 2, nearWall, 1.0f, kMask), 0);
    EXPECT_EQ(CGlobal::QuerySphereMeshes(wallFirst, 3, nearWall, 0.4f, kMask), 0);
    EXPECT_EQ(CGlobal::QuerySphereMeshes(wallFirst, 3, nearWall, 1.0f, 0x8), 0);
    // Within r of the wall's top edge, above it.
    EXPECT_EQ(CGlobal::QuerySphereMeshes(wallFirst, 3, At(room::kWallX, 0, 20.5f), 1.0f, kMask),
              1);
}

// Runs each MeshQueryTest body twice, with GetParam() false for collision parts alone and true for
// box trees. Expectations must hold for both unless they branch on the parameter, as the capsule
// test does.
INSTANTIATE_TEST_SUITE_P(Storage, MeshQueryTest, testing::Bool(), StorageName);

class MeshQueryRoomTest : public CollisionRoomTest {
protected:
    // Loads the room afresh into the same root.
    bool Reload(const stRoomOptions& options)
    {
        // The old content has to go before the root is filled again. Trimming changes boxes and
        // scaled vertices in place, so a second trim needs freshly loaded data, and nodes are
        // looked up by name again afterwards.
        m_root->Release(1);
        return LoadRoom(options);
    }
};

TEST_F(MeshQueryRoomTest, AnEightyLevelTreeStillAnswers)
{
    stRoomOptions options;
    options.boxTree = true;
    options.deepTree = true;
    ASSERT_TRUE(LoadRoom(options));
    // Guards the premise: with a tree of 64 levels or fewer the queries below would pass without
    // exercising a deep descent.
    ASSERT_GT(Node("floor")->m_vptree->m_depth, 64);
    CollisionHit hit;
    ASSERT_EQ(Segment(m_root, At(3, 4, 5), At(3, 4, -5), 0, &hit), 1);
    EXPECT_EQ(hit.node, Node("floor"));
    EXPECT_NEAR(hit.point.z, At(0, 0, 0).z, 1e-4);
    EXPECT_EQ(Capsule(m_root, At(3, 4, 5), At(3, 4, 0.5f), 1.0f), 1);
}

TEST_F(MeshQueryRoomTest, ARotatedObjectCollidesWithItsUnrotatedShape)
{
    // The room turned a quarter about z: each node keeps its place (the
    // turned translation), but the segment and capsule queries see its
    // triangles unturned; the sphere query turns the point back.
    const CMatrix turned = MakeRotateZMatrix(1.570796f);
    ASSERT_TRUE(LoadNodes(room::RoomNodes({}), {}, &turned));
    // The wall alone as the mesh, as a map's hit mesh is listed.
    CModelNode* wall = Node("wall");
    ASSERT_EQ(wall->BuildNodeLists(nullptr, 0, 0, 0), 1);
    const CVector t = wall->m_world.GetTranslation();
    // Offsets from the wall's own origin, crossing its plane from x -5 to 5. The y of 20 keeps the
    // two placements apart: a quarter turn swaps x and y, so the drawn segment runs 20 away from
    // the unturned plane x = t.x and cannot touch it by accident.
    const CVector across(-5, 20, 5);
    const CVector beyond(5, 20, 5);
    // Unturned: the wall is the plane x = t.x.
    CollisionHit hit;
    ASSERT_EQ(Segment(wall, t + across, t + beyond, 0, &hit), 1);
    EXPECT_EQ(hit.node, wall);
    EXPECT_NEAR(hit.point.x, t.x, 1e-3);
    EXPECT_EQ(Capsule(wall, t + across, t + beyond, 0.5f), 1);
    // Where the turned wall is drawn, the segment and capsule pass.
    const CVector drawnAcross = TransformPoint(across, wall->m_world);
    const CVector drawnBeyond = TransformPoint(beyond, wall->m_world);
    EXPECT_EQ(Segment(wall, drawnAcross, drawnBeyond, 0, nullptr), 0);
    EXPECT_EQ(Capsule(wall, drawnAcross, drawnBeyond, 0.5f), 0);
    // The sphere query finds the drawn wall, not the unturned one.
    CModelNode* list[] = {wall};
    // Half a unit from the wall's plane, within the radius of 1. Added to t without the turn, the
    // same offset is turned back by the query and ends up 20 from the plane, hence the miss.
    const CVector inFront(-0.5f, 20, 5);
    EXPECT_EQ(CGlobal::QuerySphereMeshes(list, 1, TransformPoint(inFront, wall->m_world), 1.0f,
                                         kMask),
              1);
    EXPECT_EQ(CGlobal::QuerySphereMeshes(list, 1, t + inFront, 1.0f, kMask), 0);
}

// Every collision box of the node's parts against its polygons: the boxes
// enclose them with `margin` to spare (part boxes exactly, integer boxes
// within rounding).
void ExpectMargin(const CModelNode& node, float margin)
{
    for (int32_t p = 0; p < node.m_numvpacksp; ++p) {
        const CIndexPackSP& part = node.m_vpackindexsp[p];
        // The bounds start inverted, so the first vertex replaces them on every axis.
        CVector lo(1e9f, 1e9f, 1e9f);
        CVector hi(-1e9f, -1e9f, -1e9f);
        for (int32_t t = 0; t < part.m_num; ++t) {
            const stCollisionTri& tri = part.m_tri[t];
            for (int32_t a = 0; a < 3; ++a) {
                float tlo = 1e9f;
                float thi = -1e9f;
                for (const CVector& v : tri.m_v) {
                    tlo = std::min(tlo, (&v.x)[a]);
                    thi = std::max(thi, (&v.x)[a]);
                }
                // Entries 0 to 2 of the box are the minima and 3 to 5 the maxima. Each may be off
                // by one unit either way for rounding: an edge at 50 with a margin of 40 accepts a
                // maximum from 89 to 91.
                EXPECT_LE(tri.m_box[a], tlo - margin + 1.0f) << node.m_name;
                EXPECT_GE(tri.m_box[a], tlo - margin - 1.0f) << node.m_name;
                EXPECT_GE(tri.m_box[a + 3], thi + margin - 1.0f) << node.m_name;
                EXPECT_LE(tri.m_box[a + 3], thi + margin + 1.0f) << node.m_name;
                (&lo.x)[a] = std::min((&lo.x)[a], tlo);
                (&hi.x)[a] = std::max((&hi.x)[a], thi);
            }
        }
        // This check also allows one unit. The closer values are pinned by the tests that compare
        // m_max.x directly.
        for (int32_t a = 0; a < 3; ++a) {
            EXPECT_NEAR((&part.m_min.x)[a], (&lo.x)[a] - margin, 1.0f) << node.m_name;
            EXPECT_NEAR((&part.m_max.x)[a], (&hi.x)[a] + margin, 1.0f) << node.m_name;
        }
    }
}

TEST_F(MeshQueryRoomTest, TrimmingLeavesAOneUnitMargin)
{
    ASSERT_TRUE(LoadRoom({}));
    // Boxes are loaded with 40 units to spare, so trimming to 1 moves each side inwards by 39. The
    // floor's edge at 50 goes from a box maximum of 90 to 51.
    ExpectMargin(*Node("floor"), 40.0f);
    CGlobal::TrimCollisionBounds(m_root, nullptr);
    for (const char* name : {"floor", "wall", "step", "pillar"}) {
        ExpectMargin(*Node(name), 1.0f);
    }
    EXPECT_FLOAT_EQ(Node("floor")->m_vpackindexsp[0].m_max.x, 51.0f);
    // A unit scale trims the same way.
    ASSERT_TRUE(Reload({}));
    const CVector unit(1, 1, 1);
    CGlobal::TrimCollisionBounds(m_root, &unit);
    EXPECT_FLOAT_EQ(Node("floor")->m_vpackindexsp[0].m_max.x, 51.0f);
    // The queries still find every surface.
    CollisionHit hit;
    // Half a unit inside the floor's corner, where a box trimmed too far would reject the segment
    // before its triangles were tested.
    ASSERT_EQ(Segment(m_root, At(49.5f, 49.5f, 5), At(49.5f, 49.5f, -5), 0, &hit), 1);
    EXPECT_EQ(hit.node, Node("floor"));
    EXPECT_EQ(Capsule(m_root, At(10, 0, 5), At(room::kWallX - 0.5f, 0, 5), 1.0f), 1);
}

TEST_F(MeshQueryRoomTest, TrimmedIntegerBoxesSaturate)
{
    ASSERT_TRUE(LoadRoom({}));
    stCollisionTri& tri = Node("floor")->m_vpackindexsp[0].m_tri[0];
    // Trimming adds 39 to a minimum and takes 39 from a maximum. 32760 + 39 is 32799, beyond the
    // 16-bit range, so it must stop at 32767; wrapping would give -32737 and turn the box inside
    // out. The maximum mirrors this at -32768.
    tri.m_box[0] = 32760;
    tri.m_box[3] = -32760;
    CGlobal::TrimCollisionBounds(m_root, nullptr);
    EXPECT_EQ(tri.m_box[0], 32767);
    EXPECT_EQ(tri.m_box[3], -32768);
}

TEST_F(MeshQueryRoomTest, AScaledModelKeepsAOneUnitMarginAndItsPlanes)
{
    ASSERT_TRUE(LoadRoom({}));
    // The margin is applied after the scale: the floor's edge at 50 becomes 100 and its box ends
    // at 101, not at 102 as it would if the margin were doubled too.
    const CVector wide(2, 1, 1);
    CGlobal::TrimCollisionBounds(m_root, &wide);
    for (const char* name : {"floor", "wall", "step", "pillar"}) {
        ExpectMargin(*Node(name), 1.0f);
    }
    EXPECT_NEAR(Node("floor")->m_vpackindexsp[0].m_max.x, 101.0f, 1e-4);
    // The floor now reaches x 100.
    CollisionHit hit;
    ASSERT_EQ(Segment(m_root, At(99.5f, 0, 5), At(99.5f, 0, -5), 0, &hit), 1);
    EXPECT_EQ(hit.node, Node("floor"));
    // x 100.5 is still inside the trimmed box, so the miss has to come from the triangles
    // themselves.
    EXPECT_EQ(Segment(m_root, At(100.5f, 0, 5), At(100.5f, 0, -5), 0, nullptr), 0);

    // A scale in z moves the step's surface from 2 to 6: its plane follows.
    ASSERT_TRUE(Reload({}));
    const CVector tall(1, 1, 3);
    CGlobal::TrimCollisionBounds(m_root, &tall);
    // The segment ends at z 1, above the floor, leaving the step as the surface to find. A plane
    // left at its old place would answer z 2 instead of 6.
    ASSERT_EQ(Segment(m_root, At(0, -20, 10), At(0, -20, 1), 0, &hit), 1);
    EXPECT_EQ(hit.node, Node("step"));
    EXPECT_NEAR(hit.point.z, At(0, 0, 6).z, 1e-4);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-5);
}

// The distance is signed. In the first case (2 * 5 - 4) / 2 gives 3; in the second, 3 * -2 / 3
// gives -2 for a point behind the plane. A zero normal cannot be divided by and yields the fixed
// value -999999.
TEST(PlaneDistance, DividesByTheNormalsLength)
{
    EXPECT_FLOAT_EQ(CGlobal::PlaneDistance(CPlane(0, 0, 2, -4), CVector(1, 1, 5)), 3.0f);
    EXPECT_FLOAT_EQ(CGlobal::PlaneDistance(CPlane(0, 3, 0, 0), CVector(0, -2, 0)), -2.0f);
    EXPECT_FLOAT_EQ(CGlobal::PlaneDistance(CPlane(0, 0, 0, 1), CVector(1, 2, 3)), -999999.0f);
}

class ScriptWallTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_NE(m_g, nullptr);
        // Starts every test from a count of zero, which the checks of m_nScriptWall and of entry
        // positions rely on.
        m_g->ClearScriptWalls();
    }
};

TEST_F(ScriptWallTest, AWallFacingAlongYBlocksSegmentsThroughIt)
{
    // Width 10, height 5 at the origin facing 0: the plane y = 0 for x and
    // z in -5..5.
    m_g->AddScriptWall(7, 1, 0, 0, 0, 10, 5, 0);
    ASSERT_EQ(m_g->m_nScriptWall, 1);
    struct stCase {
        const char* what;
        CVector start;
        CVector end;
        float r;
        int expected;
    };
    // Width is split about the centre, while height reaches its full value both up and down. With
    // r = 0.5, x 5.3 is 0.3 past the side edge and blocks, while 5.6 is 0.6 past and does not.
    // Nearness counts at the end of the move but not at its start, so someone already touching a
    // wall can walk away from it.
    const stCase cases[] = {
        {"through the middle", {0, -3, 0}, {0, 3, 0}, 0.5f, 1},
        {"ending short", {0, -3, 0}, {0, -1, 0}, 0.5f, 0},
        {"ending within r", {0, -3, 0}, {0, -0.4f, 0}, 0.5f, 1},
        {"starting within r, moving off", {0, -0.4f, 0}, {0, -3, 0}, 0.5f, 0},
        {"past the side edge", {5.6f, -3, 0}, {5.6f, 3, 0}, 0.5f, 0},
        {"within r of the side edge", {5.3f, -3, 0}, {5.3f, 3, 0}, 0.5f, 1},
        {"over the top edge", {0, -3, 5.6f}, {0, 3, 5.6f}, 0.5f, 0},
        {"just under the top edge", {0, -3, 4.9f}, {0, 3, 4.9f}, 0.5f, 1},
        {"far off", {50, -3, 0}, {50, 3, 0}, 0.5f, 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m_g->QueryScriptWalls(c.start, c.end, c.r), c.expected);
    }
}

TEST_F(ScriptWallTest, FacingTurnsTheWallAndFlagsSwitchItOffAndOn)
{
    m_g->AddScriptWall(3, 1, 10, 20, 1, 4, 2, 90);
    // Facing 90: the plane x = 10, y 18..22.
    EXPECT_EQ(m_g->QueryScriptWalls({8, 20, 1}, {12, 20, 1}, 0.5f), 1);
    // Runs along the wall's own plane but stops at y 17, one unit before the edge at 18 and so
    // outside r.
    EXPECT_EQ(m_g->QueryScriptWalls({10, 16, 1}, {10, 17, 1}, 0.5f), 0);
    // Switching off keeps the entry and its count; clearing the same flag brings the wall back
    // without adding it again.
    m_g->SetScriptWallFlags(3, ScriptWall::kFlagOff);
    EXPECT_EQ(m_g->QueryScriptWalls({8, 20, 1}, {12, 20, 1}, 0.5f), 0);
    // Another id changes nothing.
    m_g->ClearScriptWallFlags(4, ScriptWall::kFlagOff);
    EXPECT_EQ(m_g->QueryScriptWalls({8, 20, 1}, {12, 20, 1}, 0.5f), 0);
    m_g->ClearScriptWallFlags(3, ScriptWall::kFlagOff);
    EXPECT_EQ(m_g->QueryScriptWalls({8, 20, 1}, {12, 20, 1}, 0.5f), 1);
    m_g->ClearScriptWalls();
    EXPECT_EQ(m_g->m_nScriptWall, 0);
    EXPECT_EQ(m_g->m_aScriptWall[0].m_wId, 0xFFFF);
    EXPECT_EQ(m_g->QueryScriptWalls({8, 20, 1}, {12, 20, 1}, 0.5f), 0);
}

TEST_F(ScriptWallTest, AWallInAFreeEntryBelowTheCountKeepsTheWallsAbove)
{
    for (uint16_t id = 0; id < 3; ++id) {
        m_g->AddScriptWall(id, 1, 100.0f * id, 0, 0, 10, 5, 0);
    }
    ASSERT_EQ(m_g->m_nScriptWall, 3);
    // Frees entry 0 by hand and leaves the count at 3, making a hole below walls that are still in
    // use.
    m_g->m_aScriptWall[0].m_byInUse = 0;
    m_g->AddScriptWall(9, 1, 0, 50, 0, 10, 5, 0);
    EXPECT_EQ(m_g->m_aScriptWall[0].m_wId, 9);
    // The new wall fills the hole, and the count must not drop to that entry's index plus one. At
    // a count of 1 the wall at x 200, in entry 2, would no longer block.
    EXPECT_EQ(m_g->m_nScriptWall, 3);
    EXPECT_EQ(m_g->QueryScriptWalls({200, -3, 0}, {200, 3, 0}, 0.5f), 1);
    // All sixteen taken: nothing more is placed.
    for (uint16_t id = 10; id < 30; ++id) {
        m_g->AddScriptWall(id, 1, 0, 0, 0, 1, 1, 0);
    }
    EXPECT_EQ(m_g->m_nScriptWall, kScriptWalls);
    // Entries 0 to 2 were taken, so ids 10 to 22 fill the remaining thirteen and ids 23 to 29 are
    // dropped without disturbing the walls already placed.
    EXPECT_EQ(m_g->m_aScriptWall[kScriptWalls - 1].m_wId, 22);
}

} // namespace
