/*
 * Drives CMouse through a scripted cursor source: a test edits the cursor state, calls Update once
 * and reads the result from the fields or GetState. The client area is 320 x 240 and the grid 640
 * x 480, so every coordinate doubles on the way in. Button values in the checks are 2 on the
 * update that first sees a press, 1 while it is held and 0 when up. The wheel total is a global
 * that outlives each fixture, so SetUp zeroes it before Init.
 */
#include "platform/cmouse.h"

#include <gtest/gtest.h>

namespace {

// A cursor the test moves by hand, over a 320 x 240 client area.
class ScriptedCursor : public HostCursorSource {
public:
    void Read(HostCursorState& state) override { state = m_state; }
    HostCursorState m_state{0, 0, 320, 240, false, false, false, 1000};
};

int NoMove()
{
    return 0;
}

int32_t g_wheelTotal = 0;
int32_t WheelTotal()
{
    return g_wheelTotal;
}

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_wheelTotal = 0;
        ASSERT_EQ(m_mouse.Init(&m_cursor, NoMove, WheelTotal), 1);
    }

    // Presses the left button at a grid position (the client area is half
    // the grid) at time `ms`, then releases it.
    uint8_t Click(int32_t gridX, int32_t gridY, uint32_t ms)
    {
        // Integer halving drops the lowest bit, so only even grid positions come back exact: 500
        // becomes 250 and maps to 500 again.
        m_cursor.m_state.x = gridX / 2;
        m_cursor.m_state.y = gridY / 2;
        m_cursor.m_state.tickMs = ms;
        m_cursor.m_state.left = true;
        m_mouse.Update();
        // Must be read before the release update below, because the next Update clears the flag.
        uint8_t doublePress = m_mouse.m_doublePress;
        m_cursor.m_state.left = false;
        m_mouse.Update();
        return doublePress;
    }

    ScriptedCursor m_cursor;
    CMouse m_mouse;
};

TEST(MouseInit, NeedsAWindowAndAMoveCallback)
{
    ScriptedCursor cursor;
    CMouse mouse;
    EXPECT_EQ(mouse.Init(nullptr, NoMove, nullptr), 0);
    EXPECT_EQ(mouse.Init(&cursor, nullptr, nullptr), 0);
    // A refused Init leaves no window behind, and that is why the following Update returns 0.
    EXPECT_EQ(mouse.m_window, nullptr);
    EXPECT_EQ(mouse.Update(), 0);
    EXPECT_EQ(mouse.Init(&cursor, NoMove, nullptr), 1);
    EXPECT_EQ(mouse.Update(), 1);
}

TEST_F(MouseTest, MapsTheCursorOntoTheGridAndTellsPressesFromHolds)
{
    m_cursor.m_state.x = 160;
    m_cursor.m_state.y = 60;
    m_cursor.m_state.right = true;
    ASSERT_EQ(m_mouse.Update(), 1);
    int32_t position[2];
    uint8_t left;
    uint8_t middle;
    uint8_t right;
    int32_t wheel;
    uint8_t doublePress;
    m_mouse.GetState(position, &left, &middle, &right, &wheel, &doublePress);
    EXPECT_EQ(position[0], 320);
    EXPECT_EQ(position[1], 120);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(left, 0);

    m_cursor.m_state.middle = true;
    m_cursor.m_state.x = 319;
    m_mouse.Update();
    m_mouse.GetState(position, &left, &middle, &right, nullptr, nullptr);
    EXPECT_EQ(position[0], 319 * 640 / 320);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(middle, 2);

    // The release needs an Update of its own; without it the button would look held throughout and
    // read 1.
    m_cursor.m_state.right = false;
    m_mouse.Update();
    m_cursor.m_state.right = true;
    m_mouse.Update();
    m_mouse.GetState(nullptr, nullptr, &middle, &right, nullptr, nullptr);
    EXPECT_EQ(right, 2) << "released and pressed again";
    EXPECT_EQ(middle, 1);
}

TEST_F(MouseTest, QuickSecondPressOnTheSameSideIsADoublePress)
{
    EXPECT_EQ(Click(500, 100, 1000), 0);
    // Seen from the centre (320, 240), the presses lie at (180, -140) and (240, -200), the same
    // side, 200 ms apart. A double press clears the stored time, so a third press starts a new
    // pair.
    EXPECT_EQ(Click(560, 40, 1200), 1);
    EXPECT_EQ(m_mouse.m_lastPressTime, 0u);
    EXPECT_EQ(m_mouse.m_doublePress, 0) << "the flag lasts one update";

    EXPECT_EQ(Click(500, 100, 5000), 0);
    EXPECT_EQ(Click(500, 100, 5300), 0) << "too slow";
    // A press that comes too late still becomes the first half of the next pair.
    EXPECT_EQ(m_mouse.m_lastPressTime, 5300u);
    // (-180, 140) is the exact opposite of (180, -140), so being quick is not enough. This press
    // then becomes the reference that the one at (100, 400) matches.
    EXPECT_EQ(Click(140, 380, 5400), 0) << "opposite side";
    EXPECT_EQ(m_mouse.m_lastPressX, 140);
    EXPECT_EQ(m_mouse.m_lastPressY, 380);
    EXPECT_EQ(Click(100, 400, 5500), 1);
}

TEST_F(MouseTest, PressAtTheCentreHasNoDirection)
{
    // The offset from the centre is (0, 0) here, so no side can be compared, whichever of the two
    // presses is the central one.
    EXPECT_EQ(Click(320, 240, 1000), 0);
    EXPECT_EQ(Click(320, 240, 1100), 0);
    EXPECT_EQ(Click(400, 240, 1200), 0);
    EXPECT_EQ(Click(320, 240, 1300), 0);
}

TEST_F(MouseTest, MinimisedWindowKeepsThePreviousState)
{
    m_cursor.m_state.x = 100;
    m_cursor.m_state.left = true;
    m_mouse.Update();
    // With no client width there is nothing to scale by, so the whole update is dropped: x stays
    // at 100 * 2 = 200, the button stays at 2 and the new wheel total is not taken.
    m_cursor.m_state.clientWidth = 0;
    m_cursor.m_state.x = 5;
    m_cursor.m_state.left = false;
    g_wheelTotal = 120;
    EXPECT_EQ(m_mouse.Update(), 0);
    EXPECT_EQ(m_mouse.m_x, 200);
    EXPECT_EQ(m_mouse.m_left, 2);
    EXPECT_EQ(m_mouse.m_wheel, 0);
}

TEST_F(MouseTest, WheelTotalBecomesADirection)
{
    // Only the sign of the change since the previous update counts: 0 to 360 gives 1, 360 to 359
    // gives -1, and -1200 to -1199 gives 1 although the total is negative.
    struct Step {
        int32_t total;
        int32_t direction;
    } steps[] = {{360, 1}, {360, 0}, {359, -1}, {-1200, -1}, {-1199, 1}};
    for (const Step& step : steps) {
        g_wheelTotal = step.total;
        m_mouse.Update();
        EXPECT_EQ(m_mouse.m_wheel, step.direction) << "total " << step.total;
    }
    ASSERT_EQ(m_mouse.Init(&m_cursor, NoMove, nullptr), 1);
    m_mouse.Update();
    EXPECT_EQ(m_mouse.m_wheel, 0);
}

} // namespace
