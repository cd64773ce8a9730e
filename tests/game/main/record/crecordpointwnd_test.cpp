#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"
#include "game/main/record/crecordmenu.h"
#include "system/log_capture.h"

namespace {

// The totals window drawn alone, its text draws recorded.
class RecordPointWindowTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        LoadFont(WriteFontFile(MakeTestFont()));
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        Capture([&] { m_window.Init(&m_g->m_Window); });
    }
    void TearDown() override
    {
        m_window.Destroy();
        MenuDrawTest::TearDown();
    }

    // The boxes of the text draws of one DrawText call.
    std::vector<Box> TextBoxes()
    {
        Open();
        m_window.DrawText(m_window.m_->m_nX + 16, m_window.m_->m_nY + 16);
        std::vector<Box> boxes;
        for (const stCueCommand& draw : Draws()) {
            boxes.push_back(BoundsOf(Vertices2D(draw)));
        }
        Close();
        return boxes;
    }

    CRecordPointWnd m_window;
};

} // namespace

// Each layout that shows the totals is a short window: the records menu puts
// it beside the title with the grid opening over its lower edge at y 48, the
// point exchange puts it at the screen's bottom. Every line must stand inside
// the window's frame, from its left edge and between its top and its bottom
// (above the grid), or the player cannot read it.
TEST_F(RecordPointWindowTest, EveryLineStandsInsideItsWindow)
{
    struct Layout {
        int32_t x, y, width, height, style;
        uint8_t helpMode;
        size_t lines;
        float bottomLimit;
    };
    const Layout layouts[] = {
        {336, 18, 80, 6, 0, 0, 1, 48.0f},
        {266, 213, 64, 20, 1, 1, 2, 213.0f + 20 + 32},
    };
    for (const Layout& l : layouts) {
        m_window.SetWindow(l.x, l.y, l.width, l.height, l.style, 1, -1);
        m_window.SetHelpMode(l.helpMode);
        m_window.SetCounts(12, 3);
        const std::vector<Box> boxes = TextBoxes();
        ASSERT_GE(boxes.size(), l.lines) << "help mode " << int{l.helpMode};
        for (const Box& b : boxes) {
            EXPECT_GE(b.x0, static_cast<float>(l.x)) << "help mode " << int{l.helpMode};
            EXPECT_GE(b.y0, static_cast<float>(l.y)) << "help mode " << int{l.helpMode};
            EXPECT_LE(b.y1, l.bottomLimit) << "help mode " << int{l.helpMode};
        }
    }
}
