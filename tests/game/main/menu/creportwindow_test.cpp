/*
 * Checks the modal report popup in two settings. The first fixture runs the started shell, has a
 * script press keys at set steps, and records what ShowReport returned, how many nested frames it
 * presented and whether the script had to give up. The second opens a report window of its own,
 * sets its flags and colour by hand and reads the 2D draws it leaves on the recording list. In
 * both, the base SetUp has to run first, because what follows works on the state it prepares.
 */
#include "game/main/menu/creportwindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "game/main/cglobal.h"
#include "key_script.h"
#include "keyed_shell_fixture.h"
#include "message_fixture.h"
#include "support/fake_input_source.h"
#include "system/log_capture.h"

namespace {

// The report helpers of the started shell, keys pressed by a script.
class ReportTest : public KeyedShellTest {
protected:
    void SetUp() override
    {
        KeyedShellTest::SetUp();
        // Binds slot 8 to the key the scripts press, so that Decide() in a key list reaches the
        // shell as the decide input.
        m_g->m_Input.m_keyCodes[8] = Decide();
    }
    static int Decide() { return 'B'; }

    struct stShown {
        int result;
        uint32_t presents; // nested frames presented
        bool timedOut;
    };
    stShown Show(int capture, uint32_t time, std::map<int, int> keys)
    {
        // The -99 remains if the body is not run, so a test that expects 0 cannot pass by
        // accident.
        stShown shown{-99, 0, false};
        // The script gives up at 100, so a report that nothing closes ends with timedOut set
        // instead of hanging the run.
        shown.timedOut = RunWithKeys(std::move(keys), 100, [&](CGlobal& g) {
            // One present ends the calling frame before the nested ones.
            const uint32_t before = g.m_Window.m_presentCount + 1;
            shown.result = g.ShowReport("A report", capture, 0, 1, time);
            shown.presents = g.m_Window.m_presentCount - before;
        });
        return shown;
    }
};

// Decide comes at 2 and 5, yet 60 presents are expected; a report that listened to keys would end
// far sooner. The limit of 100 lies above 60, so the time can run out before the script does.
TEST_F(ReportTest, ATimedReportIgnoresInputAndEndsAfterItsPresents)
{
    m_g->m_Capture.ReleaseTextures(1);
    const stShown shown = Show(1, 60, {{2, Decide()}, {5, Decide()}});
    EXPECT_EQ(shown.result, 0);
    EXPECT_EQ(shown.presents, 60u);
    EXPECT_FALSE(shown.timedOut);
    EXPECT_EQ(m_g->m_nModalDepth, 0);
    const uint16_t flags = m_g->m_ReportWindow.m_->m_wFlags;
    EXPECT_NE(flags & kWorkClosing, 0) << "the report fades out";
    EXPECT_FALSE(m_g->m_Capture.HasTexture(1)) << "the grabbed capture is released";
}

TEST_F(ReportTest, AnUntimedReportEndsOnDecide)
{
    const stShown shown = Show(0, 0, {{4, Decide()}});
    EXPECT_EQ(shown.result, 0);
    EXPECT_FALSE(shown.timedOut);
    // Decide goes down at 4; the range leaves one present on either side for the frame in which
    // the key is noticed.
    EXPECT_GE(shown.presents, 3u);
    EXPECT_LE(shown.presents, 5u);
}

TEST_F(ReportTest, ClicksEndAnUntimedReportAndTheTabKeysDoNot)
{
    constexpr int kF1 = 112; // the key of raw pad bit 0x10, the previous tab
    constexpr int kF2 = 113; // raw pad bit 0x20, the next tab
    // The last row asks for 200, twice the script's limit of 100. If the click is ignored, the
    // report is still running when the script gives up, hence ends is false.
    const struct {
        const char* what;
        uint32_t time;
        int key;
        bool ends; // before the script gives up
    } cases[] = {
        {"left click", 0, KeyScript::kLeftButton, true},
        {"right click", 0, KeyScript::kRightButton, true},
        {"previous tab", 0, kF1, false},
        {"next tab", 0, kF2, false},
        {"left click on a timed report", 200, KeyScript::kLeftButton, false},
    };
    for (const auto& c : cases) {
        const stShown shown = Show(0, c.time, {{4, c.key}});
        EXPECT_EQ(!shown.timedOut, c.ends) << c.what;
        // A row that timed out must not hand its report on to the next row.
        m_g->m_ReportWindow.Close();
    }
}

TEST_F(ReportTest, AFifthButtonChangesNothing)
{
    // Fills every slot with values that differ by index. The texture numbers start at 0x10000 and
    // so need more than 16 bits, which would reveal a narrowing field, and y is 2 * i so that it
    // cannot be mistaken for x beyond slot 0.
    for (int i = 0; i < CReportWindow::kButtons; ++i) {
        m_g->AddReportButton(0x10000 + i, i, 2 * i, 16, 16, 0.0f, 0.0f, 0.5f, 0.5f);
    }
    // One button more than there are slots: it must be refused with a log line, and the loop below
    // shows that no slot was overwritten.
    const std::string log =
        Capture([&] { m_g->AddReportButton(99, 9, 9, 9, 9, 0.1f, 0.1f, 0.2f, 0.2f); }).log;
    EXPECT_NE(log.find("in use"), std::string::npos);
    for (int i = 0; i < CReportWindow::kButtons; ++i) {
        const stReportButton& b = m_g->m_ReportWindow.GetButton(i);
        EXPECT_EQ(b.inUse, 1);
        EXPECT_EQ(b.texture, 0x10000 + i);
        EXPECT_EQ(b.y, 2 * i);
    }
}

TEST_F(ReportTest, IsReportOpenIsZeroOnceClosedBeforeTheWindowLeavesTheList)
{
    EXPECT_EQ(m_g->IsReportOpen(), 0) << "no work block yet";
    // The %0300d pads the number to 300 digits, so the formatted text is far longer than an
    // ordinary message.
    m_g->ReportF("%s has %d items and a long tail %0300d", "Estelle", 3, 1);
    CReportWindow& report = m_g->m_ReportWindow;
    ASSERT_NE(report.m_, nullptr);
    EXPECT_EQ(m_g->IsReportOpen(), 1);
    EXPECT_EQ(report.m_->m_pfnBackdrop, &CGlobal::DrawPlainBackdrop);
    // Replaces the whole flag word by hand while the window is still listed, which shows that
    // IsReportOpen goes by the flags and not by the list.
    report.m_->m_wFlags = kWorkClosed;
    EXPECT_TRUE(m_g->IsWindowListed(&report));
    EXPECT_EQ(m_g->IsReportOpen(), 0);
}

TEST_F(ReportTest, PollReportCloseClosesOnDecideCancelOrClick)
{
    // The final 0 is the control: without input the poll must answer 0 and leave the closing flag
    // unset.
    const uint32_t words[] = {kMenuDecide, kMenuCancel, kMenuMouseCancel, kMenuMouseDecide, 0u};
    for (uint32_t word : words) {
        Capture([&] { m_g->m_ReportWindow.Open("Poll", -1, -1, 0); });
        // Set after Open, so each word meets a report that is shown, open and not yet closing,
        // whatever the previous pass did to it.
        m_g->m_ReportWindow.m_->m_wFlags = kWorkShown | kWorkOpen;
        m_g->m_Pad.m_dwMenuWord = word;
        EXPECT_EQ(m_g->PollReportClose(), word != 0 ? 1 : 0) << word;
        EXPECT_EQ((m_g->m_ReportWindow.m_->m_wFlags & kWorkClosing) != 0, word != 0) << word;
    }
    m_g->m_Pad.m_dwMenuWord = 0;
}

// The report's draws on the recording 2D list.
class ReportDrawTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        m_report.Open("Drawn", -1, -1, 1);
        ASSERT_NE(m_report.m_, nullptr);
        // Stands in for the fade-in: the window counts as fully open and is drawn in opaque white
        // without any updates.
        m_report.m_->m_wFlags = kWorkShown | kWorkOpen;
        m_report.m_->m_dwColour = 0xFFFFFFFF;
    }
    void TearDown() override
    {
        // m_report belongs to this fixture, so it leaves the window list and gives up its work
        // block before the base tears the rest down.
        m_g->RemoveWindow(&m_report);
        m_report.Release();
        MessageTest::TearDown();
    }
    // The draws of one DrawMessage.
    std::vector<stCueCommand> Drawn()
    {
        Open();
        m_report.DrawMessage();
        std::vector<stCueCommand> draws = Draws();
        Close();
        return draws;
    }
    // The icon-sheet u of the hint icon drawn at (400, 241), -1 without.
    float HintIconU()
    {
        Open();
        m_report.DrawMessage();
        float u = -1.0f;
        for (const stCueCommand& draw : Draws()) {
            const std::vector<DeviceVertex2D> v = Vertices2D(draw);
            // Rounds to whole pixels, so a small offset in the vertex position still finds the
            // icon. If several draws start there, the last one decides.
            if (!v.empty() && std::lround(v[0].x) == 400 && std::lround(v[0].y) == 241) {
                u = v[0].u;
            }
        }
        Close();
        return u;
    }

    CReportWindow m_report;
};

