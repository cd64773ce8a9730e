#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"
#include "support/sample_camp.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

// Screen points (480 x 272) of the camp's background and of each status
// plate beside its gauges, for a party of four.
constexpr int kPanelX[4] = {108, 200, 292, 384};
constexpr int kPanelY = 158;
constexpr int kRightButton = 1;

// A listed window that drives the open camp menu step by step: it lets the
// menu key go, captures the screen once the menu is at rest and presses
// cancel after that.
struct CampDriver : CRedraw {
    CampDriver(CGlobal& g, FakeInputSource& input) : g(g), input(input) { m_ = &work; }
    void Update() override
    {
        if (g.m_pCampMenu == nullptr) {
            return;
        }
        ++steps;
        input.m_mouse.buttons[kRightButton] = 0;
        if (steps == 30) {
            frame = gl_capture::Capture(g.m_Window);
            gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/camp_top.png");
        } else if (steps == 32) {
            input.m_mouse.buttons[kRightButton] = 0x80;
        }
        if (steps > 200) {
            g.m_Window.m_quit = 1;
        }
    }
    CGlobal& g;
    FakeInputSource& input;
    int steps = 0;
    std::vector<uint16_t> frame;
    CWindowWork work{};
};

class GlCampPlay : public GlPlayDataTest {
protected:
    static uint16_t At(const std::vector<uint16_t>& frame, int x, int y)
    {
        return frame[static_cast<size_t>(2 * y) * gl_capture::kSide + 2 * x];
    }
};

TEST_F(GlCampPlay, TheCampButtonOpensTheMenuOnTheSampleFieldAndCancelClosesIt)
{
    // The right mouse button opens the camp and cancels its menus.
    const int up = KeyForPadBit(*m_g, m_input, kPadUp);
    ASSERT_NE(up, 0);
    EnterField();
    Frames(10);
    CampDriver driver(*m_g, m_input);
    m_g->AddWindow(&driver, 0, 0);
    m_input.m_mouse.buttons[kRightButton] = 0x80;
    for (int i = 0; i < 30 && driver.steps == 0; ++i) {
        Frames(1);
    }
    m_g->RemoveWindow(&driver);
    ASSERT_GT(driver.steps, 32) << m_log.substr(m_log.size() > 3000 ? m_log.size() - 3000 : 0);
    ASSERT_LT(driver.steps, 200) << "the menu closed on cancel";
    EXPECT_EQ(m_g->m_pCampMenu, nullptr);
    ASSERT_FALSE(driver.frame.empty());
    EXPECT_TRUE(NearColour(At(driver.frame, 470, 20), sample_camp::kBackgroundRgb))
        << std::hex << At(driver.frame, 470, 20);
    // A new game's party is characters 0 to 3.
    ASSERT_EQ(CItemProc::GetPartyNum(), 4);
    for (int i = 0; i < 4; ++i) {
        const uint16_t p = At(driver.frame, kPanelX[i] + 87, kPanelY + 70);
        EXPECT_TRUE(NearColour(p, sample_camp::kPlateRgb))
            << "panel " << i << ": " << std::hex << p;
        // The member's name plate over the gauges: white letters.
        const gl_capture::Lit name = gl_capture::PixelsWhere(
            2 * (kPanelX[i] + 8), 2 * 152, 2 * (kPanelX[i] + 40), 2 * 166, [&](size_t at) {
                const uint16_t c = driver.frame[at];
                return (c >> 11) >= 28 && ((c >> 5) & 0x3F) >= 56 && (c & 0x1F) >= 28;
            });
        EXPECT_GT(name.count, 20) << sample_scene::Names()[static_cast<size_t>(i)];
    }

    // After the 50 ms input block the leader walks again.
    m_input.m_mouse.buttons[kRightButton] = 0;
    for (int i = 0; i < 3; ++i) {
        m_log += Capture([&] { m_g->Frame(); }).log;
    }
    m_input.PressVirtualKey(up);
    for (int i = 0; i < 4; ++i) {
        m_log += Capture([&] { m_g->Frame(); }).log;
    }
    EXPECT_GT(m_g->m_SaveData.m_ObjectWork[0].m_fSpeed, 0.0f) << m_log;
}

} // namespace
