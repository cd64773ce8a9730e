/*
 * Tests the actor queries that need no action table: movement range, walking speed, quartz lookup,
 * and the answers for an action whose record does not exist. Conditions are set through the
 * battle, so each query sees them as it would in play.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "support/battle_rules_fixture.h"

namespace {

const float kField = std::sqrt(578.0f);

using ActionRange = BattleRulesTest;

} // namespace

TEST_F(ActionRange, MoveRangeFollowsMovUpAndTransform)
{
    struct Case {
        int16_t mov;
        uint32_t condition;
        int16_t value;
        float range;
    };
    // MOV 3 with -5 would be -2 and is raised to 1, but a MOV of 0 stays 0 even with a bonus of 2.
    // Transform values 0 and 2 cut MOV 4 to 2, while value 1 leaves it alone.
    const Case cases[] = {
        {3, 0, 0, 3.0f},
        {3, kCondMovUp, -5, 1.0f},
        {3, kCondMovUp, 2, 5.0f},
        {0, kCondMovUp, 2, 0.0f},
        {4, kCondTransform, 0, 2.0f},
        {4, kCondTransform, 1, 4.0f},
        {4, kCondTransform, 2, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MOV " << c.mov << " condition " << c.condition);
        BtChrWork& actor = *Actor(2);
        // All cases share one actor, so a condition left from the last case would change this one.
        m_battle->ClearConditions(&actor);
        actor.m_Status.m_nMOV = c.mov;
        if (c.condition != 0) {
            m_battle->SetCondition(&actor, nullptr, c.condition, 3, c.value);
        }
        EXPECT_FLOAT_EQ(m_battle->GetMoveRange(&actor), c.range);
    }
}

TEST_F(ActionRange, WalkSpeedSlowsInTheSlowForms)
{
    BtChrWork& actor = *Actor(2);
    actor.m_wWalkSpeed = 100;
    EXPECT_FLOAT_EQ(CBattle::GetWalkSpeed(&actor), 100.0f);
    m_battle->SetCondition(&actor, nullptr, kCondTransform, 3, 2);
    EXPECT_FLOAT_EQ(CBattle::GetWalkSpeed(&actor), 60.0f);
}

TEST_F(ActionRange, QuartzIsReadFromTheBattleActorOrThePartyMember)
{
    Actor(3)->m_awQuartz[5] = 165;
    int slot = -1;
    EXPECT_EQ(CBattle::HasEquipEffect(3, 165, &slot), 1);
    EXPECT_EQ(slot, 5);
    Actor(3)->m_wFlags = 0x8000;
    EXPECT_EQ(CBattle::HasEquipEffect(3, 165, nullptr), 0) << "an empty actor slot";
    EXPECT_EQ(CBattle::HasEquipEffect(23, 165, nullptr), 0);

    // With the in-battle mode off, the same call reads the save data's quartz by member number and
    // no longer looks at the battle actors. Actor 3's 165 is therefore not found at the end.
    m_g->m_SaveData.ClearMode(CSSaveData::kModeInBattle);
    m_g->m_SaveData.m_Quartz[11][2].m_wId = 145;
    EXPECT_EQ(CBattle::HasEquipEffect(11, 145, &slot), 1);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(CBattle::HasEquipEffect(12, 145, nullptr), 0) << "member 12 has no quartz";
    EXPECT_EQ(CBattle::HasEquipEffect(3, 165, nullptr), 0) << "outside battle: the save data";
}

TEST_F(ActionRange, AnActionWithoutARecordHasNoAreaOrReach)
{
    BtChrWork& actor = *Actor(2);
    actor.m_wActKind = 0;
    actor.m_wActId = 7;
    actor.m_fRadius = 0.5f;
    // The start values 99 and -1 show that the call writes zeros itself when there is no record.
    uint8_t kind = 99;
    float size = -1.0f;
    const std::string log = LogOf([&] { m_battle->GetActionArea(&actor, &kind, &size); });
    EXPECT_EQ(kind, 0);
    EXPECT_FLOAT_EQ(size, 0.0f);
    EXPECT_NE(log.find("no action record 7"), std::string::npos);
    // The radius of 0.5 would give a reach above 0 if it were added without a record.
    EXPECT_FLOAT_EQ(m_battle->GetActionRange(&actor, true), 0.0f);
    (void)kField;
}
