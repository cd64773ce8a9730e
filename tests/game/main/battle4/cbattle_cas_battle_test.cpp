/*
 * Runs short cas_ scripts on thread 0 of one actor and checks what the battle instructions leave
 * in the battle and actor records. Run loads the text and starts it, so a script with nothing to
 * wait for has ended when Run returns. One that waits stays running; the test then changes the
 * awaited value and calls Step to let it go on. A cas_signal placed after an instruction marks
 * that the thread got past it, which TestScriptThread reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

constexpr int kSelf = 4;

class ScriptBattleOps : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        for (int n = 0; n < CBattle::kActors; ++n) {
            // Numbers each record after its index, so a number read from a record and an index
            // given to Actor() mean the same actor.
            Actor(n)->m_wNo = static_cast<uint16_t>(n);
        }
    }
    // Runs `text` on thread 0 of the actor from its start; answers the log.
    std::string Run(const std::string& text)
    {
        const BattleScriptCode code = Load(kSelf, {text});
        return Capture([&] { StartAt(kSelf, 0, code.labels.at("f0"), Actor(kSelf)); }).log;
    }
    void Step()
    {
        Capture([&] { m_battle->RunChrScripts(Actor(kSelf), kSelf); });
    }
    std::vector<uint16_t> Targets(int actor)
    {
        const BtChrWork& w = *Actor(actor);
        return std::vector<uint16_t>(w.m_awTarget, w.m_awTarget + w.m_nTargetCount);
    }
};

} // namespace

TEST_F(ScriptBattleOps, BattleWordsAreSetAsWritten)
{
    m_battle->m_dwFlags = 0x0F;
    Run("cas_battle_flags_set 0x800\ncas_battle_flags_clear 0x3\ncas_set_knockback 3\n"
        "cas_set_turn_limit 20\ncas_set_battle_value 1 62\ncas_set_battle_value 3 -90\n"
        "cas_set_battle_value 2 7\ncas_end");
    // 0x0F with 0x800 set is 0x80F; clearing 0x3 leaves 0x80C, so both instructions change only
    // the bits they name.
    EXPECT_EQ(m_battle->m_dwFlags, 0x80Cu);
    EXPECT_EQ(m_battle->m_byKnockBackScale, 3);
    EXPECT_EQ(m_battle->m_nTurnLimit, 20);
    // Index 1 is the step and index 3 the yaw. The write to index 2 runs after both and must leave
    // them alone.
    EXPECT_EQ(m_battle->m_nStep, 62);
    EXPECT_EQ(m_battle->m_fCameraYaw, -90.0f);
}

TEST_F(ScriptBattleOps, ForceActionWaitsForTheCommandStep)
{
    m_bodies[6].m_vPos = CVector(2.0f, 0.0f, 9.0f);
    // 0xFFFF reads as -1. One negative coordinate is enough to drop the whole cell: z is given as
    // 3, yet the destination keeps the actor's own z of 9.
    Run("cas_force_action 6 1 0xFFFF 3 0 0\ncas_signal 1\ncas_end");
    EXPECT_TRUE(Thread(kSelf, 0)->IsRunning()) << "waits before step 62";
    EXPECT_EQ(Actor(6)->m_wActKind, 0);
    m_battle->m_nStep = 62;
    Step();
    EXPECT_FALSE(Thread(kSelf, 0)->IsRunning());
    EXPECT_EQ(m_battle->m_nActingActor, 6);
    EXPECT_EQ(Actor(6)->m_wActKind, 1);
    EXPECT_EQ(Actor(6)->m_vDestination.x, 2.0f) << "a negative cell keeps the actor in place";
    EXPECT_EQ(Actor(6)->m_vDestination.z, 9.0f);
    Run("cas_force_action 6 1 3 5 0 0\ncas_end");
    EXPECT_EQ(Actor(6)->m_vDestination.x, 3.0f);
    EXPECT_EQ(Actor(6)->m_vDestination.z, 5.0f);

    // An empty slot, or no actor at all, ends the thread.
    Actor(7)->m_wFlags = BtChrWork::kEmptySlot;
    // The step is still 62, so the wait cannot be what holds back signal 1 here.
    Run("cas_force_action 7 0 9 0 0 0\ncas_signal 1\ncas_end");
    EXPECT_FALSE(Thread(kSelf, 0)->IsRunning());
    EXPECT_EQ(Actor(7)->m_wActKind, 0);
    // The first script did reach its signal 1, so this also relies on a new start dropping the
    // signals of the run before.
    EXPECT_FALSE(m_battle->TestScriptThread(Actor(kSelf), kSelf, 0, 1));
    const std::string log = Run("cas_force_action 40 0 9 0 0 0\ncas_signal 1\ncas_end");
    EXPECT_NE(log.find("battle chr no hen!!"), std::string::npos);
    EXPECT_FALSE(m_battle->TestScriptThread(Actor(kSelf), kSelf, 0, 1));
}

TEST_F(ScriptBattleOps, SetTargetsReadsAtMostTenNumbers)
{
    // The list is raw bytes behind the instruction: the actor (5), then its targets up to a 255 or
    // the tenth number.
    Run("cas_set_targets 0\nbyte 5 8 9 255\ncas_signal 1\ncas_end");
    EXPECT_EQ(Targets(5), (std::vector<uint16_t>{8, 9}));
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(kSelf), kSelf, 0, 1));
    Run("cas_set_targets 0\nbyte 5 1 2 3 4 5 6 7 8 9 10\ncas_signal 2\ncas_end");
    EXPECT_EQ(Targets(5), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(kSelf), kSelf, 0, 2))
        << "the byte after the tenth is the next instruction";
    // A bad actor number still steps over the whole list.
    Run("cas_set_targets 0\nbyte 30 8 255\ncas_signal 3\ncas_end");
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(kSelf), kSelf, 0, 3));
}

TEST_F(ScriptBattleOps, SortTargetsOrdersByGroundDistanceOnlyForModeZero)
{
    m_bodies[8].m_vPos = CVector(3.0f, 0.0f, 0.0f);
    m_bodies[9].m_vPos = CVector(0.0f, 9.0f, 1.0f); // the height does not count
    m_bodies[10].m_vPos = CVector(0.0f, 0.0f, 3.0f);
    SetTargets(kSelf, {8, 10, 9});
    Run("cas_sort_targets 1\ncas_end");
    EXPECT_EQ(Targets(kSelf), (std::vector<uint16_t>{8, 10, 9}));
    // From the origin, 9 lies 1 away on the ground and 8 and 10 both 3, so those two keep their
    // listed order. With its height counted, 9 would be about 9.06 away and come last.
    Run("cas_sort_targets 0\ncas_end");
    EXPECT_EQ(Targets(kSelf), (std::vector<uint16_t>{9, 8, 10}));
}

TEST_F(ScriptBattleOps, BattleEndGoesToTheFinishPhase)
{
    m_battle->m_byEndKind = 3;
    m_battle->m_nTopPhase = 4;
    m_battle->m_nSubPhase = 7;
    // An end kind of 255 keeps the kind already stored, but still moves the phases.
    Run("cas_battle_end 255\ncas_end");
    EXPECT_EQ(m_battle->m_byEndKind, 3);
    EXPECT_EQ(m_battle->m_nTopPhase, 11);
    EXPECT_EQ(m_battle->m_nSubPhase, 0);
    Run("cas_battle_end 1\ncas_end");
    EXPECT_EQ(m_battle->m_byEndKind, 1);
}

TEST_F(ScriptBattleOps, AlgoAndPhaseWaits)
{
    Actor(6)->m_wAlgo = 3;
    m_battle->m_nTopPhase = 2;
    // Three waits in a row, freed one at a time below: algo 5 passes the first, algo 0 the second,
    // phase 4 the third.
    Run("cas_wait_algo3 6\ncas_wait_algo_idle 6\ncas_wait_phase4\ncas_end");
    EXPECT_TRUE(Thread(kSelf, 0)->IsRunning());
    Actor(6)->m_wAlgo = 5;
    Step();
    EXPECT_TRUE(Thread(kSelf, 0)->IsRunning()) << "past the hit, waits for idle";
    Actor(6)->m_wAlgo = 0;
    Step();
    EXPECT_TRUE(Thread(kSelf, 0)->IsRunning()) << "waits for the turn loop";
    m_battle->m_nTopPhase = 4;
    Step();
    EXPECT_FALSE(Thread(kSelf, 0)->IsRunning());
}

TEST_F(ScriptBattleOps, DamageReactStartsTheTargetsDamageFunctionOnlyFor254)
{
    // Only the fourth function waits; the others end at once. Thread 2 being busy therefore shows
    // that the fourth was started.
    Load(9, {"cas_end", "cas_end", "cas_end", "cas_wait_set 1000\ncas_wait\ncas_end"});
    SetTargets(kSelf, {9});
    Run("cas_damage_react 255 2\ncas_end");
    EXPECT_TRUE(m_battle->IsScriptIdle(9, -1));
    Run("cas_damage_react 254 2\ncas_end");
    EXPECT_FALSE(m_battle->IsScriptIdle(9, 2));
}

TEST_F(ScriptBattleOps, ClearHitCacheForgetsOneRoll)
{
    Actor(kSelf)->m_abHitRolled[9] = 1;
    Actor(kSelf)->m_abHitRolled[10] = 1;
    SetTargets(kSelf, {9});
    // 254 stands for the current target, here actor 9. The bad number 30 must change nothing, and
    // neither may touch the roll for 10.
    Run("cas_clear_hit_cache 254\ncas_clear_hit_cache 30\ncas_end");
    EXPECT_EQ(Actor(kSelf)->m_abHitRolled[9], 0);
    EXPECT_EQ(Actor(kSelf)->m_abHitRolled[10], 1);
}
