/*
 * Prepares a battle whose rules tests can run directly. On top of the base fixture's battle, SetUp
 * links the managers, gives the actors numbers, sides and full HP and EP, and publishes the battle
 * through the global object. The base SetUp has to run first because it supplies m_g and m_battle.
 */
#include "support/battle_rules_fixture.h"

#include <cstdio>

#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"

void BattleRulesTest::SetUp()
{
    BattleScriptTest::SetUp();
    m_battle->m_pEffectMngr = &m_g->m_EffectMngr;
    m_battle->m_pSeMgr = &m_g->m_Se;
    m_battle->m_pItemProc = &m_g->m_ItemProc;
    m_battle->m_pSaveData = &m_g->m_SaveData;
    m_battle->m_Emotion.m_pGlobal = m_g;
    m_battle->m_Emotion.Clear();
    m_battle->m_nCurrentActor = -1;
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& work = m_battle->m_aChrWork[n];
        work.m_wNo = static_cast<uint16_t>(n);
        // The side depends on the slot: actor 7 is the last to get 0x4000, actor 8 the first to
        // get 0x1000.
        work.m_wFlags = n < CBattle::kPartySlots ? 0x4000 : 0x1000;
        work.m_Status.m_dwMaxHP = 1000;
        work.m_Status.m_dwHP = 1000;
        work.m_Status.m_wMaxEP = 100;
        work.m_Status.m_wEP = 100;
        work.m_Status.m_nMaxCP = 200;
        std::snprintf(m_bodies[n].m_szName, sizeof(m_bodies[n].m_szName), "body %d", n);
    }
    m_g->m_pBattle = m_battle;
    m_g->m_BattleState = BattleState::Running;
    m_g->m_SaveData.SetMode(CSSaveData::kModeInBattle);
    // A fixed seed makes the random draws repeat from run to run.
    CrtSrand(1234);
}

void BattleRulesTest::TearDown()
{
    m_g->m_SaveData.ClearMode(CSSaveData::kModeInBattle);
    m_g->m_BattleState = BattleState::None;
    // Unlinked before the base destroys the battle, or the global object would point at freed
    // memory.
    m_g->m_pBattle = nullptr;
    BattleScriptTest::TearDown();
}

void BattleRulesTest::ExpectMasksMatchSlots() const
{
    for (int n = 0; n < CBattle::kActors; ++n) {
        const BtChrWork& work = m_battle->m_aChrWork[n];
        uint32_t all = 0;
        for (const BtCondition& slot : work.m_aCondition) {
            all |= slot.m_dwMask;
        }
        EXPECT_EQ(work.Conditions(), all) << "actor " << n;
    }
}

const BtCondition* BattleRulesTest::Slot(int n, uint32_t bit) const
{
    for (const BtCondition& slot : m_battle->m_aChrWork[n].m_aCondition) {
        // The mask must equal `bit` exactly.
        if (slot.m_dwMask == bit) {
            return &slot;
        }
    }
    return nullptr;
}

int BattleRulesTest::Count(const std::string& log, const std::string& text)
{
    int count = 0;
    // The search resumes one character on, so overlapping matches count.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}
