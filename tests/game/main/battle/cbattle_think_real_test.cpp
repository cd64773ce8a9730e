/*
 * Runs enemy thinking on a battle loaded from data files instead of one built in memory, and
 * checks the chosen action, target, route and turn preview. Load starts the battle, places the
 * actors and gives the slime the turn, after which a test calls EnemyThink and reads the result
 * from the slime's record. Data a test wants to replace must be written before Load, which reads
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/main/battle/bt_grid_cell.h"
#include "support/actor_data_writer.h"
#include "support/battle_root_fixture.h"
#include "support/sample_battle.h"
#include "system/log_capture.h"

namespace {

// Slots 0 to 7 belong to the party, so this is the first slot after them.
constexpr int kSlime = 8;

// The sample battle loaded from the sample data root through the file
// layer: the slime thinks on the sample map, whose border ring is blocked.
class SampleBattleThink : public BattleRootTest {
protected:
    // Starts and loads the battle and puts the actors on the field (the
    // slime in a corner by the ring, party members 0 and 1 across it); the
    // slime's turn has come.
    BtChrWork* Load()
    {
        StartBattle({2});
        // An ASSERT cannot be used in a function that returns a value, so a failed load is
        // reported but does not stop the test.
        EXPECT_EQ(LoadBattle(), 1) << m_log;
        const CVector places[] = {{2, 0, 2}, {10, 0, 13}};
        for (int n = 0; n < 2; ++n) {
            EXPECT_TRUE(IsPresent(m_battle->m_aChrWork[n])) << n;
            m_battle->m_aChrObj[n].m_vPos = places[n];
        }
        m_battle->m_aChrObj[kSlime].m_vPos = CVector(14, 0, 14);
        m_battle->m_ActTurn.Reset(1);
        m_battle->m_ActTurn.m_bActive = 1;
        m_battle->m_nCurrentActor = kSlime;
        return &m_battle->m_aChrWork[kSlime];
    }

    // The present party actor nearest the slime.
    int NearestMember(const BtChrWork* slime) const
    {
        // Stays -1 when no member is present. The comparison below is strict, so of two members
        // equally near the lower slot wins.
        int nearest = -1;
        float best = 1e9f;
        for (int n = 0; n < 8; ++n) {
            const BtChrWork& member = m_battle->m_aChrWork[n];
            if (!IsPresent(member)) {
                continue;
            }
            const float d = m_battle->GetDistanceSq(slime, &member);
            if (d < best) {
                best = d;
                nearest = n;
            }
        }
        return nearest;
    }
};

TEST_F(SampleBattleThink, SlimeAttacksTheNearestMemberAroundTheRing)
{
    BtChrWork* slime = Load();
    ASSERT_EQ(slime->m_AttackAi.Kind(), 1);
    ASSERT_EQ(slime->m_aArtsAi[0].Kind(), 22);
    const int nearest = NearestMember(slime);
    // From (14, 14) member 1 at (10, 13) has a squared distance of 16 + 1 = 17 and member 0 at (2,
    // 2) one of 144 + 144 = 288.
    ASSERT_EQ(nearest, 1);

    m_battle->EnemyThink(slime);
    EXPECT_EQ(slime->m_wActKind, 0) << "its attack";
    // Two outcomes are accepted: algo 5 strikes, with the tackle's id and a main target, while
    // algo 2 just walks, with id 0 and the member kept as move target.
    EXPECT_EQ(slime->m_wActId, slime->m_wAlgo == 2 ? 0 : sample_battle::kSlimeTackle);
    EXPECT_EQ(slime->m_byActFunc, sample_battle::kActionFunction);
    const uint16_t aimed = slime->m_wAlgo == 5 ? slime->m_wMainTarget : slime->m_wMoveTarget;
    EXPECT_EQ(aimed, nearest);
    EXPECT_TRUE(slime->m_wAlgo == 5 || slime->m_wAlgo == 2) << slime->m_wAlgo;
    // The second bound keeps the loop inside the route array should the length exceed the cells it
    // holds.
    for (int32_t i = 0; i < slime->m_nRouteLength && i < BtChrWork::kRouteCells; ++i) {
        const int16_t* cell = slime->m_aanRoute[i];
        EXPECT_EQ(m_battle->GetBlockedCell(cell[0], cell[1]), 0)
            << "route cell " << cell[0] << ", " << cell[1];
    }
    if (slime->m_wAlgo == 2) {
        const CVector& to = slime->m_vDestination;
        EXPECT_EQ(m_battle->GetBlockedCell(CellOf(to.x), CellOf(to.z)), 0);
    } else {
        EXPECT_GT(slime->m_nRouteLength, 0) << "it walks up to strike";
    }
    EXPECT_EQ(m_battle->m_ActTurn.m_aPreview[kSlime].m_byChanged, 1) << "the bar previews it";
}

TEST_F(SampleBattleThink, EntryPastTheOwnTableFallsBackToTheAttack)
{
    ActorDataSpec broken;
    broken.packId = sample_battle::kEnemyPackId;
    broken.symbolId = sample_battle::kEnemySymbol;
    // The table holds a single own action, which goes by id 1000, so the 1020 named by the arts
    // entry below lies past its end.
    broken.magic = {{.procedure = 1000, .flags = 0x10, .rangeKind = 1, .reach = 1}};
    // The attack entry stays usable, which gives the slime something to fall back on.
    broken.attackAi = sample_battle::SlimeAttackEntry();
    broken.artsEntries = {ActorAiEntry(1, 100, 0, 6, 7, 1020)};
    WriteData(sample_battle::kEnemyData, WriteActorData(broken));

    BtChrWork* slime = Load();
    const std::string log = Capture([&] { m_battle->EnemyThink(slime); }).log;
    EXPECT_NE(log.find("no own action 1020"), std::string::npos) << log;
    EXPECT_EQ(slime->m_wActKind, 0) << "the attack entry";
}

} // namespace
