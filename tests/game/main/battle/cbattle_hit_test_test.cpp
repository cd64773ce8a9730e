/*
 * Checks how CBattle::GetHitResult decides whether an action is evaded, where true means evaded.
 * The cases shape attacker 9 and target 2 through the fixture, then ask for a result or count
 * evasions over many rolls. An answer stays cached on the attacker for each target, so the cache
 * must be reset before a new roll counts. Debug flags force an outcome where a case is about the
 * cache and not about chance.
 */
#include <gtest/gtest.h>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "host/system/crt_rand.h"
#include "support/battle_rules_fixture.h"

namespace {

constexpr uint16_t kAttack = 0;
constexpr uint16_t kArt = 2;
constexpr uint16_t kSCraft = 4;

// Enemy 9 attacks party member 2 with an action without a record.
class HitTest : public BattleRulesTest {
protected:
    void SetUp() override
    {
        BattleRulesTest::SetUp();
        Attacker().m_Status.m_nDEX = 20;
        // With this kind the absolute evasion roll is skipped, so by default only the DEX roll and
        // the fixed rules decide.
        Attacker().m_wActKind = kSCraft;
    }
    BtChrWork& Attacker() { return *Actor(9); }
    BtChrWork& Target() { return *Actor(2); }
    // Evasions of `rolls` fresh rolls.
    int Evasions(int rolls)
    {
        int evaded = 0;
        for (int i = 0; i < rolls; ++i) {
            // Without the reset the first answer would repeat, and the count could only be 0 or
            // `rolls`.
            CBattle::ResetHitCache(&Attacker());
            evaded += m_battle->GetHitResult(&Attacker(), &Target()) ? 1 : 0;
        }
        return evaded;
    }
};

} // namespace

TEST_F(HitTest, TheFirstAnswerHoldsUntilTheCacheIsReset)
{
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgMissAll;
    EXPECT_TRUE(m_battle->GetHitResult(&Attacker(), &Target()));
    // The flag is dropped before the second ask, so the forced evasion can only come back from the
    // cache.
    m_g->m_Debug.m_dwDbgBtlFlag = 0;
    EXPECT_TRUE(m_battle->GetHitResult(&Attacker(), &Target())) << "the same action agrees";
    CBattle::ResetHitCache(&Attacker());
    EXPECT_FALSE(m_battle->GetHitResult(&Attacker(), &Target()));
    EXPECT_FALSE(m_battle->GetHitResult(&Attacker(), nullptr)) << "no target is a hit";
}

TEST_F(HitTest, ClearingTheCacheByTarget)
{
    struct Case {
        uint32_t n;
        int target;
        bool cleared;
    };
    // 255 clears target 2 although it is not its index, while 254 leaves it alone; 22 still clears
    // its own entry and 23 does not touch it.
    const Case cases[] = {{2, 2, true},   {255, 2, true},  {16, 16, true},
                          {22, 22, true}, {23, 22, false}, {254, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " target " << c.target);
        m_g->m_Debug.m_dwDbgBtlFlag = kDbgMissAll;
        CBattle::ResetHitCache(&Attacker());
        ASSERT_TRUE(m_battle->GetHitResult(&Attacker(), Actor(c.target)));
        // From here a fresh roll would be a hit, so an evasion below means that the cached entry
        // survived.
        m_g->m_Debug.m_dwDbgBtlFlag = kDbgNoMiss;
        CBattle::ClearHitCache(&Attacker(), c.n);
        EXPECT_EQ(m_battle->GetHitResult(&Attacker(), Actor(c.target)), !c.cleared);
    }
}

TEST_F(HitTest, TheDexRollEvadesBelowTheTargetsAgl)
{
    Target().m_Status.m_nAGL = 10;
    int evaded = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        CrtSrand(seed);
        const int roll = CrtRand() % 100;
        // Seeding again rewinds the generator, so GetHitResult draws the same number that was just
        // peeked at. This holds only while the DEX roll is its first draw.
        CrtSrand(seed);
        CBattle::ResetHitCache(&Attacker());
        const bool evades = m_battle->GetHitResult(&Attacker(), &Target());
        // AGL 10 is an exclusive bound: a roll of 9 evades, a roll of 10 hits.
        EXPECT_EQ(evades, roll < 10) << "seed " << seed << " roll " << roll;
        evaded += evades ? 1 : 0;
    }
    EXPECT_GT(evaded, 0);

    CrtSrand(99);
    // 10 % of 10000 rolls is 1000, with 100 allowed either way; the fixed seed keeps the count
    // repeatable.
    const int share = Evasions(10000);
    EXPECT_GT(share, 900);
    EXPECT_LT(share, 1100);

    Target().m_Status.m_nAGL = -5;
    EXPECT_EQ(Evasions(1000), 0) << "a negative AGL counts as 0";
}

TEST_F(HitTest, AbsoluteRollsSkipSCraftsAndArtsWithoutTheQuartz)
{
    Target().m_Status.m_nMod2 = 100; // absolute evasion
    struct Case {
        uint16_t kind;
        bool quartz; // quartz 165 on the target
        bool evades;
    };
    const Case cases[] = {
        {kAttack, false, true}, {kSCraft, false, false}, {kArt, false, false}, {kArt, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " quartz " << c.quartz);
        Attacker().m_wActKind = c.kind;
        Target().m_awQuartz[4] = c.quartz ? 165 : 0;
        EXPECT_EQ(Evasions(50), c.evades ? 50 : 0);
    }
}

TEST_F(HitTest, TutorialsAlliesAndTheHelplessAlwaysHit)
{
    Attacker().m_wActKind = kAttack;
    Target().m_Status.m_nMod2 = 100;
    for (int32_t kind = 1; kind <= 7; ++kind) {
        m_battle->m_nTutorialKind = kind;
        EXPECT_EQ(Evasions(20), kind >= 2 && kind <= 6 ? 0 : 20) << "tutorial kind " << kind;
    }
    m_battle->m_nTutorialKind = 0;
    Attacker().m_wFlags = 0x4000;
    EXPECT_EQ(Evasions(20), 0) << "allies";
    // Replacing 0x4000 ends the ally rule, so the next result rests on the sleep condition alone.
    Attacker().m_wFlags = 0x1000;
    Target().Conditions() = kCondSleep;
    EXPECT_EQ(Evasions(20), 0) << "a sleeping target";
    Target().Conditions() = 0;
    Target().m_wFlags2 = 0x2000;
    // With the absolute evasion gone, the 20 evasions come from the second flag 0x2000.
    Target().m_Status.m_nMod2 = 0;
    EXPECT_EQ(Evasions(20), 20) << "an actor that is never hit";
}

TEST_F(HitTest, ABlindAttackerMissesSeventyPercentOfItsHits)
{
    Attacker().Conditions() = kCondBlind;
    Attacker().m_aCondition[0].m_dwMask = kCondBlind;
    const int share = Evasions(10000);
    EXPECT_GT(share, 6700);
    EXPECT_LT(share, 7300);
}

TEST_F(HitTest, AnAttackerWithoutDexHits)
{
    // Rolls run from 0 to 99, so AGL 100 would beat each of them; no evasions means that DEX 0 or
    // less bypasses that comparison.
    Target().m_Status.m_nAGL = 100;
    for (int16_t dex : {0, -3}) {
        Attacker().m_Status.m_nDEX = dex;
        EXPECT_EQ(Evasions(20), 0) << "DEX " << dex;
    }
}
