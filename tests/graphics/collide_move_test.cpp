// Moving a sphere through the collision room: MoveSphere and HitSpherePath.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/cmodelnode.h"
#include "platform/cwindow.h"
#include "support/collision_room_fixture.h"
#include "system/cmatrix.h"

namespace {

constexpr uint32_t kMask = 0x4;
constexpr uint32_t kGroundFlags = 0x4000000 | 0x4;

struct stCall {
    int code;
    CModelNode* node;
    int id;
    int mode;
};
std::vector<stCall> g_calls;
uint32_t g_flagsToSet = 0;

int SpyCallback(int code, CModelNode* node, int id, int mode)
{
    g_calls.push_back({code, node, id, mode});
    if (node != nullptr) {
        node->m_flags |= g_flagsToSet;
    }
    return 0;
}

class MoveSphereTest : public CollisionRoomTest {
protected:
    void SetUp() override
    {
        CollisionRoomTest::SetUp();
        g_calls.clear();
        g_flagsToSet = 0;
        CWindow::Device()->m_hitcallback = SpyCallback;
    }
    void TearDown() override
    {
        CWindow::Device()->m_hitcallback = nullptr;
        CollisionRoomTest::TearDown();
    }
    // A plain move (kind 0, group filter 0, no callback, no listing).
    int Move(const CVector& start, const CVector& move, float r, CVector* out, int32_t kind = 0,
             int32_t edges = 0)
    {
        m_touched = 0;
        m_touchedNode = nullptr;
        return m_root->MoveSphere(out, start, move, r, 0, 0, 0, 0, &m_touched, &m_touchedNode,
                                  nullptr, 0, kind, edges);
    }
    int32_t m_touched = 0;
    CModelNode* m_touchedNode = nullptr;
};

// `levels` ground squares 1.5 apart from height 0 in one node.
room::stNode Layers(int32_t levels)
{
    room::stNode node;
    node.name = "layers";
    node.flags = kGroundFlags;
    for (int32_t k = 0; k < levels; ++k) {
        const float z = 1.5f * static_cast<float>(k);
        room::AddQuad(node.corners, {-2, -2, z}, {2, -2, z}, {2, 2, z}, {-2, 2, z}, {0, 0, 1});
    }
    return node;
}

TEST_F(MoveSphereTest, AMoveIntoAWallEndsRadiusPlusOneInFrontAndNeverLengthens)
{
    ASSERT_TRUE(LoadRoom({}));
    const float wall = room::kWallX;
    struct stCase {
        float startX;
        float moveX;
        float endX;
    };
    // Pushed back to 1 + 1 in front; a short move keeps its length.
    for (const stCase& c : {stCase{15.0f, 4.5f, wall - 2.0f}, stCase{17.5f, 2.0f, wall - 2.0f},
                            stCase{19.2f, 0.5f, 18.7f}}) {
        SCOPED_TRACE(c.startX);
        CVector out;
        const CVector start = At(c.startX, 0, 5);
        ASSERT_EQ(Move(start, {c.moveX, 0, 0}, 1.0f, &out), 1);
        EXPECT_NEAR(out.x, At(c.endX, 0, 0).x, 1e-4);
        EXPECT_NEAR(out.y, start.y, 1e-4);
        EXPECT_NEAR(out.z, start.z, 1e-4);
        EXPECT_LE(std::fabs(out.x - start.x), c.moveX + 1e-4f);
    }
}

TEST_F(MoveSphereTest, AMoveOverAStepRisesOntoIt)
{
    ASSERT_TRUE(LoadRoom({}));
    CVector out;
    ASSERT_EQ(Move(At(-8, -20, 1.5f), {4, 0, 0}, 1.0f, &out), 1);
    // The surface, the lift r, and 1.
    EXPECT_NEAR(out.z, At(0, 0, room::kStepTop + 1.0f + 1.0f).z, 1e-4);
    EXPECT_NEAR(out.x, At(-4, 0, 0).x, 1e-4);
    EXPECT_EQ(m_touched, 1);
    EXPECT_EQ(m_touchedNode, Node("step"));
    // Free air: nothing moves.
    EXPECT_EQ(Move(At(0, 0, 5), {1, 0, 0}, 1.0f, &out), 0);
    EXPECT_EQ(out, At(1, 0, 5));
}

TEST_F(MoveSphereTest, AGroundSurfaceFarBelowTheTargetIsIgnored)
{
    // A steep ground ramp z = 10 x: its plane is near while the point
    // straight below lies far down.
    room::stNode ramp;
    ramp.name = "ramp";
    ramp.flags = kGroundFlags;
    room::AddQuad(ramp.corners, {0, -5, 0}, {0, 5, 0}, {1, 5, 10}, {1, -5, 10}, {-10, 0, 1});
    ASSERT_TRUE(LoadNodes({ramp}, {}));
    CVector out;
    // 9.5 above the surface below it: ignored.
    EXPECT_EQ(Move(At(-0.45f, 0, 6), {0, 0, -1}, 1.0f, &out), 0);
    EXPECT_EQ(m_touched, 0);
    EXPECT_EQ(out, At(-0.45f, 0, 5));
    // 0.1 above it: lifted to the surface + r + 1.
    ASSERT_EQ(Move(At(0.29f, 0, 4), {0, 0, -1}, 1.0f, &out), 1);
    EXPECT_NEAR(out.z, At(0, 0, 2.9f + 2.0f).z, 1e-4);
}

TEST_F(MoveSphereTest, KindTwoGivesTheHighestGroundBelowTheStart)
{
    ASSERT_TRUE(LoadRoom({}));
    CVector out;
    // Floor (0) and step (2) are both within reach of the target.
    EXPECT_EQ(Move(At(0, -20, 5), {0, 0, -4}, 2.5f, &out, 2), 0);
    EXPECT_EQ(m_touched, 1);
    EXPECT_NEAR(out.z, At(0, 0, room::kStepTop).z, 1e-4);
    EXPECT_NEAR(out.y, At(0, -20, 0).y, 1e-4);
    // A slide node answers 1 with the position untouched and touched 0.
    CVector untouched(7, 7, 7);
    EXPECT_EQ(Move(At(room::kWallX - 3, 0, 5), {2.5f, 0, 0}, 1.0f, &untouched, 2), 1);
    EXPECT_EQ(untouched, CVector(7, 7, 7));
    EXPECT_EQ(m_touched, 0);
}

TEST_F(MoveSphereTest, KindsOneAndThreeAnswerAtTheFirstContactAndThreeTakesEdges)
{
    ASSERT_TRUE(LoadRoom({}));
    CVector out(7, 7, 7);
    // Beside the step's edge: only an edge is in reach.
    const CVector beside = At(5.5f, -20, room::kStepTop + 1);
    EXPECT_EQ(Move(beside, {0, 0, -1}, 1.0f, &out, 1), 0);
    out.Set3(7, 7, 7);
    EXPECT_EQ(Move(beside, {0, 0, -1}, 1.0f, &out, 3), 1);
    EXPECT_EQ(Move(At(0, 0, 2), {0, 0, -1.5f}, 1.0f, &out, 1), 1);
    EXPECT_EQ(out, CVector(7, 7, 7));
    // Kind 0 takes the edge with `edges`: lifted from the edge point.
    EXPECT_EQ(Move(beside, {0, 0, -1}, 1.0f, &out, 0, 0), 0);
    ASSERT_EQ(Move(beside, {0, 0, -1}, 1.0f, &out, 0, 1), 1);
    EXPECT_NEAR(out.z, At(0, 0, room::kStepTop + std::sqrt(1.0f - 0.25f) + 1.0f).z, 1e-4);
}

TEST_F(MoveSphereTest, EachTriangleAnswersOnceAndTheEighthResponseStays)
{
    // Each layer's response lifts the sphere into the next one.
    ASSERT_TRUE(LoadNodes({Layers(7)}, {}));
    const CVector start = At(0.3f, 0.2f, -0.5f);
    CVector out;
    ASSERT_EQ(Move(start, {0.1f, 0, 0}, 1.0f, &out), 1);
    EXPECT_NEAR(out.z, At(0, 0, 1.5f * 6 + 2.0f).z, 1e-4);
    EXPECT_NEAR(out.x, At(0.4f, 0, 0).x, 1e-4);
}

TEST_F(MoveSphereTest, TheEighthResponseLeavesTheSphereAtItsStart)
{
    ASSERT_TRUE(LoadNodes({Layers(8)}, {}));
    const CVector start = At(0.3f, 0.2f, -0.5f);
    CVector out;
    EXPECT_EQ(Move(start, {0.1f, 0, 0}, 1.0f, &out), 0);
    EXPECT_EQ(out, start);
}

TEST_F(MoveSphereTest, GroupsGoToTheCallbackByFilter)
{
    ASSERT_TRUE(LoadRoom({}));
    CModelNode* g50010 = Node("g50010");
    const CVector start = At(-30, -30, 3);
    const CVector move(0, 0, -1.5f);
    CVector out;
    struct stCase {
        int32_t filter;
        int32_t callBack;
        size_t calls;
    };
    for (const stCase& c : {stCase{0, 1, 0}, stCase{1, 0, 0}, stCase{1, 1, 1}, stCase{2, 1, 1}}) {
        g_calls.clear();
        EXPECT_EQ(m_root->MoveSphere(&out, start, move, 0.4f, 7, c.filter, c.callBack, 0, nullptr,
                                     nullptr, nullptr, 0, 0, 0),
                  0);
        ASSERT_EQ(g_calls.size(), c.calls) << c.filter << " " << c.callBack;
        if (c.calls == 1) {
            EXPECT_EQ(g_calls[0].code, 50010);
            EXPECT_EQ(g_calls[0].node, g50010);
            EXPECT_EQ(g_calls[0].mode, 7);
        }
        EXPECT_EQ(out, At(-30, -30, 1.5f));
    }
    // Ground nodes only: the group squares are left out.
    g_calls.clear();
    m_root->MoveSphere(&out, start, move, 0.4f, 7, 2, 1, 1, nullptr, nullptr, nullptr, 0, 0, 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MoveSphereTest, TheNodeListStaysWithinItsCapacity)
{
    ASSERT_TRUE(LoadRoom({}));
    // The target is far above every node; the swept box reaches them all.
    const CVector start = At(0, 0, 5);
    const CVector move(0, 0, 195);
    CVector out;
    int16_t list[12] = {-1, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77};
    EXPECT_EQ(m_root->MoveSphere(&out, start, move, 60.0f, 0, 2, 0, 0, nullptr, nullptr, list, 3,
                                 0, 0),
              0);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], -1);
    EXPECT_EQ(list[3], 77);
    list[0] = -1;
    m_root->MoveSphere(&out, start, move, 60.0f, 0, 2, 0, 0, nullptr, nullptr, list, 12, 0, 0);
    for (int32_t i = 0; i < m_root->m_numlist0; ++i) {
        EXPECT_EQ(list[i], i);
    }
    EXPECT_EQ(list[m_root->m_numlist0], -1);
    // A list that does not start with -1 is left alone.
    list[0] = 5;
    m_root->MoveSphere(&out, start, move, 60.0f, 0, 2, 0, 0, nullptr, nullptr, list, 12, 0, 0);
    EXPECT_EQ(list[0], 5);
    EXPECT_EQ(list[1], 1);
}