TEST_F(ReportDrawTest, TheKindPicksTheHintAndCursorZeroDrawsNoHand)
{
    m_report.SetKind(3);
    EXPECT_EQ(HintIconU(), -1.0f) << "kind 3 draws no hint";
    m_report.SetKind(1);
    const float confirm = HintIconU();
    m_report.SetKind(4);
    const float back = HintIconU();
    // Multiplying by 256 turns u into sheet pixels: 0.1875 gives 48 and 0.25 gives 64, so the two
    // icons lie 16 pixels apart and the tolerance of 0.6 cannot confuse them.
    EXPECT_NEAR(confirm * 256.0f, 48.0f, 0.6f) << "icon 0";
    EXPECT_NEAR(back * 256.0f, 64.0f, 0.6f) << "icon 1";

    const size_t withHand = Drawn().size();
    // Reopened with 0 as the last argument, then given the same kind, flags and colour as before,
    // so the hand is what makes the two counts differ.
    m_report.Open("Drawn", -1, -1, 0);
    m_report.SetKind(4);
    m_report.m_->m_wFlags = kWorkShown | kWorkOpen;
    m_report.m_->m_dwColour = 0xFFFFFFFF;
    EXPECT_EQ(Drawn().size(), withHand - 1) << "no hand cursor";
}

TEST_F(ReportDrawTest, OpenCentresThePopupAboveTheScreensCentre)
{
    const CWindowWork& w = *m_report.m_;
    EXPECT_EQ(w.m_nOuterWidth, w.m_nInnerWidth + 32);
    EXPECT_EQ(w.m_nOuterHeight, w.m_nInnerHeight + 32);
    // The popup is centred on x 240 and y 120. An outer size of 100 by 48, for instance, gives 240
    // - 50 = 190 and 120 - 24 = 96.
    EXPECT_EQ(w.m_nX, 240 - w.m_nOuterWidth / 2);
    EXPECT_EQ(w.m_nY, 120 - w.m_nOuterHeight / 2);
    // Coordinates other than -1 are taken as they are, with no centring.
    m_report.Open("Placed", 10, 20, 1);
    EXPECT_EQ(m_report.m_->m_nX, 10);
    EXPECT_EQ(m_report.m_->m_nY, 20);
}

} // namespace
