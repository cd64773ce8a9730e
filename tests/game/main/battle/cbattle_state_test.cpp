#include <gtest/gtest.h>

#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "support/battle_script_fixture.h"
#include "support/eff_writer.h"
#include "support/temp_root.h"

namespace {

constexpr uint16_t kGuest = 0x2000;

// The 23 actors of BattleScriptTest on a started global object with the
// real effect manager; "eff/a.eff" exists.
class BattleState : public BattleScriptTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        BattleScriptTest::SetUp();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Window.SetDataRoot("./data/");
        m_effects = &m_g->m_EffectMngr;
        m_effects->ReleaseAll();
        m_effects->Init();
        EffFileDesc desc;
        desc.tracks[0].life = 0; // plays until it is ended
        m_temp.WriteFile("data/effect/eff/a.eff", WriteEff(desc));
        for (int n = 0; n < CBattle::kActors; ++n) {
            Actor(n)->m_wNo = static_cast<uint16_t>(n);
        }
    }
    void TearDown() override
    {
        m_effects->KillAllWorks();
        m_effects->ReleaseEffect(&m_def, 0, 1);
        m_effects->ReleaseAll();
        m_effects->RunDeferredRelease();
        BattleScriptTest::TearDown();
        m_temp.Leave();
    }
    EffData* Def()
    {
        if (m_def == nullptr) {
            EXPECT_EQ(m_effects->LoadFromEffectDir(&m_def, "eff/a.eff", 0, 0, 1), 1);
        }
        return m_def;
    }
    // A party member of character `chr` with `cp` CP, an S-craft entry and
    // its character's S-Break craft set.
    void SBreakReady(int n, uint16_t chr, uint16_t cp)
    {
        BtChrWork* actor = Actor(n);
        actor->m_wChrNo = chr;
        actor->m_Status.m_wCP = cp;
        actor->m_aSCraftAi[2].m_ab[6] = 0x10;
        m_g->m_SaveData.m_SBreakCraft[chr] = 1;
    }

    TempRoot m_temp;
    CEffectMngr* m_effects = nullptr;
    EffData* m_def = nullptr;
};

TEST_F(BattleState, PartyDownCountsOnlyFightingMembers)
{
    for (int n : {2, 3}) {
        Actor(n)->m_wFlags |= BtChrWork::kEmptySlot;
    }
    m_battle->SetCondition(Actor(0), nullptr, kCondKO, 0, 0);
    Actor(1)->m_wFlags |= kGuest;
    EXPECT_TRUE(m_battle->IsPartyDown()) << "one down, one guest";
    Actor(1)->m_wFlags &= static_cast<uint16_t>(~kGuest);
    EXPECT_FALSE(m_battle->IsPartyDown());
    m_battle->SetCondition(Actor(1), nullptr, kCondPetrify, 3, 0);
    EXPECT_TRUE(m_battle->IsPartyDown()) << "petrified";

    EXPECT_EQ(m_battle->CountGuests(0), 0);
    Actor(5)->m_wFlags |= kGuest;
    Actor(6)->m_wFlags |= kGuest;
    Actor(6)->m_wFlags2 |= 0x8000;
    EXPECT_EQ(m_battle->CountGuests(0), 2);
    EXPECT_EQ(m_battle->CountGuests(1), 1);
}

TEST_F(BattleState, EnemySideGoneNeedsAnEscape)
{
    for (int n = 0; n < 16; ++n) {
        Actor(n)->m_wFlags |= BtChrWork::kEmptySlot;
    }
    Actor(9)->m_wFlags = 0x1000;
    EXPECT_FALSE(m_battle->IsEnemySideGone());
    m_battle->SetCondition(Actor(9), nullptr, kCondVanish, 3, 0);
    EXPECT_FALSE(m_battle->IsEnemySideGone()) << "vanished, but nobody escaped";
    m_battle->m_anBattleWord[CBattle::kWordEnemyEscaped] = 1;
    EXPECT_TRUE(m_battle->IsEnemySideGone());
}

