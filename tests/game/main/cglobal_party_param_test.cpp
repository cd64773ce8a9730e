/*
 * Checks the arithmetic on party records: HP, EP, CP and experience must stay in range even when
 * an amount would overflow the integer. The static functions work on a record passed by pointer;
 * the index forms find the record through the global object first, and whether a battle runs
 * decides which records they reach. The last test builds a fresh record from an old one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"

namespace {

// Everything but HP and the CP maximum is zero, so a test sets whatever else it needs.
PartyParameter Record(uint32_t hp, uint32_t maxHp)
{
    PartyParameter p{};
    p.m_dwHP = hp;
    p.m_dwMaxHP = maxHp;
    p.m_nMaxCP = 200;
    return p;
}

TEST(PartyParam, HpCapsAndFloors)
{
    PartyParameter p = Record(30, 30);
    EXPECT_TRUE(CGlobal::DamageNonLethal(&p, 30));
    EXPECT_EQ(p.m_dwHP, 1u) << "non-lethal damage leaves 1";
    // Zero needs its own case: a plain floor of 1 would bring a member at 0 HP back to life.
    p.m_dwHP = 0;
    CGlobal::DamageNonLethal(&p, 5);
    EXPECT_EQ(p.m_dwHP, 0u) << "HP 0 stays 0";
    p.m_dwHP = 50;
    CGlobal::DamageNonLethal(&p, 20);
    EXPECT_EQ(p.m_dwHP, 30u);

    p = Record(90, 100);
    // In 32 bits 90 + 0xFFFFFFF0 wraps to 74, which is below the maximum, so a cap applied after a
    // plain addition would miss it.
    CGlobal::AddHP(&p, 0xFFFFFFF0u);
    EXPECT_EQ(p.m_dwHP, 100u) << "no wrap past the maximum";
    CGlobal::SubHP(&p, 150);
    EXPECT_EQ(p.m_dwHP, 0u);
}

TEST(PartyParam, EpAndCpStayInsideTheirRange)
{
    PartyParameter p{};
    p.m_wMaxEP = 80;
    p.m_wEP = 70;
    CGlobal::AddEP(&p, 30);
    EXPECT_EQ(p.m_wEP, 80);
    CGlobal::SubEP(&p, 100);
    EXPECT_EQ(p.m_wEP, 0);

    p.m_nMaxCP = 200;
    p.m_wCP = 190;
    // The answer is the change really made, not the new value: 190 + 25 stops at 200, which is 10.
    EXPECT_EQ(CGlobal::AddCP(&p, 25), 10);
    EXPECT_EQ(p.m_wCP, 200);
    CGlobal::SubCP(&p, 250);
    EXPECT_EQ(p.m_wCP, 0);

    // Amounts at the ends of the integer range still land inside 0..max.
    p.m_wCP = 28;
    // Only 200 - 28 = 172 fits; adding first would overflow the int.
    EXPECT_EQ(CGlobal::AddCP(&p, std::numeric_limits<int>::max()), 172);
    EXPECT_EQ(CGlobal::AddCP(&p, std::numeric_limits<int>::min()), -200);
    EXPECT_EQ(p.m_wCP, 0);
}

TEST(PartyParam, ExperienceStopsAtTheLevel50Value)
{
    PartyParameter p{};
    p.m_wLevel = 49;
    p.m_nExp = CGlobal::GetLevelExp(49);
    CGlobal::AddExp(&p, 60000);
    EXPECT_EQ(p.m_nExp, 36190);
    EXPECT_EQ(p.m_wLevel, 50);
    CGlobal::AddExp(&p, 1);
    EXPECT_EQ(p.m_nExp, 36190) << "never above the top";

    p = PartyParameter{};
    p.m_wLevel = 3;
    // One call can climb several levels, here from 3 to 10.
    CGlobal::AddExp(&p, 2600);
    EXPECT_EQ(p.m_wLevel, 10) << "2,600 lies between levels 10 and 11";
    // The level is set by hand above what the experience of 2,610 gives, and it stays.
    p.m_wLevel = 20;
    CGlobal::AddExp(&p, 10);
    EXPECT_EQ(p.m_wLevel, 20) << "the level never goes down";
}

TEST(PartyParam, HitCooldownAndCharacterIds)
{
    ObjectWork object{};
    CGlobal::SetHitCooldown(&object, 100);
    EXPECT_TRUE(CGlobal::IsHitCooldown(&object));
    // 100 less 33.9 leaves 67, so the fraction of a step does not count.
    CGlobal::StepHitCooldown(&object, 33.9f);
    EXPECT_EQ(object.m_wHitCooldown, 67);
    CGlobal::StepHitCooldown(&object, 80.0f);
    EXPECT_EQ(object.m_wHitCooldown, 0);
    EXPECT_FALSE(CGlobal::IsHitCooldown(&object));

    EXPECT_EQ(CGlobal::GetChrIdKind(0x00800123), 8);
    EXPECT_EQ(CGlobal::GetChrIdKind(0x00900123), 9);
    // The answer is not simply the digit of the id: 3 gives 7.
    EXPECT_EQ(CGlobal::GetChrIdKind(0x00300123), 7);
    EXPECT_EQ(CGlobal::MapChrId(0x702700), 0x702700u);
    EXPECT_FLOAT_EQ(CGlobal::GetChrModelScale(0x702700), 1.8f);
    EXPECT_FLOAT_EQ(CGlobal::GetChrModelScale(0x702701), 1.0f);
}

using PartyParamOfTheGlobal = NullGlobalTest;

TEST_F(PartyParamOfTheGlobal, IndexFormsReachPartyMembersOutsideABattle)
{
    Make();
    PartyParameter& p = m_g->m_SaveData.m_PartyParam[2];
    p = Record(10, 100);
    p.m_wCP = 150;
    // The index form answers the new CP, 200, where AddCP would answer the change, 50.
    EXPECT_EQ(m_g->AddCPByIndex(2, 80), 200);
    m_g->SubCPByIndex(2, 50);
    EXPECT_EQ(p.m_wCP, 150);
    m_g->AddHPByIndex(2, 40);
    EXPECT_EQ(p.m_dwHP, 50u);
    EXPECT_EQ(m_g->AddCPByIndex(12, 5), 0) << "no record past character 11";
    // Nothing is returned to compare; the call only has to come back from an index below the
    // table.
    m_g->AddHPByIndex(-1, 5);

    // In a battle the battle's actor records answer; there is no battle yet.
    m_g->m_SaveData.SetMode(CSSaveData::kModeInBattle);
    m_g->m_BattleState = BattleState::Running;
    EXPECT_EQ(m_g->AddCPByIndex(2, 10), 0);
    EXPECT_EQ(p.m_wCP, 150) << "the party record is not the battle's";
}

TEST_F(PartyParamOfTheGlobal, AFreshRecordKeepsTheSourcesStatusAndExperience)
{
    Make();
    PartyParameter source = Record(1, 2);
    source.m_wLevel = 10;
    source.m_nExp = 2700;
    source.m_dwValueB = PartyParameter::kKnockedOut;
    source.m_wAfterMaxCP = 7;
    source.m_nMod1 = 5;
    source.m_nMod3 = 6;
    source.m_wCP = 99;
    PartyParameter made{};
    // Level 10 of character 0 gives the maximum HP and strength. HP starts full although the
    // knocked-out flag is carried over, while CP and the modifiers are not taken from the source.
    m_g->MakePartyParameter(&made, 0, source);
    EXPECT_EQ(made.m_wLevel, 10);
    EXPECT_EQ(made.m_dwMaxHP, 747u);
    EXPECT_EQ(made.m_dwHP, 747u);
    EXPECT_EQ(made.m_nSTR, 55);
    EXPECT_EQ(made.m_nMaxCP, 200);
    EXPECT_EQ(made.m_wCP, 0);
    EXPECT_EQ(made.m_nExp, 2700);
    EXPECT_EQ(made.m_dwValueB, PartyParameter::kKnockedOut);
    EXPECT_EQ(made.m_wAfterMaxCP, 7);
    EXPECT_EQ(made.m_nMod1, 0);
    EXPECT_EQ(made.m_nMod3, 0);
}

} // namespace
