/*
 * Checks the search for the place on a node's motion that lies nearest to a point, and the pose
 * read at that place. The path comes from position keys or from an array of matrix frames; with a
 * single key the search falls back to the node's world position. The tests set up m_root or a
 * child by hand, mostly through Keys, and compare distance, index and time with values worked out
 * from the geometry. One further test covers replacing a render type through a subtree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/ckeyanime2s.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "graphics/key_tcb.h"
#include "support/model_root_test.h"

namespace {

class NearestKey : public ModelRootTest {
protected:
    static void Keys(CModelNode* node, const std::vector<std::pair<int32_t, CVector>>& keys)
    {
        // This has to succeed before the next line goes through m_anime.
        ASSERT_EQ(node->CreateAnime(), 1);
        CKeyAnime2s& pos = node->m_anime->m_pos;
        pos.Kakuho(static_cast<int32_t>(keys.size()) + 1, nullptr, 0);
        for (const auto& [time, value] : keys) {
            pos.PushKey(time, value, 0, kKeyLinear);
        }
    }
};

TEST_F(NearestKey, PositionTrackGivesTheTimeAlongTheNearestSegment)
{
    // The path is L-shaped with two sides of length 100. The first takes 10 units of time and the
    // second 20, so equal lengths give different steps in time.
    Keys(m_root, {{0, CVector(0, 0, 0)}, {10, CVector(100, 0, 0)}, {30, CVector(100, 100, 0)}});
    struct Case {
        CVector point;
        float distanceSq;
        int32_t index;
        float time;
    };
    // The index is that of the segment, not of the key. (100, 50, 0) lies half-way along segment
    // 1, so its time is 10 + 0.5 * 20 = 20. (100, 0, 0) touches both segments and the first one
    // wins. (100, 130, 0) is held at the last key, 30 away, which gives 900.
    const Case cases[] = {
        {CVector(100, 0, 0), 0.0f, 0, 10.0f},    // on a key
        {CVector(50, 3, 0), 9.0f, 0, 5.0f},      // half-way, off the path
        {CVector(100, 50, 0), 0.0f, 1, 20.0f},   // on the second segment
        {CVector(100, 130, 0), 900.0f, 1, 30.0f}, // past the last key
        {CVector(-20, 0, 0), 400.0f, 0, 0.0f},   // before the first
    };
    for (const Case& c : cases) {
        // No case expects -9, so an output that is not written fails.
        int32_t index = -9;
        float time = -9.0f;
        EXPECT_FLOAT_EQ(m_root->NearestKeySq(c.point, &index, &time), c.distanceSq);
        EXPECT_EQ(index, c.index);
        EXPECT_FLOAT_EQ(time, c.time);
    }
    // This form returns the root of the squared distance, 3 for 9, and both outputs may be null.
    EXPECT_FLOAT_EQ(m_root->NearestKey(CVector(50, 3, 0), nullptr, nullptr), 3.0f);
}

TEST_F(NearestKey, CoincidentKeysAndShortTracks)
{
    // The segment between equal keys has length zero, so there is nothing to divide by when
    // projecting. The time must come out as the first key's, 4.
    Keys(m_root, {{4, CVector(1, 1, 1)}, {9, CVector(1, 1, 1)}});
    int32_t index = 0;
    float time = 0.0f;
    m_root->NearestKeySq(CVector(5, 1, 1), &index, &time);
    EXPECT_EQ(time, 4.0f);

    // One key: answered as a node without animation.
    CModelNode* child = m_root->AddChild("one", -1);
    ASSERT_NE(child, nullptr);
    Keys(child, {{4, CVector(1, 1, 1)}});
    child->m_world = MakeTranslateMatrix(3.0f, 0.0f, 0.0f);
    // Measured from the world position (3, 0, 0): 9 + 16 = 25. Measuring from the key at (1, 1, 1)
    // would give 11.
    EXPECT_EQ(child->NearestKeySq(CVector(0, 4, 0), &index, &time), 25.0f);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(time, -1.0f);
}

TEST_F(NearestKey, MatrixFramesPreferTheFirstOfEqualDistances)
{
    // Frame 0 is at 25 + 90000, frames 1 and 2 both at 25 + 100 = 125. The tie goes to the lower
    // index, and the time is that index as a float.
    CMatrix frames[3] = {MakeTranslateMatrix(0, 0, 300), MakeTranslateMatrix(10, 0, 0),
                         MakeTranslateMatrix(-10, 0, 0)};
    m_root->m_animat = frames;
    m_root->m_numanimat = 3;
    int32_t index = 0;
    float time = 0.0f;
    EXPECT_EQ(m_root->NearestKeySq(CVector(0, 5, 0), &index, &time), 125.0f);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(time, 1.0f);
    // The frames live on this function's stack, so the node must let go of them before the test
    // returns.
    m_root->m_animat = nullptr;
    m_root->m_numanimat = 0;
}

TEST_F(NearestKey, InParentMeasuresFromTheParent)
{
    CModelNode* child = m_root->AddChild("rail", -1);
    ASSERT_NE(child, nullptr);
    Keys(child, {{0, CVector(0, 0, 0)}, {10, CVector(10, 0, 0)}});
    m_root->m_world = MakeTranslateMatrix(100.0f, 0.0f, 0.0f);
    float time = 0.0f;
    // The track is in the parent's space. The parent stands at x = 100, so 105 becomes 5, half-way
    // between the keys at 0 and 10, and the time is 5.
    EXPECT_EQ(child->NearestKeyInParent2(CVector(105, 0, 0), nullptr, &time), 0.0f);
    EXPECT_FLOAT_EQ(time, 5.0f);
}

TEST_F(NearestKey, ReplaceRenderTypeWalksTheSubtree)
{
    CModelNode* a = m_root->AddChild("a", -1);
    CModelNode* b = a->AddChild("b", -1);
    ASSERT_NE(b, nullptr);
    m_root->m_rendertype = 3;
    a->m_rendertype = 4;
    b->m_rendertype = 3;
    // The walk goes on below a node that does not match: "a" keeps 4, yet "b" beneath it changes
    // from 3 to 5.
    EXPECT_EQ(m_root->ReplaceRenderType(3, 5), 0);
    EXPECT_EQ(m_root->m_rendertype, 5);
    EXPECT_EQ(a->m_rendertype, 4);
    EXPECT_EQ(b->m_rendertype, 5);
    // 261 has 5 as its low byte. The types stay at 5, so the value must be compared whole and not
    // cut to 8 bits.
    m_root->ReplaceRenderType(256 + 5, 1);
    EXPECT_EQ(m_root->m_rendertype, 5);
}

TEST_F(NearestKey, PoseNearAPointFollowsThePositionTrack)
{
    // Callers hand in position.w as its own expected value, which leaves the w of a position
    // unchecked.
    const auto expectVector = [](const CVector& v, float x, float y, float z, float w) {
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, y);
        EXPECT_FLOAT_EQ(v.z, z);
        EXPECT_FLOAT_EQ(v.w, w);
    };
    CVector position;
    CVector rotation;
    CVector scale;

    // Without keys: the local matrix, scale w 1.
    m_root->m_matrix = MakeTranslateMatrix(1.0f, 2.0f, 3.0f);
    for (int32_t i = 0; i < 3; ++i) {
        m_root->m_matrix.m[i][i] = 2.0f;
    }
    m_root->m_matrix.m[3][3] = 1.0f;
    EXPECT_FLOAT_EQ(m_root->GetPoseNearPoint(CVector(9, 9, 9), &position, &rotation, &scale),
                    0.0f);
    expectVector(position, 1.0f, 2.0f, 3.0f, position.w);
    expectVector(rotation, 0.0f, 0.0f, 0.0f, 1.0f);
    expectVector(scale, 2.0f, 2.0f, 2.0f, 1.0f);

    // Two keys: the time at the point's projection, the track there.
    Keys(m_root, {{0, CVector(0, 0, 0)}, {10, CVector(100, 0, 0)}});
    // The point projects onto (30, 0, 0), 30 of 100 along the segment, so the time is 0.3 * 10 =
    // 3. The return value is this time, not the distance of 7.
    EXPECT_FLOAT_EQ(m_root->GetPoseNearPoint(CVector(30, 7, 0), &position, &rotation, &scale),
                    3.0f);
    expectVector(position, 30.0f, 0.0f, 0.0f, position.w);
    // The scale of 2 in the local matrix no longer shows once the node has a track.
    expectVector(scale, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(m_root->GetPoseNearPoint(CVector(30, 7, 0), nullptr, nullptr, nullptr),
                    3.0f);
}

TEST_F(NearestKey, PoseNearAPointOfASingleKeyIsThatKey)
{
    Keys(m_root, {{7, CVector(3, 4, 5)}});
    CVector position;
    // A single key is enough here: its time and value are returned for any point, whereas
    // NearestKeySq answers such a node with index and time -1.
    EXPECT_FLOAT_EQ(m_root->GetPoseNearPoint(CVector(50, 0, 0), &position, nullptr, nullptr),
                    7.0f);
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    EXPECT_FLOAT_EQ(position.y, 4.0f);
    EXPECT_FLOAT_EQ(position.z, 5.0f);
}

} // namespace
