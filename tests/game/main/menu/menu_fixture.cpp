/*
 * Builds the started global object in a temp root and reads back what a frame drew. SetUp makes
 * the textures and links the font; a test then brackets its drawing with Open and Close and takes
 * the recorded commands from Draws while the list is open. Vertices2D and Polygon turn one command
 * into vertices, and BoundsOf reduces 2D vertices to a rectangle.
 */
#include "menu_fixture.h"

#include <algorithm>

#include "game/main/gu_state.h"
#include "host/device/host_device_constants.h"
#include "system/log_capture.h"

void MenuDrawTest::SetUp()
{
    // The temp root is entered before the base set-up and left after the base tear-down, so the
    // global object starts and ends inside it.
    ASSERT_TRUE(m_temp.Enter());
    NullGlobalTest::SetUp();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    CTexMgr& texMgr = m_g->m_TexMgr;
    m_white = texMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0);
    m_sheet = texMgr.CreateTexture("sfont", 256, 512, nullptr, nullptr, 0);
    m_icon = texMgr.CreateTexture("icon", 256, 256, nullptr, nullptr, 0);
    ASSERT_GE(m_white, 0);
    ASSERT_GE(m_sheet, 0);
    ASSERT_GE(m_icon, 0);
    m_g->m_nTexWhite = static_cast<int16_t>(m_white);
    m_g->m_nTexSFont = static_cast<int16_t>(m_sheet);
    m_g->m_nTexIcon = static_cast<int16_t>(m_icon);
    m_g->m_Font.m_pWindow = &m_g->m_Window;
    m_g->m_Font.m_pTexMgr = &m_g->m_TexMgr;
    // The font gets the address of the slot, not the index, so it can follow a later change of
    // m_nTexSFont.
    m_g->m_Font.m_pSheetSlot = &m_g->m_nTexSFont;
    m_g->m_Font.m_nSize = 16;
    // Hidden and headless, the window never hears that it is active.
    CWindow::MainWindow().m_active = 1;
}

void MenuDrawTest::TearDown()
{
    // The font is released while the global object still exists; m_g may be null when SetUp
    // stopped early.
    if (m_g != nullptr) {
        m_g->m_Font.Release();
    }
    NullGlobalTest::TearDown();
    m_temp.Leave();
}

void MenuDrawTest::LoadFont(const std::string& bytes)
{
    m_temp.WriteFile("data/system/pspfont.dat", bytes);
    ASSERT_EQ(m_g->m_Font.Load(&m_g->m_Window, "./data/system/pspfont.dat", &m_g->m_nTexSFont), 1);
    m_g->m_Font.m_nSize = 16;
}

void MenuDrawTest::Open()
{
    ASSERT_EQ(m_g->m_Window.PumpMessages(), 1);
    m_g->m_Window.SetGuState(kGuOpenList1, 0, 0);
}

void MenuDrawTest::Close()
{
    m_g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
    m_g->m_Window.SetGuState(kGuWaitList1, 0, 0);
    ASSERT_EQ(m_g->m_Window.Present(), 1);
}

std::vector<stCueCommand> MenuDrawTest::Draws()
{
    const CDrawCue& cue = m_g->m_Window.Cue();
    // Reads the row that is open now, so call it between Open and Close. The commands are copied,
    // but w[2] of each still points at the recorded vertices.
    const int32_t row = cue.OpenRow();
    std::vector<stCueCommand> draws;
    for (int32_t i = 0; i < cue.Count(row); ++i) {
        if (cue.Commands(row)[i].kind == 13) {
            draws.push_back(cue.Commands(row)[i]);
        }
    }
    return draws;
}

bool MenuDrawTest::IsPolygon(const stCueCommand& draw)
{
    // The stride in w[3] tells the two vertex layouts apart.
    return CueInt(draw.w[3]) == static_cast<int32_t>(sizeof(CVertex));
}

std::vector<DeviceVertex2D> MenuDrawTest::Vertices2D(const stCueCommand& draw)
{
    EXPECT_EQ(CueInt(draw.w[3]), static_cast<int32_t>(sizeof(DeviceVertex2D)));
    const int count = HostPrimVertexCount(static_cast<uint32_t>(draw.w[0]), CueInt(draw.w[1]));
    const auto* vertices = CuePointer<const DeviceVertex2D>(draw.w[2]);
    std::vector<DeviceVertex2D> screen(vertices, vertices + count);
    for (DeviceVertex2D& vertex : screen) {
        // Recorded positions are scaled to the device; the inverse scale brings them back to
        // screen units.
        vertex.x *= m_g->m_Window.m_invScaleX;
        vertex.y *= m_g->m_Window.m_invScaleY;
    }
    return screen;
}

MenuDrawTest::Box MenuDrawTest::BoundsOf(const std::vector<DeviceVertex2D>& vertices)
{
    // Starting inverted lets the first vertex set all four edges.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const DeviceVertex2D& vertex : vertices) {
        box.x0 = std::min(box.x0, vertex.x);
        box.y0 = std::min(box.y0, vertex.y);
        box.x1 = std::max(box.x1, vertex.x);
        box.y1 = std::max(box.y1, vertex.y);
    }
    return box;
}

std::vector<CVertex> MenuDrawTest::Polygon(const stCueCommand& draw)
{
    EXPECT_TRUE(IsPolygon(draw));
    const int count = HostPrimVertexCount(static_cast<uint32_t>(draw.w[0]), CueInt(draw.w[1]));
    const auto* vertices = CuePointer<const CVertex>(draw.w[2]);
    return {vertices, vertices + count};
}

void StartedWindowTest::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    NullGlobalTest::SetUp();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
}

void StartedWindowTest::TearDown()
{
    if (m_g != nullptr) {
        m_g->RemoveAllWindows();
    }
    NullGlobalTest::TearDown();
    m_temp.Leave();
}
