#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "host/system/crt_rand.h"
#include "support/battle_rules_fixture.h"
#include "support/item_table_writers.h"
#include "system/cyr6calc.h"

namespace {

class BattleSpoils : public BattleRulesTest {
protected:
    void SetUp() override
    {
        BattleRulesTest::SetUp();
        m_battle->ResetSpoils();
    }

    void TearDown() override
    {
        if (!m_table.empty()) {
            m_g->m_ItemProc.m_apTable[kCraftGetTable] = nullptr;
            m_g->m_ItemProc.m_aShape[kCraftGetTable].count = 0;
        }
        BattleRulesTest::TearDown();
    }

    // Seeds the generator so that, after `skip` plain draws, the next
    // percent roll satisfies `fits`.
    static void SeedRoll(int skip, const std::function<bool(int)>& fits)
    {
        for (uint32_t seed = 1;; ++seed) {
            CrtSrand(seed);
            for (int i = 0; i < skip; ++i) {
                CrtRand();
            }
            if (fits(CYr6Calc::RandN(100))) {
                CrtSrand(seed);
                return;
            }
        }
    }

    // Actor n as a defeated enemy with one drop, dealt its last blow by
    // `killer`.
    void Enemy(int n, uint16_t item, uint8_t rate, uint16_t killer = 0)
    {
        BtChrWork* e = Actor(n);
        e->m_awDropItem[0] = item;
        e->m_abDropRate[0] = rate;
        e->m_awDropItem[1] = 0;
        e->m_wLastAttacker = killer;
    }

    uint16_t ItemCount(uint16_t item) const
    {
        for (const auto& slot : m_battle->m_aawDrop) {
            if (slot[0] == item) {
                return slot[1];
            }
        }
        return 0;
    }

    std::string m_table;
};

} // namespace

TEST_F(BattleSpoils, ResultItemsHoldEightInAll)
{
    EXPECT_TRUE(m_battle->AddResultItem(40));
    EXPECT_TRUE(m_battle->AddResultItem(40));
    EXPECT_EQ(ItemCount(40), 2) << "one slot of count 2";
    EXPECT_EQ(m_battle->m_aawDrop[1][0], 0);
    for (uint16_t item = 41; item < 47; ++item) {
        EXPECT_TRUE(m_battle->AddResultItem(item));
    }
    EXPECT_FALSE(m_battle->AddResultItem(47)) << "a ninth item, with a slot free";
    EXPECT_FALSE(m_battle->AddResultItem(40));
    EXPECT_EQ(ItemCount(40), 2);
}

TEST_F(BattleSpoils, DropRolls)
{
    struct Case {
        const char* what;
        uint8_t rate;
        bool effect164;
        std::function<bool(int)> roll;
        bool drops;
    };
    const Case cases[] = {
        {"rate 0, roll 0", 0, false, [](int r) { return r == 0; }, true},
        {"rate 0, roll 1", 0, false, [](int r) { return r == 1; }, false},
        {"rate 99, roll 99", 99, false, [](int r) { return r == 99; }, true},
        {"rate 30, roll 45", 30, false, [](int r) { return r == 45; }, false},
        {"rate 30 + effect 164, roll 45", 30, true, [](int r) { return r == 45; }, true},
        {"rate 30 + effect 164, roll 61", 30, true, [](int r) { return r == 61; }, false},
        {"rate 90 + effect 164: 100", 90, true, [](int r) { return r == 99; }, true},
    };
    for (const Case& c : cases) {
        m_battle->ResetSpoils();
        Actor(0)->m_awQuartz[0] = c.effect164 ? 164 : 0;
        Enemy(8, 40, c.rate, 0);
        SeedRoll(1, c.roll);
        const std::string log = LogOf([&] { m_battle->DropItem(Actor(8)); });
        EXPECT_EQ(ItemCount(40), c.drops ? 1 : 0) << c.what;
        EXPECT_EQ(Count(log, "DropItem 40"), c.drops ? 1 : 0) << c.what;
    }

    // At most one item per enemy, whichever slot comes first.
    m_battle->ResetSpoils();
    Enemy(9, 50, 100);
    Actor(9)->m_awDropItem[1] = 51;
    Actor(9)->m_abDropRate[1] = 100;
    m_battle->DropItem(Actor(9));
    EXPECT_EQ(ItemCount(50) + ItemCount(51), 1);

    // No drops at all while the battle or the unit says so.
    m_battle->ResetSpoils();
    Enemy(10, 52, 100);
    Actor(10)->m_byNoDrop = 1;
    m_battle->DropItem(Actor(10));
    Actor(10)->m_byNoDrop = 0;
    m_battle->m_nNoDrops = 1;
    m_battle->DropItem(Actor(10));
    EXPECT_EQ(ItemCount(52), 0);
}

TEST_F(BattleSpoils, CertainDropsBonusDropsEveryListedItem)
{
    stAtBonusSlot& slot = m_battle->m_AtBonus.m_aSlot[0];
    slot.m_bActive = 1;
    slot.m_bLeaving = 0;
    slot.m_byPosition = 0;
    slot.m_byKind = 13;
    for (int n = 8; n < 14; ++n) {
        Enemy(n, static_cast<uint16_t>(60 + n), 0);
        m_battle->DropItem(Actor(n));
    }
    for (int n = 8; n < 14; ++n) {
        EXPECT_EQ(ItemCount(static_cast<uint16_t>(60 + n)), 1) << "enemy " << n;
    }
}

