#include <gtest/gtest.h>

#include <vector>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "gl_capture.h"
#include "gl_device_fixture.h"
#include "system/cyr6calc.h"

namespace {

using namespace gl_capture;

constexpr uint32_t kFill = 0x20C040;
constexpr uint32_t kRect = 0xC02040;
constexpr uint32_t kSlice = 0x4020C0;

// The 2D calls drawn with the global object's texture manager on the OpenGL
// device (960 x 544, headless): only what they read of the global object is
// set up (the device object, the identity matrix, the white and sheet
// slots and the font with its file and the host's Japanese face).
class GlMenuDraw : public GlDeviceTest {
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        CTexMgr& texMgr = m_g->m_TexMgr;
        const std::vector<uint8_t> white = Plane(8, 8, 0xFFFFFF);
        m_g->m_nTexWhite =
            static_cast<int16_t>(texMgr.CreateTexture("white", 8, 8, white.data(), nullptr, 0));
        const std::vector<uint8_t> rect = Plane(16, 16, kRect);
        m_rect = texMgr.CreateTexture("rect", 16, 16, rect.data(), nullptr, 0);
        const std::vector<uint8_t> slice = Plane(16, 16, kSlice);
        m_slice = texMgr.CreateTexture("slice", 16, 16, slice.data(), nullptr, 0);
        m_g->m_nTexSFont = static_cast<int16_t>(LetterSheet(texMgr));
        ASSERT_GE(m_g->m_nTexWhite, 0);
        ASSERT_GE(m_rect, 0);
        ASSERT_GE(m_slice, 0);
        ASSERT_GE(m_g->m_nTexSFont, 0);
        ASSERT_NO_FATAL_FAILURE(LoadFont());
    }

    // Screen layout: the fill at (8, 8), the rectangle at (40, 8), the
    // sliced strip at (72, 8), "ABC" from the sheet at (8, 40), and the
    // cached lines "一" at (40, 40), "｜" at (72, 40) and "日本語ABC" at
    // (8, 80); all 16 high.
    void DrawFrame()
    {
        CWindow& window = m_g->m_Window;
        ASSERT_TRUE(BeginFrame(window));
        window.SetGuState(kGuAlphaTest, 1, 0);
        window.SetGuState(10, 1, 0); // no culling
        CYr6Calc::FillRect2D(0xFF000000 | kFill, 8, 8, 24, 16, 0);
        CYr6Calc::DrawTexRect(m_rect, 40, 8, 64, 24, 0, 0, 1, 1, 0xFFFFFFFF, 0, 0);
        CYr6Calc::DrawTexRectSliced(m_slice, 72, 8, 140, 24, 0, 0, 1, 1, 0xFFFFFFFF, 32);
        CFont& font = m_g->m_Font;
        EXPECT_EQ(font.DrawString(8, 40, "ABC", 0, 0, 480, 272, 0xFFFFFF, 0, 1, 1, 1), 24);
        EXPECT_EQ(font.DrawString(40, 40, "\x88\xEA", 0, 0, 480, 272, 0xFFFFFF, 0, 1, 1, 1), 32);
        EXPECT_EQ(font.DrawString(72, 40, "\x81\x62", 0, 0, 480, 272, 0xFFFFFF, 0, 1, 1, 1), 32);
        m_lineWidth = font.DrawString(8, 80, kLine, 0, 0, 480, 272, 0xFFFFFF, 0, 1, 1, 1);
        ASSERT_TRUE(FinishFrame(window));
    }

    std::vector<uint16_t> Capture() { return gl_capture::Capture(m_g->m_Window); }

    static constexpr const char* kLine = "\x93\xFA\x96\x7B\x8C\xEA" "ABC";

    int32_t m_rect = -1;
    int32_t m_slice = -1;
    int m_lineWidth = 0;
};