// HitSpherePath with one path step at the room point `at` (base at the
// room's place, mover at `at`).
class SpherePathTest : public MoveSphereTest {
protected:
    int Path(const CVector& at, float r, int32_t mode, int32_t push = 0)
    {
        m_step = 0;
        m_ground = -1;
        m_groundMatrix = nullptr;
        return m_root->HitSpherePath(MakeTranslateMatrix(at.x, at.y, at.z), kMask,
                                     MakeTranslateMatrix(kPlaceX, kPlaceY, kPlaceZ), r, &m_dist,
                                     m_path.data(), static_cast<int32_t>(m_path.size()), &m_step,
                                     m_centre, m_normal, mode, &m_ground, push, &m_groundMatrix,
                                     nullptr, 0);
    }
    std::vector<CVector> m_path = {CVector()};
    int32_t m_step = 0;
    int32_t m_ground = -1;
    CMatrix* m_groundMatrix = nullptr;
    float m_dist = -1.0f;
    float m_centre[3] = {};
    float m_normal[3] = {};
};

TEST_F(SpherePathTest, GroundEndsThePathAndAWallAdvancesIt)
{
    ASSERT_TRUE(LoadRoom({}));
    EXPECT_EQ(Path({10, -10, 0.5f}, 1.0f, 0), -1);
    EXPECT_EQ(m_ground, 1);
    EXPECT_EQ(m_groundMatrix, &Node("floor")->m_world);
    EXPECT_FLOAT_EQ(m_dist, 0.25f);
    // The last step blocked by the wall: -1, its integer box's centre.
    EXPECT_EQ(Path({room::kWallX - 0.5f, 0, 10}, 1.0f, 0), -1);
    EXPECT_EQ(m_step, 1);
    EXPECT_EQ(m_ground, 0);
    EXPECT_FLOAT_EQ(m_centre[0], 0.0f); // node space: the wall's plane is x 0
    EXPECT_LT(m_normal[0], 0.0f);
    EXPECT_EQ(m_normal[2], 0.0f);
    // Blocked then free: the step advances, and the next triangle answers -2.
    m_path = {CVector(), CVector(-10, 0, 0), CVector(-10, 0, 0)};
    EXPECT_EQ(Path({room::kWallX - 0.5f, 0, 10}, 1.0f, 0), -2);
    EXPECT_EQ(m_step, 1);
    // Free air: the step reached.
    EXPECT_EQ(Path({0, 0, 10}, 1.0f, 0), 0);
}

