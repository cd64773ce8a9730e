#include "support/battle_cursor_fixture.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "platform/cwindow.h"
#include "system/cmatrix.h"

void BattleCursorTest::SetUp()
{
    BattleGridTest::SetUp();
    m_battle->m_pCamera = &m_g->m_Camera;
    // Zero marks a free cell; BlockCell later writes -3 into single ones.
    std::memset(m_battle->m_aaanGrid[CBattle::kMoveGrid], 0,
                sizeof(m_battle->m_aaanGrid[CBattle::kMoveGrid]));
    // This state is static, so without the reset it would carry over from the previous test.
    CBattle::s_CursorMouse = {};
    m_battle->m_fCursorSpeed = 1.0f;
    m_battle->m_fFrameTime = 33.3f;
    Cursor(8, 8);
    // Cursor() sets just the first pair of the array, so this second pair stays at (8, 8) when a
    // test moves the cursor.
    m_battle->m_anCursorCell[2] = 8;
    m_battle->m_anCursorCell[3] = 8;
    Yaw(0.0f);
    // The mouse reads the main window's host: the fake one of the test.
    m_savedHost = CWindow::MainWindow().m_hWnd;
    CWindow::MainWindow().m_hWnd = m_host;
    Release();
    AimCamera(8.0f, 8.0f);
}

void BattleCursorTest::TearDown()
{
    CWindow::MainWindow().m_hWnd = m_savedHost;
    BattleGridTest::TearDown();
}

void BattleCursorTest::Yaw(float degrees)
{
    m_g->m_Camera.m_fYaw = degrees;
}

void BattleCursorTest::Release()
{
    CPadState& pad = m_g->m_Pad;
    std::memset(pad.m_abTrig, 0, sizeof(pad.m_abTrig));
    std::memset(pad.m_abHeld, 0, sizeof(pad.m_abHeld));
    pad.m_anAnalog[0] = 0;
    pad.m_anAnalog[1] = 0;
    pad.m_nDirIdle = 5;
}

void BattleCursorTest::AimCamera(float x, float y)
{
    CCamera& camera = m_g->m_Camera;
    // For the target (8, 8) the eye is at (8, -2, 10), looking down at 45 degrees.
    camera.m_vEye = CVector(x, y - 10.0f, 10.0f);
    camera.m_mView =
        MakeLookAtMatrix(camera.m_vEye, CVector(x, y, 0.0f), CVector(0.0f, 1.0f, 0.0f), 0.0f);
    camera.m_mProjection = MakePerspectiveMatrix(1.0f, 100.0f, 0.8f);
    m_g->m_Window.m_width = 480;
    m_g->m_Window.m_height = 272;
}

// Sets the cell and the float position together, so the cursor starts at rest on its cell.
void BattleCursorTest::Cursor(int16_t x, int16_t y)
{
    m_battle->m_anCursorCell[0] = x;
    m_battle->m_anCursorCell[1] = y;
    m_battle->m_vCursorPos.x = x;
    m_battle->m_vCursorPos.y = y;
}

// Rewrites the actor's slot 0 and also selects it as the current action, so a second call replaces
// the first action.
BtMagicData& BattleCursorTest::Own(int n, uint16_t kind, uint8_t area, int16_t size, int16_t reach,
                                   uint16_t flags)
{
    BtMagicData& m = Actor(n)->m_aMagic[0];
    m = BtMagicData{};
    m.m_wId = 1;
    m.m_wWord2 = flags;
    m.m_byRangeKind = area;
    m.m_awWord[0] = static_cast<uint16_t>(reach);
    m.m_awWord[1] = static_cast<uint16_t>(size);
    Actor(n)->m_wActKind = kind;
    Actor(n)->m_wActId = 1000;
    return m;
}
