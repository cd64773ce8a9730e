/*
 * Checks the vertices, colours and draw counts of the window's own pieces: frame, fill, icons,
 * scroll bar, cursors, side arrows and textured rectangles, and then its hit test. The fixture
 * places a window whose frame adds 16 pixels on every side of the inner 160 x 72 area. Each test
 * changes the window's work fields, draws between Open and Close and reads back the recorded
 * commands. Screen positions are allowed half a pixel of shift where the draw path may add one.
 */
#include "game/main/menu/cyr6window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "menu_fixture.h"
#include "system/log_capture.h"

namespace {

// A window at (40, 30), inner 160 x 72, drawing from the fixture's
// 256 x 512 sheet (frame) and 256 x 256 sheet (icons).
class WindowFrameTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        Capture([&] { m_window.Init(&m_g->m_Window); });
        m_window.SetWindow(40, 30, 160, 72, 0, 4, 0);
        m_window.m_->m_nFrameTex = static_cast<int16_t>(m_sheet);
        m_window.m_->m_nIconTex = static_cast<int16_t>(m_icon);
        // Set by hand, since no clock step fades this window in.
        m_window.m_->m_fAlpha = 255.0f;
    }
    std::vector<DeviceVertex2D> FrameVertices()
    {
        Open();
        m_window.DrawWindowFrame();
        std::vector<stCueCommand> draws = Draws();
        std::vector<DeviceVertex2D> out;
        // The frame must come out as a single draw. For any other number the list stays empty, and
        // the size checks in the tests fail on it.
        if (draws.size() == 1u) {
            out = Vertices2D(draws[0]);
        }
        Close();
        return out;
    }
    size_t DrawCount(const std::function<void()>& draw)
    {
        Open();
        draw();
        size_t count = Draws().size();
        Close();
        return count;
    }
    CYr6Window m_window;
};

} // namespace

TEST_F(WindowFrameTest, StyleZeroFrameIsNinePatchesOfTheSheet)
{
    std::vector<DeviceVertex2D> v = FrameVertices();
    // Nine patches of two triangles, with six vertices each.
    ASSERT_EQ(v.size(), 54u);
    // Patch p's first vertex is its top-left corner.
    struct Patch {
        float x, y, u, v;
    };
    // Corners keep their 16 pixels while edges and middle stretch over the inner area: the right
    // column starts at 40 + 16 + 160 = 216 and the bottom row at 30 + 16 + 72 = 118. In the sheet
    // every patch is 16 texels, whatever its size on screen.
    const Patch patches[9] = {
        {40, 30, 0, 208},  {56, 30, 16, 208},  {216, 30, 32, 208},
        {40, 46, 0, 224},  {56, 46, 16, 224},  {216, 46, 32, 224},
        {40, 118, 0, 240}, {56, 118, 16, 240}, {216, 118, 32, 240},
    };
    for (int p = 0; p < 9; ++p) {
        const DeviceVertex2D& corner = v[p * 6];
        EXPECT_NEAR(corner.x, patches[p].x, 0.51) << "patch " << p;
        EXPECT_NEAR(corner.y, patches[p].y, 0.51) << "patch " << p;
        // Texture coordinates run from 0 to 1, so they are scaled by the sheet's 256 x 512 size.
        // The tolerance leaves room for a half-texel inset.
        EXPECT_NEAR(corner.u * 256.0f, patches[p].u, 0.6) << "patch " << p;
        EXPECT_NEAR(corner.v * 512.0f, patches[p].v, 0.6) << "patch " << p;
    }
    // Index 52 is 8 x 6 + 4: in each patch the fifth vertex is the bottom-right corner.
    const DeviceVertex2D& last = v[52]; // bottom-right of the last patch
    EXPECT_NEAR(last.x, 40 + 32 + 160, 0.51);
    EXPECT_NEAR(last.y, 30 + 16 + 72 + 16, 0.51);

    for (int style : {6, 20}) {
        m_window.m_->m_bStyle = static_cast<uint8_t>(style);
        EXPECT_EQ(DrawCount([&] { m_window.DrawWindowFrame(); }), 0u) << "style " << style;
    }
}

