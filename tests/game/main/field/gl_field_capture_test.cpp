#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/menu/gl_capture.h"
#include "support/gl_root_fixture.h"
#include "support/pixel565.h"
#include "support/sample_field.h"
#include "support/top_view.h"

namespace {

// Top view: 20 window pixels a unit, the origin at the window's centre.
constexpr float kPixelsPerUnit = 20.0f;

// The window pixel under the world point (x, y) of the top view.
uint16_t TopAt(const std::vector<uint16_t>& frame, float x, float y)
{
    return TopViewPixel(frame, kPixelsPerUnit, x, y);
}

// The sample field (without a minimap node, so the floor shows) on the
// OpenGL device at 960 x 544 (headless), drawn through the field's map
// draw with the camera's matrices set by the test; captures read back what
// was really drawn.
class GlFieldCapture : public GlRootTest {
protected:
    void SetUp() override
    {
        GlRootTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_g->m_Window.SetModelDir(".");
        m_g->m_pCompass = &m_compass;
        sample_field::stOptions options;
        options.mapNode.clear();
        for (const auto& [path, bytes] : sample_field::Files(options)) {
            m_temp.WriteFile("data/" + path, bytes);
        }
        std::string name = sample_field::kMapName;
        ASSERT_EQ(m_g->LoadMap(&m_g->m_Map, name.data()), 0);
        m_g->m_SaveData.InitPartyWork();
        m_g->m_pClock->m_wApplied = 33;
        m_g->m_nStepsLeft = 1;
        TopView();
        m_g->UpdateMapModel(&m_g->m_Map);
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->ReleaseMap(&m_g->m_Map);
            m_g->m_pCompass = nullptr;
        }
        GlRootTest::TearDown();
    }

    // Straight down at the origin, orthographic, at kPixelsPerUnit.
    void TopView() { SetTopView(m_g->m_Camera, kPixelsPerUnit); }
    // One frame of the map on black, captured.
    std::vector<uint16_t> Frame()
    {
        CWindow& window = m_g->m_Window;
        EXPECT_TRUE(gl_capture::BeginFrame(window));
        m_g->DrawMap(&m_g->m_Map, 0);
        EXPECT_TRUE(gl_capture::FinishFrame(window));
        return gl_capture::Capture(window);
    }

    CCompass m_compass;
};

TEST_F(GlFieldCapture, MarkerAndFloorShowTheirColoursAtTheMapColour)
{
    struct stCase {
        float mapColour;
        float scale;
    };
    for (const stCase& c : {stCase{1.0f, 1.0f}, stCase{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.mapColour);
        m_g->SetMapColor(&m_g->m_Map, 0, c.mapColour, c.mapColour, c.mapColour, 1.0f);
        const std::vector<uint16_t> frame = Frame();
        EXPECT_TRUE(Shows565(TopAt(frame, 0.5f, 0.5f), sample_field::kMarkerRgb, c.scale))
            << std::hex << TopAt(frame, 0.5f, 0.5f);
        EXPECT_TRUE(Shows565(TopAt(frame, 5.0f, -5.0f), sample_field::kFloorRgb, c.scale))
            << std::hex << TopAt(frame, 5.0f, -5.0f);
    }
}

} // namespace