TEST_F(BattleSpoils, CrystalTotalsAndExperienceStopAtTheirLimits)
{
    EXPECT_EQ(m_battle->AddVyrite(2, 990), 990);
    EXPECT_EQ(m_battle->AddVyrite(2, 20), 9);
    EXPECT_EQ(m_battle->m_awCrystal[2], 999);
    EXPECT_EQ(m_battle->AddVyrite(7, 5), 0) << "no such colour";

    BtChrWork* a = Actor(1);
    a->m_Status.m_dwHP = 100;
    a->m_Status.m_wLevel = 20;
    a->m_wExpGained = 9990;
    m_battle->AddGetExp(a, 20);
    EXPECT_EQ(a->m_wExpGained, 9999);
    m_battle->AddGetExp(a, 0xFFFFFFFFu);
    EXPECT_EQ(a->m_wExpGained, 9999);

    a->m_wExpGained = 100;
    a->m_Status.m_wLevel = 50;
    const std::string log = LogOf([&] { m_battle->AddGetExp(a, 30); });
    EXPECT_EQ(a->m_wExpGained, 100) << "level 50 keeps its total";
    EXPECT_EQ(Count(log, "AddGetExp 100 =+ 30"), 1);

    a->m_Status.m_wLevel = 10;
    for (uint16_t flags : {uint16_t(0x2000), uint16_t(0x8000)}) {
        a->m_wFlags = static_cast<uint16_t>(0x4000 | flags);
        m_battle->AddGetExp(a, 30);
    }
    a->m_wFlags = 0x4000;
    a->Conditions() = kCondKO;
    m_battle->AddGetExp(a, 30);
    a->Conditions() = 0;
    a->m_Status.m_dwHP = 0;
    m_battle->AddGetExp(a, 30);
    EXPECT_EQ(a->m_wExpGained, 100)
        << "guest, empty, knocked out or at 0 HP before its knock-out: nothing";
}

TEST_F(BattleSpoils, CrystalsKnockedOut)
{
    m_g->m_SaveData.m_Vyrite[3] = 1000;
    SeedRoll(0, [](int r) { return r > 30; });
    m_battle->KnockOutVyrite(Actor(0), Actor(8), true, false);
    EXPECT_EQ(m_g->m_SaveData.m_Vyrite[3], 995) << "a party member loses 1% / 2";

    m_g->m_SaveData.m_Vyrite[3] = 1000;
    SeedRoll(0, [](int r) { return r <= 30; });
    m_battle->KnockOutVyrite(Actor(0), Actor(8), true, false);
    EXPECT_EQ(m_g->m_SaveData.m_Vyrite[3], 1000) << "the first roll failed";

    BtChrWork* e = Actor(9);
    e->m_abVyrite[1] = 5;
    SeedRoll(0, [](int r) { return r <= 30; });
    m_battle->KnockOutVyrite(e, Actor(0), true, false);
    EXPECT_EQ(m_battle->m_awCrystal[1], 0) << "10% of 5 is 0";
    SeedRoll(0, [](int r) { return r > 30; });
    m_battle->KnockOutVyrite(e, Actor(0), true, false);
    EXPECT_EQ(m_battle->m_awCrystal[1], 1) << "then 1 by the second roll";
    m_battle->KnockOutVyrite(e, Actor(0), true, true);
    EXPECT_EQ(m_battle->m_awCrystal[1], 6) << "all of it when whole";

    struct Case {
        const char* what;
        bool enabled;
        const BtChrWork* hitter;
        uint32_t flags;
    };
    for (const Case& c : {Case{"disabled", false, Actor(0), 0}, Case{"hit by itself", true, e, 0},
                          Case{"automatic battle", true, Actor(0), 0x20}}) {
        m_battle->m_dwFlags = c.flags;
        m_battle->KnockOutVyrite(e, c.hitter, c.enabled, true);
        EXPECT_EQ(m_battle->m_awCrystal[1], 6) << c.what;
    }
    m_battle->m_dwFlags = 0;
    e->m_bySelfHitVyrite = 1;
    m_battle->KnockOutVyrite(e, e, true, true);
    EXPECT_EQ(m_battle->m_awCrystal[1], 11);
}

TEST_F(BattleSpoils, CraftsLearnedAtALevel)
{
    m_table = CraftGetWriter().Add({{5, 40}, {5, 41}, {9, 42}, {0, 43}}).Bytes();
    m_g->m_ItemProc.m_apTable[kCraftGetTable] = reinterpret_cast<uint8_t*>(m_table.data());
    m_g->m_ItemProc.m_aShape[kCraftGetTable].count = 1;
    PartyParameter stats{};
    stats.m_wLevel = 5;
    m_battle->LearnLevelCrafts(0, &stats);
    EXPECT_EQ(m_battle->m_aanLearned[0][0], 0);
    EXPECT_EQ(m_battle->m_aanLearned[0][1], 40);
    EXPECT_EQ(m_battle->m_aanLearned[1][1], 41);
    EXPECT_EQ(m_battle->m_aanLearned[2][1], -1) << "entry order; the level-9 craft waits";
    m_battle->LearnLevelCrafts(0, &stats);
    EXPECT_EQ(m_battle->m_aanLearned[2][1], -1) << "known crafts are not noted again";

    for (int i = 2; i < CBattle::kLearnedCrafts; ++i) {
        EXPECT_EQ(m_battle->AddLearnedCraft(1, static_cast<uint16_t>(100 + i)), i);
    }
    EXPECT_EQ(m_battle->AddLearnedCraft(1, 200), CBattle::kLearnedCrafts) << "the 71st";
}