TEST_F(SpherePathTest, PushMovesThePathByFourAlongTheUnitNormal)
{
    ASSERT_TRUE(LoadRoom({}));
    EXPECT_EQ(Path({room::kWallX - 0.5f, 0, 10}, 1.0f, 0, 1), 0);
    EXPECT_NEAR(m_path[0].x, -4.0f, 1e-5);
    EXPECT_NEAR(m_path[0].y, 0.0f, 1e-5);
    EXPECT_NEAR(m_path[0].z, 0.0f, 1e-5);
    EXPECT_EQ(m_step, 0);
}

TEST_F(SpherePathTest, Group80000InModeOneIsIgnoredPast75)
{
    ASSERT_TRUE(LoadRoom({}));
    CWindow& w = *CWindow::Device();
    struct stCase {
        int32_t before;
        int result;
        int32_t after;
    };
    // The g80000 square alone is in reach (0.4 from its height 0.5); bit
    // 0x4 admits its group.
    for (const stCase& c : {stCase{0, -1, 1}, stCase{74, -1, 75}, stCase{75, 0, 76},
                            stCase{76, 0, 76}}) {
        w.m_hit80000 = c.before;
        EXPECT_EQ(Path({-30, -30, 0.5f}, 0.4f, 0x4 | 1), c.result) << c.before;
        EXPECT_EQ(w.m_hit80000, c.after);
    }
    // Other mode numbers, or mode 1 without 0x4, leave the group out.
    w.m_hit80000 = 0;
    EXPECT_EQ(Path({-30, -30, 0.5f}, 0.4f, 0x4 | 2), 0);
    EXPECT_EQ(Path({-30, -30, 0.5f}, 0.4f, 1), 0);
    EXPECT_EQ(w.m_hit80000, 0);
    EXPECT_TRUE(g_calls.empty());
    w.m_hit80000 = 0;
}