TEST_F(WindowFrameTest, ZoomGrowsTheFrameFromTheZoomRectangle)
{
    const float middle = 30 + 100 / 2;
    // The zoom rectangle is left, top, right and bottom. Top and bottom are equal here, so at fade
    // 0 the frame has its full width and no height.
    m_window.m_->m_afZoom[0] = 40;
    m_window.m_->m_afZoom[1] = middle;
    m_window.m_->m_afZoom[2] = 40 + 192;
    m_window.m_->m_afZoom[3] = middle;
    m_window.SetWorkFlags(kWorkZoom);
    m_window.m_->m_fFade = 0.0f;
    for (const DeviceVertex2D& v : FrameVertices()) {
        EXPECT_NEAR(v.y, middle, 0.51) << "collapsed onto the middle line";
        EXPECT_TRUE(v.x >= 39.5f && v.x <= 232.5f);
    }
    // At fade 1 the zoom rectangle no longer matters and the frame stands at its own place, from y
    // 30 to 30 + 16 + 72 + 16 = 134.
    m_window.m_->m_fFade = 1.0f;
    std::vector<DeviceVertex2D> exact = FrameVertices();
    ASSERT_EQ(exact.size(), 54u);
    EXPECT_NEAR(exact[0].y, 30, 0.51);
    EXPECT_NEAR(exact[52].y, 134, 0.51);
}

