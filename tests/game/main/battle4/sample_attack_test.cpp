#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/clocus2.h"
#include "support/battle_root_fixture.h"
#include "support/sample_battle.h"
#include "system/log_capture.h"

namespace {

constexpr int kSlime = 8;
constexpr int kThread = 1;
constexpr float kSubStepMs = 1000.0f / 30.0f / 2.0f;

// The sample battle loaded from the sample data root: the slime's attack
// runs from its loaded action script with the real file layer and effect
// manager, sub-step by sub-step as the battle steps its scripts.
class SampleAttack : public BattleRootTest {
protected:
    void SetUp() override
    {
        BattleRootTest::SetUp();
        m_g->m_EffectMngr.ReleaseAll();
        m_g->m_EffectMngr.Init();
        StartBattle({2});
        ASSERT_EQ(LoadBattle(), 1) << m_log;
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_EffectMngr.KillAllWorks();
            // The trail works' block lives in this test's memory arena.
            CLocus2::ReleaseAll();
        }
        BattleRootTest::TearDown();
    }
    BtChrWork& Work(int n) { return m_battle->m_aChrWork[n]; }
    CVector& Pos(int n) { return Work(n).m_pBody->m_vPos; }
    // Puts actor `n` on the centre of cell (x, z), which becomes its grid cell
    // and its home point, as an action's start makes it.
    void Place(int n, int x, int z)
    {
        Pos(n) = CVector(static_cast<float>(x), 0.0f, static_cast<float>(z));
        Work(n).m_pBody->m_vHome = Pos(n);
        Work(n).m_anCell[0] = static_cast<int16_t>(x);
        Work(n).m_anCell[1] = static_cast<int16_t>(z);
    }
    // One sub-step of the actor's record and the common and system records.
    void SubStep(int actor = kSlime)
    {
        m_battle->m_fSubStepTime = kSubStepMs;
        m_battle->m_fFrameTime = kSubStepMs;
        m_battle->RunChrScripts(&Work(actor), actor);
        m_battle->RunChrScripts(&Work(actor), kRecordCommon);
        m_battle->RunChrScripts(&Work(actor), kRecordSystem2);
        m_g->m_EffectMngr.Calc(kSubStepMs, 1);
    }
};

} // namespace

TEST_F(SampleAttack, TheSlimeMovesOntoItsTargetPlaysTheImpactHitsAndJumpsHome)
{
    BtChrWork& slime = Work(kSlime);
    const int target = 1;
    ASSERT_FALSE(Work(target).IsEmptySlot());
    Place(0, 2, 2);
    Place(target, 7, 10);
    Place(kSlime, 10, 10);
    const CVector home = Pos(kSlime);
    const CVector at = Pos(target);
    slime.m_wActKind = 0;
    slime.m_wActId = sample_battle::kSlimeTackle;
    slime.m_awTarget[0] = target;
    slime.m_nTargetCount = 1;
    slime.m_nTargetIndex = 0;

    Work(target).m_Status.m_dwMaxHP = 300;
    Work(target).m_Status.m_dwHP = 300;
    std::string log =
        Capture([&] {
            m_battle->StartChrScript(&slime, sample_battle::kActionFunction, 0, kThread);
        }).log;
    float nearest = 1e9f;
    CBattleEffect* impact = nullptr;
    int steps = 0;
    log += Capture([&] {
               while (!m_battle->IsScriptIdle(kSlime, kThread) && steps < 400) {
                   SubStep();
                   ++steps;
                   const CVector d = Pos(kSlime) - at;
                   nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
                   if (impact == nullptr) {
                       impact = slime.m_apAttached[0];
                   }
               }
           }).log;
    EXPECT_TRUE(m_battle->IsScriptIdle(kSlime, kThread)) << log;
    EXPECT_LT(nearest, 0.01f) << "it reached its target\n" << log;
    EXPECT_NE(log.find("#Effect Load OK : \"eff/impact.eff\""), std::string::npos) << log;
    EXPECT_NE(impact, nullptr) << log;
    EXPECT_NE(log.find("命中判定 Chr[Slime] Tgt["), std::string::npos) << "the hit was judged\n"
                                                                       << log;
    EXPECT_EQ(log.find("へ到達できない"), std::string::npos) << log;
    EXPECT_LT(Work(target).m_Status.m_dwHP, 300u) << "the tackle's hit dealt damage\n" << log;
    EXPECT_EQ(Pos(kSlime), home) << "back on its cell\n" << log;
    EXPECT_EQ(slime.m_apAttached[0], nullptr) << "the impact ended";
    EXPECT_EQ(slime.m_apEffect[0], nullptr) << "the slot was released";
    EXPECT_TRUE(m_battle->TestScriptThread(&slime, kSlime, kThread, 1));
}

// The fixture's party has no status of its own: member 0 gets the strength
// a level-5 member would have.
TEST_F(SampleAttack, AMembersAttackHurtsTheSlime)
{
    const int actor = 0;
    BtChrWork& member = Work(actor);
    member.m_Status.m_nSTR = 100;
    Place(actor, 7, 10);
    Place(kSlime, 10, 10);
    member.m_wActKind = 0;
    member.m_wActId = sample_battle::kSlimeTackle;
    member.m_awTarget[0] = kSlime;
    member.m_nTargetCount = 1;
    member.m_nTargetIndex = 0;
    const uint32_t hpBefore = Work(kSlime).m_Status.m_dwHP;
    const std::string log =
        Capture([&] {
            m_battle->StartChrScript(&member, sample_battle::kActionFunction, 0, kThread);
            for (int steps = 0; !m_battle->IsScriptIdle(actor, kThread) && steps < 400; ++steps) {
                SubStep(actor);
            }
        }).log;
    EXPECT_TRUE(m_battle->IsScriptIdle(actor, kThread)) << log;
    EXPECT_LT(Work(kSlime).m_Status.m_dwHP, hpBefore) << log;
}
