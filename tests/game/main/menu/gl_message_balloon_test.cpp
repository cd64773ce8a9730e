#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/font_size_class.h"
#include "gl_capture.h"
#include "gl_device_fixture.h"
#include "support/message_text_builder.h"
#include "support/texture_writer.h"
#include "system/screen_view.h"

namespace {

using gl_capture::kHeight;
using gl_capture::kWidth;
using gl_capture::Lit;

constexpr uint32_t kDecide = 0x40;

using Picture = std::vector<uint16_t>;

// The window pixels that differ between two captures within [x0, x1) x
// [y0, y1), and their bounds.
Lit Diff(const Picture& a, const Picture& b, int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = kWidth,
         int32_t y1 = kHeight)
{
    return gl_capture::PixelsWhere(x0, y0, x1, y1, [&](size_t at) { return a[at] != b[at]; });
}

} // namespace

// A named balloon on the OpenGL device (960 x 544, headless) over a speaker
// in the middle of the screen: the global object has only what the window
// reads (device object, sheets, font with its file and the host's Japanese
// face, palette, clock).
class GlMessageBalloon : public GlDeviceTest {
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        SetScreenViewSource(nullptr);
        m_g->m_Window.SetDataRoot("./data");
        m_g->m_Clock.Init();
        for (uint32_t& colour : m_g->m_aUiColour) {
            colour = 0xFFFFFFFF;
        }
        m_g->m_aUiColour[1] = 0xFFFFCC77;

        m_temp.WriteFile("data/etc/c_waku3.itp",
                         WriteItp(1000, MakeTexturePicture(256, 256, 4, false)));
        m_temp.WriteFile("data/etc/c_icon1.itp",
                         WriteItp(1000, MakeTexturePicture(256, 256, 2, false)));
        // Every cell of the single-byte sheet is opaque white.
        const std::vector<uint8_t> white(256 * 512 * 3, 0xFF);
        m_g->m_nTexSFont = static_cast<int16_t>(
            m_g->m_TexMgr.CreateTexture("sfont", 256, 512, white.data(), white.data(), 0));
        ASSERT_GE(m_g->m_nTexSFont, 0);
        ASSERT_NO_FATAL_FAILURE(LoadFont());
    }

    // One logic step (the play time held while `paused`), then the draw of
    // the listed windows over black, presented and captured.
    Picture Frame(uint32_t pad = 0, bool paused = false)
    {
        m_g->m_Pad.m_dwMenuWord = pad;
        m_g->m_Clock.m_bPaused = paused ? 1 : 0;
        m_g->m_Clock.Step();
        m_g->m_Clock.Advance();
        CWindow& window = m_g->m_Window;
        EXPECT_TRUE(gl_capture::BeginFrame(window));
        window.SetGuState(10, 1, 0); // no culling
        m_g->RedrawAllWindows();
        EXPECT_TRUE(gl_capture::FinishFrame(window));
        Picture pixels = gl_capture::Capture(window);
        m_g->RunDeferredRequests();
        return pixels;
    }

    // Listed until TearDown empties the list.
    CMessageWindow m_window;
};

TEST_F(GlMessageBalloon, EachCharacterLightsUpInTheFrameThatRevealsItAndTheMarkerOnlyWhileWaiting)
{
    ChrWork speaker{}; // the identity view puts it at (240, 136)
    CMessageWindow& window = m_window;
    const std::string text =
        MessageText().Text("Hi").Text("\x93\xFA\x96\x7B").Wait().Text("OK").Build();
    ASSERT_EQ(window.Init(&m_g->m_Window), 1);
    window.ShowPopup(&speaker, "Kei", text.c_str(), 33, 0);
    // The fade-in runs while the play time stands: the first draw reveals
    // 'H' only.
    Picture previous;
    for (int i = 0; i < 6; ++i) {
        previous = Frame(0, true);
    }
    const CWindowWork& w = *window.m_;
    ASSERT_TRUE(w.m_wFlags & kWorkOpen);
    ASSERT_EQ(window.GetRevealPointer() - window.GetWork()->m_szText, 1);

    // The tail lies on the speaker's side.
    ASSERT_NE(window.GetWork()->m_wTail, 0);
    const int32_t slotMiddle = w.m_nX + 21 + window.TailOffset(w.m_nX) + 16;
    EXPECT_NEAR(slotMiddle, 240, 32);

    // A character a frame: its cell lights up in that frame, and nothing
    // right of it or outside the text's row changes (the line is composed
    // again, so the cells before it may). The glyphs stand about 8 below the
    // text origin.
    const int32_t textX = w.m_nX + 16;
    const int32_t rowTop = w.m_nY + 36 + 4;
    const int32_t rowBottom = rowTop + 24;
    const int32_t half = GetFontCharWidth(3) / 2;
    auto expectRevealed = [&](const Picture& before, const Picture& after, int32_t pen,
                              int32_t width) {
        const Lit row = Diff(before, after);
        EXPECT_GE(row.y0, 2 * rowTop) << pen;
        EXPECT_LE(row.y1, 2 * rowBottom) << pen;
        EXPECT_LE(row.x1, 2 * (textX + pen + width + 1)) << pen;
        const Lit cell = Diff(before, after, 2 * (textX + pen), 2 * rowTop,
                              2 * (textX + pen + width), 2 * rowBottom);
        EXPECT_GT(cell.count, 10) << pen;
    };
    const struct {
        int32_t pen, width, bytes;
    } cells[] = {{half, half, 1}, {2 * half, 2 * half, 2}, {4 * half, 2 * half, 2}};
    int32_t revealed = 1;
    for (const auto& cell : cells) {
        const Picture current = Frame();
        revealed += cell.bytes;
        ASSERT_EQ(window.GetRevealPointer() - window.GetWork()->m_szText, revealed);
        expectRevealed(previous, current, cell.pen, cell.width);
        previous = current;
    }

    // The wait: only the marker appears, at the middle of the bottom edge,
    // and stays.
    const Picture waiting = Frame();
    ASSERT_TRUE(window.GetState() & kMsgWaiting);
    const Lit marker = Diff(previous, waiting);
    const int32_t markerX = w.m_nX + w.m_nOuterWidth / 2 - 8;
    const int32_t markerY = w.m_nY + w.m_nOuterHeight - 24;
    EXPECT_GT(marker.count, 0);
    EXPECT_GE(marker.x0, 2 * (markerX - 2));
    EXPECT_LE(marker.x1, 2 * (markerX + 18));
    EXPECT_GE(marker.y0, 2 * (markerY - 2));
    EXPECT_LE(marker.y1, 2 * (markerY + 18));
    for (int i = 0; i < 5; ++i) {
        EXPECT_GT(Diff(previous, Frame()).count, 0) << "the marker stays while waiting";
    }

    // An advance press ends the wait and takes the marker away; "OK" follows
    // a character a frame.
    const Picture pressed = Frame(kDecide);
    EXPECT_FALSE(window.GetState() & kMsgWaiting);
    EXPECT_EQ(Diff(previous, pressed).count, 0) << "only the marker went";
    const Picture o = Frame();
    expectRevealed(pressed, o, 6 * half, half);
    const Picture k = Frame();
    expectRevealed(o, k, 7 * half, half);
}
