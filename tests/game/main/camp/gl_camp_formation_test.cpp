#include <gtest/gtest.h>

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
        int bestDistance = 1 << 30;
        for (int i = 0; i < sample_scene::kPartyMembers; ++i) {
            const uint32_t rgb = sample_scene::kPartyChipRgb[i];
            const int dr = static_cast<int>(pixel >> 11) - static_cast<int>(rgb >> 19 & 0x1F);
            const int dg = static_cast<int>(pixel >> 5 & 0x3F) - static_cast<int>(rgb >> 10 & 0x3F);
            const int db = static_cast<int>(pixel & 0x1F) - static_cast<int>(rgb >> 3 & 0x1F);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    }
};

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
    Frames(10);
    const std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/camp_formation_field.png");
    const CVector feet = m_g->m_SaveData.m_ChrWork[0].Position();
    const auto at = Pixel(feet + CVector(0.0f, 0.0f, 0.4f));
    ASSERT_GE(at.first, 0);
    ASSERT_GE(at.second, 0);
    const uint16_t pixel = frame[static_cast<size_t>(at.second) * gl_capture::kSide + at.first];
    EXPECT_EQ(NearestChip(pixel), 1) << "the former second member leads: " << std::hex << pixel;
}

} // namespace
