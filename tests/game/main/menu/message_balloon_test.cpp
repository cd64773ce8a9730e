/*
 * Checks where a message balloon is placed, how its position is clamped to the screen and what its
 * frame draws. A test shows text for a speaker put at a chosen screen point, then reads the
 * position, tail and zoom fields the show left in the window's work. The drawing tests set the
 * fade by hand and count or measure the vertices recorded between Open and Close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "message_fixture.h"
#include "support/message_text_builder.h"
#include "support/texture_writer.h"

class MessageBalloonTest : public MessageTest {
protected:
    // A balloon of one short line for the speaker, placed by the show.
    void ShowBalloon(RecordingMessage& window, ChrWork& speaker, const std::string& text)
    {
        window.ShowPopup(&speaker, "", text.c_str(), 1000000, 0);
    }
};

TEST_F(MessageBalloonTest, TheSpeakersScreenPlaceChoosesTheBalloonsSide)
{
    const struct {
        float sx;
        float sy;
        int32_t code;
        uint16_t side;
        uint16_t tail;
    } cases[] = {
        {20.0f, 20.0f, 7, kMsgTailRight, 1},   // far left, head high: below
        {20.0f, 220.0f, 9, kMsgTailRight, 2},  // far left, head low: above
        {460.0f, 220.0f, 10, kMsgTailLeft, 2}, // far right, above
        {460.0f, 20.0f, 8, kMsgTailLeft, 1},   {240.0f, 220.0f, 5, kMsgTailLeft, 2}, // centred
        {240.0f, 20.0f, 6, kMsgTailLeft, 1},   {100.0f, 220.0f, 1, kMsgTailLeft, 2},
        {100.0f, 20.0f, 3, kMsgTailLeft, 1},   {360.0f, 220.0f, 2, kMsgTailRight, 2},
        {360.0f, 20.0f, 4, kMsgTailRight, 1},
    };
    // Ten places, five across at two heights, give ten different codes. For (20, 220) the code is
    // 9, the tail x is 20 - 7 = 13, the zoom origin is at y 262 and the top edge is the inner
    // height plus 36 above 220. For (20, 20) the origin stays at y 20 and the top edge is at 16.
    for (const auto& c : cases) {
        // Declared before the window, so the speaker outlives the window that was given its
        // address.
        ChrWork speaker = SpeakerAt(c.sx, c.sy);
        RecordingMessage window;
        ShowBalloon(window, speaker, MessageText().Text("Hey").Build());
        const CMessageWork& mw = *window.GetWork();
        EXPECT_EQ(mw.m_nPosCode, c.code) << c.sx << "," << c.sy;
        EXPECT_EQ(mw.m_wFlags & (kMsgTailLeft | kMsgTailRight), c.side) << c.code;
        EXPECT_EQ(mw.m_wTail, c.tail) << c.code;
        EXPECT_FLOAT_EQ(mw.m_fTailX, c.sx - 7.0f);
        const CWindowWork& w = *window.m_;
        if (c.tail == 2) {
            // Above the speaker, growing from just below its anchor.
            EXPECT_FLOAT_EQ(w.m_afZoom[1], c.sy + 42.0f);
            EXPECT_EQ(w.m_nY, static_cast<int>(c.sy) - w.m_nInnerHeight - 36) << c.code;
        } else {
            EXPECT_FLOAT_EQ(w.m_afZoom[1], c.sy);
            EXPECT_EQ(w.m_nY, static_cast<int>(c.sy) - 4) << c.code;
        }
    }
}

TEST_F(MessageBalloonTest, AFixedCodeStaysAndFollowOffKeepsTheFirstPlace)
{
    ChrWork speaker = SpeakerAt(240.0f, 150.0f);
    RecordingMessage window;
    ShowBalloon(window, speaker, MessageText().Code('P', 100).Code('P', 4).Text("Yo").Build());
    EXPECT_EQ(window.GetWork()->m_nPosCode, -1);
    const int16_t x = window.m_->m_nX;
    // Overwrites the speaker in place, so the window's pointer now leads to one standing 140
    // pixels further left.
    speaker = SpeakerAt(100.0f, 150.0f);
    Frame();
    EXPECT_EQ(window.m_->m_nX, x);
}

TEST_F(MessageBalloonTest, TheTailSlotStaysClearOfTheCorners)
{
    for (float sx : {0.0f, 60.0f, 200.0f, 300.0f, 480.0f}) {
        ChrWork speaker = SpeakerAt(240.0f, 150.0f);
        RecordingMessage window;
        ShowBalloon(window, speaker, MessageText().Text("Hey").Build());
        ASSERT_EQ(window.m_->m_nInnerWidth, 112);
        // Sets the tail target directly, which reaches both screen edges without moving the
        // balloon away from the centre.
        window.GetWork()->m_fTailX = sx;
        const int32_t e = window.TailOffset(static_cast<float>(window.m_->m_nX));
        EXPECT_GE(e, 0) << sx;
        EXPECT_LE(e, 68) << sx;
    }
}

TEST_F(MessageBalloonTest, ClampingLetsOnlyWindowsWithoutABottomTailOverhang)
{
    RecordingMessage window;
    window.ShowMessage(nullptr, 40.0f, 40.0f, -1, -1, MessageText().Text("Hm").Build().c_str(), 0);
    CWindowWork& w = *window.m_;
    // The screen is 480 by 272, so a bottom edge of 280 overhangs by 8, as does a top edge of -8.
    // At the sides the same window keeps 14 pixels clear.
    window.SetPosition(40.0f, 400.0f);
    EXPECT_EQ(w.m_nY + w.m_nOuterHeight, 280);
    window.SetPosition(-50.0f, -50.0f);
    EXPECT_EQ(w.m_nX, 14);
    EXPECT_EQ(w.m_nY, -8);
    // The tail is changed by hand and takes effect at the next SetPosition. With 2 the bottom edge
    // stops at 272 and the left edge may reach 0; with 1 the top edge stops at 0.
    window.GetWork()->m_wTail = 2;
    window.SetPosition(-50.0f, 400.0f);
    EXPECT_EQ(w.m_nY + w.m_nOuterHeight, 272);
    EXPECT_EQ(w.m_nX, 0);
    window.GetWork()->m_wTail = 1;
    window.SetPosition(40.0f, -50.0f);
    EXPECT_EQ(w.m_nY, 0);
    // Places past the 16-bit range (or not a number) end on the screen's edges.
    window.GetWork()->m_wTail = 0;
    window.SetPosition(1.5e6f, -1.3e5f);
    EXPECT_EQ(w.m_nX + w.m_nOuterWidth, 480 - 14);
    EXPECT_EQ(w.m_nY, -8);
    // Comparisons with a NaN are false, so the clamp has to settle it explicitly or by their
    // order; the left limit is the expected result.
    window.SetPosition(std::nanf(""), 40.0f);
    EXPECT_EQ(w.m_nX, 14);
}

TEST_F(MessageBalloonTest, TheBalloonGrowsFromItsOriginWithTheFade)
{
    ChrWork speaker = SpeakerAt(240.0f, 200.0f);
    RecordingMessage window;
    ShowBalloon(window, speaker, MessageText().Text("Hello there").Build());
    CWindowWork& w = *window.m_;
    w.m_dwColour = 0xFFFFFFFF;
    auto drawnWidth = [&](float fade) {
        w.m_fFade = fade;
        Open();
        window.DrawWindowFrame();
        const auto draws = Draws();
        Close();
        EXPECT_EQ(draws.size(), 1u);
        // An ASSERT cannot be used in a lambda that returns a value, so an empty list is left here
        // before back() is called.
        if (draws.empty()) {
            return 0;
        }
        const auto vertices = Vertices2D(draws.back());
        EXPECT_EQ(vertices.size(), 90u);
        float low = 1e9f;
        float high = -1e9f;
        for (const auto& v : vertices) {
            low = std::min(low, v.x);
            high = std::max(high, v.x);
        }
        return static_cast<int>(high - low);
    };
    const int full = drawnWidth(1.0f);
    EXPECT_EQ(full, w.m_nOuterWidth);
    const int half = drawnWidth(0.5f);
    // The width follows the square root of the fade: at 0.5 it is about 0.707 of the full width.
    // The tolerance covers the cut to whole pixels.
    EXPECT_NEAR(static_cast<float>(half) / static_cast<float>(full), std::sqrt(0.5f), 0.02f);
}

TEST_F(MessageBalloonTest, ANamedBalloonAddsItsNamePlate)
{
    ChrWork speaker = SpeakerAt(240.0f, 200.0f);
    RecordingMessage window;
    window.ShowPopup(&speaker, "Flo", MessageText().Text("Hi").Build().c_str(), 20, 0);
    window.m_->m_fFade = 1.0f;
    Open();
    window.DrawWindowFrame();
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The plate joins the frame's single draw and adds 18 vertices to the 90 of a balloon without
    // a name.
    EXPECT_EQ(Vertices2D(draws.back()).size(), 108u);
    Close();
}
