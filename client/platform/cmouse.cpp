/*
 * Turns the system cursor into mouse state that callers can poll. Init must bind a window first;
 * each Update then scales the cursor to the grid, tests for a double press and works out button
 * states and wheel direction, and GetState copies out the result. The held flags and the last
 * press's place and time are what one update passes on to the next.
 */
#include "platform/cmouse.h"

#include <cmath>

namespace {

struct Direction {
    double x = 0.0;
    double y = 0.0;
};

// The direction of a grid point as seen from the centre; none for the centre.
Direction FromCentre(int32_t x, int32_t y)
{
    // The centre is (320, 240). A press exactly there has no direction, so its dot product with
    // another press is 0 and it cannot form a double press.
    double dx = x - CMouse::kGridWidth / 2;
    double dy = y - CMouse::kGridHeight / 2;
    double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        return {};
    }
    return {dx / length, dy / length};
}

uint8_t ButtonState(bool down, int32_t& held)
{
    if (!down) {
        return 0;
    }
    uint8_t state = held ? 1 : 2;
    held = 1;
    return state;
}

} // namespace

int CMouse::Init(HostCursorSource* window, MoveCallback move, WheelSource wheel)
{
    if (window == nullptr || move == nullptr) {
        return 0;
    }
    m_window = window;
    m_move = move;
    m_wheelSource = wheel;
    m_x = 0;
    m_y = 0;
    m_lastWheelTotal = 0;
    return 1;
}

int CMouse::Update()
{
    if (m_window == nullptr) {
        return 0;
    }
    HostCursorState cursor;
    m_window->Read(cursor);
    // Releases are noted before the empty-window check, so a button let go while the window is
    // minimised counts as a new press afterwards.
    if (!cursor.left) {
        m_leftHeld = 0;
    }
    if (!cursor.middle) {
        m_middleHeld = 0;
    }
    if (!cursor.right) {
        m_rightHeld = 0;
    }
    if (cursor.clientWidth == 0 || cursor.clientHeight == 0) {
        return 0;
    }
    int32_t x = cursor.x * kGridWidth / cursor.clientWidth;
    int32_t y = cursor.y * kGridHeight / cursor.clientHeight;

    m_doublePress = 0;
    // This test must run before ButtonState sets m_leftHeld, or no press would look new. Presses
    // at (420, 240) and (380, 320) have directions (1, 0) and (0.6, 0.8); their dot product of 0.6
    // passes.
    if (cursor.left && !m_leftHeld) {
        Direction last = FromCentre(m_lastPressX, m_lastPressY);
        Direction now = FromCentre(x, y);
        double dot = last.x * now.x + last.y * now.y;
        if (cursor.tickMs - m_lastPressTime < kDoublePressMs && dot > kDoublePressCosine) {
            m_doublePress = 1;
            // With the time cleared, a third quick press starts a new pair once the tick count has
            // passed 230.
            m_lastPressTime = 0;
        } else {
            m_lastPressX = x;
            m_lastPressY = y;
            m_lastPressTime = cursor.tickMs;
        }
    }

    m_left = ButtonState(cursor.left, m_leftHeld);
    m_middle = ButtonState(cursor.middle, m_middleHeld);
    m_right = ButtonState(cursor.right, m_rightHeld);

    if (m_wheelSource != nullptr) {
        int32_t total = m_wheelSource();
        m_wheel = total < m_lastWheelTotal ? -1 : (total > m_lastWheelTotal ? 1 : 0);
        m_lastWheelTotal = total;
    } else {
        m_wheel = 0;
        m_lastWheelTotal = 0;
    }

    m_x = x;
    m_y = y;
    return 1;
}

int CMouse::GetState(int32_t* position, uint8_t* left, uint8_t* middle, uint8_t* right,
                     int32_t* wheel, uint8_t* doublePress) const
{
    if (position != nullptr) {
        position[0] = m_x;
        position[1] = m_y;
    }
    if (left != nullptr) {
        *left = m_left;
    }
    if (middle != nullptr) {
        *middle = m_middle;
    }
    if (right != nullptr) {
        *right = m_right;
    }
    if (wheel != nullptr) {
        *wheel = m_wheel;
    }
    if (doublePress != nullptr) {
        *doublePress = m_doublePress;
    }
    return 1;
}