// A "CA" name (after the cell prefix while the cell test is on) sets the
// window's flag when the path advances on the node; another node clears it.
class CANameTest : public SpherePathTest, public testing::WithParamInterface<bool> {};

TEST_P(CANameTest, SetsTheFlagWhenThePathAdvancesOnIt)
{
    stRoomOptions options;
    options.cells = GetParam();
    ASSERT_TRUE(LoadRoom(options));
    CWindow& w = *CWindow::Device();
    w.m_lookAt.Set3(0, 0, 0);
    EXPECT_EQ(Path({room::kPostX + 0.5f, 20, 5}, 1.0f, 0), -1);
    EXPECT_EQ(w.m_hitca, 1);
    EXPECT_EQ(Path({room::kWallX - 0.5f, 0, 10}, 1.0f, 0), -1);
    EXPECT_EQ(w.m_hitca, 0);
    EXPECT_EQ(w.m_cellsValid, 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, CANameTest, testing::Values(false, true),
                         testing::PrintToStringParamName());

TEST_F(SpherePathTest, TheCallbackGetsGroupNodeAndModeAndFlag0x10EndsThePath)
{
    ASSERT_TRUE(LoadRoom({}));
    CModelNode* g50010 = Node("g50010");
    // Group 50010 takes part with mode bit 0x4; mode number 2 calls back.
    EXPECT_EQ(Path({-30, -30, 1.5f}, 0.4f, 0x4 | 2), 0);
    ASSERT_EQ(g_calls.size(), 2u); // once for each of its triangles
    EXPECT_EQ(g_calls[0].code, 50010);
    EXPECT_EQ(g_calls[0].node, g50010);
    EXPECT_EQ(g_calls[0].mode, 2);
    g_calls.clear();
    g_flagsToSet = 0x10;
    EXPECT_EQ(Path({-30, -30, 1.5f}, 0.4f, 0x4 | 2), -1);
    EXPECT_EQ(g_calls.size(), 1u);
    g50010->m_flags &= ~0x10u;
    // Without the bit the group stays out of the path.
    g_calls.clear();
    EXPECT_EQ(Path({-30, -30, 1.5f}, 0.4f, 2), 0);
    EXPECT_TRUE(g_calls.empty());
}

} // namespace
