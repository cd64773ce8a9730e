/*
 * Checks two small window services, the cross-fade countdown and the lookup of glow slots.
 */
#include <gtest/gtest.h>

#include "support/null_window_fixture.h"

namespace {

using WindowShellTest = NullWindowTest;

TEST_F(WindowShellTest, ExtraStepsCountTheCrossFadeDownToZero)
{
    ASSERT_EQ(Start(), 1);
    m_window->StartCrossFade(5);
    // 5 - 3 leaves 2; the next 3 steps stop at 0 rather than going to -1.
    m_window->ConsumeExtraSteps(3);
    EXPECT_EQ(m_window->m_crossFadeLeft, 2);
    m_window->ConsumeExtraSteps(3);
    EXPECT_EQ(m_window->m_crossFadeLeft, 0);
    m_window->ConsumeExtraSteps(0);
    EXPECT_EQ(m_window->m_crossFadeLeft, 0);
}

TEST_F(WindowShellTest, TargetTexturesAreTheGlowSlots)
{
    ASSERT_EQ(Start(), 1);
    m_window->m_glowSlot[2] = 17;
    EXPECT_EQ(m_window->GetTargetTexture(2), 17);
    // An unset slot and an index below zero both give -1.
    EXPECT_EQ(m_window->GetTargetTexture(3), -1);
    EXPECT_EQ(m_window->GetTargetTexture(-1), -1);
}

} // namespace
