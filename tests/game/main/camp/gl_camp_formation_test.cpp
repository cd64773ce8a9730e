/*
 * Drives the camp's formation page with scripted key presses on the sample field and judges the
 * outcome mostly by colours in captured frames. Each party member's walking figure has its own
 * chip colour, so a pixel tells which character is drawn where. RunCamp plays a map of step to key
 * and calls back on each step; the tests copy window positions and frames inside that callback and
 * check them once the camp has closed. One test looks at the figures on both tabs, the other
 * exchanges the first two members and then finds the new leader on the field.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/menu/gl_capture.h"
#include "gl_camp_script.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_scene.h"
#include "system/cyr6calc.h"

namespace {

using gl_camp::kCancel;

class GlCampFormation : public gl_camp::GlCampTest {
protected:
    // Projects a world point with the camera's current matrices onto a rectangle of the capture's
    // size, so the result is in captured pixels and needs no doubling, unlike the menu's screen
    // units. The fraction is cut off, and a point outside the view can give coordinates outside
    // the frame, so callers check them before indexing.
    std::pair<int, int> Pixel(const CVector& p)
    {
        const float rect[4] = {0.0f, 0.0f, static_cast<float>(gl_capture::kWidth),
                               static_cast<float>(gl_capture::kHeight)};
        CVector out;
        CYr6Calc::WorldToScreen(out, p, rect, &m_g->m_Camera.m_mProjection, &m_g->m_Camera.m_mView,
                                nullptr, 0);
        return {static_cast<int>(out.x), static_cast<int>(out.y)};
    }
    // The nearest of the party's chip colours to a captured pixel.
    static int NearestChip(uint16_t pixel)
    {
        int best = -1;
        // Larger than any distance that can occur: 31² + 63² + 31² = 5891, so the first colour
        // always replaces it.
        int bestDistance = 1 << 30;
        for (int i = 0; i < sample_scene::kPartyMembers; ++i) {
            const uint32_t rgb = sample_scene::kPartyChipRgb[i];
            // The pixel is 5-6-5 and the chip colour 8-8-8, so each chip channel is cut to its top
            // 5 or 6 bits first. A red of 0xFF at bits 16 to 23 becomes 31 after the shift by 19.
            const int dr = static_cast<int>(pixel >> 11) - static_cast<int>(rgb >> 19 & 0x1F);
            const int dg = static_cast<int>(pixel >> 5 & 0x3F) - static_cast<int>(rgb >> 10 & 0x3F);
            const int db = static_cast<int>(pixel & 0x1F) - static_cast<int>(rgb >> 3 & 0x1F);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        // There is no limit on the distance: the answer is the closest member even for a pixel
        // unlike all of them, and the lower index wins a tie.
        return best;
    }
};

// Pixels of [x0, x1) x [y0, y1) (screen units) within a few steps of a
// chip colour in each channel.
int ChipPixels(const std::vector<uint16_t>& frame, uint32_t rgb, int32_t x0, int32_t y0, int32_t x1,
               int32_t y1)
{
    const uint16_t want = gl_capture::Packed565(rgb);
    // The capture has two pixels to a screen unit each way, hence the doubled bounds.
    return gl_capture::PixelsWhere(
               2 * x0, 2 * y0, 2 * x1, 2 * y1,
               [&](size_t at) {
                   const int dr = (frame[at] >> 11) - (want >> 11);
                   const int dg = ((frame[at] >> 5) & 0x3F) - ((want >> 5) & 0x3F);
                   const int db = (frame[at] & 0x1F) - (want & 0x1F);
                   // Green has six bits against five for red and blue, so a tolerance of 4 there
                   // is the same share of the range as 2 in the others.
                   return std::abs(dr) <= 2 && std::abs(dg) <= 4 && std::abs(db) <= 2;
               })
        .count;
}

// Both tabs show the attack members' walking figures, each in its entry's
// column and standing on the rule over "Attack Member": none of a figure
// reaches below that rule, over the label or past the window's bottom.
TEST_F(GlCampFormation, TheWalkingFiguresStandInTheirSlotsAboveTheAttackMemberRule)
{
    const int up = KeyForPadBit(*m_g, m_input, kPadUp);
    const int decide = KeyForPadBit(*m_g, m_input, field_pad::kDecide);
    // The pad button that turns a menu to its next tab.
    constexpr uint32_t kNextTabButton = 0x20;
    const int nextTab = KeyForPadBit(*m_g, m_input, kNextTabButton);
    ASSERT_NE(up, 0);
    ASSERT_NE(decide, 0);
    ASSERT_NE(nextTab, 0);
    EnterField();
    Frames(10);
    std::vector<uint16_t> pages[2];
    int32_t x = 0;
    int32_t y = 0;
    int tabShown = -1;
    // Two ups and decide open the page; step 88 sees its first tab, step 130 the one reached by
    // the key at 100. The two cancels then leave the page and the camp.
    const int steps =
        RunCamp({{40, up}, {44, up}, {56, decide}, {100, nextTab}, {140, kCancel}, {170, kCancel}},
                [&](int step) {
                    if (step == 88 || step == 130) {
                        // Read while the camp is open, since the menu pointer is null once it has
                        // closed. The position kept is that of the later step and serves for both
                        // tabs.
                        const CWindowWork& w = *m_g->m_pCampMenu->m_Formation.m_;
                        x = w.m_nX;
                        y = w.m_nY;
                        tabShown = w.m_nTab;
                        pages[step == 88 ? 0 : 1] = gl_capture::Capture(m_g->m_Window);
                    }
                });
    ASSERT_GT(steps, 170) << LogTail();
    ASSERT_FALSE(pages[1].empty());
    gl_capture::WritePng(pages[1], std::string(VARNEL_TEST_LOG_DIR) + "/camp_battle_layout.png");
    EXPECT_EQ(tabShown, 1) << "the battle layout was shown";
    for (int tab = 0; tab < 2; ++tab) {
        for (int slot = 0; slot < 4; ++slot) {
            // The colour belongs to the character, not to the slot, so it is looked up through the
            // party order.
            const uint32_t rgb = sample_scene::kPartyChipRgb[m_g->m_SaveData.m_Party[slot]];
            // Columns are 36 units wide from 18 inside the window: slot 2 spans x + 90 to x + 126.
            const int32_t left = x + 18 + 36 * slot;
            EXPECT_GT(ChipPixels(pages[tab], rgb, left, y + 20, left + 36, y + 129), 200)
                << "tab " << tab << ", slot " << slot;
            // Searched half a column wider on each side, down to the screen's bottom at 272, so
            // that a figure hanging over sideways is caught too.
            EXPECT_EQ(ChipPixels(pages[tab], rgb, left - 18, y + 129, left + 54, 272), 0)
                << "tab " << tab << ", slot " << slot << " below the rule";
        }
    }
}

TEST_F(GlCampFormation, TheFormationPutsTheSecondMemberInTheLead)
{
    // Up from the first entry of a list wraps to its last.
    const int up = KeyForPadBit(*m_g, m_input, kPadUp);
    const int right = KeyForPadBit(*m_g, m_input, kPadRight);
    const int decide = KeyForPadBit(*m_g, m_input, field_pad::kDecide);
    ASSERT_NE(up, 0);
    ASSERT_NE(right, 0);
    ASSERT_NE(decide, 0);
    EnterField();
    Frames(10);
    // The exchange can only be told from the final order if the party starts as 0, 1.
    ASSERT_EQ(m_g->m_SaveData.m_Party[0], 0);
    ASSERT_EQ(m_g->m_SaveData.m_Party[1], 1);

    // Page 4 (twice up), pick the first member, move right, exchange with
    // the second; cancel to the top menu and out.
    std::vector<uint16_t> page;
    int32_t x = 0;
    int32_t y = 0;
    const int steps = RunCamp({{40, up},
                               {44, up},
                               {56, decide},
                               {90, decide},
                               {94, right},
                               {98, decide},
                               {120, kCancel},
                               {150, kCancel}},
                              [&](int step) {
                                  // Step 88 lies after the page was opened at 56 and before the
                                  // first pick at 90, so the capture shows the page untouched.
                                  if (step == 88) {
                                      const CWindowWork& w = *m_g->m_pCampMenu->m_Formation.m_;
                                      x = w.m_nX;
                                      y = w.m_nY;
                                      page = gl_capture::Capture(m_g->m_Window);
                                  }
                              });
    ASSERT_GT(steps, 150) << LogTail();
    ASSERT_LT(steps, 600) << "the camp closed";
    // The two tabs' headers carry their lettered labels.
    ASSERT_FALSE(page.empty());
    gl_capture::WritePng(page, std::string(VARNEL_TEST_LOG_DIR) + "/camp_formation.png");
    EXPECT_GT(gl_camp::LabelInk(page, x + 64, y + 7, x + 128, y + 17), 20) << "Walking Order";
    EXPECT_GT(gl_camp::LabelInk(page, x + 237, y + 7, x + 300, y + 17), 20) << "Battle Layout";
    EXPECT_EQ(m_g->m_SaveData.m_Party[0], 1);
    EXPECT_EQ(m_g->m_SaveData.m_Party[1], 0);
    // Gives the field some frames to run again before the leader is looked for.
    Frames(10);
    const std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/camp_formation_field.png");
    const CVector feet = m_g->m_SaveData.m_ChrWork[0].Position();
    // A point 0.4 along z from the leader's position, to hit the figure and not the ground at its
    // feet.
    const auto at = Pixel(feet + CVector(0.0f, 0.0f, 0.4f));
    // A negative coordinate would turn into a huge index in the cast below.
    ASSERT_GE(at.first, 0);
    ASSERT_GE(at.second, 0);
    // Rows of the captured frame are kSide pixels apart, which is the stride to use here, not
    // kWidth.
    const uint16_t pixel = frame[static_cast<size_t>(at.second) * gl_capture::kSide + at.first];
    EXPECT_EQ(NearestChip(pixel), 1) << "the former second member leads: " << std::hex << pixel;
}

} // namespace
