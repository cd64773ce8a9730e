/*
 * Steps the motion blur and the screen overlay panel through fixed Update times and checks the
 * fields they leave behind. BlurSwitch starts the blur, Update moves its level and Stop turns it
 * to fading, while a started panel is updated until it goes idle. The fixture supplies the started
 * window, whose globals and heap these tests use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/cmotionblur.h"
#include "game/main/effect/cscreenoverlay.h"
#include "game/main/menu/menu_fixture.h"
#include "system/cpu.h"

namespace {

using MotionBlurTest = StartedWindowTest;

TEST_F(MotionBlurTest, LevelRisesFadesAndIsCappedByTheAlpha)
{
    CMotionBlur blur;
    blur.BlurSwitch(0, 0x80FFFFFF, 0, 0, 0);
    EXPECT_EQ(blur.m_nLevel, 25500u);
    // The level counts hundredths of an alpha step: it starts at 255 x 100 = 25500 and is then
    // held at 0x80, 128 x 100 = 12800.
    blur.Update(16.0f);
    EXPECT_EQ(blur.m_nLevel, 12800u);
    EXPECT_EQ(blur.m_bToggle, 1);

    blur.Stop(0);
    EXPECT_EQ(blur.m_nMode, CMotionBlur::kModeFading);
    EXPECT_EQ(blur.m_nSpeed, 25u);
    // Speed is level per unit of time: 12800 - 25 x 10 = 12550. The next step would take 25000, so
    // the unsigned level has to stop at 0.
    blur.Update(10.0f);
    EXPECT_EQ(blur.m_nLevel, 12550u);
    blur.Update(1000.0f);
    EXPECT_EQ(blur.m_nLevel, 0u);
    EXPECT_EQ(blur.m_bActive, 0);
    blur.Update(10.0f);
    EXPECT_EQ(blur.m_bToggle, 0);

    // Durations above 25,500 still move the level.
    blur.BlurSwitch(30000, 0xFFFFFFFF, 0, 1, 64);
    EXPECT_EQ(blur.m_nLevel, 0u);
    // 25500 / 30000 is 0 in whole numbers, so the speed has to be at least 1: 100 units then give
    // level 100.
    blur.Update(100.0f);
    EXPECT_EQ(blur.m_nLevel, 100u);
    blur.Stop(60000);
    blur.Update(100.0f);
    EXPECT_EQ(blur.m_nLevel, 0u);
}

TEST_F(MotionBlurTest, LowMemoryRefusesTheBlur)
{
    std::vector<void*> taken;
    while (CPU::sm_heap.m_maxfree >= CMotionBlur::kMinFreeBytes) {
        void* block = CPU::New(CPU::sm_heap.m_maxfree - 4096, "filler");
        ASSERT_NE(block, nullptr);
        taken.push_back(block);
    }
    CMotionBlur blur;
    blur.BlurSwitch(0, 0xFFFFFFFF, 0, 0, 0);
    EXPECT_EQ(blur.m_bActive, 0);
    for (void* block : taken) {
        CPU::Del(block);
    }
    // The blur refused above starts once the blocks are freed.
    blur.BlurSwitch(0, 0xFFFFFFFF, 0, 0, 0);
    EXPECT_EQ(blur.m_bActive, 1);
}

TEST_F(MotionBlurTest, PanelRunsItsStatesAndReleasesItsTextures)
{
    const struct {
        uint8_t mode;
        float idleAt;
    } cases[] = {{0, 1800.0f}, {2, 1300.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.mode});
        CScreenOverlay panel;
        panel.Clear();
        panel.m_anTex[0] = static_cast<int16_t>(
            m_g->m_TexMgr.CreateTexture("cti00000", 8, 8, nullptr, nullptr, 0));
        ASSERT_GE(panel.m_anTex[0], 0);
        panel.Start(c.mode, 1);
        float time = 0.0f;
        // The 5000 limit ends the loop if a panel does not go idle, and the idleAt check then
        // fails.
        while (panel.m_nState != CScreenOverlay::kIdle && time < 5000.0f) {
            panel.Update(100.0f);
            time += 100.0f;
            if (time == 600.0f) {
                EXPECT_EQ(panel.m_nState, CScreenOverlay::kHolding);
            }
        }
        EXPECT_EQ(time, c.idleAt);
        EXPECT_EQ(panel.m_anTex[0], -1);
        m_g->RunDeferredRequests();
    }
}

TEST(ScreenOverlayColour, GuestsAndUnknownMembersTakeWhite)
{
    EXPECT_EQ(CScreenOverlay::MemberColour(0), 0xFFFFBD67u);
    EXPECT_EQ(CScreenOverlay::MemberColour(3), 0xFFFF5E5Eu);
    EXPECT_EQ(CScreenOverlay::MemberColour(10), 0u);
    for (int32_t chr : {-1, 12, 0xFFFF}) {
        EXPECT_EQ(CScreenOverlay::MemberColour(chr), 0xFFFFFFFFu) << chr;
    }
}

} // namespace
