/*
 * Runs the 2D drawing helpers against an open draw list and inspects the commands they record. A
 * table pairs each drawing call with its check, and one loop hands the check just the commands
 * that the call added. Plain rectangles come out as sprites in screen pixels, while those with a
 * secondary colour or a rotation come out as polygons in clip space, so the checks convert between
 * the two. The last test covers drawing after the list has been submitted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numbers>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/draw_text2d.h"
#include "menu_fixture.h"
#include "system/cyr6calc.h"

namespace {

using Recorded = std::vector<stCueCommand>;

// Takes a member pointer so that one helper serves positions and texture coordinates alike. It
// starts from the first vertex, so the list must not be empty.
float MinOf(const std::vector<DeviceVertex2D>& v, float DeviceVertex2D::*field)
{
    float low = v[0].*field;
    for (const auto& vertex : v) {
        low = std::min(low, vertex.*field);
    }
    return low;
}
float MaxOf(const std::vector<DeviceVertex2D>& v, float DeviceVertex2D::*field)
{
    float high = v[0].*field;
    for (const auto& vertex : v) {
        high = std::max(high, vertex.*field);
    }
    return high;
}

class DrawPrimitives : public MenuDrawTest {};

TEST_F(DrawPrimitives, EachPrimitiveRecordsItsVerticesAndPath)
{
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::function<void(const Recorded&)> check;
    };
    // The lambdas capture by reference and run later, in the loop below, so the fixture's slots
    // are read at that time.
    const Case cases[] = {
        {"DrawTexRect: one sprite, texture inset",
         [&] { CYr6Calc::DrawTexRect(m_white, 10, 20, 50, 60, 0, 0, 1, 1, 0xFF112233, 0, 0); },
         [&](const Recorded& d) {
             ASSERT_EQ(d.size(), 1u);
             ASSERT_FALSE(IsPolygon(d[0]));
             EXPECT_EQ(CueInt(d[0].w[1]), 2) << "one corner pair, two triangles";
             const auto v = Vertices2D(d[0]);
             // The requested range 0 to 1 is pulled in slightly at each edge, and a little more at
             // the top than at the left.
             EXPECT_FLOAT_EQ(MinOf(v, &DeviceVertex2D::u), 0.001f);
             EXPECT_FLOAT_EQ(MinOf(v, &DeviceVertex2D::v), 0.002f);
             EXPECT_FLOAT_EQ(MaxOf(v, &DeviceVertex2D::u), 0.999f);
             EXPECT_FLOAT_EQ(MaxOf(v, &DeviceVertex2D::v), 0.999f);
             EXPECT_FLOAT_EQ(MinOf(v, &DeviceVertex2D::x), 10.0f);
             EXPECT_FLOAT_EQ(MaxOf(v, &DeviceVertex2D::y), 60.0f);
             EXPECT_EQ(v[0].diffuse, 0xFF112233u);
         }},
        {"DrawTexRect with a secondary colour: four polygon vertices",
         [&] {
             CYr6Calc::DrawTexRect(m_white, 10, 20, 50, 60, 0, 0, 1, 1, 0xFF112233, 0xFF000000,
                                   0);
         },
         [&](const Recorded& d) {
             ASSERT_EQ(d.size(), 1u);
             const auto v = Polygon(d[0]);
             ASSERT_EQ(v.size(), 4u);
             // Polygon positions are relative to the screen centre: x 10 becomes -230 / 240 and y
             // 60 becomes -76 / 136, with y still growing downwards.
             EXPECT_FLOAT_EQ(v[0].m_pos.x, (10.0f - 240.0f) / 240.0f);
             EXPECT_FLOAT_EQ(v[3].m_pos.y, (60.0f - 136.0f) / 136.0f);
             EXPECT_EQ(v[0].m_color.w, 1.0f) << "white, opaque";
         }},
        {"a negative slot draws nothing",
         [&] {
             CYr6Calc::DrawTexRect(-1, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFF, 0, 0);
             CYr6Calc::DrawTexRectF(-1, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFF, 0, 1.0f);
         },
         [&](const Recorded& d) { EXPECT_TRUE(d.empty()); }},
        {"FillRect2D: half-transparent black on the white slot",
         [&] {
             CYr6Calc::FillRect2D(0x80000000, 4, 4, 10, 10, 0);
             // With the white slot taken away the second fill must record nothing. The slot is put
             // back afterwards because it is shared state that later cases may rely on.
             m_g->m_nTexWhite = -1;
             CYr6Calc::FillRect2D(0x80000000, 4, 4, 10, 10, 0);
             m_g->m_nTexWhite = static_cast<int16_t>(m_white);
         },
         [&](const Recorded& d) {
             ASSERT_EQ(d.size(), 1u) << "nothing without the white slot";
             EXPECT_EQ(Vertices2D(d[0])[0].diffuse, 0x80000000u);
         }},
        {"Sliced 480 / 64: 8 strips, the last 32 wide ending at u1",
         [&] {
             // 480 / 64 is 7.5, so seven full strips and a half one are drawn. Eight strips of six
             // vertices make 48, and the last covers x 448 to 480, ending exactly at the given
             // right-hand texture edge.
             CYr6Calc::DrawTexRectSliced(m_sheet, 0, 0, 480, 16, 0.0f, 0.0f, 0.9f, 1.0f,
                                         0xFFFFFFFF, 64);
             CYr6Calc::DrawTexRectSliced(m_sheet, 0, 0, 480, 16, 0, 0, 1, 1, 0xFFFFFFFF, 0);
             CYr6Calc::DrawTexRectSliced(m_sheet, 0, 0, 480, 16, 0, 0, 1, 1, 0xFFFFFFFF, -4);
         },
         [&](const Recorded& d) {
             ASSERT_EQ(d.size(), 1u) << "a slice width of 0 or less draws nothing";
             const auto v = Vertices2D(d[0]);
             ASSERT_EQ(v.size(), 48u);
             const std::vector<DeviceVertex2D> last(v.end() - 6, v.end());
             EXPECT_FLOAT_EQ(MinOf(last, &DeviceVertex2D::x), 448.0f);
             EXPECT_FLOAT_EQ(MaxOf(last, &DeviceVertex2D::x), 480.0f);
             EXPECT_FLOAT_EQ(MaxOf(last, &DeviceVertex2D::u), 0.9f);
         }},
        {"DrawTexRectF 100 x 20 turned a quarter keeps its centre and spans 20 x 100",
         [&] {
             // The rectangle's centre is (240, 136). A quarter turn about it swaps the extents, so
             // 100 wide and 20 high becomes 20 wide and 100 high.
             CYr6Calc::DrawTexRectF(m_white, 190, 126, 290, 146, 0, 0, 1, 1, 0xFFFFFFFF, 0,
                                    quarter);
         },
         [&](const Recorded& d) {
             ASSERT_EQ(d.size(), 1u);
             const auto v = Polygon(d[0]);
             ASSERT_EQ(v.size(), 4u);
             float low[2] = {1e9f, 1e9f};
             float high[2] = {-1e9f, -1e9f};
             for (const CVertex& vertex : v) {
                 // Undoes the clip-space mapping to get pixels back. Taking extremes over the four
                 // corners makes the check independent of the vertex order.
                 const float xy[2] = {vertex.m_pos.x * 240 + 240, vertex.m_pos.y * 136 + 136};
                 for (int i = 0; i < 2; ++i) {
                     low[i] = std::min(low[i], xy[i]);
                     high[i] = std::max(high[i], xy[i]);
                 }
             }
             EXPECT_NEAR(high[0] - low[0], 20.0f, 0.01f);
             EXPECT_NEAR(high[1] - low[1], 100.0f, 0.01f);
             EXPECT_NEAR((high[0] + low[0]) / 2, 240.0f, 0.01f);
             EXPECT_NEAR((high[1] + low[1]) / 2, 136.0f, 0.01f);
         }},
        {"DrawText2D with shadow: the black copy first",
         [&] { DrawText2D(20, 30, "AB", 16, 0x80FF8040, 1, 1.0f); },
         [&](const Recorded& d) {
             ASSERT_EQ(d.size(), 2u);
             const auto shadow = Vertices2D(d[0]);
             const auto text = Vertices2D(d[1]);
             // The shadow keeps the text's alpha 0x80 and drops its colour to black, so it fades
             // together with the text; it sits one pixel to the right.
             EXPECT_EQ(shadow[0].diffuse, 0x80000000u);
             EXPECT_EQ(text[0].diffuse, 0x80FF8040u);
             EXPECT_FLOAT_EQ(MinOf(shadow, &DeviceVertex2D::x), 21.0f);
             EXPECT_FLOAT_EQ(MinOf(text, &DeviceVertex2D::x), 20.0f);
         }},
        {"DrawNumber \"1 2\" size 0 at x 100: digits at 100 and 110",
         [&] { m_g->DrawNumber(100, 50, "1 2", 0, 0xFFFFFFFF, 0); },
         [&](const Recorded& d) {
             // Three characters give two draws because the space records nothing, though the
             // second digit still starts 10 pixels after the first.
             ASSERT_EQ(d.size(), 2u);
             EXPECT_FLOAT_EQ(MinOf(Vertices2D(d[0]), &DeviceVertex2D::x), 100.0f);
             EXPECT_FLOAT_EQ(MinOf(Vertices2D(d[1]), &DeviceVertex2D::x), 110.0f);
             EXPECT_FLOAT_EQ(MinOf(Vertices2D(d[1]), &DeviceVertex2D::u), 14.0f / 128.0f);
         }},
        {"DrawQuad2D: alpha 1.5 draws 255; slot -1 answers -1 and draws nothing",
         [&] {
             // An alpha above 1 is clamped to opaque instead of wrapping round in the colour byte.
             EXPECT_EQ(m_g->DrawQuad2D(m_white, 0, 0, 10, 10, 0, 0, 1, 1, 0, 1.5f, 0, 0xFFFFFFFF,
                                       0),
                       0);
             EXPECT_EQ(m_g->DrawQuad2D(-1, 0, 0, 10, 10, 0, 0, 1, 1, 0, 1.0f, 0, 0xFFFFFFFF, 0),
                       -1);
         },
         [&](const Recorded& d) {
             ASSERT_EQ(d.size(), 1u);
             EXPECT_EQ(Polygon(d[0])[0].m_color.w, 1.0f);
         }},
        {"DrawQuad2DEx: corner colours scaled by the alpha, the largest further channels",
         [&] {
             // Corner alphas are scaled in whole bytes: 0x80 is 128, and 128 x 127 / 255 is 63.7,
             // cut to 63. The red, green and blue parts are not scaled by the alpha.
             const uint32_t corner[4] = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFFFF0000};
             // Each channel takes its largest value over the four entries, red 0x20, green 0x30
             // and blue 0x50, and all four vertices share that result.
             const uint32_t further[4] = {0x00100000, 0x00003000, 0x00000050, 0x80200000};
             EXPECT_EQ(m_g->DrawQuad2DEx(m_white, 0, 0, 10, 10, 0, 0, 1, 1, 0, 0.5f, 0, corner,
                                         further),
                       0);
             EXPECT_EQ(m_g->DrawQuad2DEx(-1, 0, 0, 10, 10, 0, 0, 1, 1, 0, 1.0f, 0, corner,
                                         further),
                       -1);
         },
         [&](const Recorded& d) {
             ASSERT_EQ(d.size(), 1u);
             const auto v = Polygon(d[0]);
             ASSERT_EQ(v.size(), 4u);
             // Alpha 0.5 is the byte 127; each corner's alpha is scaled by 127 / 255.
             const float alphas[4] = {127.0f, 63.0f, 0.0f, 127.0f};
             for (int i = 0; i < 4; ++i) {
                 EXPECT_FLOAT_EQ(v[static_cast<size_t>(i)].m_color.w, alphas[i] / 255.0f) << i;
             }
             EXPECT_FLOAT_EQ(v[0].m_color.x, 0x10 / 255.0f);
             EXPECT_FLOAT_EQ(v[0].m_color.z, 0x30 / 255.0f);
             EXPECT_FLOAT_EQ(v[3].m_color.x, 1.0f);
             EXPECT_FLOAT_EQ(v[3].m_color.y, 0.0f);
             for (const CVertex& vertex : v) {
                 EXPECT_FLOAT_EQ(vertex.m_color2.x, 0x20 / 255.0f);
                 EXPECT_FLOAT_EQ(vertex.m_color2.y, 0x30 / 255.0f);
                 EXPECT_FLOAT_EQ(vertex.m_color2.z, 0x50 / 255.0f);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // Commands already in the list at this point are counted so that they can be skipped; the
        // check then sees what this case added.
        const size_t before = Draws().size();
        c.draw();
        const Recorded all = Draws();
        // The check runs before Close, while the list that holds the recorded vertices is still
        // open.
        c.check(Recorded(all.begin() + static_cast<ptrdiff_t>(before), all.end()));
        Close();
    }
}

TEST_F(DrawPrimitives, DrawsAfterTheListIsSubmittedAreDropped)
{
    Open();
    // A submitted list lends no vertex memory.
    m_g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
    // Confirms that the allocation really fails now, so the empty result below comes from helpers
    // that met a null vertex pointer and gave up quietly.
    ASSERT_EQ(m_g->m_Window.AllocCmdData(40), nullptr);
    CYr6Calc::DrawTexRect(m_white, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFF, 0, 0);
    CYr6Calc::DrawTexRectF(m_white, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFF, 0, 1.0f);
    DrawText2D(0, 0, "ABC", 16, 0xFFFFFFFF, 1, 1.0f);
    EXPECT_TRUE(Draws().empty());
    // The submitted list is waited for before presenting, which ends the frame that Open began
    // without going through Close.
    m_g->m_Window.SetGuState(kGuWaitList1, 0, 0);
    ASSERT_EQ(m_g->m_Window.Present(), 1);
}

} // namespace
