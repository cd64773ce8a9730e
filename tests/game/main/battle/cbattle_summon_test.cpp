#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/system/crt_rand.h"
#include "support/battle_ai_fixture.h"

namespace {

// Party actor 0 far left; the caster, enemy 8, in the middle.
const std::vector<std::string> kField = {
    ".................", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    "0.......8........", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    ".................",
};

constexpr int kCaster = 8;
constexpr uint16_t kMerge = 1000;
constexpr uint16_t kSplit = 1001;
constexpr uint16_t kSummon = 1002;

class BattleSummon : public BattleAiTest {
protected:
    void SetUp() override
    {
        BattleAiTest::SetUp();
        LoadRows(kField);
        Actor(kCaster)->m_Status.m_nMOV = 3;
        Record(0, 145, 0, 0, 0);
        Record(1, 146, 0, 0, 0);
        Record(2, 147, 0, 0, 1);
        // Reserve 20 holds a copy of the caster; it stands on no cell.
        BtChrWork* reserve = Actor(20);
        reserve->m_wFlags &= static_cast<uint16_t>(~BtChrWork::kEmptySlot);
        reserve->m_fRadius = 0.3f;
        reserve->m_dwDataId = Actor(kCaster)->m_dwDataId = 0x300100;
        m_bodies[20].m_vPos = CVector(-50.0f, 0.0f, -50.0f);
    }

    // Own action 1000 + k of the caster: procedure, slot 1's p0 and p1,
    // slot 2's p0.
    void Record(int k, uint16_t procedure, uint16_t p0, uint16_t p1, uint16_t uses)
    {
        BtMagicData& m = Own(kCaster, k, 0x10, 1, 1, 1);
        m.m_wId = procedure;
        m.m_awWord[6] = p0;
        m.m_awWord[7] = p1;
        m.m_awWord[8] = uses;
    }

    bool Think(uint16_t id)
    {
        BtChrWork* caster = Actor(kCaster);
        caster->m_wActKind = 2;
        caster->m_wActId = id;
        return m_battle->ThinkMagicTarget(caster, id, nullptr) != 0;
    }

    void FillEnemySlots()
    {
        for (int n = 9; n < 16; ++n) {
            Place(n, static_cast<float>(n - 8), 15.0f);
        }
    }
};

TEST_F(BattleSummon, PlacementAcceptsAndRefusesTheThreeProcedures)
{
    struct Case {
        const char* name;
        uint16_t id;
        uint32_t hp;
        bool fullSlots;
        bool expected;
    };
    const Case cases[] = {
        {"a split at 1 HP is refused", kSplit, 1, false, false},
        {"a split at 2 HP", kSplit, 2, false, true},
        {"a merge of minimum 0 with nobody in its area", kMerge, 1000, false, true},
        {"a summon with one use left", kSummon, 1000, false, true},
        {"a merge with every enemy slot taken", kMerge, 1000, true, false},
        {"a split with every enemy slot taken", kSplit, 1000, true, false},
        {"a summon with every enemy slot taken", kSummon, 1000, true, false},
        {"an action of another procedure is accepted", 1003, 1000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.fullSlots) {
            FillEnemySlots();
        }
        Actor(kCaster)->m_Status.m_dwHP = c.hp;
        EXPECT_EQ(Think(c.id), c.expected);
        if (c.expected && c.id != 1003) {
            const int slot = c.id == kMerge ? Actor(kCaster)->m_nPreparedSlot
                                            : m_battle->m_anPrepared[CBattle::kPreparedSlot];
            EXPECT_EQ(slot, 9) << "the first free enemy slot";
            EXPECT_EQ(Actor(9)->m_wNo, 9);
            EXPECT_EQ(Actor(9)->m_pBody, &m_battle->m_aChrObj[9]);
            EXPECT_NE(m_battle->m_aChrObj[9].m_wFlags & CBattle::kBodyHiddenFlag, 0);
            EXPECT_NE(Actor(9)->m_wFlags & CBattle::kSideEnemyBit, 0);
        }
    }
}

TEST_F(BattleSummon, SplitStandsNextToTheCasterOnTheFirstRing)
{
    ASSERT_TRUE(Think(kSplit));
    const int x = m_battle->m_anPrepared[CBattle::kPreparedX];
    const int z = m_battle->m_anPrepared[CBattle::kPreparedZ];
    EXPECT_EQ(std::max(std::abs(x - 8), std::abs(z - 8)), 1) << x << ", " << z;
}

TEST_F(BattleSummon, MergeNeedsItsMinimumOfMatchingUnits)
{
    Record(0, 145, 0, 2, 0);
    EXPECT_FALSE(Think(kMerge)) << "nobody but the caster stands in its area";
    Record(0, 145, 3, 0, 0);
    EXPECT_FALSE(Think(kMerge)) << "reserve 3 would be record 23";
}

TEST_F(BattleSummon, SummonUsesAreCountedUntilTheTableLoadsAgain)
{
    ASSERT_TRUE(Think(kSummon));
    EXPECT_EQ(Actor(kCaster)->m_aMagic[2].m_awWord[8], 0) << "the last use is spent";
    EXPECT_EQ(m_battle->m_bySummonCount, 1);
    const int slot = m_battle->m_anPrepared[CBattle::kPreparedSlot];
    EXPECT_EQ(Actor(kCaster)->m_nTargetCount, 1);
    EXPECT_EQ(Actor(kCaster)->m_awTarget[0], slot) << "the new unit is the only target";
    EXPECT_EQ(m_battle->m_aChrObj[slot].m_fYaw, 180.0f);
    const int x = m_battle->m_anPrepared[CBattle::kPreparedX];
    const int z = m_battle->m_anPrepared[CBattle::kPreparedZ];
    EXPECT_FALSE(x == 8 && z == 8) << "never on the caster's own cell";
    EXPECT_FALSE(Think(kSummon)) << "no use left";

    Record(2, 147, 0, 0, 255);
    Actor(slot)->m_wFlags |= BtChrWork::kEmptySlot;
    EXPECT_TRUE(Think(kSummon));
    EXPECT_EQ(Actor(kCaster)->m_aMagic[2].m_awWord[8], 255) << "unlimited uses stay";

    Record(2, 147, 3, 0, 255);
    EXPECT_FALSE(Think(kSummon)) << "reserve 3 would be record 23";
}

TEST_F(BattleSummon, SummonGivesUpWhenNoCellIsFree)
{
    for (int i = 4; i < 4 + kGridCells * kGridCells; ++i) {
        m_battle->m_abGridFile[i] = 1;
    }
    const std::string log = LogOf([&] { EXPECT_FALSE(Think(kSummon)); });
    EXPECT_NE(log.find("召還"), std::string::npos);
    EXPECT_EQ(log.find("summon on"), std::string::npos) << log;
    EXPECT_EQ(Actor(kCaster)->m_aMagic[2].m_awWord[8], 1) << "a failed summon spends no use";
}

} // namespace
