/*
 * Checks the small menu windows, such as the time window, captions and help texts, along with the
 * menu icon. A test opens or initialises a window, moves it by stepping the clock or by calling
 * its fade directly, then reads its work fields and the draws it records. The windows share one
 * window list and one pool of string buffers. A window that is a local variable therefore has to
 * leave the list, or be released, before its test ends; TearDown removes what is still listed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cmenuicon.h"
#include "game/main/menu/cpositionwindow.h"
#include "game/main/menu/ctimewindow.h"
#include "menu_fixture.h"
#include "system/log_capture.h"

namespace {

class SmallWindowTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        // Captions, help texts and line buffers take their memory from this pool, so it has to
        // exist before a window opens. Capture runs the closure and collects what it logs.
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
    }
    void TearDown() override
    {
        // The list is emptied before the base takes down the state that the windows work with.
        m_g->RemoveAllWindows();
        MenuDrawTest::TearDown();
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_g->m_Clock.Step();
        }
    }
    // The draws `draw` records, as the boxes they cover, with the texture
    // coordinates of their first vertex.
    std::vector<std::pair<Box, DeviceVertex2D>> Boxes(const std::function<void()>& draw)
    {
        Open();
        draw();
        std::vector<std::pair<Box, DeviceVertex2D>> out;
        for (const stCueCommand& command : Draws()) {
            const std::vector<DeviceVertex2D> v = Vertices2D(command);
            // The first vertex is kept for its other fields, but u and v are lowered to the
            // smallest in the draw. That gives the corner of the texture area whatever the order
            // of the vertices. A draw without vertices is not allowed here.
            DeviceVertex2D first = v[0];
            for (const DeviceVertex2D& p : v) {
                first.u = std::min(first.u, p.u);
                first.v = std::min(first.v, p.v);
            }
            out.emplace_back(BoundsOf(v), first);
        }
        Close();
        return out;
    }
    // The draws of 32 x 16 (labels) and of 7 x 10 (number cells).
    static std::vector<std::pair<Box, DeviceVertex2D>> Sized(
        const std::vector<std::pair<Box, DeviceVertex2D>>& boxes, float width, float height)
    {
        std::vector<std::pair<Box, DeviceVertex2D>> out;
        for (const auto& b : boxes) {
            // A window's draws also hold pieces other than labels and digits, so the wanted ones
            // are picked by size, with a small tolerance for float coordinates.
            if (std::abs(b.first.Width() - width) < 0.01f &&
                std::abs(b.first.Height() - height) < 0.01f) {
                out.push_back(b);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(SmallWindowTest, TimeWindowRowsFollowItsKind)
{
    struct Case {
        int32_t kind;
        int16_t innerHeight;
        std::vector<float> labelV; // money, [medals,] play time
    };
    // The kind decides whether the medals row is there: kind 6 has three rows and kind 1 two. The
    // medals label lies below the play time label on the texture but is drawn above it, so the v
    // values are not in rising order.
    const Case cases[] = {
        {6, 32, {0.625f, 0.75f, 0.6875f}},
        {1, 20, {0.625f, 0.6875f}},
    };
    for (const Case& c : cases) {
        CTimeWindow& w = m_g->m_TimeWindow;
        Capture([&] { w.Open(-3, 188, c.kind); });
        ASSERT_NE(w.m_, nullptr);
        // The work exists only after Open, so the test's sheet can be put in only now.
        w.m_->m_nFrameTex = static_cast<int16_t>(m_sheet);
        Steps(5);
        EXPECT_EQ(w.m_->m_nInnerHeight, c.innerHeight) << "kind " << c.kind;
        EXPECT_EQ(w.m_->m_nInnerWidth, 69);
        EXPECT_EQ(w.GetOuterWidth(), 116) << "the outer size stays that of 16 x 2 characters";
        EXPECT_EQ(w.GetOuterHeight(), 52);
        EXPECT_EQ(w.m_->m_bStyle, 4);
        EXPECT_EQ(m_g->IsWindowListed(&w), 1);
        EXPECT_NE(w.m_->m_wFlags & kWorkShown, 0);

        const auto labels = Sized(Boxes([&] { w.Draw(); }), 32.0f, 16.0f);
        ASSERT_EQ(labels.size(), c.labelV.size()) << "kind " << c.kind;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_NEAR(labels[i].first.x0, -3.0f + 6.0f, 0.01f);
            // The first label is 6 right of and 13 below the window's corner, at (3, 201), and
            // further rows follow at 214 and 227.
            EXPECT_NEAR(labels[i].first.y0, 188.0f + 13.0f + 13.0f * static_cast<float>(i), 0.01f);
            EXPECT_NEAR(labels[i].second.u, 0.875f, 1e-4f);
            EXPECT_NEAR(labels[i].second.v, c.labelV[i], 1e-4f) << "row " << i;
        }
        // Both cases use the one m_TimeWindow, so it is taken down before the next Open.
        w.Destroy();
    }
}

TEST_F(SmallWindowTest, PlayTimeIsHoursMinutesSecondsHeldAt299Hours)
{
    struct Case {
        uint32_t ms;
        const char* text;
    };
    constexpr uint32_t kHour = 3600000;
    // Each field is padded with blanks, the hours to three places and the others to two, and the
    // part below a second is dropped: 3,723,999 ms give 1: 2: 3. The last value is only 232 ms
    // past 299:59:59 and gets there by plain division, while 300 hours need the cap.
    for (Case c : {Case{0, "  0: 0: 0"}, Case{kHour + 2 * 60000 + 3000 + 999, "  1: 2: 3"},
                   Case{299 * kHour + 59 * 60000 + 59000, "299:59:59"},
                   Case{300 * kHour, "299:59:59"}, Case{1079999232u, "299:59:59"}}) {
        char text[16];
        CTimeWindow::FormatPlayTime(c.ms, text, sizeof(text));
        EXPECT_STREQ(text, c.text) << c.ms;
    }

    // The last row draws one number cell per character but the spaces.
    CTimeWindow& w = m_g->m_TimeWindow;
    Capture([&] { w.Open(0, 0, 1); });
    w.m_->m_nFrameTex = static_cast<int16_t>(m_sheet);
    Steps(5);
    // The time is set after the steps, since they move the clock on.
    m_g->m_Clock.m_dwTime = 300 * kHour;
    m_g->m_SaveData.m_Money = 1234;
    const auto cells = Sized(Boxes([&] { w.Draw(); }), 7.0f, 10.0f);
    std::vector<float> moneyX;
    int timeCells = 0;
    for (const auto& cell : cells) {
        // The window is at y 0, so the rows begin at 13 and 26: money first, then play time.
        if (std::lround(cell.first.y0) == 13) {
            moneyX.push_back(std::round(cell.first.x0));
        } else if (std::lround(cell.first.y0) == 26) {
            ++timeCells;
        }
    }
    // Five blanks come before the four digits. Characters advance by 5 although a cell is 7 wide,
    // so the first digit stands at 6 + 5 x 5 = 31.
    EXPECT_EQ(moneyX, (std::vector<float>{31.0f, 36.0f, 41.0f, 46.0f})) << "\"%9d\" of 1234";
    EXPECT_EQ(timeCells, 9) << "299:59:59";
}

TEST_F(SmallWindowTest, PositionWindowStaysWholeOnTheScreen)
{
    CPositionWindow w;
    Capture([&] { w.Init(&m_g->m_Window); });
    w.SetWindowByChars(0, 0, 10, 1);
    const int32_t width = w.GetOuterWidth();
    const int32_t height = w.GetOuterHeight();
    ChrWork works[1] = {};
    // The save data points at a local array from here on. The pointer is set back to null below,
    // before the array goes out of scope.
    m_g->m_SaveData.m_ChrWork = works;
    m_g->m_SaveData.m_ChrWorkNum = 1;
    stScreenView view{};
    view.width = 480;
    view.height = 272;
    // With both matrices identity the origin falls on the screen's middle, (240, 136), and 30 is
    // far outside in any direction, which forces the window against an edge.
    view.projection.SetIdentity();
    view.view.SetIdentity();

    struct Case {
        CVector leader;
        int32_t x, y;
        const char* what;
    };
    const Case cases[] = {
        {CVector(0, 0, 0), 240 - width / 2, 136, "at the origin: the screen's middle"},
        {CVector(30, 0, 0), 480 - width, 136, "beyond the right edge"},
        {CVector(-30, 0, 0), 0, 136, "beyond the left edge"},
        {CVector(0, -30, 0), 240 - width / 2, 272 - height, "below the bottom edge"},
        {CVector(0, 30, 0), 240 - width / 2, 0, "above the top edge"},
    };
    for (const Case& c : cases) {
        works[0].m_afPos[0] = c.leader.x;
        works[0].m_afPos[1] = c.leader.y;
        works[0].m_afPos[2] = c.leader.z;
        w.PlaceNearChr(view);
        EXPECT_EQ(w.m_->m_nX, c.x) << c.what;
        // The turn's cosine is not exactly 0 across: y may fall a pixel short.
        EXPECT_NEAR(w.m_->m_nY, c.y, 1) << c.what;
    }

    m_g->m_SaveData.m_ChrWork = nullptr;
    // 7 is none of the positions the cases above produce, so any placing would show.
    w.m_->m_nX = 7;
    w.PlaceNearChr(view);
    EXPECT_EQ(w.m_->m_nX, 7) << "without character works the window stays";
    // This window was never put in the list, so TearDown would not reach it.
    w.Release();
}

TEST_F(SmallWindowTest, PositionWindowShowsAndHidesWithoutAFade)
{
    CPositionWindow w;
    Capture([&] { w.Init(&m_g->m_Window); });
    w.SetWindowByChars(0, 0, 10, 1);
    // The window is listed without being opened, so its flags are still empty when the first step
    // looks at them.
    m_g->AddWindow(&w, 0, 0);
    Steps(1);
    EXPECT_EQ(w.m_->m_wFlags, kWorkOpen) << "a listed window never opened opens on its first step";
    EXPECT_EQ(w.m_->m_dwColour, 0xFFFFFFFFu);
    EXPECT_EQ(w.m_->m_fAlpha, 255.0f);
    // SetWorkFlags adds to the flags already set: the open bit survives, as the check below shows.
    w.SetWorkFlags(kWorkShown);
    Steps(1);
    EXPECT_EQ(w.m_->m_wFlags, kWorkShown | kWorkOpen) << "an open window is left as it is";
    w.Close();
    Steps(1);
    EXPECT_EQ(w.m_->m_wFlags, kWorkClosed);
    EXPECT_EQ(w.m_->m_dwColour, 0x00FFFFFFu);
    EXPECT_EQ(w.m_->m_fFade, 0.0f);
    // Closing leaves the window in the list, and this pass takes a closed one out.
    m_g->RedrawAllWindows();
    EXPECT_EQ(m_g->IsWindowListed(&w), 0);
}

TEST_F(SmallWindowTest, CaptionCopiesItsTextAndOpensCentredAtTheTop)
{
    CYr6Window w;
    char text[16] = "North Gate";
    int owner = 0;
    Capture([&] { w.OpenCaption(&owner, text); });
    ASSERT_NE(w.m_, nullptr);
    // Ten characters advance by 6, half the glyph width of 12, and the frame adds 32: 92 in all,
    // which puts x at 240 - 46 = 194.
    const int32_t width = 10 * 6 + 32;
    EXPECT_EQ(w.GetOuterWidth(), width);
    EXPECT_EQ(w.GetOuterHeight(), 4 + 28);
    EXPECT_EQ(w.m_->m_nX, 240 - width / 2);
    EXPECT_EQ(w.m_->m_nY, 16);
    EXPECT_EQ(w.m_->m_bStyle, 20);
    EXPECT_EQ(w.m_->m_nTitleMargin, -4);
    EXPECT_EQ(w.m_->m_nGlyphWidth, 12) << "size class 2";
    EXPECT_EQ(w.m_pCaptionOwner, &owner);
    EXPECT_EQ(w.m_->m_wFlags, kWorkShown | kWorkZoom);
    // The zoom starts from a flat line: both y values are 16 + 16 = 32, while x already spans the
    // full width from 194 to 286.
    const float middle = 16.0f + 32.0f / 2.0f;
    EXPECT_EQ(std::vector<float>(w.m_->m_afZoom, w.m_->m_afZoom + 4),
              (std::vector<float>{static_cast<float>(240 - width / 2), middle,
                                  static_cast<float>(240 - width / 2 + width), middle}));
    EXPECT_EQ(m_g->IsWindowListed(&w), 1);
    EXPECT_EQ(w.m_->m_nPoolSlot, 0) << "the 128-byte buffer";

    // The caller's buffer is overwritten while the caption is open. A window that had kept the
    // pointer would now show the new word.
    std::strcpy(text, "Changed");
    EXPECT_STREQ(w.m_->m_ppszMenu, "North Gate") << "the window holds its own copy";

    int other = 0;
    // The second call comes from another owner and still changes nothing: being listed is what
    // counts, not who asks.
    w.OpenCaption(&other, "Elsewhere");
    EXPECT_STREQ(w.m_->m_ppszMenu, "North Gate") << "a listed caption is left as it is";
    EXPECT_EQ(w.m_pCaptionOwner, &owner);
    EXPECT_EQ(w.GetOuterWidth(), width);
    m_g->RemoveWindow(&w);
}

TEST_F(SmallWindowTest, HelpTextTakesTheSmallestBufferThatHoldsIt)
{
    struct Case {
        std::string text;
        int16_t slot;
    };
    const Case cases[] = {
        {"Pick a member.", 0},
        {std::string(127, 'a'), 0},
        {std::string(128, 'b'), 1},
        {std::string(700, 'c'), 3},
    };
    for (const Case& c : cases) {
        CYr6Window w;
        Capture([&] { w.OpenHelpText(c.text.c_str()); });
        ASSERT_NE(w.m_, nullptr);
        EXPECT_EQ(w.m_->m_nPoolSlot, c.slot) << c.text.size() << " bytes";
        EXPECT_EQ(std::string(w.m_->m_ppszMenu), c.text);
        EXPECT_EQ(w.m_->m_nY, 0);
        EXPECT_EQ(w.m_->m_nX, 240 - w.GetOuterWidth() / 2);
        // The column count is the length of the text, even where that is far wider than the
        // screen.
        EXPECT_EQ(w.m_->m_nColumns, static_cast<int16_t>(c.text.size()));
        EXPECT_NE(w.m_->m_wFlags & kWorkZoom, 0);
        // The list holds a pointer to this local window, so it must leave before the loop body
        // ends. Its buffer goes back to the pool at the same time.
        m_g->RemoveWindow(&w);
        EXPECT_EQ(m_g->m_StringPool.m_dwInUse, 0u) << "the buffer went back with the window";
    }

    CYr6Window w;
    // Taken as a format, "% s" would be a conversion without an argument.
    Capture([&] { w.OpenHelpText("100% sure"); });
    EXPECT_STREQ(w.m_->m_ppszMenu, "100% sure") << "the text is not a format";
    m_g->RemoveWindow(&w);

    // With every buffer that could hold it in use, nothing opens.
    CYr6Window holder;
    CYr6Window big;
    Capture([&] { holder.Init(&m_g->m_Window); });
    // The single line of 4,096 takes the buffer that a text of 700 bytes would need, so the next
    // window finds none.
    ASSERT_TRUE(holder.AllocLineBuffer(1, 4096));
    const CapturedOutput out = Capture([&] { big.OpenHelpText(std::string(700, 'd').c_str()); });
    EXPECT_NE(out.log.find("no free shared buffer"), std::string::npos) << out.log;
    EXPECT_EQ(m_g->IsWindowListed(&big), 0);
    holder.Release();
    big.Release();
}

TEST_F(SmallWindowTest, SimpleFadeInAndOut)
{
    Steps(1); // the clock's step length
    CYr6Window w;
    Capture([&] { w.Init(&m_g->m_Window); });
    w.m_->m_wFlags = kWorkShown;
    for (int i = 0; i < 3; ++i) {
        // The window is not listed, so stepping the clock would not reach it; its fade is called
        // by hand and uses the step length set above.
        w.UpdateSimpleFade();
        EXPECT_EQ(w.m_->m_wFlags & kWorkOpen, 0) << "step " << i;
    }
    EXPECT_EQ(w.m_->m_dwColour >> 24, static_cast<uint32_t>(w.m_->m_fAlpha));
    // The fade value is divided by 256, not 255, so it stays just below 1 even at full alpha: 255
    // / 256 is about 0.996.
    EXPECT_FLOAT_EQ(w.m_->m_fFade, w.m_->m_fAlpha / 256.0f);
    w.UpdateSimpleFade();
    EXPECT_EQ(w.m_->m_wFlags, kWorkShown | kWorkOpen) << "open on the fourth step";
    EXPECT_EQ(w.m_->m_dwColour, 0xFFFFFFFFu);
    // The shown and open bits are still set, and the closing bit wins over them. The dimmed bit is
    // added so that the check for dropped bits has one more to find.
    w.SetWorkFlags(kWorkClosing | kWorkDimmed);
    for (int i = 0; i < 3; ++i) {
        w.UpdateSimpleFade();
    }
    EXPECT_GT(w.m_->m_fAlpha, 0.0f);
    w.UpdateSimpleFade();
    EXPECT_EQ(w.m_->m_wFlags, kWorkClosed) << "closed, every other bit dropped";
    EXPECT_EQ(w.m_->m_dwColour, 0x00FFFFFFu);
    EXPECT_EQ(w.m_->m_fFade, 0.0f);
    w.Release();
}

TEST_F(SmallWindowTest, FadedLinesScaleTheTextAlphaByTheWindowAlpha)
{
    LoadFont(WriteFontFile(MakeTestFont()));
    CYr6Window w;
    Capture([&] { w.InitSmallText(&m_g->m_Window); });
    EXPECT_EQ(w.m_->m_nGlyphWidth, 12) << "class 3, two pixels smaller";
    EXPECT_EQ(w.m_->m_nLineHeight, 16);
    w.SetWindowByChars(40, 30, 20, 2);
    ASSERT_TRUE(w.AllocLineBuffer(2, 20));
    CYr6Window::SetText(&w, "one\ntwo");
    w.m_->m_nFrameTex = static_cast<int16_t>(m_sheet);
    w.m_->m_bStyle = 6; // no frame: only the lines draw
    // The colour's own alpha is full, so any lower alpha in the text comes from the window.
    m_g->m_aUiColour[0] = 0xFF204060;
    struct Case {
        float alpha;
        uint32_t textAlpha;
    };
    for (Case c : {Case{255.0f, 255}, Case{127.5f, 127}, Case{300.0f, 255}, Case{-4.0f, 0}}) {
        w.m_->m_fAlpha = c.alpha;
        // The window's colour is held opaque, which leaves m_fAlpha as the only thing that varies.
        // It is held to 0-255 and cut to a whole number: 127.5 gives 127, 300 gives 255 and -4
        // gives 0.
        w.m_->m_dwColour = 0xFFFFFFFF;
        Open();
        w.DrawFaded();
        const std::vector<stCueCommand> draws = Draws();
        Close();
        ASSERT_EQ(draws.size(), 4u) << "two lines, each with a shadow";
        // Each line records its shadow first, so draw 1 is the text of the first line.
        const DeviceVertex2D text = Vertices2D(draws[1])[0];
        EXPECT_NEAR(static_cast<double>(text.diffuse >> 24), c.textAlpha, 1.0) << "alpha " << c.alpha;
        EXPECT_EQ(text.diffuse & 0xFFFFFF, 0x204060u);
    }
    w.Release();
}

TEST_F(SmallWindowTest, MenuIconDrawsAtItsPositionWithItsAlpha)
{
    CMenuIcon icon;
    icon.m_fX = 20.7f;
    icon.m_fY = 40.2f;
    icon.m_nAlpha = 0x80;
    Open();
    // The colour passed in has alpha 0, so the 0x80 found in the vertices can only come from
    // m_nAlpha.
    icon.Draw(m_white, 112, 32, 0.0f, 0.5f, 0.25f, 0.75f, 0x00FFFFFF, 0);
    const std::vector<stCueCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<DeviceVertex2D> v = Vertices2D(draws[0]);
    Close();
    for (const DeviceVertex2D& p : v) {
        EXPECT_EQ(p.diffuse >> 24, 0x80u);
    }
    const Box box = BoundsOf(v);
    EXPECT_FLOAT_EQ(box.x0, 20.0f) << "the position is truncated";
    EXPECT_FLOAT_EQ(box.y0, 40.0f);
    // The size is added to the truncated position: 20 + 112 = 132 and 40 + 32 = 72.
    EXPECT_FLOAT_EQ(box.x1, 132.0f);
    EXPECT_FLOAT_EQ(box.y1, 72.0f);
}
