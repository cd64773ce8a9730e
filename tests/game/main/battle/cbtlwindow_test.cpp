/*
 * Checks the window that shows what is known of an enemy: its element bars, the place of its icon,
 * how it leaves at the screen's left edge and the script step that keeps it up until a press. The
 * fixture picks enemy 10 through target slot 2 and lets UpdateTargetInfo open the window. Tests
 * then set knowledge bits and actor data by hand and find the results among the draw commands by
 * colour or size.
 */
#include "game/main/battle/cbtlwindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle4/script_info_window.h"
#include "game/main/cglobal.h"

namespace {

constexpr uint32_t kElements = 0x40 | 0xFE00; // the block and all seven rows

// The information window open on enemy 10, seen by party member 0.
class InfoWindow : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        // The actor and slot 2 have to be set before UpdateTargetInfo, which opens the window from
        // them.
        m_battle->m_nCurrentActor = 0;
        m_battle->m_anTarget[2] = 10;
        m_battle->UpdateTargetInfo(0);
        ASSERT_NE(Window().m_, nullptr);
        Window().m_->m_dwColour = 0xFFFFFFFFu;
    }
    void TearDown() override
    {
        Window().Destroy();
        BattleHudTest::TearDown();
    }
    CBtlWindow& Window() { return m_battle->m_BtlWindow; }
    // Draws the contents anew on each call, so a change to the actor or the knowledge shows at
    // once. Only the first vertex's colour is compared, with its alpha masked off.
    std::vector<Box> BoxesOf(uint32_t rgb)
    {
        std::vector<Box> boxes;
        for (const stCueCommand& draw : DrawsOf([&] { Window().DrawContents(); })) {
            if (IsPolygon(draw)) {
                continue;
            }
            const std::vector<DeviceVertex2D> v = Vertices2D(draw);
            if (!v.empty() && (v[0].diffuse & 0xFFFFFFu) == rgb) {
                boxes.push_back(BoundsOf(v));
            }
        }
        return boxes;
    }
    // The actor icon's top: the one 27 x 27 draw.
    float IconTop()
    {
        for (const stCueCommand& draw : DrawsOf([&] { Window().DrawContents(); })) {
            const Box box = BoundsOf(Vertices2D(draw));
            if (Near(box.Width(), 27.0f) && Near(box.Height(), 27.0f)) {
                // Measured from the window's own top, so the result does not depend on where the
                // window stands; -1 means no icon was drawn.
                return box.y0 - static_cast<float>(Window().m_->m_nY);
            }
        }
        return -1.0f;
    }
};

TEST_F(InfoWindow, EfficacyBarsAreAQuarterOfThePercentOverTheirBacking)
{
    // 200 percent gives a bar of 200 / 4 = 50 pixels. The backing is 52 wide whatever the percent,
    // so the row at 0 still counts among the seven.
    Window().m_dwKnowledge = kElements;
    Actor(10)->m_abFileBytes[1] = 1;
    Actor(10)->m_awElement[1] = 200;
    Actor(10)->m_awElement[2] = 0;
    const std::vector<Box> earth = BoxesOf(0xD08000);
    ASSERT_EQ(earth.size(), 1u);
    EXPECT_FLOAT_EQ(earth[0].Width(), 50.0f);
    EXPECT_TRUE(BoxesOf(0x4080FF).empty()) << "0 %: only the backing";

    int backings = 0;
    for (const Box& box : BoxesOf(0x000000)) {
        backings += Near(box.Width(), 52.0f) && Near(box.Height(), 6.0f) ? 1 : 0;
    }
    EXPECT_EQ(backings, 7);

    Actor(10)->m_abFileBytes[1] = 0;
    backings = 0;
    for (const Box& box : BoxesOf(0x000000)) {
        backings += Near(box.Width(), 52.0f) && Near(box.Height(), 6.0f) ? 1 : 0;
    }
    EXPECT_EQ(backings, 4) << "without the every-element bit, the first four";

    Window().m_dwKnowledge = 0x40;
    EXPECT_TRUE(BoxesOf(0xD08000).empty()) << "unknown rows show no bar";
}

TEST_F(InfoWindow, TheIconMovesDownForALongNameOrAKnownDescription)
{
    // A name of 14 bytes still counts as short, one of 15 as long. The shifts add up: the
    // description moves the icon from 29 to 34, the long name 3 further to 37.
    char* name = Body(10)->m_szName;
    std::strcpy(name, "fourteen bytes");
    Window().m_dwKnowledge = 0x40;
    EXPECT_FLOAT_EQ(IconTop(), 29.0f);
    Window().m_dwKnowledge = 0x40 | 0x8;
    EXPECT_FLOAT_EQ(IconTop(), 34.0f);
    std::strcpy(name, "fifteen bytes..");
    EXPECT_FLOAT_EQ(IconTop(), 37.0f);
}

TEST_F(InfoWindow, AWindowMovedToTheLeftEdgeLeavesAndForgetsItsTarget)
{
    m_battle->m_anTarget[3] = 10;
    Window().m_->m_nX = 0;
    DrawsOf([&] { Window().Draw(); });
    EXPECT_EQ(m_g->IsWindowListed(&Window()), 0);
    EXPECT_EQ(m_battle->m_anTarget[3], -1);
}

TEST_F(InfoWindow, AScriptShowsTheWindowUntilAPressClosesIt)
{
    // Taken off the list first, so that finding the window listed again is the work of the script
    // step.
    m_g->RemoveWindow(&Window());
    m_battle->m_anTarget[3] = 10;
    EXPECT_EQ(StepScriptInfoWindow(*m_battle), 1);
    EXPECT_EQ(m_g->IsWindowListed(&Window()), 1) << "shown again for the same actor";
    EXPECT_EQ(m_battle->m_HelpBar.m_nType, 5);
    EXPECT_EQ(StepScriptInfoWindow(*m_battle), 1) << "waits for a press";

    m_g->m_Pad.m_abTrig[battle_pad::kBtnCancel] = CPadState::kPressed;
    EXPECT_EQ(StepScriptInfoWindow(*m_battle), 0);
    // The trigger would otherwise still read as pressed in the last step, whose 0 has to come from
    // the empty slot 2.
    m_g->m_Pad.m_abTrig[battle_pad::kBtnCancel] = 0;
    EXPECT_NE(Window().GetWorkFlags() & kWorkClosing, 0);

    m_battle->m_anTarget[2] = -1;
    EXPECT_EQ(StepScriptInfoWindow(*m_battle), 0) << "no information actor";
}

} // namespace
