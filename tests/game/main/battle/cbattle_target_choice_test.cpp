#include <gtest/gtest.h>

#include <vector>

#include "game/main/cglobal.h"
#include "support/battle_cursor_fixture.h"

namespace {

// Enemies 8, 9 and 10 in a row from left to right; the party member 0
// chooses among them.
class TargetChoice : public BattleCursorTest {
protected:
    void SetUp() override
    {
        BattleCursorTest::SetUp();
        Place(0, 8.0f, 2.0f);
        Place(8, 5.0f, 10.0f);
        Place(9, 8.0f, 10.0f);
        Place(10, 11.0f, 10.0f);
        m_battle->m_nCurrentActor = 0;
        m_battle->ResetTargetCursorMemory();
    }

    void List(const std::vector<int>& units)
    {
        m_battle->ClearCandidates();
        for (int n : units) {
            m_battle->AddCandidate(Actor(n));
        }
    }

    // One press of `button` through the directional cursor.
    int Step(int button)
    {
        Release();
        Press(button);
        EXPECT_EQ(m_battle->MoveTargetCursor(), 1);
        return m_battle->m_anTarget[0];
    }
};

TEST_F(TargetChoice, RepeatedPressesVisitEveryCandidateThenTheOldestVisit)
{
    List({8, 9, 10});
    m_battle->m_anTarget[0] = 8;
    std::vector<int> visits;
    for (int i = 0; i < 5; ++i) {
        visits.push_back(Step(kRight));
    }
    EXPECT_EQ(visits, (std::vector<int>{9, 10, 8, 9, 10}));

    // A new direction forgets the visits; past the last one the search
    // goes on from the far side.
    m_battle->m_anTarget[0] = 9;
    EXPECT_EQ(Step(kLeft), 8);
    EXPECT_EQ(Step(kLeft), 10);

    Release();
    EXPECT_EQ(m_battle->MoveTargetCursor(), 0) << "no direction";
}

TEST_F(TargetChoice, ASingleCandidateNeverMoves)
{
    List({9});
    m_battle->m_anTarget[0] = 9;
    EXPECT_EQ(Step(kRight), 9);
    EXPECT_EQ(Step(kLeft), 9);
    EXPECT_EQ(m_battle->m_dwTargetStampCounter, 1u);
}

TEST_F(TargetChoice, NoCurrentTargetStartsFromTheScreenCentre)
{
    List({8, 9, 10});
    for (int32_t none : {kTgtNone, kTgtInvalid, kTgtCell}) {
        m_battle->ResetTargetCursorMemory();
        m_battle->m_anTarget[0] = none;
        const int found = Step(kRight);
        EXPECT_GE(found, 8) << none;
        EXPECT_LE(found, 10) << none;
        EXPECT_EQ(m_battle->m_dwTargetStampCounter, 1u) << "nobody stamped for " << none;
    }
}

TEST_F(TargetChoice, AttackDecidedOnAFreeCellAimsAtTheCell)
{
    Own(0, 0, 1, 1);
    List({8, 9, 10});
    m_battle->m_anTarget[0] = kTgtNone;
    m_battle->m_anTarget[1] = kTgtNone;
    Cursor(3, 3);
    Release();
    Press(kDecide);
    EXPECT_EQ(m_battle->ChooseTarget(Actor(0)), 0);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtCell);

    // On a blocked cell the attack cannot be decided.
    BlockCell(3, 3);
    m_battle->m_anTarget[0] = kTgtNone;
    EXPECT_EQ(m_battle->ChooseTarget(Actor(0)), -1);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtInvalid);

    // An art never aims at a cell.
    Own(0, 2, 1, 1);
    m_battle->m_anTarget[0] = kTgtNone;
    Cursor(4, 4);
    EXPECT_EQ(m_battle->ChooseTarget(Actor(0)), -1);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtInvalid);

    Release();
    Press(kCancel);
    EXPECT_EQ(m_battle->ChooseTarget(Actor(0)), -2);
}

TEST_F(TargetChoice, ADecidedCandidateIsTheTarget)
{
    Own(0, 2, 1, 1, 30);
    List({8, 9, 10});
    m_battle->m_anTarget[0] = 8;
    m_battle->m_anTarget[1] = 8;
    Press(kRight);
    Press(kDecide);
    EXPECT_EQ(m_battle->ChooseTarget(Actor(0)), 0);
    EXPECT_EQ(m_battle->m_anTarget[0], 9);
    EXPECT_EQ(m_battle->m_anTarget[1], 9);
    EXPECT_EQ(m_battle->m_nRememberedTarget, 8);
}

// A craft aimed at enemy 9, then the cursor cell moves under it (the mouse
// over the ground) while the target stays: the craft keeps 9 as its target
// and its decision aims at it. A craft whose area holds nobody is refused:
// it does not start, so it spends no CP.
TEST_F(TargetChoice, ACraftKeepsItsTargetWhenTheCellMovesAndIsRefusedWithNone)
{
    constexpr uint16_t kCraft = 3;
    constexpr uint8_t kRing = 1;
    Own(0, kCraft, kRing, 0, 8, 0x10);
    List({8, 9, 10});
    m_battle->m_anTarget[0] = 9;
    m_battle->m_anTarget[1] = kTgtInvalid;
    EXPECT_EQ(m_battle->ChooseTarget(Actor(0)), -1);
    ASSERT_EQ(Actor(0)->m_nTargetCount, 1);

    Cursor(3, 3);
    EXPECT_EQ(m_battle->ChooseTarget(Actor(0)), -1);
    Press(kDecide);
    EXPECT_EQ(m_battle->ChooseTarget(Actor(0)), 0);
    EXPECT_EQ(m_battle->m_anTarget[0], 9);
    ASSERT_EQ(Actor(0)->m_nTargetCount, 1) << "the moved cell left the craft without a target";
    EXPECT_EQ(Actor(0)->m_awTarget[0], 9);

    m_battle->ClearTargetList(Actor(0));
    const uint16_t algo = Actor(0)->m_wAlgo;
    EXPECT_FALSE(m_battle->DecideTarget(Actor(0), kRing));
    EXPECT_EQ(Actor(0)->m_wAlgo, algo) << "a craft with nobody in its area started";
}

TEST_F(TargetChoice, MoveCellRefusesABlockedCell)
{
    Own(0, 1, 1, 1);
    BlockCell(8, 9);
    Press(kUp);
    Press(kDecide);
    EXPECT_EQ(m_battle->ChooseMoveCell(), -1);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtInvalid);
    Release();
    Press(kUp);
    Press(kDecide);
    EXPECT_EQ(m_battle->ChooseMoveCell(), 0);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtNone);
}

} // namespace
