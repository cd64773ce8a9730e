/*
 * Checks the layered display lists of the effect manager, which hold pointers to effect parts and
 * battle bodies until they are sorted and drawn. Adding stores a depth key measured from the
 * camera eye, so the eye must be set before objects are added. Sorting reorders a list in the
 * battle view only, and drawing leaves the entries in place. The lists do not own what they point
 * to: the fixture keeps the parts, their definitions and the battle object alive.
 */
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/effect/effect_fixture.h"
#include "game/main/gu_state.h"
#include "graphics/cmodelnode.h"

namespace {

// A mode bit of the save data. It is not enough for the battle view by itself: a battle object
// must be set too.
constexpr uint32_t kBattleViewMode = 0x40000;

// Parts placed by their world matrix alone, with their own definitions so
// that each may carry a priority; the camera eye at the origin.
class DispObjListTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        m_g->m_Camera.m_vEye = CVector();
    }

    void TearDown() override
    {
        // The battle object is a member of this fixture, so the global's pointer to it is dropped
        // before the base class tears down.
        m_g->m_pBattle = nullptr;
        m_g->m_BattleState = BattleState::None;
        EffectTest::TearDown();
    }

    // The part lies on the x axis with the eye at the origin, so its depth key is the squared
    // distance times 1000: 5 gives 25000.
    EffPartWork* Part(float distance, uint8_t priority)
    {
        m_defs.push_back(EffPartData{});
        m_defs.back().m_nPriority = priority;
        m_parts.push_back(EffPartWork{});
        EffPartWork& part = m_parts.back();
        part.m_mWorld.SetIdentity();
        part.m_mWorld.SetTranslation(CVector(distance, 0.0f, 0.0f));
        part.m_pDef = &m_defs.back();
        return &part;
    }

    void EnterBattleView()
    {
        m_g->m_pBattle = &m_battle;
        m_g->m_BattleState = BattleState::Running;
        m_g->m_SaveData.SetMode(kBattleViewMode);
    }

    // Gives the objects in list order. An unused layer has no entry block, but its count of 0
    // keeps the loop from touching it.
    static std::vector<void*> Objects(const CDispObjList& list)
    {
        std::vector<void*> out;
        for (int32_t i = 0; i < list.m_nCount; ++i) {
            out.push_back(list.m_pEntries[i].m_pObject);
        }
        return out;
    }

    CDispObjList& Layer(int32_t n) { return m_mngr->m_aDispList[n]; }

    // Deques keep the parts where they are as more are added.
    std::deque<EffPartData> m_defs;
    std::deque<EffPartWork> m_parts;
    CBattle m_battle;
};

TEST_F(DispObjListTest, LayersTakeTheirCapacitiesAndAFullLayerDropsWithItsName)
{
    const int32_t capacities[] = {256, 128, 32, 96, 256, 96, 96, 32, 8, 8, 96, 8};
    for (int32_t i = 0; i < CEffectMngr::kDispLists; ++i) {
        EXPECT_EQ(Layer(i).m_nCapacity, capacities[i]) << i;
        EXPECT_EQ(Layer(i).m_nLayer, i);
        EXPECT_EQ(Layer(i).m_pEntries, nullptr);
    }
    // Fills the layer exactly; the next add is dropped, leaving the count at 256 and a log line
    // that names the layer.
    for (int i = 0; i < 256; ++i) {
        Layer(0).AddOne(Part(1.0f, 0));
    }
    testing::internal::CaptureStderr();
    Layer(0).AddOne(Part(1.0f, 0));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Layer(0).m_nCount, 256);
    EXPECT_NE(log.find("NORMAL Z-Sort buff tarin.[One]"), std::string::npos) << log;

    // Entry blocks are allocated on first use and only layer 0 was used, so the release frees one
    // block.
    const int before = LiveBlocks();
    m_mngr->ReleaseDispLists();
    EXPECT_EQ(Layer(0).m_nCount, 0);
    EXPECT_EQ(Layer(0).m_pEntries, nullptr);
    EXPECT_EQ(LiveBlocks(), before - 1);
}

