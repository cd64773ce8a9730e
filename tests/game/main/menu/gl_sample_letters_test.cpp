#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "gl_capture.h"
#include "gl_device_fixture.h"
#include "support/sample_face.h"
#include "support/sample_font.h"

namespace {

using namespace gl_capture;

// Text drawn from the sample's letter sheet on the OpenGL device (960 x
// 544, headless, point sampled): the sheet read from the sample data, the
// font over it at size 16.
class GlSampleLetters : public GlDeviceTest {
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
        m_temp.WriteFile("data/system/sfont.itp", sample_font::LetterSheet().Itp());
        m_g->m_nTexSFont =
            static_cast<int16_t>(m_g->m_TexMgr.Load("./data/system/sfont.itp", 0, 0, 0, 0, 0));
        ASSERT_GE(m_g->m_nTexSFont, 0);
        ASSERT_NO_FATAL_FAILURE(LoadFont());
    }

    // One frame of the given lines, each (x, y, text) in white.
    struct Line {
        int x;
        int y;
        const char* text;
    };
    std::vector<uint16_t> Draw(const std::vector<Line>& lines)
    {
        CWindow& window = m_g->m_Window;
        EXPECT_TRUE(BeginFrame(window));
        window.SetGuState(kGuAlphaTest, 1, 0);
        window.SetGuState(10, 1, 0); // no culling
        for (const Line& line : lines) {
            m_g->m_Font.DrawString(line.x, line.y, line.text, 0, 0, 480, 272, 0xFFFFFF, 0, 1, 1, 1);
        }
        EXPECT_TRUE(FinishFrame(window));
        return Capture(window);
    }
};

// The roulette's "It's Black ３３." composes its number in full-width digits:
// each stands at the size of the digits among the letters, in the middle of
// its two columns, and the wide space lights nothing.
TEST_F(GlSampleLetters, AFullWidthDigitStandsAtTheLettersSizeInTheMiddleOfItsColumns)
{
    std::string wide;
    for (int d = 0; d < 10; ++d) {
        wide += "\x82";
        wide += static_cast<char>(0x4F + d);
    }
    wide += "\x81\x40";
    const std::vector<uint16_t> frame = Draw({{8, 40, "0123456789"}, {8, 80, wide.c_str()}});

    // Window pixels: twice the screen's.
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE("digit " + std::to_string(d));
        const int32_t letterLeft = 2 * (8 + 8 * d);
        const int32_t wideLeft = 2 * (8 + 16 * d);
        const Lit letter = LitIn(frame, letterLeft, 2 * 40, letterLeft + 16, 2 * 40 + 32);
        const Lit full = LitIn(frame, wideLeft, 2 * 80, wideLeft + 32, 2 * 80 + 32);
        ASSERT_GT(letter.count, 20);
        EXPECT_EQ(full.Width(), letter.Width());
        EXPECT_EQ(full.Height(), letter.Height());
        EXPECT_EQ(full.y0 - 2 * 80, letter.y0 - 2 * 40) << "on the letters' line";
        // Only where the two halves meet may a texel fall to the pixel
        // column either side.
        EXPECT_NEAR(full.count, letter.count, 2);
        // The letter's place in its column, moved by half of the wide
        // character's two columns.
        EXPECT_EQ(full.x0 - wideLeft, letter.x0 - letterLeft + 8);
    }
    const int32_t spaceLeft = 2 * (8 + 16 * 10);
    EXPECT_EQ(LitIn(frame, spaceLeft, 2 * 80, spaceLeft + 32, 2 * 80 + 32).count, 0)
        << "the wide space";
}

} // namespace