TEST_F(BattleState, SBreakNeedsAHundredCP)
{
    struct Case {
        const char* name;
        uint16_t cp;
        uint32_t condition;
        bool requested;
        bool expected;
    };
    const Case cases[] = {
        {"100 CP", 100, 0, false, true},
        {"99 CP", 99, 0, false, false},
        {"asleep", 150, kCondSleep, false, false},
        {"already requested", 150, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_battle->ClearConditions(Actor(2));
        SBreakReady(2, 3, c.cp);
        if (c.condition != 0) {
            m_battle->SetCondition(Actor(2), nullptr, c.condition, 3, 0);
        }
        m_battle->m_anBattleWord[2] = c.requested ? 1 : 0;
        EXPECT_EQ(m_battle->CanSBreak(2), c.expected);
    }
    m_battle->m_anBattleWord[2] = 0;
    m_g->m_SaveData.m_SBreakCraft[3] = 0;
    EXPECT_FALSE(m_battle->CanSBreak(2)) << "no S-Break craft set";
    EXPECT_FALSE(m_battle->CanSBreak(23));
}

TEST_F(BattleState, TheTimeLimitCountsEndChecks)
{
    m_battle->m_nTurnLimit = 3;
    EXPECT_FALSE(m_battle->TickTimeLimit());
    EXPECT_FALSE(m_battle->TickTimeLimit());
    EXPECT_TRUE(m_battle->TickTimeLimit());
    EXPECT_TRUE(m_battle->TickTimeLimit());
    m_battle->m_nTurnLimit = 0;
    m_battle->m_nTurnCount = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(m_battle->TickTimeLimit());
    }
}

TEST_F(BattleState, TheResultClosesOnAPress)
{
    m_battle->m_nStep = 35;
    m_g->m_SaveData.m_Mode = 0;
    EXPECT_FALSE(m_battle->CloseResultOnInput());
    EXPECT_NE(m_g->m_SaveData.m_Mode & 0x20, 0u);
    m_battle->m_nStep = 36;
    EXPECT_TRUE(m_battle->CloseResultOnInput()) << "nothing pressed";
    m_g->m_Pad.m_abTrig[10] = CPadState::kPressed;
    EXPECT_FALSE(m_battle->CloseResultOnInput());
    m_g->m_Pad.m_abTrig[10] = 0;
}

TEST_F(BattleState, BusyUnits)
{
    EXPECT_FALSE(m_battle->AnyUnitBusy(0));
    Actor(17)->m_wAlgo = 5;
    EXPECT_TRUE(m_battle->AnyUnitBusy(0));
    Actor(17)->m_wFlags |= 0x1;
    EXPECT_FALSE(m_battle->AnyUnitBusy(1)) << "the per-turn mark with the flag rule";
    EXPECT_TRUE(m_battle->AnyUnitBusy(0));
    m_battle->SetCondition(Actor(17), nullptr, kCondKO, 0, 0);
    EXPECT_FALSE(m_battle->AnyUnitBusy(0));
}

TEST_F(BattleState, EndChrEffectSlotSixteenEndsAll)
{
    BtChrWork* actor = Actor(4);
    for (CBattleEffect*& handle : actor->m_apAttached) {
        m_effects->PutEffect0(&handle, actor, actor, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, Def(), nullptr, 0, 0, 0, 0.0f, 0);
        ASSERT_NE(handle, nullptr);
    }
    m_battle->EndChrEffect(actor, 1, 3);
    EXPECT_EQ(actor->m_apAttached[3], nullptr);
    EXPECT_NE(actor->m_apAttached[4], nullptr);
    m_battle->EndChrEffect(actor, 0, 16);
    for (CBattleEffect* handle : actor->m_apAttached) {
        EXPECT_EQ(handle, nullptr);
    }
    m_battle->EndChrEffect(nullptr, 1, 16);
}

TEST_F(BattleState, SystemEffectsAndAttachedScale)
{
    m_effects->m_apSystem[27] = Def();
    BtChrWork* actor = Actor(4);
    CBattleEffect* glow =
        m_battle->PlaySystemEffect(27, actor, &actor->m_apAttached[0], 64, 1.0f, nullptr);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(actor->m_apAttached[0], glow);
    EXPECT_EQ(m_battle->PlaySystemEffect(49, actor, nullptr, 0, 1.0f, nullptr), nullptr);
    const CVector scale(2.0f, 3.0f, 4.0f);
    m_battle->SetChrEffectScale(actor, 255, &scale);
    EXPECT_EQ(glow->m_vScale.y, 3.0f);
    m_effects->m_apSystem[27] = nullptr;
}

TEST_F(BattleState, ScriptUnitHoldChecksTheScript)
{
    BattleScriptHeader header;
    header.companionByte = 7;
    Load(3, {"cas_end"}, header);
    m_bodies[7].m_pWork = Actor(7);
    SetTargets(0, {3, 5});
    m_battle->HoldTargets(Actor(0));
    EXPECT_EQ(m_bodies[7].m_nHold, -65536);
    m_battle->ReleaseTargets(Actor(0));
    EXPECT_EQ(m_bodies[7].m_nHold, 0);

    // A companion offset past the loaded script names no unit.
    m_battle->m_aScript[3].m_dwLength = 6;
    m_battle->SetScriptUnitHold(3, 5);
    EXPECT_EQ(m_bodies[7].m_nHold, 0);
}

} // namespace
