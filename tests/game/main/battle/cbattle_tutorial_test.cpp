#include "game/main/battle/cbattle.h"

#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"

namespace {

constexpr uint16_t kEveryBattle = 0x80 | 0x100 | 0x200 | 0x400;
constexpr uint16_t kEmptySlot = 0x8000;
constexpr uint16_t kFlagged = 0x2000;

} // namespace

// A battle of the global object, every actor present and unflagged.
class TutorialPagesTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        m_battle.m_pGlobal = m_g;
    }

    CBattle m_battle;
};

TEST_F(TutorialPagesTest, EachKindOffersItsPagesAndTheFlaggedMemberPageWhileUnseen)
{
    struct Case {
        int32_t kind;
        uint16_t flagged;  // flags of actor 5
        uint16_t flags2;   // its second flags
        uint16_t shown;    // pages already shown
        uint16_t expected; // pages offered
    };
    const Case cases[] = {
        {0, 0, 0, 0, kEveryBattle},           {0, kFlagged, 0, 0, kEveryBattle | 0x40},
        {0, kFlagged, 0, 0x40, kEveryBattle}, {0, kFlagged, 0x8000, 0, kEveryBattle},
        {2, 0, 0, 0, kEveryBattle | 0x7},     {3, 0, 0, 0, kEveryBattle | 0x8},
        {4, 0, 0, 0, kEveryBattle | 0x10},    {5, kFlagged, 1, 0x3F, kEveryBattle | 0x20 | 0x40},
        {6, 0, 0, 0, kEveryBattle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flagged);
        m_battle.m_nTutorialKind = c.kind;
        m_battle.m_aChrWork[5].m_wFlags = c.flagged;
        m_battle.m_aChrWork[5].m_wFlags2 = c.flags2;
        m_g->m_wTutorialShown = c.shown;
        m_battle.m_wTutorialPages = 0;
        m_battle.SetTutorialPages();
        EXPECT_EQ(m_battle.m_wTutorialPages, c.expected);
    }
}

TEST_F(TutorialPagesTest, OnlyFlaggedPartySideActorsCount)
{
    m_battle.m_aChrWork[0].m_wFlags = kFlagged;
    m_battle.m_aChrWork[7].m_wFlags = kFlagged;
    m_battle.m_aChrWork[7].m_wFlags2 = 0x8000;
    m_battle.m_aChrWork[8].m_wFlags = kFlagged;
    EXPECT_EQ(m_battle.CountFlaggedPartyMembers(1), 1);
    EXPECT_EQ(m_battle.CountFlaggedPartyMembers(0), 2);
}

TEST_F(TutorialPagesTest, KindFiveRaisesPresentMembersToNinetyEightCP)
{
    m_battle.m_nTutorialKind = 5;
    for (BtChrWork& actor : m_battle.m_aChrWork) {
        actor.m_Status.m_dwHP = 1;
        actor.m_Status.m_nMaxCP = 200;
    }
    m_battle.m_aChrWork[0].m_Status.m_wCP = 30;
    m_battle.m_aChrWork[1].m_wFlags = kEmptySlot;
    m_battle.m_aChrWork[1].m_Status.m_wCP = 30;
    m_battle.m_aChrWork[2].m_Status.m_wCP = 120;
    m_battle.m_aChrWork[4].m_Status.m_wCP = 30;
    m_battle.SetTutorialPages();
    EXPECT_EQ(m_battle.m_aChrWork[0].m_Status.m_wCP, 98);
    EXPECT_EQ(m_battle.m_aChrWork[1].m_Status.m_wCP, 30) << "an empty slot is skipped";
    EXPECT_EQ(m_battle.m_aChrWork[2].m_Status.m_wCP, 98);
    EXPECT_EQ(m_battle.m_aChrWork[4].m_Status.m_wCP, 30) << "only slots 0-3";
}

TEST_F(TutorialPagesTest, KindFourPutsThePartyFirstAndTheEnemiesAfter)
{
    for (BtChrWork& actor : m_battle.m_aChrWork) {
        actor.m_nAT = 500;
    }
    m_battle.m_nTutorialKind = 4;
    m_battle.SetTutorialPages();
    const int32_t expected[CBattle::kActors] = {0,   1,   2,   3,   500, 500, 500, 500,
                                                10,  11,  12,  13,  13,  13,  500, 500,
                                                500, 500, 500, 500, 500, 500, 500};
    for (int i = 0; i < CBattle::kActors; ++i) {
        EXPECT_EQ(m_battle.m_aChrWork[i].m_nAT, expected[i]) << "actor " << i;
    }
}
