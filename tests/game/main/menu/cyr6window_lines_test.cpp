/*
 * Checks how a menu window cuts text into fixed-stride lines, where the memory for those lines
 * comes from, and how pixel layouts follow from font size classes. SetText writes through the
 * window's work block into a line buffer, which is either bound by the test or claimed from the
 * string pool inside the global object. The pool is shared between windows, so the order in which
 * windows claim and release buffers decides which slot each one gets. A window therefore needs
 * Init before any of this, and a buffer before SetText can store a line.
 */
#include "game/main/menu/cyr6window.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/font_size_class.h"
#include "support/null_global_fixture.h"
#include "system/log_capture.h"

// The started global object with the shared line buffers made.
class WindowLinesTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        // The pool is a member of the global object, so the object has to be made and started
        // before the buffers can be created.
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
    }
    CYr6Window& NewWindow()
    {
        // A deque leaves references to existing elements valid when it grows at the end, so a test
        // can hold several windows at once.
        CYr6Window& w = m_windows.emplace_back();
        Capture([&] { w.Init(&m_g->m_Window); });
        return w;
    }
    static std::vector<std::string> Lines(const CYr6Window& w)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < w.m_->m_nLineCount; ++i) {
            // Line i starts at i times the stride and is read up to its terminator, so bytes left
            // over behind a short line don't show.
            lines.emplace_back(w.m_->m_ppszMenu + i * w.m_->m_wLineStride);
        }
        return lines;
    }

    std::deque<CYr6Window> m_windows;
};

TEST_F(WindowLinesTest, SetTextCutsTheTextIntoLines)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A real newline, byte 1 and the two characters backslash and n each end a line. Another
    // backslash pair is dropped, and with a two-byte character after the backslash both its bytes
    // go. Byte 7 is kept and shields the byte after it, even a line end. With a stride of 8 a line
    // holds 7 bytes plus the terminator: a two-byte character that would start at the seventh is
    // left out, and so is the rest of that line. An unfinished pair at the end of the text is
    // dropped.
    const Case cases[] = {
        {"A\\nB", {"A", "B"}},
        {"A\\tB", {"AB"}},
        {"A\nB\001C", {"A", "B", "C"}},
        {"x\007\001y", {"x\007\001y"}},
        {"x\007\ny", {"x\007\ny"}},
        {"\x82\xa0\\\x82\xa0z", {"\x82\xa0z"}},
        {"abcdefghij", {"abcdefg"}},
        {"abcdef\x82\xa0g", {"abcdef"}},
        {"ab\x82", {"ab"}},
        {"ab\\", {"ab"}},
        {"ab\007", {"ab"}},
    };
    for (const Case& c : cases) {
        CYr6Window& w = NewWindow();
        ASSERT_TRUE(w.AllocLineBuffer(4, 8));
        CYr6Window::SetText(&w, "%s", c.text);
        EXPECT_EQ(Lines(w), c.lines) << c.text;
        EXPECT_EQ(w.m_->m_nResult, -1);
        w.ReleaseLineBuffer();
    }
}