TEST_F(GlMenuDraw, RectanglesSheetTextAndCachedLinesShowWhereTheyAreDrawn)
{
    DrawFrame();
    const std::vector<uint16_t> frame = Capture();

    const struct {
        int32_t x, y;
        uint16_t want;
        const char* what;
    } points[] = {
        {8, 8, Packed565(kFill), "fill, top left"},
        {31, 23, Packed565(kFill), "fill, bottom right"},
        {32, 16, 0, "right of the fill"},
        {40, 8, Packed565(kRect), "rectangle, top left"},
        {63, 23, Packed565(kRect), "rectangle, bottom right"},
        {64, 16, 0, "right of the rectangle"},
        {72, 16, Packed565(kSlice), "first slice"},
        {110, 16, Packed565(kSlice), "second slice"},
        {139, 16, Packed565(kSlice), "last, narrower slice"},
        {140, 16, 0, "right of the strip"},
        {12, 48, Packed565(kLetters[0]), "'A' from the sheet"},
        {20, 48, Packed565(kLetters[1]), "'B'"},
        {28, 48, Packed565(kLetters[2]), "'C'"},
        {33, 48, 0, "right of \"ABC\""},
    };
    for (const auto& p : points) {
        EXPECT_EQ(At(frame, p.x, p.y), p.want) << p.what;
    }

    // Each two-byte character lights its own 32 x 32 cell of window pixels;
    // no pixel outside the line's quad is lit.
    EXPECT_EQ(m_lineWidth, 3 * 32 + 3 * 16);
    const int32_t lineX = 2 * 8;
    const int32_t lineY = 2 * 80;
    for (int32_t n = 0; n < 3; ++n) {
        const Lit cell = LitIn(frame, lineX + 32 * n, lineY, lineX + 32 * (n + 1), lineY + 32);
        EXPECT_GT(cell.count, 20) << "character " << n;
    }
    const Lit around = LitIn(frame, lineX - 32, lineY - 32, lineX + m_lineWidth + 32, lineY + 64);
    const Lit inside = LitIn(frame, lineX, lineY, lineX + m_lineWidth, lineY + 32);
    EXPECT_EQ(around.count, inside.count) << "lit outside the quad";

    // A swapped transposition would turn both strokes.
    const Lit one = LitIn(frame, 2 * 40 - 8, 2 * 40 - 8, 2 * 40 + 40, 2 * 40 + 40);
    const Lit bar = LitIn(frame, 2 * 72 - 8, 2 * 40 - 8, 2 * 72 + 40, 2 * 40 + 40);
    ASSERT_GT(one.count, 0);
    ASSERT_GT(bar.count, 0);
    EXPECT_GT(one.Width(), 2 * one.Height()) << "\"一\" lies flat";
    EXPECT_GT(bar.Height(), 2 * bar.Width()) << "\"｜\" stands";
    EXPECT_GE(one.x0, 2 * 40);
    EXPECT_LT(one.x1, 2 * 40 + 32);
    EXPECT_GE(bar.x0, 2 * 72);
    EXPECT_LT(bar.x1, 2 * 72 + 32);

    const uint32_t composed = m_g->m_Font.m_nComposed;
    DrawFrame();
    EXPECT_EQ(m_g->m_Font.m_nComposed, composed) << "the lines hit the cache";
    EXPECT_TRUE(Capture() == frame) << "the second frame captures the same pixels";
}

// A frame culls counter-clockwise triangles as it begins; the stretched bar
// (the accolade banner, the results' item rows) must still show, its two
// caps and its stretched middle, with nothing past its ends.
TEST_F(GlMenuDraw, AStretchedBarShowsWithTheFramesCulling)
{
    CWindow& window = m_g->m_Window;
    ASSERT_TRUE(BeginFrame(window));
    window.SetGuState(10, 0, 0); // counter-clockwise triangles culled, as a frame begins
    const std::vector<uint8_t> plane = Plane(256, 256, kRect);
    const int32_t sheet = m_g->m_TexMgr.CreateTexture("bar", 256, 256, plane.data(), nullptr, 0);
    ASSERT_GE(sheet, 0);
    m_g->DrawStretchBar(sheet, 100, 50, 120, 32, 208.0f, 224.0f, 0xFFFFFFFF);
    ASSERT_TRUE(FinishFrame(window));
    const std::vector<uint16_t> frame = Capture();
    for (int32_t x : {101, 160, 218}) {
        EXPECT_EQ(At(frame, x, 66), Packed565(kRect)) << "x " << x;
    }
    EXPECT_EQ(At(frame, 99, 66), 0) << "left of the bar";
    EXPECT_EQ(At(frame, 220, 66), 0) << "right of the bar";
}

} // namespace