TEST_F(WindowFrameTest, FillBrightnessFollowsFocusAndStyle)
{
    const float p0[2] = {50, 40};
    const float p1[2] = {100, 80};
    struct Case {
        uint8_t style;
        uint16_t flags;
        size_t draws;
        uint32_t colour;
    };
    // In style 0 a window without focus is filled at a quarter of its colour, 0xFF / 4 = 0x3F in
    // each channel, while style 3 stays bright. The no-fill flag holds back only the fill of a
    // window without focus; with focus it is drawn in full.
    const Case cases[] = {
        {3, 0, 1, 0xFFFFFFFF},
        {0, 0, 1, 0xFF3F3F3F},
        {0, kWorkFocus, 1, 0xFFFFFFFF},
        {0, kWorkNoFill, 0, 0},
        {0, kWorkNoFill | kWorkFocus, 1, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        m_window.m_->m_bStyle = c.style;
        // Replaces all the flags, so nothing is left over from the case before.
        m_window.m_->m_wFlags = c.flags;
        m_window.m_->m_dwColour = 0xFFFFFFFF;
        Open();
        m_window.FillRect(p0, p1, 0);
        std::vector<stCueCommand> draws = Draws();
        ASSERT_EQ(draws.size(), c.draws) << "style " << int(c.style) << " flags " << c.flags;
        if (!draws.empty()) {
            EXPECT_EQ(Vertices2D(draws[0])[0].diffuse, c.colour) << "style " << int(c.style);
        }
        Close();
    }
}

TEST_F(WindowFrameTest, IconsBelow256DrawAndTheScrollBarStaysInItsTrack)
{
    const int32_t at[2] = {0, 0};
    // The 256 x 256 icon sheet has 16 x 16 cells of 16 texels, which makes 255 the last icon.
    EXPECT_EQ(DrawCount([&] { m_window.DrawIcon(at, 255, 16, 16, 0); }), 1u);
    EXPECT_EQ(DrawCount([&] { m_window.DrawIcon(at, 256, 16, 16, 0); }), 0u);

    // 4 lines of 18: h 72, track 40, thumb 72 x 4 / 5 - 32 = 25.
    auto thumbTop = [&](int top) {
        Open();
        m_window.DrawScrollBar(200, 30, 0xFFFFFFFF, 0, 4, 5, top);
        std::vector<stCueCommand> draws = Draws();
        // The bar is one draw of six pieces, first three for the track and then three for the
        // thumb. Vertex 18 = 3 x 6 is therefore the top of the thumb. Any other number of draws
        // gives -1.
        float y = draws.size() == 1u ? Vertices2D(draws[0])[18].y : -1.0f;
        Close();
        return y;
    };
    // Five items on four lines leave a single scroll step, so it carries the thumb over all the
    // free track, 15 pixels.
    EXPECT_NEAR(thumbTop(1) - thumbTop(0), 40 - 25, 0.01);
    EXPECT_EQ(DrawCount([&] { m_window.DrawScrollBar(200, 30, 0xFFFFFFFF, 0, 4, 4, 0); }), 0u)
        << "nothing to scroll";
    // Four lines of 2 are 8 pixels, less than the 32 taken by the end pieces. Both middle parts
    // would become negative without their lower limit of 16.
    m_window.m_->m_nLineHeight = 2;
    Open();
    m_window.DrawScrollBar(200, 30, 0xFFFFFFFF, 0, 4, 5, 0);
    std::vector<DeviceVertex2D> v = Vertices2D(Draws().at(0));
    Close();
    // Pieces 1 and 4 are the middle parts of track and thumb. Their height is the fifth vertex
    // minus the first.
    EXPECT_NEAR(v[6 + 4].y - v[6].y, 16, 0.01) << "the track keeps 16 pixels";
    EXPECT_NEAR(v[24 + 4].y - v[24].y, 16, 0.01) << "the thumb keeps 16 pixels";
}

TEST_F(WindowFrameTest, IconsDrawTheirCellAtTheTextOrigin)
{
    auto bounds = [&](const std::function<void()>& draw) {
        Open();
        draw();
        std::vector<stCueCommand> draws = Draws();
        std::vector<DeviceVertex2D> v;
        if (draws.size() == 1u) {
            v = Vertices2D(draws[0]);
        }
        Close();
        // left, top, right, bottom, u left, v top, u right, v bottom
        std::vector<float> b = {1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f};
        for (const DeviceVertex2D& d : v) {
            b[0] = std::min(b[0], d.x), b[1] = std::min(b[1], d.y);
            b[2] = std::max(b[2], d.x), b[3] = std::max(b[3], d.y);
            b[4] = std::min(b[4], d.u), b[5] = std::min(b[5], d.v);
            b[6] = std::max(b[6], d.u), b[7] = std::max(b[7], d.v);
        }
        return b;
    };
    // Icon 37 is the cell at column 5, row 2; x 40 + 16 + 4, y 30 + 16 + 6.
    std::vector<float> xy = bounds([&] { m_window.DrawIconXY(4, 6, 37, 16, 16, 0); });
    EXPECT_FLOAT_EQ(xy[0], 60.0f);
    EXPECT_FLOAT_EQ(xy[1], 52.0f);
    EXPECT_FLOAT_EQ(xy[2], 76.0f);
    EXPECT_FLOAT_EQ(xy[3], 68.0f);
    EXPECT_NEAR(xy[4], 80.0f / 256.0f, 0.004);
    EXPECT_NEAR(xy[5], 32.0f / 256.0f, 0.004);
    EXPECT_NEAR(xy[6], 96.0f / 256.0f, 0.004);
    EXPECT_NEAR(xy[7], 48.0f / 256.0f, 0.004);

    // The same cell given in texels: 5 x 16 = 80 and 2 x 16 = 32.
    const int32_t source[2] = {80, 32};
    const int32_t at[2] = {4, 6};
    EXPECT_EQ(bounds([&] { m_window.DrawIconAtCell(m_icon, source, at, 16, 16, 0); }), xy)
        << "a texel source point draws the same cell";
    EXPECT_EQ(DrawCount([&] { m_window.DrawIconXY(0, 0, 256, 16, 16, 0); }), 0u);

    Open();
    m_window.DrawIconXY(0, 0, 1, 16, 16, 1);
    std::vector<stCueCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Each colour channel is masked with 0x66 and not multiplied, so a white window colour gives
    // 0x666666.
    EXPECT_EQ(Vertices2D(draws[0])[0].diffuse & 0xFFFFFF, m_window.m_->m_dwColour & 0x666666)
        << "dark icons are greyed";
    Close();
}

TEST_F(WindowFrameTest, CursorBobsWithTheBlinkWhileOpen)
{
    auto bounds = [&](float x, float y) {
        Open();
        m_window.DrawCursorAt(x, y);
        std::vector<stCueCommand> draws = Draws();
        // Stays empty unless there is exactly one draw, so an empty box stands for no cursor.
        std::vector<float> b;
        if (draws.size() == 1u) {
            b = {1e9f, 1e9f, -1e9f, -1e9f};
            for (const DeviceVertex2D& d : Vertices2D(draws[0])) {
                b[0] = std::min(b[0], d.x), b[1] = std::min(b[1], d.y);
                b[2] = std::max(b[2], d.x), b[3] = std::max(b[3], d.y);
            }
        }
        Close();
        return b;
    };
    EXPECT_TRUE(bounds(-1.0f, -1.0f).empty()) << "not open";
    // Closing wins over open: with both flags set the cursor is still hidden.
    m_window.SetWorkFlags(kWorkOpen | kWorkClosing);
    EXPECT_TRUE(bounds(-1.0f, -1.0f).empty()) << "closing";
    m_window.ClearWorkFlags(kWorkClosing);

    const int w = m_window.GetOuterWidth();
    const int h = m_window.GetOuterHeight();
    // Passing -1 for both coordinates puts the 16-pixel cursor in the middle of the window's
    // bottom edge, inside the outer height.
    const float mx = static_cast<float>(40 + w / 2 - 8);
    const float my = static_cast<float>(30 + h - 16);
    m_window.m_->m_nBlink = 5;
    struct Case {
        uint8_t style;
        float x, y;
        std::vector<float> box;
    };
    // At blink 5, style 0 slides the cursor down by 2 pixels, from 50 to 52. Style 10 keeps the
    // centre still and changes the size instead, so its box does not move down.
    const Case cases[] = {
        {0, -1.0f, -1.0f, {mx, my + 2, mx + 16, my + 18}},
        {0, 100.0f, 50.0f, {100, 52, 116, 68}},
        {10, 100.0f, 50.0f, {100, 50, 116, 66}}, // half size 6 + 2 about (108, 58)
    };
    for (const Case& c : cases) {
        m_window.m_->m_bStyle = c.style;
        EXPECT_EQ(bounds(c.x, c.y), c.box) << "style " << int(c.style) << " at " << c.x;
    }
}

TEST_F(WindowFrameTest, SideArrowsStepOutWithThePlayTime)
{
    struct Case {
        uint32_t ms;
        float bob;
    };
    // The step is time / 200 modulo 4, so it runs 0, 1, 2, 3 and starts again every 800 ms. At
    // 1000 ms that is 5 modulo 4 = 1.
    const Case cases[] = {{0, 0}, {199, 0}, {600, 3}, {800, 0}, {1000, 1}};
    for (const Case& c : cases) {
        m_g->m_Clock.m_dwTime = c.ms;
        Open();
        m_window.DrawSideArrows(10, 4, 100);
        std::vector<stCueCommand> draws = Draws();
        Close();
        ASSERT_EQ(draws.size(), 2u);
        auto leftOf = [&](const stCueCommand& d) {
            float x = 1e9f;
            float u = 1e9f;
            for (const DeviceVertex2D& v : Vertices2D(d)) {
                x = std::min(x, v.x);
                u = std::min(u, v.u);
            }
            return std::pair<float, float>(x, u);
        };
        // Icons 167 and 168 are the cells at columns 7 and 8 of row 10.
        EXPECT_FLOAT_EQ(leftOf(draws[0]).first, 40 + 16 + 10 - c.bob) << c.ms;
        EXPECT_NEAR(leftOf(draws[0]).second, 7 * 16 / 256.0f, 0.004) << c.ms;
        EXPECT_FLOAT_EQ(leftOf(draws[1]).first, 40 + 16 + 110 + c.bob) << c.ms;
        EXPECT_NEAR(leftOf(draws[1]).second, 8 * 16 / 256.0f, 0.004) << c.ms;
    }
}

TEST_F(WindowFrameTest, TexRectsDrawFromTheDrawTexture)
{
    m_window.SetDrawTexture(static_cast<int16_t>(m_sheet));
    Open();
    m_window.DrawTexRect(10, 20, 30, 40, 0.0f, 0.0f, 0.5f, 0.5f, 0x80FF0000, 0, 1);
    m_window.DrawTexRect(10, 20, 30, 40, 0.0f, 0.0f, 0.5f, 0.5f, 0xFFFFFFFF, 0xFF00FF00, 1);
    std::vector<stCueCommand> draws = Draws();
    Close();
    ASSERT_EQ(draws.size(), 2u);
    const std::vector<DeviceVertex2D> plain = Vertices2D(draws[0]);
    // Without a secondary colour the given colour reaches the vertices unchanged, alpha included.
    EXPECT_EQ(plain[0].diffuse, 0x80FF0000u);
    float right = 0.0f;
    for (const DeviceVertex2D& v : plain) {
        right = std::max(right, v.x);
    }
    // The third argument is the right edge and not a width, and it is a screen position: the
    // window's own (40, 30) is not added.
    EXPECT_FLOAT_EQ(right, 30.0f);
    ASSERT_TRUE(IsPolygon(draws[1])) << "a secondary colour takes the quad path";
    const CVertex corner = Polygon(draws[1]).at(0);
    EXPECT_FLOAT_EQ(corner.m_color2.y, 1.0f) << "the secondary colour is added";
    EXPECT_FLOAT_EQ(corner.m_color2.x, 0.0f);

    // A draw texture of -1 means none, and the call then draws nothing. The same holds below for a
    // window that was never given to Init.
    m_window.SetDrawTexture(-1);
    EXPECT_EQ(
        DrawCount([&] { m_window.DrawTexRect(10, 20, 30, 40, 0, 0, 1, 1, 0xFFFFFFFF, 0, 1); }), 0u);
    CYr6Window unbound;
    EXPECT_EQ(DrawCount([&] { unbound.DrawTexRect(10, 20, 30, 40, 0, 0, 1, 1, 0xFFFFFFFF, 0, 1); }),
              0u);
}

TEST_F(WindowFrameTest, TexQuadsCarryTheirCornerColours)
{
    m_window.SetDrawTexture(static_cast<int16_t>(m_sheet));
    const uint32_t corner[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF};
    const uint32_t none[4] = {0, 0, 0, 0};
    // One corner with a further colour is enough to send the whole quad down the other path.
    const uint32_t added[4] = {0, 0, 0xFF202020, 0};
    Open();
    m_window.DrawTexQuad(10, 20, 30, 40, 0.0f, 0.0f, 0.5f, 0.25f, corner, none);
    m_window.DrawTexQuad(10, 20, 30, 40, 0.0f, 0.0f, 0.5f, 0.25f, corner, added);
    std::vector<stCueCommand> draws = Draws();
    Close();
    ASSERT_EQ(draws.size(), 2u);
    const std::vector<DeviceVertex2D> v = Vertices2D(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].diffuse, corner[i]) << "corner " << i;
    }
    // Corners go left to right and then top to bottom, so the last of the four is the bottom
    // right, and corner colours follow the same order.
    EXPECT_FLOAT_EQ(v[3].x, 30.0f);
    EXPECT_FLOAT_EQ(v[3].y, 40.0f);
    EXPECT_NEAR(v[3].u, 0.5f, 0.01);
    EXPECT_NEAR(v[3].v, 0.25f, 0.01);
    EXPECT_TRUE(IsPolygon(draws[1])) << "further colours take the global's quad";
}

TEST_F(WindowFrameTest, HitTestCountsTheEdges)
{
    CWindow& win = m_g->m_Window;
    struct Case {
        int x, y;
        bool hit;
    };
    // The area tested is the inner size laid from the window's origin, not the larger frame: x
    // from 40 to 40 + 160 = 200 and y from 30 to 30 + 72 = 102, with both ends included.
    const Case cases[] = {
        {40, 30, true},  {200, 102, true}, {39, 30, false},
        {40, 29, false}, {201, 60, false}, {100, 103, false},
    };
    for (const Case& c : cases) {
        // HitTest takes host window pixels, so the points are scaled first.
        EXPECT_EQ(m_window.HitTest(win.ScaleX(c.x), win.ScaleY(c.y)), c.hit) << c.x << "," << c.y;
    }
}