TEST_F(WindowLinesTest, SetTextRefusesALinePastTheBufferAndAnOverlongText)
{
    CYr6Window& w = NewWindow();
    // Exactly two lines of 4 bytes: a write past them is an error under asan.
    std::vector<char> buffer(8, 'x');
    w.BindLineBuffer(buffer.data(), 2, 4);
    // Lines a and b start at bytes 0 and 4; c would start at byte 8, just past the buffer, so it
    // is refused with a message box while the first two stay.
    CapturedOutput out = Capture([&] { CYr6Window::SetText(&w, "a\nb\nc"); });
    EXPECT_EQ(Lines(w), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_NE(s_boxes[0].find("ALERT2"), std::string::npos);
    EXPECT_NE(s_boxes[0].find("行数オーバー"), std::string::npos);

    std::string tooLong(1100, 'q');
    out = Capture([&] { CYr6Window::SetText(&w, "%s", tooLong.c_str()); });
    EXPECT_NE(out.log.find("CYr6Window::SetText buffer overflow."), std::string::npos);
    EXPECT_EQ(Lines(w), (std::vector<std::string>{"a", "b"})) << "nothing changed";
}

// The request is lines times stride: 5 x 20 is 100 bytes and fits slot 0, 10 x 20 is 200 and needs
// slot 1, and 100 x 40 is 4000 and goes to slot 3. A second 100-byte request moves up to slot 2
// because the smaller ones are taken.
TEST_F(WindowLinesTest, LineBuffersComeFromTheSmallestFreePoolBuffer)
{
    // Room for 32 slot digits and the terminator; digit i is '1' while slot i is taken.
    char bits[33];
    CYr6Window& a = NewWindow();
    ASSERT_TRUE(a.AllocLineBuffer(5, 20));
    EXPECT_EQ(a.m_->m_nPoolSlot, 0) << "the 128-byte buffer";
    char* bound = a.m_->m_ppszMenu;
    ASSERT_TRUE(a.AllocLineBuffer(5, 20));
    EXPECT_EQ(a.m_->m_ppszMenu, bound) << "the same sizes keep the buffer";

    CYr6Window& b = NewWindow();
    ASSERT_TRUE(b.AllocLineBuffer(10, 20));
    EXPECT_EQ(b.m_->m_nPoolSlot, 1) << "the first free 640-byte buffer";
    CYr6Window& c = NewWindow();
    ASSERT_TRUE(c.AllocLineBuffer(5, 20));
    EXPECT_EQ(c.m_->m_nPoolSlot, 2) << "the 128-byte buffer is taken";
    CYr6Window& d = NewWindow();
    ASSERT_TRUE(d.AllocLineBuffer(100, 40));
    EXPECT_EQ(d.m_->m_nPoolSlot, 3);
    m_g->m_StringPool.DumpStringPoolBits(bits);
    EXPECT_EQ(std::string(bits), "11110000000000000000000000000000");

    CYr6Window& e = NewWindow();
    // Even a single byte is refused once the four slots are taken, and the window is left with a
    // null line pointer, which SetText reports in the log.
    EXPECT_FALSE(e.AllocLineBuffer(1, 1)) << "the pool is exhausted";
    EXPECT_EQ(e.m_->m_ppszMenu, nullptr);
    CapturedOutput out = Capture([&] { CYr6Window::SetText(&e, "x"); });
    EXPECT_NE(out.log.find("m_ppszMenu is NULL"), std::string::npos);

    b.Release();
    EXPECT_EQ(b.m_, nullptr);
    m_g->m_StringPool.DumpStringPoolBits(bits);
    EXPECT_EQ(std::string(bits).substr(0, 4), "1011") << "a released window gives its buffer back";
}

// The fixture has already created the pool once, so this call is the second creation.
TEST_F(WindowLinesTest, CreatingThePoolAgainFreesTheFirstOne)
{
    CapturedOutput out = Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
    EXPECT_NE(out.log.find("CreateCommonStringsBuffer(): size = 5504"), std::string::npos);
    EXPECT_NE(m_g->m_StringPool.m_apBuffer[3], nullptr);
    m_g->m_StringPool.FreeMenuStringPool();
    EXPECT_EQ(m_g->m_StringPool.m_apBuffer[0], nullptr);
}

TEST_F(WindowLinesTest, SizeClassesAndLayouts)
{
    EXPECT_EQ(GetFontGlyphHeight(6), 12);
    EXPECT_EQ(GetFontCharWidth(6), 30);
    EXPECT_EQ(GetFontLineHeight(3, 0), 18);
    EXPECT_EQ(GetFontLineHeight(3, 1), 20);
    EXPECT_EQ(GetFontCharWidth(8), 10);
    CapturedOutput out = Capture([&] { EXPECT_EQ(GetFontCharWidth(9), 14); });
    EXPECT_NE(out.log.find("font size class 9 unknown"), std::string::npos);

    CYr6Window& w = NewWindow();
    // Four lines of 18 give the inner height 72. The frame adds 32 across and 28 down, hence 177
    // and 100. The last line's top is 20 + 16 + 54 = 90 before scaling, and the rectangle after it
    // stays zero.
    w.SetWindowByChars(10, 20, 20, 4);
    EXPECT_EQ(w.m_->m_nInnerWidth, 145);
    EXPECT_EQ(w.m_->m_nInnerHeight, 72);
    EXPECT_EQ(w.GetOuterWidth(), 177);
    EXPECT_EQ(w.GetOuterHeight(), 100);
    EXPECT_EQ(w.m_aLineRect[3][1], m_g->m_Window.ScaleY(20 + 16 + 3 * 18));
    EXPECT_EQ(w.m_aLineRect[3][2], m_g->m_Window.ScaleX(10 + 145 + 16));
    EXPECT_EQ(w.m_aLineRect[4][3], 0);

    w.m_->m_nTitleMargin = 6;
    stWindowLayout layout;
    // Passing the layout through unchanged makes SetLayout compute the height again, now with the
    // margin: 72 + 6 = 78.
    w.GetLayout(&layout);
    w.SetLayout(layout);
    EXPECT_EQ(w.m_->m_nInnerHeight, 78) << "the title margin is added";

    w.SetFontSize(8, 0);
    EXPECT_EQ(w.m_->m_nSizeClass, 1);
    EXPECT_EQ(w.m_->m_nGlyphWidth, 8) << "class 8 is class 1 two pixels smaller";
    EXPECT_EQ(w.m_->m_nLineHeight, 10);

    CYr6Window& f = NewWindow();
    f.SetWindow(0, 0, 100, 50, 2, 3, 1);
    EXPECT_EQ(f.GetOuterWidth(), 132);
    EXPECT_EQ(f.GetOuterHeight(), 78);
    EXPECT_EQ(f.m_aLineRect[0][2], m_g->m_Window.ScaleX(132 + 16)) << "to the outer width";
    // The centre of the 480 x 272 screen less half the outer size: 240 - 66 = 174 and 136 - 39 =
    // 97.
    f.Centre(1, 1);
    EXPECT_EQ(f.m_->m_nX, 240 - 66);
    EXPECT_EQ(f.m_->m_nY, 136 - 39);
}

// A text of a single byte counts as no line at all, while two bytes already make one. In the last
// case the newline is taken as the second byte of the character, so it doesn't start a second
// line.
TEST_F(WindowLinesTest, CountTextLines)
{
    EXPECT_EQ(CountTextLines(""), 0);
    EXPECT_EQ(CountTextLines("a"), 0);
    EXPECT_EQ(CountTextLines("ab"), 1);
    EXPECT_EQ(CountTextLines("a\nb\001c"), 3);
    EXPECT_EQ(CountTextLines("\x82\n"), 1) << "a line end inside a two-byte character";
}
