/*
 * Checks what using an item or an art outside battle does to HP, EP and CP, to the inventory, and
 * to the report the player sees. UseItemOnChr applies an item's effects and takes one copy only if
 * it was of use, otherwise answering a refusal code. ApplyEffect is also called directly with an
 * effect number and a pointer to its value, which needs no item at all. Most tests read the report
 * back from the captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "support/item_rules_fixture.h"
#include "support/shown_text.h"

namespace {

// Adds a shortcut to a character's parameters and control over the random draw to the shared item
// fixture.
class ItemUse : public ItemRulesTest {
protected:
    PartyParameter& Chr(int c) { return m_save->m_PartyParam[c]; }

    // Seeds the generator so that its next draw modulo 100 is `draw`.
    static void SeedForDraw(int draw)
    {
        // Tries seeds from 0 upward until the first draw fits, then seeds again, because the trial
        // itself used that draw up. `draw` must lie between 0 and 99: a value of 100 or more
        // matches no seed, and the loop would not end.
        for (uint32_t seed = 0;; ++seed) {
            CrtSrand(seed);
            if (CrtRand() % 100 == draw) {
                CrtSrand(seed);
                return;
            }
        }
    }
};

// The report names the amount really healed: from 1800 to 2000 that is 200, whatever the potion
// could give. One of the two copies is used, and the refused second use keeps the other.
TEST_F(ItemUse, APotionHealsWhatIsMissingAndIsUsedUp)
{
    Chr(0).m_dwMaxHP = 2000;
    Chr(0).m_dwHP = 1800;
    m_save->m_Inventory[0] = {40, 2};
    const std::string log = LogOf([&] { EXPECT_EQ(m_proc->UseItemOnChr(40, 0), 1); });
    EXPECT_EQ(Chr(0).m_dwHP, 2000u);
    EXPECT_EQ(m_save->m_Inventory[0].m_wCount, 1);
    EXPECT_NE(log.find("#5C\x06    Chr0's HP#1C200#5C were healed."), std::string::npos) << log;

    // At full HP it is refused and kept.
    EXPECT_EQ(m_proc->UseItemOnChr(40, 0), CItemProc::kUseRefusedUseless);
    EXPECT_EQ(m_save->m_Inventory[0].m_wCount, 1);
}

// The ordinary potion has to be tried first, since the revive item clears the state that refuses
// it. Item 44 removes the knocked-out flag and brings HP from 0 to 100.
TEST_F(ItemUse, AKnockedOutMemberTakesOnlyReviveItems)
{
    Chr(1).m_dwHP = 0;
    Chr(1).m_dwValueB = PartyParameter::kKnockedOut;
    m_save->m_Inventory[0] = {40, 1};
    m_save->m_Inventory[1] = {44, 1};
    EXPECT_EQ(m_proc->UseItemOnChr(40, 1), CItemProc::kUseRefusedKnockedOut);
    EXPECT_EQ(m_proc->UseItemOnChr(44, 1), 1);
    EXPECT_EQ(Chr(1).m_dwValueB, 0u);
    EXPECT_EQ(Chr(1).m_dwHP, 100u);
}

// Item 41 heals both HP and EP. HP is full, so that half stays out of the report, but the 20
// missing EP are enough for the use to count as a success.
TEST_F(ItemUse, TheSecondEffectPlaysTheSoundTheFirstDidNot)
{
    Chr(0).m_dwHP = Chr(0).m_dwMaxHP;
    Chr(0).m_wEP = static_cast<uint16_t>(Chr(0).m_wMaxEP - 20);
    m_save->m_Inventory[0] = {41, 1};
    const std::string log = LogOf([&] { EXPECT_EQ(m_proc->UseItemOnChr(41, 0), 1); });
    EXPECT_EQ(Chr(0).m_wEP, Chr(0).m_wMaxEP);
    EXPECT_EQ(log.find("HP#1C"), std::string::npos) << log;
    EXPECT_NE(log.find("    Chr0'EP#1C20#5C were healed."), std::string::npos) << log;
    EXPECT_EQ(log.find("#5C%"), std::string::npos) << log;

    const uint16_t hp = 100;
    const uint16_t ep = 50;
    Chr(0).m_wEP = 0;
    // The same pair through ApplyEffect: effect 27 heals HP and answers 0 since none is missing,
    // while effect 28 heals EP and answers 1.
    EXPECT_EQ(m_proc->ApplyEffect(5, 255, 0, 27, &hp, 0, 1), 0);
    EXPECT_EQ(m_proc->ApplyEffect(5, 255, 0, 28, &ep, 0, 1), 1);
}

// Item 42 heals 30 % of the maximum: 1 + 300 gives 301. With quartz 148 set the healed part
// doubles, not the total, so the result is 601. HP and the inventory are set again in each pass
// because the first use changes both.
TEST_F(ItemUse, PercentHealingAndTheItemHealingQuartz)
{
    for (int doubled = 0; doubled < 2; ++doubled) {
        Chr(0).m_dwMaxHP = 1000;
        Chr(0).m_dwHP = 1;
        m_save->m_Quartz[0][1].m_wId = doubled != 0 ? 148 : 0;
        m_save->m_Inventory[0] = {42, 1};
        EXPECT_EQ(m_proc->UseItemOnChr(42, 0), 1);
        EXPECT_EQ(Chr(0).m_dwHP, doubled != 0 ? 601u : 301u);
    }
}

// The gamble is won when the draw is below the chance: with 50, a draw of 49 wins and 50 already
// loses. A win fills CP to 200 and leaves HP alone; a loss empties CP and drops HP to 1. The seed
// has to be set directly before each call, as any other draw in between would shift the result.
TEST_F(ItemUse, TheCpGambleFollowsTheDraw)
{
    const uint16_t chance = 50;
    Chr(0).m_wCP = 50;
    Chr(0).m_dwHP = 500;
    SeedForDraw(49);
    m_proc->ApplyEffect(5, 255, 0, 71, &chance, 0, 1);
    EXPECT_EQ(Chr(0).m_wCP, 200);
    EXPECT_EQ(Chr(0).m_dwHP, 500u);

    SeedForDraw(50);
    // The loss reports 200 CP because the win above had raised them from 50; the two halves of
    // this test cannot be swapped.
    const std::string log =
        LogOf([&] { EXPECT_EQ(m_proc->ApplyEffect(5, 255, 0, 71, &chance, 0, 1), 1); });
    EXPECT_EQ(Chr(0).m_wCP, 0);
    EXPECT_EQ(Chr(0).m_dwHP, 1u);
    EXPECT_NE(log.find("Chr0's CP#1C200#5C have decreased, he's dying!"), std::string::npos) << log;
}

// The value is 100, but each member lacks only 10, so 10 is reported. Character 2 at 0 HP gets no
// line, and all the lines share one report without an empty line at its end.
TEST_F(ItemUse, AWholePartyReportHasOneLinePerMember)
{
    for (int c = 0; c < 4; ++c) {
        Chr(c).m_dwHP = Chr(c).m_dwMaxHP - 10;
    }
    Chr(2).m_dwHP = 0; // not healed without a revive
    const uint16_t value = 100;
    const std::string log =
        LogOf([&] { EXPECT_EQ(m_proc->ApplyEffect(5, 255, 0, 27, &value, 1, 1), 1); });
    const std::string expected = "CGlobal::ShowReport: "
                                 "#5C\x06    Chr0's HP#1C10#5C were healed.\n"
                                 "#5C\x06    Chr1's HP#1C10#5C were healed.\n"
                                 "#5C\x06    Chr3's HP#1C10#5C were healed.\n";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(log.find("healed.\n\n"), std::string::npos) << log;
}

TEST_F(ItemUse, AnEventItemWithoutASceneEventReportsThatNothingHappened)
{
    const std::string log = LogOf([&] { m_proc->UseItem(54, 0); });
    // Fatal checks guard the steps below: without a report there would be no text to compare, and
    // a null window work would be dereferenced.
    ASSERT_NE(log.find("CGlobal::ShowReport: "), std::string::npos) << log;
    const CMessageWork* work = m_g->m_ReportWindow.GetWork();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(shown_text::Utf8(work->m_szText), "#5CNothing happened\u2026");
    EXPECT_EQ(shown_text::Missing(work->m_szText), "");
}

// UseArtOnField refuses a cast only when the count of reasons equals the count of targets, so a
// target with two reasons slips through.
TEST_F(ItemUse, AnArtCountsReasonsAgainstTargets)
{
    // Full HP and full EP: two reasons against one target, and it is cast.
    Chr(0).m_dwHP = Chr(0).m_dwMaxHP;
    Chr(0).m_wEP = Chr(0).m_wMaxEP;
    const std::string log = LogOf([&] { m_proc->UseArtOnField(1, 0, 0); });
    // The caster is also the target here. The cost of 10 is paid from full EP first, so the
    // healing finds exactly those 10 missing and reports them.
    EXPECT_NE(log.find("    Chr0'EP#1C10#5C were healed."), std::string::npos) << log;

    // A knocked-out target with EP to heal: one reason, one target.
    Chr(1).m_dwValueB = PartyParameter::kKnockedOut;
    Chr(1).m_dwHP = 0;
    Chr(1).m_wEP = 0;
    const uint16_t before = Chr(0).m_wEP;
    m_proc->UseArtOnField(1, 0, 1);
    EXPECT_EQ(Chr(0).m_wEP, before);
    EXPECT_EQ(Chr(1).m_wEP, 0);
}

// Without a copy in the inventory the call answers 0. With one it heals, remembers 40 as the last
// item and leaves the inventory empty.
TEST_F(ItemUse, TryingAnItemNotHeldIsRefused)
{
    EXPECT_EQ(m_proc->TryUseItem(40, 0, 0), 0);
    m_save->m_Inventory[0] = {40, 1};
    Chr(0).m_dwHP = 1;
    EXPECT_EQ(m_proc->TryUseItem(40, 0, 0), 1);
    EXPECT_EQ(m_save->m_LastItem, 40);
    EXPECT_EQ(m_proc->CountInventory(), 0);
}

} // namespace
