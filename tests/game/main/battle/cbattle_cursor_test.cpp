/*
 * Drives the battle's target cursor through buttons, stick and mouse, then through the input steps
 * that turn a cell into a target. Each case sets the cursor and the input state, calls one step
 * and reads back the cell, the speed or the target. The input steps move the cursor before they
 * judge the decide button, so a direction and a decision pressed together act on the new cell.
 * Their answers are 0 for a decision, -1 for nothing decided and -2 for a cancel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "support/battle_cursor_fixture.h"

namespace {

class BattleCursor : public BattleCursorTest {
protected:
    void SetUp() override
    {
        BattleCursorTest::SetUp();
        // Actor 0 stands away from the cells the tests aim at, so it does not take part in their
        // results.
        Place(0, 2.0f, 2.0f);
    }

    std::pair<int, int> Cell() const
    {
        return {m_battle->m_anCursorCell[0], m_battle->m_anCursorCell[1]};
    }
};

TEST_F(BattleCursor, DirectionsTurnWithTheCameraYaw)
{
    struct Case {
        float yaw;
        int button;
        int dx;
        int dy;
    };
    // The yaw snaps to the nearest quarter turn, with the half-way angle going up. So 44 still
    // acts as 0, 135 acts as 180 and turns left into +x, 314 acts as 270 and turns right into +y,
    // and 315 is back at 0.
    const Case cases[] = {
        {0.0f, kUp, 0, 1},      {90.0f, kUp, 1, 0},     {180.0f, kUp, 0, -1},
        {270.0f, kUp, -1, 0},   {44.0f, kDown, 0, -1},  {135.0f, kLeft, 1, 0},
        {314.0f, kRight, 0, 1}, {315.0f, kLeft, -1, 0},
    };
    for (const Case& c : cases) {
        Cursor(8, 8);
        Yaw(c.yaw);
        Release();
        Press(c.button);
        EXPECT_EQ(m_battle->MoveCursor(), 1) << c.yaw;
        EXPECT_EQ(Cell(), std::make_pair(8 + c.dx, 8 + c.dy))
            << "yaw " << c.yaw << " button " << c.button;
    }
}

TEST_F(BattleCursor, ButtonsWrapAroundTheWholeGridButTheStickKeepsInBounds)
{
    const int32_t bounds[4] = {2, 14, 2, 14};
    std::copy(bounds, bounds + 4, m_battle->m_anGridBounds);
    Cursor(0, 5);
    Press(kLeft);
    EXPECT_EQ(m_battle->MoveCursor(), 1);
    // The grid is 17 cells wide, so one step left of 0 lands on 16. The usable range of 2 to 14
    // set above has no say for buttons.
    EXPECT_EQ(Cell(), std::make_pair(16, 5)) << "wraps even outside the usable bounds";

    Release();
    m_battle->m_byAnalogCursor = 1;
    Cursor(12, 12);
    Stick(127, 0); // right on the screen: +x with yaw 0
    for (int i = 0; i < 40; ++i) {
        m_battle->MoveCursor();
    }
    // The stick moves a point and not a cell. It stops 0.9 short of the bound, at 13.1, which lies
    // in cell 13; forty calls are more than enough to get there from 12.
    EXPECT_FLOAT_EQ(m_battle->m_vCursorPos.x, 14.0f - 0.9f);
    EXPECT_EQ(Cell(), std::make_pair(13, 12));
    Stick(0, -127); // up on the screen: +y
    for (int i = 0; i < 40; ++i) {
        m_battle->MoveCursor();
    }
    EXPECT_FLOAT_EQ(m_battle->m_vCursorPos.y, 14.0f - 0.9f);
}

TEST_F(BattleCursor, StickSpeedRampsUpAndFallsBack)
{
    Stick(127, 0);
    for (int i = 0; i < 12; ++i) {
        m_battle->MoveCursor();
    }
    EXPECT_NEAR(m_battle->m_fCursorSpeed, 2.2f, 0.002f);
    for (int i = 0; i < 5; ++i) {
        m_battle->MoveCursor();
    }
    EXPECT_FLOAT_EQ(m_battle->m_fCursorSpeed, 2.2f) << "capped";

    Stick(100, 0); // inside 110: falls
    m_battle->MoveCursor();
    // The speed falls by 0.1665 a call: 2.2, then 2.0335, then 1.867. A stick at 100 lies between
    // the two limits, 64 and 110, and so loses speed step by step instead of at once.
    EXPECT_NEAR(m_battle->m_fCursorSpeed, 2.2f - 0.1665f, 1e-4f);
    Stick(127, 0);
    Hold(kSlow); // the slow button also lets it fall
    m_battle->MoveCursor();
    EXPECT_NEAR(m_battle->m_fCursorSpeed, 2.2f - 2 * 0.1665f, 1e-4f);
    Release();
    Stick(60, -60); // inside 64: back to 1 at once
    m_battle->MoveCursor();
    EXPECT_FLOAT_EQ(m_battle->m_fCursorSpeed, 1.0f);
    // One fall from 1.05 would give 0.8835, so this shows the floor at 1.
    m_battle->m_fCursorSpeed = 1.05f;
    Stick(100, 0);
    m_battle->MoveCursor();
    EXPECT_FLOAT_EQ(m_battle->m_fCursorSpeed, 1.0f) << "never below 1";
}

TEST_F(BattleCursor, MouseMovesTheCursorEveryFourthStepOverAFreeCell)
{
    // The window's centre looks at (8, 8); the cursor starts elsewhere.
    Cursor(3, 3);
    m_host->m_cursorX = 240;
    m_host->m_cursorY = 136;
    std::vector<int> moves;
    for (int step = 0; step < 8; ++step) {
        moves.push_back(m_battle->MoveCursor());
        if (moves.back() != 0) {
            EXPECT_EQ(Cell(), std::make_pair(8, 8));
            // Puts the cursor back, so that a later pick of (8, 8) is again a move. The first pick
            // comes on the fourth call and the next one three calls later, on the seventh.
            Cursor(3, 3);
        }
    }
    EXPECT_EQ(moves, (std::vector<int>{0, 0, 0, 1, 0, 0, 1, 0}));

    BlockCell(8, 8);
    // The mouse state is static and outlives the calls above; clearing it starts the step count
    // from the beginning.
    CBattle::s_CursorMouse = {};
    Cursor(3, 3);
    for (int step = 0; step < 8; ++step) {
        EXPECT_EQ(m_battle->MoveCursor(), 0) << step;
    }
    EXPECT_EQ(Cell(), std::make_pair(3, 3)) << "never onto a blocked cell";

    // A still mouse is not picked again until a button moved the cursor
    // back under its control.
    CBattle::s_CursorMouse = {};
    m_host->m_cursorX = 1000;
    EXPECT_EQ(m_battle->MoveCursor(), 0) << "outside the window";
}

TEST_F(BattleCursor, PositionInputDecidesOnlyAFreePosition)
{
    Own(0, 2, 19, 1000);
    Place(1, 9.0f, 8.0f);
    Cursor(9, 7);
    // The cursor goes from (9, 7) to (9, 8), where actor 1 stands. The decision is refused, yet
    // the actor's target cell is already written, so that cell alone does not mean a position was
    // chosen.
    Press(kUp); // onto actor 1
    Press(kDecide);
    EXPECT_EQ(m_battle->SelectPositionInput(Actor(0)), -1);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtInvalid);
    EXPECT_EQ(Actor(0)->m_anTargetCell[0], 9);
    EXPECT_EQ(Actor(0)->m_anTargetCell[1], 8);

    Release();
    Press(kLeft);
    Press(kClick);
    EXPECT_EQ(m_battle->SelectPositionInput(Actor(0)), 0);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtNone);

    Release();
    Press(kCancel);
    EXPECT_EQ(m_battle->SelectPositionInput(Actor(0)), -2);
}

TEST_F(BattleCursor, AreaInputHoldsTheWholeFieldCentreAndAcceptsDecide)
{
    Own(0, 2, 13, 1);
    Cursor(3, 3);
    Press(kRight);
    Press(kDecide);
    // With this kind the cursor is set to the centre, so neither the start at (3, 3) nor the press
    // to the right has any effect.
    EXPECT_EQ(m_battle->SelectAreaInput(Actor(0)), 0);
    EXPECT_EQ(Cell(), std::make_pair(8, 8));
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtNone);
    EXPECT_EQ(m_battle->m_anCursorCell[2], 8) << "the previous cell follows";

    // An area kind of its own cells: decide only inside the list.
    Own(0, 2, 11, 1);
    m_battle->m_anCellCount[CBattle::kAreaList] = 0;
    // The list holds this one cell. Up from (5, 4) enters it and decides; the next up goes to (5,
    // 6), outside the list, where the same button gives -1.
    m_battle->AddAreaCell(5, 5);
    Cursor(5, 4);
    Release();
    Press(kUp);
    Press(kDecide);
    // A position between cells still counts for the cell it falls in: (5.5, 5.2) is found under a
    // cursor on (5, 5).
    Place(3, 5.5f, 5.2f);
    EXPECT_EQ(m_battle->SelectAreaInput(Actor(0)), 0);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtAreaCell);
    EXPECT_EQ(m_battle->m_nUnderCursor, 3);
    Release();
    Press(kUp);
    Press(kDecide);
    EXPECT_EQ(m_battle->SelectAreaInput(Actor(0)), -1);
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtInvalid);
    EXPECT_EQ(m_battle->m_nUnderCursor, -1);
}

TEST_F(BattleCursor, ListTestsAndQuickDirection)
{
    m_battle->m_wCandidateCount = 0;
    m_battle->AddCandidate(Actor(0));
    EXPECT_TRUE(m_battle->IsInTargetList(0));
    // 255 and -1 are numbers without an actor and must answer false instead of matching an entry.
    EXPECT_FALSE(m_battle->IsInTargetList(255));
    EXPECT_FALSE(m_battle->IsInTargetList(-1));

    EXPECT_EQ(m_battle->GetQuickDirection(), 0);
    Hold(kUp);
    EXPECT_EQ(m_battle->GetQuickDirection(), 0) << "only with the S-Break button";
    Hold(kSBreak);
    EXPECT_EQ(m_battle->GetQuickDirection(), 2);
    Hold(kLeft);
    EXPECT_EQ(m_battle->GetQuickDirection(), 1) << "left wins";
    // The direction counts only while this idle value is not 0, though all the buttons are still
    // held.
    m_g->m_Pad.m_nDirIdle = 0;
    EXPECT_EQ(m_battle->GetQuickDirection(), 0) << "held too long";
}

} // namespace
