/*
 * Draws the quest terminal's detail window and its request list into a recording 2D list and
 * compares the bounding boxes of the draws with positions worked out from the window's own place
 * and size. The fixture builds a one-quest table, sets the detail window up, rebuilds its text and
 * then marks it open and opaque by hand, so a single Draw shows the finished state. The quest
 * table has to outlive the windows that read it, so it is kept in the fixture and unhooked in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/menu/cterminal.h"
#include "game/main/menu/font_size_class.h"
#include "menu_fixture.h"
#include "support/font_file_writer.h"
#include "support/quest_table_writers.h"
#include "system/log_capture.h"

namespace {

// The quest terminal's detail window as the quest board opens it (centred,
// 16 from the top), showing quest 0, drawn from the fixture's sheets.
class TerminalDrawTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        LoadFont(WriteFontFile(MakeTestFont()));
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        QuestDefRow quest;
        quest.number = 0;
        quest.kind = 1;
        quest.title = "Lost Cat";
        quest.client = "Mrs. Hale";
        quest.summary = "Her cat ran off.";
        const std::string bytes = WriteQuestTable({quest});
        // Copied into a member because m_pTQuest points straight into this buffer and is still
        // used after SetUp returns.
        m_table.assign(bytes.begin(), bytes.end());
        m_g->m_pTQuest = m_table.data();
        m_g->m_nTQuestBytes = static_cast<int32_t>(m_table.size());

        CTerminalQuestWindow& details = m_g->m_QuestLog.m_terminal.m_details;
        details.m_pGlobal = m_g;
        Capture([&] { ASSERT_TRUE(details.Setup(20, 1, CTerminalQuestWindow::kVisible, nullptr,
                                                nullptr, nullptr)); });
        details.m_nHeader = 2;
        details.AutoSize(-1, 16, 330, 212, 1, 0);
        details.m_nQuest = 0;
        details.m_nTop = 0;
        // Rebuild comes after the quest and the top line are chosen, since it lays out the text
        // for these two.
        details.Rebuild();
        CWindowWork& w = *details.m_;
        w.m_nFrameTex = static_cast<int16_t>(m_sheet);
        w.m_nIconTex = static_cast<int16_t>(m_icon);
        // Skips the opening fade: the window is shown, open, focused and at full alpha before the
        // first draw.
        w.m_wFlags = kWorkShown | kWorkOpen | kWorkFocus;
        w.m_fAlpha = 255.0f;
        w.m_dwColour = 0xFFFFFFFF;
    }
    void TearDown() override
    {
        // The windows go first and the table pointer is cleared after them, while m_table still
        // exists.
        m_g->m_QuestLog.m_terminal.m_details.Destroy();
        m_g->RemoveAllWindows();
        m_g->m_pTQuest = nullptr;
        m_g->m_nTQuestBytes = 0;
        MenuDrawTest::TearDown();
    }

    // What one draw of the window covers, draw by draw.
    std::vector<Box> BoxesOf(CYr6Window& window)
    {
        Open();
        window.Draw();
        std::vector<Box> boxes;
        for (const stCueCommand& command : Draws()) {
            // One box for each draw command, so a picture or bar matches only if a single draw
            // covers it.
            boxes.push_back(BoundsOf(Vertices2D(command)));
        }
        Close();
        return boxes;
    }

    static bool Has(const std::vector<Box>& boxes, float x0, float y0, float x1, float y1)
    {
        for (const Box& b : boxes) {
            // All four edges must agree within about half a pixel: for an edge at 56, both 55.5
            // and 56.5 pass and 57 does not.
            if (std::fabs(b.x0 - x0) < 0.51f && std::fabs(b.y0 - y0) < 0.51f &&
                std::fabs(b.x1 - x1) < 0.51f && std::fabs(b.y1 - y1) < 0.51f) {
                return true;
            }
        }
        return false;
    }
    // A draw that starts at (x0, y0) within two pixels: a line of text.
    static bool StartsAt(const std::vector<Box>& boxes, float x0, float y0)
    {
        for (const Box& b : boxes) {
            if (std::fabs(b.x0 - x0) < 0.51f && std::fabs(b.y0 - y0) <= 2.0f) {
                return true;
            }
        }
        return false;
    }

    std::vector<uint8_t> m_table;
};

} // namespace

TEST_F(TerminalDrawTest, DetailTitleStatusAndBarsStandOnTheWindow)
{
    const CWindowWork& w = *m_g->m_QuestLog.m_terminal.m_details.m_;
    const auto x = static_cast<float>(w.m_nX);
    const auto y = static_cast<float>(w.m_nY);
    const auto right = static_cast<float>(w.m_nX + w.m_nOuterWidth);
    // Makes sure that the window really was moved away from the left edge; at x 0 the offsets
    // checked below would prove little.
    ASSERT_GT(x, 40.0f) << "centred";
    const std::vector<Box> boxes = BoxesOf(m_g->m_QuestLog.m_terminal.m_details);

    EXPECT_TRUE(Has(boxes, x + 16, y, x + 96, y + 16)) << "the header picture";
    EXPECT_TRUE(Has(boxes, x + 12, y + 16, right - 10, y + 40)) << "the title bar";
    // The title over the bar, the status word at its right end ("NEW" in
    // the status size), the detail lines below the bar.
    EXPECT_TRUE(StartsAt(boxes, x + 16, y + 22)) << "the title";
    // Three letters at half the class 2 character width plus a margin of 10. With a width of 12
    // that is 18 + 10 = 28 pixels in from the right edge.
    const auto status = static_cast<float>(3 * GetFontCharWidth(2) / 2 + 10);
    EXPECT_TRUE(StartsAt(boxes, right - status, y + 24)) << "the status word";
    // This start moves by two pixels for each pixel the window moves: a window at (75, 16) has its
    // first line at (102, 60).
    EXPECT_TRUE(StartsAt(boxes, 2 * x - 48, 2 * y + 28)) << "the first detail line";
    int rules = 0;
    for (const Box& b : boxes) {
        // Counts draws that run from the left edge to the right edge and are at most about two
        // pixels high, which keeps the taller title bar and the text out of the count.
        rules += std::fabs(b.x0 - x) < 0.51f && std::fabs(b.x1 - right) < 0.51f &&
                         b.Height() < 2.51f
                     ? 1
                     : 0;
    }
    // Lines stand between neighbours and not around the outside, so there is one fewer than there
    // are visible lines.
    EXPECT_EQ(rules, CTerminalQuestWindow::kVisible - 1) << "separators between the lines";
}

TEST_F(TerminalDrawTest, TheMenusDrawTheirHeaderOnceFadedIn)
{
    CTerminalQuestMenu& list = m_g->m_QuestLog.m_terminal.m_questList;
    list.m_pGlobal = m_g;
    // The menu clears as many values as it shows lines.
    uint32_t values[CTerminal::kMaxRequests] = {};
    uint8_t enables[CTerminal::kMaxRequests] = {};
    Capture([&] { ASSERT_TRUE(list.Setup(1, 60, 9, nullptr, values, enables)); });
    list.m_nHeader = 2;
    list.AddItem("Lost Cat", 0, 1);
    list.AutoSize(-1, 32, 340, 176, 1, 0);
    CWindowWork& w = *list.m_;
    w.m_nFrameTex = static_cast<int16_t>(m_sheet);
    w.m_nIconTex = static_cast<int16_t>(m_icon);
    w.m_wFlags = kWorkShown | kWorkOpen | kWorkFocus;
    w.m_dwColour = 0xFFFFFFFF;
    const auto x = static_cast<float>(w.m_nX);
    const auto y = static_cast<float>(w.m_nY);
    // Flags and position stay the same for both draws, so alpha is the one thing that decides
    // whether the header picture appears.
    w.m_fAlpha = 128.0f;
    EXPECT_FALSE(Has(BoxesOf(list), x + 16, y, x + 96, y + 16)) << "still fading in";
    w.m_fAlpha = 255.0f;
    EXPECT_TRUE(Has(BoxesOf(list), x + 16, y, x + 96, y + 16));
    // TearDown destroys the detail window but not this list, so the test does it.
    list.Destroy();
}
