#pragma once

#include <cstdint>

#include "support/battle_grid_fixture.h"

// The battle grid of BattleGridTest with a camera, an open move grid and
// the cursor on (8, 8), for the target cursor, the target steps and the
// markers. The input latch is driven directly: Press sets a new press,
// Hold a held button, and Release clears every mark.
class BattleCursorTest : public BattleGridTest {
protected:
    // Buttons of the input latch.
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    static constexpr int kUp = 2;
    static constexpr int kDown = 3;
    static constexpr int kSlow = 4;
    static constexpr int kDecide = 5;
    static constexpr int kSBreak = 6;
    static constexpr int kCancel = 7;
    static constexpr int kClick = 14;

    void SetUp() override;
    void TearDown() override;

    void Press(int button) { m_g->m_Pad.m_abTrig[button] = 1; }
    void Hold(int button) { m_g->m_Pad.m_abHeld[button] = 1; }
    void Stick(int32_t x, int32_t y)
    {
        m_g->m_Pad.m_anAnalog[0] = x;
        m_g->m_Pad.m_anAnalog[1] = y;
    }
    void Release();
    // The camera looks at (x, y) of the ground from 10 units above and
    // 10 units toward -y, through a 480 x 272 window.
    void AimCamera(float x, float y);
    void Cursor(int16_t x, int16_t y);
    void Yaw(float degrees);
    // Gives actor n own action 1000 (kind `kind`: 0 attack, 2 art, ...) of
    // area kind `area` and size, reach and flags as given.
    BtMagicData& Own(int n, uint16_t kind, uint8_t area, int16_t size, int16_t reach = 1,
                     uint16_t flags = 0);
    void BlockCell(int x, int y) { m_battle->m_aaanGrid[CBattle::kMoveGrid][y][x] = -3; }

private:
    HostWindow* m_savedHost = nullptr; // the main window's host before the test
};
