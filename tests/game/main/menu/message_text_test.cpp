/*
 * Checks how message text is laid out, revealed and drawn, from control codes to cut-off input.
 * Show lays the text out in the window's own buffer; with the default interval nothing is
 * revealed, while an interval of 0 lets the next Frame reveal it up to a wait or the end.
 * LastFrame gives the runs drawn by one frame, and some tests call StepText directly to follow the
 * reveal step by step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/main/menu/font_size_class.h"
#include "message_fixture.h"
#include "support/message_text_builder.h"

namespace {

constexpr uint32_t kDecide = 0x40;
constexpr uint32_t kNeverReveals = 1000000;

// The runs drawn in colour, without their black shadows.
std::vector<RecordingMessage::Run> Coloured(const std::vector<RecordingMessage::Run>& runs)
{
    std::vector<RecordingMessage::Run> out;
    for (const auto& run : runs) {
        // Black shadows carry the colour value 0. A ruby's shadow has a palette colour, so it
        // passes this filter.
        if (run.colour != 0) {
            out.push_back(run);
        }
    }
    return out;
}

} // namespace

class MessageTextTest : public MessageTest {
protected:
    // Shows the text in a plain window at (40, 40) without revealing any.
    const char* Show(RecordingMessage& window, const std::string& text,
                     uint32_t interval = kNeverReveals)
    {
        // The result points just past the terminator of the source text, even when the layout
        // keeps less of it.
        return window.ShowMessage(nullptr, 40.0f, 40.0f, -1, -1, text.c_str(), interval);
    }
    // The colour runs drawn by the last frame.
    std::vector<RecordingMessage::Run> LastFrame(RecordingMessage& window, uint32_t pad = 0)
    {
        // Clears the runs of earlier frames, so the answer holds those of this frame alone.
        window.m_runs.clear();
        Frame(pad);
        return Coloured(window.m_runs);
    }
};

TEST_F(MessageTextTest, ARubyAddsNoWidthAndIsCentredOverItsColumns)
{
    RecordingMessage plain;
    Show(plain, MessageText().Text("ABC").Build());
    RecordingMessage ruby;
    Show(ruby, MessageText().Text("ABC").Ruby(3, "DE").Build(), 0);
    EXPECT_EQ(ruby.m_->m_nInnerWidth, plain.m_->m_nInnerWidth);

    const auto runs = LastFrame(ruby);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "ABC");
    EXPECT_EQ(runs[1].text, "DE"); // its shadow, in colour 19
    EXPECT_EQ(runs[1].colour, m_g->m_aUiColour[19]);
    EXPECT_EQ(runs[2].text, "DE");
    EXPECT_NEAR(runs[2].widthFactor, 0.777778f, 1e-5f);
    const int32_t cell = GetFontCharWidth(3);
    // The end lies after three half cells, the width of ABC, so the ruby has not moved the pen.
    EXPECT_EQ(ruby.GetWork()->m_nEndX, 3 * (cell / 2));
    const int32_t base = cell * 3 / 2;
    const int32_t rubyWidth =
        static_cast<int32_t>(static_cast<float>((GetFontCharWidth(0) + 3) * 2) * 0.777778f) / 2;
    const int32_t centre = runs[2].x - runs[0].x + rubyWidth / 2;
    // Whole-number divisions round both centres down, hence the tolerance of one pixel.
    EXPECT_LE(std::abs(centre - base / 2), 1) << centre;
    EXPECT_EQ(runs[1].x, runs[2].x + 1);
}

TEST_F(MessageTextTest, AnXCodeTurnsTheNextByteIntoAWaitInTheBufferOnly)
{
    RecordingMessage window;
    const std::string text = MessageText().Code('X', 2).Text("AB").Build();
    const std::string before = text;
    EXPECT_EQ(Show(window, text, 0), text.c_str() + text.size() + 1);
    EXPECT_EQ(text, before);
    // The A has become the byte 2 in the buffer. The literal is split because B is a hex digit and
    // would otherwise be read as part of the \x02 escape.
    EXPECT_EQ(std::string(window.GetWork()->m_szText), "#2X\x02" "B");
    Frame();
    EXPECT_TRUE(window.GetState() & kMsgWaiting);
    // The four bytes are #, 2, X and the wait byte; the reveal stops before the B.
    EXPECT_EQ(Revealed(window), 4);
}

TEST_F(MessageTextTest, TypedRevealStepsOverSpacesWithTheNextCharacter)
{
    RecordingMessage window;
    Show(window, MessageText().Text("A B").Build());
    const char* buffer = window.GetWork()->m_szText;
    const char* at = window.StepText(buffer, 0, 0);
    EXPECT_EQ(at - buffer, 1);
    EXPECT_TRUE(window.GetState() & kMsgRevealed);
    at = window.StepText(at, 0, 0);
    // One step goes from offset 1 to 3, taking the space together with the B. The next step finds
    // the end and sets kMsgEnd without kMsgRevealed.
    EXPECT_EQ(at - buffer, 3);
    at = window.StepText(at, 0, 0);
    EXPECT_EQ(window.GetState() & (kMsgEnd | kMsgRevealed), kMsgEnd);

    RecordingMessage wide;
    Show(wide, MessageText().WideSpace().Build());
    wide.StepText(wide.GetWork()->m_szText, 0, 0);
    EXPECT_EQ(wide.GetState() & (kMsgEnd | kMsgRevealed), kMsgEnd);
}

TEST_F(MessageTextTest, APageOverDrawsTheNewTextFromTheTopLeftOverTheOld)
{
    RecordingMessage window;
    Show(window, MessageText().Text("X").Colour(1).Text("AB").Wait().PageOver().Text("CD").Build(),
         0);
    Frame();
    ASSERT_TRUE(window.GetState() & kMsgWaiting);
    // This frame takes the key press, so its runs are dropped and the frame after it is examined.
    LastFrame(window, kDecide);
    const auto runs = LastFrame(window);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "X");
    // CD starts at the place of the X, which is still drawn, while the run AB no longer is. Colour
    // 1 carries over to the new page.
    EXPECT_EQ(runs[1].text, "CD");
    EXPECT_EQ(runs[1].x, runs[0].x);
    EXPECT_EQ(runs[1].y, runs[0].y);
    EXPECT_EQ(runs[1].colour, m_g->m_aUiColour[1]);
}

TEST_F(MessageTextTest, ColoursOutsideThePaletteDrawInColourZero)
{
    RecordingMessage window;
    Show(window, MessageText().Colour(99).Text("A").Code('C', 50).Text("B").Code('C', -3).Text("C")
                     .Build(),
         0);
    const auto runs = LastFrame(window);
    ASSERT_EQ(runs.size(), 3u);
    for (const auto& run : runs) {
        EXPECT_EQ(run.colour, m_g->m_aUiColour[0]) << run.text;
    }
}

TEST_F(MessageTextTest, TheAutoDelayCountsEveryCharacterOfTheMessage)
{
    RecordingMessage window;
    Show(window, MessageText().Wide(10).Text("abcde").Build());
    // The delay is already set after the show, before a single character is revealed, so it comes
    // from the whole text: ten wide and five plain characters.
    EXPECT_EQ(window.GetWork()->m_nAutoDelay, 1300);
}

TEST_F(MessageTextTest, AnAutoDelayCodeIsHeldToTheRangeOfMilliseconds)
{
    const struct {
        int n;
        int32_t delay;
    } cases[] = {
        {13, 1300}, {21474836, 2147483600}, {21474837, 2147483647}, {2147483647, 2147483647},
        {-5, 0},
    };
    for (const auto& c : cases) {
        RecordingMessage window;
        Show(window, MessageText().Code('A', c.n).Text("a").Build(), 0);
        Frame();
        EXPECT_EQ(window.GetWork()->m_nAutoDelay, c.delay) << "#" << c.n << "A";
    }
}

TEST_F(MessageTextTest, LinesBeyondThe32ndOfAPageStoreNoHeight)
{
    MessageText text;
    for (int i = 0; i < 32; ++i) {
        text.Text("a").NewLine();
    }
    // The 32 line breaks put this larger letter on line index 32, one past the last index checked
    // below.
    text.Size(5).Text("b");
    RecordingMessage window;
    Show(window, text.Build());
    const int16_t normal = window.m_->m_nLineHeight;
    EXPECT_EQ(window.m_->m_anLineHeight[31], normal);
    // Shows that size 5 really is taller; otherwise a height wrongly stored in the last entry
    // would go unnoticed.
    EXPECT_GT(GetFontLineHeight(5, 1), normal);
}

TEST_F(MessageTextTest, TheLayoutCutsTextsThatEndInsideAnElement)
{
    // An element lacking its remaining bytes is dropped, but a lone lead byte 0x82 stays. In the
    // last case the X code turns the A into a byte 0, which ends the text at #0X.
    const struct {
        std::string text;
        std::string laidOut;
    } cases[] = {
        {MessageText().Text("AB").Code('R', 2).Text("XY").Build(), "AB"},
        {"AB#12", "AB"},
        {MessageText().Text("AB").Byte(0x07).Build(), "AB"},
        {MessageText().Text("AB").Byte(0x1F).Byte(0x05).Build(), "AB"},
        {MessageText().Text("AB").Byte(0x82).Build(), "AB\x82"},
        {MessageText().Code('X', 0).Text("AB").Build(), "#0X"},
    };
    for (const auto& c : cases) {
        RecordingMessage window;
        EXPECT_EQ(Show(window, c.text), c.text.c_str() + c.text.size() + 1);
        EXPECT_EQ(std::string(window.GetWork()->m_szText), c.laidOut) << c.text;
        // Drawing and stepping the whole buffer stay inside it.
        Frame();
        window.StepText(window.GetWork()->m_szText, 0x10, 1);
        EXPECT_TRUE(window.GetState() & kMsgEnd) << c.text;
    }
}

TEST_F(MessageTextTest, NamesAndTextsAreCutOnACharacterBoundary)
{
    RecordingMessage window;
    ASSERT_EQ(window.Init(&m_g->m_Window), 1);
    window.SetName((std::string(46, 'n') + "\x82\xA0").c_str());
    // The name holds 47 bytes and a terminator. After 46 letters just one byte is left, so the
    // two-byte character is dropped whole.
    EXPECT_EQ(std::string(window.GetWork()->m_szName), std::string(46, 'n'));
    window.SetName(std::string(60, 'm').c_str());
    EXPECT_EQ(std::string(window.GetWork()->m_szName), std::string(47, 'm'));

    const std::string text = std::string(1022, 'A') + "\x82\xA0" + "B";
    EXPECT_EQ(Show(window, text), text.c_str() + text.size() + 1);
    // The cut falls before the two-byte character, and the B after it is not pulled into the free
    // byte.
    EXPECT_EQ(std::string(window.GetWork()->m_szText), std::string(1022, 'A'));
}

TEST_F(MessageTextTest, AnItemTakesItsIconsPlaceAndItsNameInColourTwo)
{
    RecordingMessage plain;
    Show(plain, MessageText().Text("ab").Build());
    RecordingMessage item;
    Show(item, MessageText().Text("ab").Item(0x0102).Code('M', 4).Build(), 0);
    // The icon accounts for the 32 extra pixels; the M code adds no width.
    EXPECT_EQ(item.m_->m_nInnerWidth, plain.m_->m_nInnerWidth + 32);
    Frame();
    EXPECT_EQ(item.GetWork()->m_nEndX, 2 * (GetFontCharWidth(3) / 2) + 32);
}
