/*
 * Checks keyed node animation from key tracks to the local matrices, blends and poses computed
 * from them. The tests fill position, rotation and scale tracks, then ask for a time. Matrices are
 * cached by time, so after editing a key a test must ask for an uncached time to see the change.
 * The last test turns to bone set memory and joint defaults.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/cboneset.h"
#include "graphics/cnodeanime.h"
#include "graphics/key_tcb.h"
#include "support/core_arena.h"
#include "system/math_expect.h"

namespace {

class NodeAnime : public CoreArenaTest {
protected:
    void SetUp() override
    {
        CoreArenaTest::SetUp();
        std::memset(static_cast<void*>(&m_anime), 0, sizeof(m_anime));
        m_anime.Init();
    }
    void TearDown() override
    {
        m_anime.Release();
        CoreArenaTest::TearDown();
    }
    static void Keys(CKeyAnime2s& track, std::initializer_list<std::pair<int32_t, CVector>> keys)
    {
        track.Kakuho(static_cast<int32_t>(keys.size()), nullptr, 0);
        for (const auto& [time, value] : keys) {
            track.PushKey(time, value, 0, kKeyLinear);
        }
    }
    CNodeAnime m_anime;
};

TEST_F(NodeAnime, LocalMatricesAreCachedForTheLastFourTimes)
{
    Keys(m_anime.m_pos, {{0, CVector(0, 0, 0, 1)}, {10, CVector(10, 0, 0, 1)}});
    EXPECT_FLOAT_EQ(m_anime.CalcLocalMatrix(5.0f).m[3][0], 5.0f);
    // Computed anew, time 5 would now give 10, so the 5 below can only come from the cache.
    m_anime.m_pos.m_value[1].x = 20; // a hit does not look at the keys again
    EXPECT_FLOAT_EQ(m_anime.CalcLocalMatrix(5.0f).m[3][0], 5.0f);
    // Times 5, 1, 2 and 3 fill the four slots, and the next index wraps to 0.
    for (float t : {1.0f, 2.0f, 3.0f}) {
        m_anime.CalcLocalMatrix(t);
    }
    EXPECT_EQ(m_anime.m_cachenext, 0);
    m_anime.CalcLocalMatrix(5.0f); // the slot due next: protected
    EXPECT_EQ(m_anime.m_cachenext, 1);
    m_anime.CalcLocalMatrix(4.0f); // evicts time 1
    EXPECT_FLOAT_EQ(m_anime.CalcLocalMatrix(5.0f).m[3][0], 5.0f);
    // Time 1 is computed again from the edited key: a tenth of the way to 20 is 2.
    EXPECT_FLOAT_EQ(m_anime.CalcLocalMatrix(1.0f).m[3][0], 2.0f);
}

TEST_F(NodeAnime, ScaleCountsBeyondOnePercent)
{
    Keys(m_anime.m_scale, {{0, CVector(1.005f, 0.995f, 1.0f, 1)}});
    CMatrix m = m_anime.CalcLocalMatrix(0.0f);
    ExpectMatrixNear(m, MakeIdentityMatrix());
    m_anime.m_scale.m_value[0] = CVector(1.02f, 1, 1, 1);
    // Time 0 would return the matrix cached before the key changed, so a new time is used.
    m = m_anime.CalcLocalMatrix(1.0f);
    EXPECT_FLOAT_EQ(m.m[0][0], 1.02f);
    EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
    m_anime.m_constflags = CNodeAnime::kUnitScale;
    EXPECT_FLOAT_EQ(m_anime.CalcLocalMatrix(2.0f).m[0][0], 1.0f);
}

TEST_F(NodeAnime, OptimizeFoldsTracksOfOneValue)
{
    Keys(m_anime.m_pos, {{0, CVector(3, 4, 5, 1)}});
    // The w values differ by 0.01 and still fold into one; the 0.02 difference further down keeps
    // both keys.
    Keys(m_anime.m_rot, {{0, CVector(0, 0, 0, 1)}, {10, CVector(0, 0, 0, 1.01f)}});
    Keys(m_anime.m_scale, {{0, CVector(1, 1, 1.009f, 1)}});
    EXPECT_EQ(m_anime.Optimize(), 0);
    EXPECT_EQ(m_anime.m_constflags, 0xF);
    EXPECT_EQ(m_anime.m_pos.m_num, 0);
    EXPECT_EQ(m_anime.m_rot.m_value, nullptr);
    EXPECT_FLOAT_EQ(m_anime.CalcLocalMatrix(3.0f).m[3][1], 4.0f);

    CNodeAnime apart;
    std::memset(static_cast<void*>(&apart), 0, sizeof(apart));
    apart.Init();
    Keys(apart.m_rot, {{0, CVector(0, 0, 0, 1)}, {10, CVector(0, 0, 0, 1.02f)}});
    Keys(apart.m_scale, {{0, CVector(1, 1, 1.02f, 1)}});
    apart.Optimize();
    // A single scale key of 1.02 is constant but too far from 1 to be unit scale, and the empty
    // position track sets no flag.
    EXPECT_EQ(apart.m_constflags, CNodeAnime::kConstScale);
    EXPECT_EQ(apart.m_rot.m_num, 2);
    apart.Release();
}

TEST_F(NodeAnime, TransitionsRunFromThePoseToTheTarget)
{
    Keys(m_anime.m_pos, {{0, CVector(10, 0, 0, 1)}, {20, CVector(30, 0, 0, 1)}});
    stPose pose{CVector(0, 5, 0, 1), CVector(0, 0, 0, 1), CVector(2, 2, 2, 1)};
    CMatrix start = m_anime.CalcBlendMatrix(10, 0, 11, 0, &pose);
    EXPECT_FLOAT_EQ(start.m[3][1], 5.0f);
    EXPECT_FLOAT_EQ(start.m[0][0], 2.0f);
    // Step 10 of a count of 11 is already the target: x is halfway from 10 to 30, so 20, and
    // nothing of the pose's scale of 2 remains.
    CMatrix end = m_anime.CalcBlendMatrix(10, 10, 11, 0, &pose);
    ExpectMatrixNear(end, MakeTranslateMatrix(20, 0, 0));

    stPose target;
    m_anime.GetPose(10, &target);
    ExpectVec4Near(target.scale, 1, 1, 1, 1); // no scale keys: unit scale
    ExpectVec4Near(target.rot, 0, 0, 0, 1);
    EXPECT_EQ(m_anime.BlendPose(10, 10.0f, 11, 0, &pose), 1);
    ExpectVec3Near(pose.pos, 20, 0, 0);
}

TEST_F(NodeAnime, BoneSetListsHoldFourSpareEntries)
{
    CBoneSet bones;
    bones.Init();
    ASSERT_EQ(bones.Create(64), 1);
    EXPECT_EQ(bones.m_maxbone, 64);
    // Index 67 is the last of 64 + 4 entries, and its name must end exactly where the block ends.
    bones.m_bonenode[67] = nullptr;
    std::strcpy(bones.m_linkname[67], "last");
    EXPECT_EQ(bones.m_linkname[67] + CBoneSet::kNameBytes,
              reinterpret_cast<char*>(bones.m_block) + CBoneSet::BlockBytes(68));
    EXPECT_EQ(CBoneSet::BlockBytes(68), 68 * (64 + 4 * sizeof(void*) + 80));
    EXPECT_EQ(bones.Create(-1), 0);
    EXPECT_EQ(bones.m_block, nullptr);
    bones.ReleaseBlock();
    EXPECT_EQ(bones.InitMinimal()->m_minimal, 1);

    CIKJoint joint;
    joint.Init();
    EXPECT_FLOAT_EQ(joint.m_lower.y, -0.7853982f);
    EXPECT_FLOAT_EQ(joint.m_upper.z, 0.7853982f);
    EXPECT_EQ(joint.m_state, 0);
}

} // namespace
