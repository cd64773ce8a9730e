#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/item_rules_fixture.h"

namespace {

// Art 1 of the fixture heals 100 HP and 20 EP for 10 EP.
class ItemUseArts : public ItemRulesTest {
protected:
    static constexpr int kHeal = 1;
    void SetUp() override
    {
        ItemRulesTest::SetUp();
        for (int c = 0; c < 4; ++c) {
            PartyParameter& p = Chr(c);
            p.m_dwHP = p.m_dwMaxHP;
            p.m_wEP = p.m_wMaxEP;
        }
    }
    PartyParameter& Chr(int c) { return m_save->m_PartyParam[c]; }
};

TEST_F(ItemUseArts, NobodyToHealPlaysTheRefusalAndCostsNothing)
{
    const uint16_t full = Chr(0).m_wMaxEP;
    Chr(2).m_dwHP = 0;
    Chr(2).m_dwValueB = PartyParameter::kKnockedOut; // not revived by this art
    Chr(2).m_wEP = 0;
    struct Case {
        int recipient;
        const char* why;
    };
    const Case cases[] = {
        {CItemProc::kWholeParty, "everybody full or knocked out"},
        {1, "full HP and EP"},
        {2, "knocked out"},
        {12, "not a character"},
    };
    for (const Case& c : cases) {
        const std::string log = LogOf([&] { m_proc->UseArts(kHeal, 0, c.recipient); });
        EXPECT_EQ(Chr(0).m_wEP, full) << c.why;
        EXPECT_EQ(Chr(2).m_wEP, 0) << c.why;
        EXPECT_EQ(Chr(2).m_dwHP, 0u) << c.why;
        EXPECT_EQ(log.find("healed"), std::string::npos) << c.why << "\n" << log;
    }
}

TEST_F(ItemUseArts, AHealPaysTheCostAfterTheQuartzCut)
{
    Chr(0).m_wEP = 50;
    Chr(1).m_dwHP = Chr(1).m_dwMaxHP - 40;
    m_save->m_Quartz[0][1].m_wId = 133; // EP cost -10 %, at least 1
    m_proc->UseArts(kHeal, 0, 1);
    EXPECT_EQ(Chr(1).m_dwHP, Chr(1).m_dwMaxHP);
    EXPECT_EQ(Chr(0).m_wEP, 50 - 9);

    // A member whose HP is full but whose EP is not is still reached.
    Chr(2).m_wEP = 0;
    m_proc->UseArts(kHeal, 0, 2);
    EXPECT_EQ(Chr(2).m_wEP, 20);
    EXPECT_EQ(Chr(0).m_wEP, 50 - 18);
}

TEST_F(ItemUseArts, TheWholePartyIsHealedWhenOneMemberNeedsIt)
{
    Chr(0).m_wEP = 50;
    Chr(3).m_dwHP = 1;
    m_proc->UseArts(kHeal, 0, CItemProc::kWholeParty);
    EXPECT_EQ(Chr(3).m_dwHP, 101u);
    // The caster pays 10; the art's EP healing then reaches the first member.
    EXPECT_EQ(Chr(0).m_wEP, 50 - 10 + 20);
}

} // namespace
