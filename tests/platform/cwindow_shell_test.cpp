#include <gtest/gtest.h>

#include "support/null_window_fixture.h"

namespace {

using WindowShellTest = NullWindowTest;

TEST_F(WindowShellTest, ExtraStepsCountTheCrossFadeDownToZero)
{
    ASSERT_EQ(Start(), 1);
    m_window->StartCrossFade(5);
    m_window->ConsumeExtraSteps(3);
    EXPECT_EQ(m_window->m_crossFadeLeft, 2);
    m_window->ConsumeExtraSteps(3);
    EXPECT_EQ(m_window->m_crossFadeLeft, 0);
    m_window->ConsumeExtraSteps(0);
    EXPECT_EQ(m_window->m_crossFadeLeft, 0);
}

} // namespace