TEST_F(DispObjListTest, DepthKeysAreSquaredDistanceTimesAThousandAndSaturate)
{
    EXPECT_EQ(CDispObjList::GetDepthKey(CVector(3.0f, 4.0f, 0.0f)), 25000);
    m_g->m_Camera.m_vEye = CVector(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(CDispObjList::GetDepthKey(CVector(1.0f, 1.0f, 3.0f)), 4000);
    // From the eye at (1, 1, 1) the squared distance is 2 * 1099 * 1099 + 1 = 2415603. Times 1000
    // that exceeds INT32_MAX, so the key is held there instead of wrapping to a negative depth.
    EXPECT_EQ(CDispObjList::GetDepthKey(CVector(1100.0f, 1100.0f, 0.0f)), INT32_MAX)
        << "a parked body";

    BtChrObj body{};
    body.m_vPos = CVector(1.0f, 2.0f, 3.0f); // effect order: height second
    Layer(7).AddBtChr(&body);
    ASSERT_EQ(Layer(7).m_nCount, 1);
    EXPECT_EQ(Layer(7).m_pEntries[0].m_nKind, CDispObjList::kKindBtChr);
    EXPECT_EQ(Layer(7).m_pEntries[0].m_nDepthKey, 5000) << "(1, 3, 2) from (1, 1, 1)";
}

TEST_F(DispObjListTest, BattleSortDrawsFarFirstThenSmallerPriorityThenInsertionOrder)
{
    EffPartWork* nearA = Part(1.0f, 3);
    EffPartWork* nearB = Part(1.0f, 1);
    EffPartWork* far = Part(5.0f, 9);
    EffPartWork* nearC = Part(1.0f, 3);
    EffPartWork* nearD = Part(1.0f, 1);
    for (EffPartWork* part : {nearA, nearB, far, nearC, nearD}) {
        Layer(0).AddOne(part);
    }
    const std::vector<void*> inserted = {nearA, nearB, far, nearC, nearD};

    Layer(0).Sort();
    EXPECT_EQ(Objects(Layer(0)), inserted) << "the field view keeps the order";
    // The mode bit is set while there is still no battle object, so sorting must change nothing.
    m_g->m_SaveData.SetMode(kBattleViewMode);
    Layer(0).Sort();
    EXPECT_EQ(Objects(Layer(0)), inserted) << "no battle object: still the field";

    EnterBattleView();
    Layer(0).Sort();
    // The far part leads with key 25000 despite its priority of 9. The others share key 1000:
    // priority 1 comes before 3, and equal pairs keep their insertion order, so the sort has to be
    // stable.
    const std::vector<void*> sorted = {far, nearB, nearD, nearA, nearC};
    EXPECT_EQ(Objects(Layer(0)), sorted);
}

TEST_F(DispObjListTest, DrawRestoresTheDefaultStatesOnlyWhenItHeldEntries)
{
    CWindow& window = m_g->m_Window;
    window.SetGuState(kGuBlendMode, 2, 0);
    // For the alpha test SetGuState answers the value it replaces. Setting 99 again below
    // therefore reads the state and also leaves it ready for the next check.
    window.SetGuState(kGuAlphaTest, 1, 99);
    m_mngr->m_dwPrevRenderFlags = 0x4;
    Layer(3).Draw();
    // The remembered render flags are reset even when the list is empty; only the default states
    // depend on its entries.
    EXPECT_EQ(m_mngr->m_dwPrevRenderFlags, 0xFFFFFFFFu);
    EXPECT_EQ(window.SetGuState(kGuAlphaTest, 1, 99), 99) << "an empty list changes nothing";

    Layer(3).AddOne(Part(2.0f, 0));
    // While this bit is set, Draw leaves the states alone although the list holds an entry.
    m_g->m_SaveData.SetMode2(0x10000000);
    Layer(3).Draw();
    EXPECT_EQ(window.SetGuState(kGuAlphaTest, 1, 99), 99) << "effect drawing switched off";
    m_g->m_SaveData.ClearMode2(0x10000000);

    Layer(3).Draw();
    EXPECT_EQ(window.SetGuState(kGuAlphaTest, 1, 99), kFrameAlphaRef);
    EXPECT_EQ(window.SetGuState(kGuBlendMode, 2, 0), 0);
    EXPECT_EQ(Layer(3).m_nCount, 1) << "drawing does not clear";
}

TEST_F(DispObjListTest, TheCapturePassSkipsBattleBodies)
{
    EnterBattleView();
    // A model body: drawing it marks the battle's model-drawn-last mark.
    m_battle.m_pGlobal = m_g;
    m_battle.m_pCamera = &m_g->m_Camera;
    CModelNode* model = NewModelNode("capture_body");
    ASSERT_NE(model, nullptr);
    BtChrObj& body = m_battle.m_aChrObj[0];
    body.m_pWork = &m_battle.m_aChrWork[0];
    body.m_pModelRoot = model;
    body.m_dwDrawColor = 0xFFFFFFFFu;
    Layer(1).AddBtChr(&body);
    // Drawing keeps the entry, so the same list can be drawn in both passes: here the body is
    // skipped and the mark stays 0, and with the pass mark cleared it is drawn.
    m_mngr->m_bSecondPass = 1;
    Layer(1).Draw();
    EXPECT_EQ(m_battle.m_bModelDrawnLast, 0);

    m_mngr->m_bSecondPass = 0;
    Layer(1).Draw();
    EXPECT_EQ(m_battle.m_bModelDrawnLast, 1);
    // The body outlives this test's model, so it lets go of the pointer before the node is
    // deleted.
    body.m_pModelRoot = nullptr;
    model->Release(0);
    DeleteModelNode(model);
}

} // namespace
