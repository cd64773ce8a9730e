#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cfreetypefont.h"
#include "menu_fixture.h"

namespace {

// The font file loaded and the face the host matches for Japanese open.
class GlyphCache : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        LoadFont(WriteFontFile(MakeTestFont()));
        ASSERT_TRUE(g_FreeTypeFont.IsOpen()) << "no Japanese face (fonts-wqy-zenhei)";
    }
    CFont& Font() { return m_g->m_Font; }
    int Draw(int x, const std::string& text, float scale = 1.0f)
    {
        return Font().DrawCachedLine(x, 40, text.c_str(), 0, 0, 0, 0, 0xFFFFFF, 0.0f, 1.0f, scale,
                                     1.0f);
    }
    float DrawnWidth(const stCueCommand& draw)
    {
        const std::vector<DeviceVertex2D> quad = Vertices2D(draw);
        float low = quad[0].x;
        float high = quad[0].x;
        for (const DeviceVertex2D& vertex : quad) {
            low = std::min(low, vertex.x);
            high = std::max(high, vertex.x);
        }
        return high - low;
    }
    float Left(const stCueCommand& draw)
    {
        const std::vector<DeviceVertex2D> quad = Vertices2D(draw);
        float low = quad[0].x;
        for (const DeviceVertex2D& vertex : quad) {
            low = std::min(low, vertex.x);
        }
        return low;
    }
    int32_t LineOf(const std::string& key)
    {
        for (int32_t line = 0; line < CFont::kLines; ++line) {
            if (key == Font().m_aszLineKey[line]) {
                return line;
            }
        }
        return -1;
    }
};

TEST_F(GlyphCache, ALineIsComposedOnceAndDrawnAsOneQuad)
{
    Open();
    const std::string nihon = "\x93\xFA\x96\x7B"; // two two-byte characters
    EXPECT_EQ(Draw(10, nihon), 64);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_FLOAT_EQ(DrawnWidth(Draws()[0]), 32.0f);
    EXPECT_EQ(Font().m_anLineWidth[LineOf(nihon)], 64u);

    const uint32_t rendered = g_FreeTypeFont.m_nRendered;
    const uint32_t composed = Font().m_nComposed;
    EXPECT_EQ(Draw(10, nihon), 64);
    EXPECT_EQ(g_FreeTypeFont.m_nRendered, rendered) << "no glyph rendered again";
    EXPECT_EQ(Font().m_nComposed, composed) << "no pixels written again";
    EXPECT_EQ(Draws().size(), 2u);

    EXPECT_EQ(Draw(0, "A"), 16);
    EXPECT_EQ(Font().m_anLineWidth[LineOf("A")], 16u) << "0x41 takes 16 rows";
    Close();
}

TEST_F(GlyphCache, TheSixtyFifthLineReplacesTheOldest)
{
    Open();
    std::vector<std::string> lines;
    for (int n = 0; n < CFont::kLines + 1; ++n) {
        lines.push_back(std::string("\x82") + static_cast<char>(0x4F + n % 10) + "\x82" +
                        static_cast<char>(0x4F + n / 10));
    }
    for (int n = 0; n < CFont::kLines; ++n) {
        Draw(0, lines[static_cast<size_t>(n)]);
        EXPECT_EQ(LineOf(lines[static_cast<size_t>(n)]), n);
    }
    Draw(0, lines[0]); // line 0 is now the newest; line 1 the oldest
    Draw(0, lines[CFont::kLines]);
    EXPECT_EQ(LineOf(lines[CFont::kLines]), 1);
    EXPECT_EQ(LineOf(lines[1]), -1);
    EXPECT_EQ(LineOf(lines[0]), 0);

    // Equal ages: the lowest line goes.
    std::fill(std::begin(Font().m_anLineAge), std::end(Font().m_anLineAge), 5u);
    Draw(0, lines[1]);
    EXPECT_EQ(LineOf(lines[1]), 0);
    Close();
}

TEST_F(GlyphCache, ALongLineIsDrawnInPartsThatBothHit)
{
    Open();
    const std::string text(70, 'a');
    const float scale = 1.5f;
    const int whole = Draw(20, text, scale);
    EXPECT_EQ(whole, static_cast<int>(63 * 16 * scale) + static_cast<int>(7 * 16 * scale))
        << "the width of the whole text";
    const std::vector<stCueCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(Left(draws[0]), 20.0f + 63 * 8 * scale) << "the rest, drawn first";
    EXPECT_FLOAT_EQ(Left(draws[1]), 20.0f);
    EXPECT_GE(LineOf(std::string(63, 'a')), 0);
    EXPECT_GE(LineOf(std::string(7, 'a')), 0);

    const uint32_t composed = Font().m_nComposed;
    EXPECT_EQ(Draw(20, text, scale), whole);
    EXPECT_EQ(Font().m_nComposed, composed) << "both parts hit";
    Close();
}

TEST_F(GlyphCache, WithoutAFaceTwoByteTextDrawsNothing)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_FreeTypeFont.OpenFirst({{m_temp.m_root + "/user.ft", 0}}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(std::string(CFreeTypeFont::kNoFaceMessage) + "\n" + m_temp.m_root +
                       "/user.ft"),
              std::string::npos)
        << log;
    Open();
    EXPECT_EQ(Font().DrawString(0, 0, "\x93\xFA", 0, 0, 0, 0, 0xFFFFFF, 0, 1, 1, 1), 0);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(Font().DrawString(0, 0, "ABC", 0, 0, 0, 0, 0xFFFFFF, 0, 1, 1, 1), 24);
    EXPECT_EQ(Draws().size(), 1u);
    Close();
}

} // namespace
