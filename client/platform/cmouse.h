#pragma once

#include <cstdint>

#include "host/input/cursor_source.h"

// The debug screens' mouse: the system cursor on a 640 x 480 grid over the
// client area, the three buttons as pressed (2, this update) or held (1),
// a quick second left press towards the same side of the centre as a double
// press, and the window's wheel total turned into a direction.
class CMouse {
public:
    using MoveCallback = int (*)();
    using WheelSource = int32_t (*)();

    static constexpr int32_t kGridWidth = 640;
    static constexpr int32_t kGridHeight = 480;
    // A second press counts as a double press within this time...
    static constexpr uint32_t kDoublePressMs = 230;
    // ...and when both presses lie within 60 degrees of each other as seen
    // from the centre of the grid.
    static constexpr double kDoublePressCosine = 0.5;

    // 0 and nothing changes when the window or the move callback is null.
    // The wheel source answers the window's wheel total and may be null.
    [[nodiscard]] int Init(HostCursorSource* window, MoveCallback move, WheelSource wheel);

    // Reads the cursor and buttons. 0 while the client area is empty (the
    // window is minimised); the previous state then stays.
    int Update();

    // Copies what the last update found into every pointer that is not null.
    int GetState(int32_t* position, uint8_t* left, uint8_t* middle, uint8_t* right, int32_t* wheel,
                 uint8_t* doublePress) const;

    uint8_t m_left = 0; // 0 up, 2 pressed in this update, 1 held
    uint8_t m_middle = 0;
    uint8_t m_right = 0;
    uint8_t m_doublePress = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_lastPressX = 0;
    int32_t m_lastPressY = 0;
    HostCursorSource* m_window = nullptr;
    int32_t m_wheel = 0; // -1, 0 or 1
    int32_t m_leftHeld = 0;
    int32_t m_rightHeld = 0;
    int32_t m_middleHeld = 0;
    uint32_t m_lastPressTime = 0;
    MoveCallback m_move = nullptr;
    WheelSource m_wheelSource = nullptr;
    int32_t m_lastWheelTotal = 0;
};
