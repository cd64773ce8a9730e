/*
 * Checks how footstep dust and sounds are chosen for a map and set off by a walking character. The
 * tests build hit meshes in memory and give them to SetMap, which loads the dust effects for the
 * ground ids it finds. The walking tests then name the ground under the character with SetMaterial
 * and move its animation frame from 1 to 0, the change that counts as a footfall here. The fixture
 * owns the nodes, lists, character and object, which are linked by plain pointers and so have to
 * outlive the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_fixture.h"
#include "game/main/field/cstepeffect.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvptree.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kDustDegToRad = 0.017453292f;

// Hit meshes built in memory: one root per mesh whose listed ground nodes
// carry the given step ids. The footstep effects are written as files.
class StepEffectTest : public EffectTest {
protected:
    // The effect files are read by SetMap rather than by StepEffectLoad, so a test can still
    // remove one after this set-up and see the load fail.
    void SetUp() override
    {
        EffectTest::SetUp();
        EffFileDesc dust;
        dust.tracks[0].renderFlags = 0x1;
        WriteEffect("step00.eff", dust);
        WriteEffect("step04.eff", dust);
        m_steps = &m_g->m_StepEffect;
        m_steps->StepEffectLoad();
        m_chr.m_nIndex = 0;
        m_obj.m_pChrWork = &m_chr;
    }

    // One mesh root holding a ground node for each id (and a node without
    // collision data numbered 7, which no query can stand on).
    CModelNode* Mesh(const std::vector<int32_t>& ids)
    {
        // Both containers are deques because emplace_back on a deque leaves references to older
        // elements valid. In a vector, building a second mesh could move the nodes and break the
        // pointers held by the first.
        std::vector<CModelNode*>& list = m_lists.emplace_back();
        CModelNode& bare = m_nodes.emplace_back();
        bare.m_group = 7;
        bare.m_flags = 4;
        list.push_back(&bare);
        for (int32_t id : ids) {
            CModelNode& node = m_nodes.emplace_back();
            node.m_group = id;
            node.m_flags = 4;
            node.m_vptree = &m_tree;
            list.push_back(&node);
        }
        CModelNode& root = m_nodes.emplace_back();
        root.m_haslists = 1;
        // Taken after the last push_back, since growth of the vector would move its storage and
        // leave m_list0 pointing at freed memory.
        root.m_list0 = list.data();
        root.m_numlist0 = static_cast<int32_t>(list.size());
        return &root;
    }
    // Returns what SetMap wrote to stderr, because the order of accepted ids and the files loaded
    // or released are checked through that log.
    std::string SetMap(const std::vector<CModelNode*>& meshes)
    {
        testing::internal::CaptureStderr();
        m_steps->SetMap(meshes.data(), static_cast<int>(meshes.size()));
        return testing::internal::GetCapturedStderr();
    }
    EffData* Slot(int s) { return m_mngr->m_apSystem[s]; }
    // The walker's frame becomes `frame`; the sound the step played.
    int StepFrame(int frame)
    {
        m_chr.m_wFrame = static_cast<uint16_t>(frame);
        return m_steps->Step(&m_obj);
    }

    CStepEffect* m_steps = nullptr;
    CVPTree m_tree{};
    std::deque<CModelNode> m_nodes;
    std::deque<std::vector<CModelNode*>> m_lists;
    ChrWork m_chr{};
    ObjectWork m_obj{};
};

// The first map lists -1, 0, 0 and 8 besides the bare nodes. The -1 and the repeated 0 are
// dropped, so the log numbers just two ids, 0 and 8, and their effects go into slots 41 and 42.
TEST_F(StepEffectTest, AMapLoadsTheDustOfItsStepKindsIntoTheFirstFreeSlots)
{
    const std::string log = SetMap({Mesh({-1, 0}), Mesh({0, 8})});
    EXPECT_NE(log.find("SetMap(0 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SetMap(1 8\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("SetMap(2"), std::string::npos) << "the bare node's 7 is not ground";
    EXPECT_NE(log.find("StepEffectLoad読込み読込み 0 41 eff/step00.eff"), std::string::npos) << log;
    EXPECT_NE(log.find("StepEffectLoad読込み読込み 8 42 eff/step04.eff"), std::string::npos) << log;
    EXPECT_EQ(m_steps->GetEntry(0)->m_nSlot, 41);
    EXPECT_EQ(m_steps->GetEntry(8)->m_nSlot, 42);
    ASSERT_NE(Slot(41), nullptr);
    ASSERT_NE(Slot(42), nullptr);
    EXPECT_EQ(m_steps->GetEntry(10), nullptr);

    // The next map keeps kind 8's effect, releases kind 0's and reads only
    // its first four ids.
    EffData* kept = Slot(42);
    // In mesh order the ids are 8, 2, 3, 4 and 0. The list is full after 4, so the last 0 does not
    // count and its effect is released although the map has such ground. Kinds 2, 3 and 4 have no
    // file, so slot 41 stays empty.
    const std::string next = SetMap({Mesh({8, 2, 3}), Mesh({4, 0})});
    EXPECT_NE(next.find("StepEffect release 0 41 eff/step00.eff"), std::string::npos) << next;
    EXPECT_NE(next.find("SetMap(3 4\n"), std::string::npos) << next;
    EXPECT_EQ(next.find("SetMap(4"), std::string::npos) << "a fifth id is ignored";
    EXPECT_EQ(Slot(41), nullptr);
    EXPECT_EQ(m_steps->GetEntry(0)->m_nSlot, 0);
    EXPECT_EQ(Slot(42), kept);
}

// A slot number of 0 in the entry stands for no effect. The footfall has to work without one and
// still return its sound, 31.
TEST_F(StepEffectTest, AMissingEffectFileLeavesTheKindWithSoundsOnly)
{
    std::filesystem::remove("data/effect/eff/step00.eff");
    SetMap({Mesh({0})});
    EXPECT_EQ(m_steps->GetEntry(0)->m_nSlot, 0);
    EXPECT_EQ(Slot(41), nullptr);
    m_steps->SetMaterial(0, 0);
    m_obj.m_fSpeed = 1.0f;
    StepFrame(1);
    EXPECT_EQ(StepFrame(0), 31);
}

// One speed, 0.05, is used on two kinds of ground: it is too slow for kind 0 and fast enough for
// kind 8, so the limit belongs to the kind and not to the walker.
TEST_F(StepEffectTest, AFootfallRaisesDustOnlyAboveTheKindsMinimumSpeed)
{
    SetMap({Mesh({0, 8})});
    m_obj.m_fSpeed = 0.05f;
    struct Case {
        int32_t id;
        int slot;
        bool dust;
    };
    for (const Case c : {Case{0, 41, false}, Case{8, 42, true}}) {
        m_steps->SetMaterial(0, c.id);
        StepFrame(1);
        StepFrame(0);
        EXPECT_EQ(m_mngr->IsDefPlaying(Slot(c.slot)) != 0, c.dust) << c.id;
    }
    m_mngr->KillWorks(1);
}

TEST_F(StepEffectTest, TheDustTurnsWithTheWalkersFacingAboutTheHeightAxis)
{
    // Kind 8 is alone on this map, so its dust takes the first free slot, 41, and not 42 as in the
    // tests that also list kind 0.
    SetMap({Mesh({8})});
    m_steps->SetMaterial(0, 8);
    m_obj.m_fSpeed = 1.0f;
    for (const float facing : {90.0f, 225.0f}) {
        SCOPED_TRACE(facing);
        m_chr.m_fFacing = facing;
        StepFrame(1);
        StepFrame(0);
        const CBattleEffect* dust = nullptr;
        for (const CBattleEffect& work : m_mngr->m_aWork) {
            // Finds the running work that uses this definition. The kill at the end of the loop
            // keeps dust of the previous facing from being found instead.
            if (work.m_pDef == Slot(41) && work.m_wFlags != 0) {
                dust = &work;
            }
        }
        ASSERT_NE(dust, nullptr);
        // Effect order has the height second: ahead of the walker is
        // (sin, 0, cos) of its facing.
        CVector ahead;
        CYr6Calc::TransformW(ahead, CVector(0.0f, 0.0f, 1.0f), dust->m_mRotate);
        EXPECT_NEAR(ahead.x, std::sin(facing * kDustDegToRad), 1e-4f);
        EXPECT_NEAR(ahead.y, 0.0f, 1e-4f) << "the dust stays level";
        EXPECT_NEAR(ahead.z, std::cos(facing * kDustDegToRad), 1e-4f);
        m_mngr->KillWorks(1);
    }
}

// The counter moves on before the sound is picked, so the run starts at 31 and wraps from 33 to
// 30.
TEST_F(StepEffectTest, OnlyTheLeadersFootfallsSoundCyclingFromTheSecondSound)
{
    SetMap({Mesh({0, 12})});
    m_steps->SetMaterial(0, 0);
    std::vector<int> sounds;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(StepFrame(1), -1);
        sounds.push_back(StepFrame(0));
        EXPECT_EQ(StepFrame(0), -1) << "the same frame again is no footfall";
    }
    EXPECT_EQ(sounds, (std::vector<int>{31, 32, 33, 30, 31}));

    // Ids above 9 make no sound (the counter still turns); followers none.
    m_steps->SetMaterial(0, 12);
    StepFrame(1);
    // This silent footfall uses up the turn of sound 32, which is why the next one on kind 0 gives
    // 33.
    EXPECT_EQ(StepFrame(0), -1);
    m_steps->SetMaterial(0, 0);
    StepFrame(1);
    EXPECT_EQ(StepFrame(0), 33);
    m_chr.m_nIndex = 1;
    m_steps->SetMaterial(1, 0);
    StepFrame(1);
    EXPECT_EQ(StepFrame(0), -1);
}

} // namespace
