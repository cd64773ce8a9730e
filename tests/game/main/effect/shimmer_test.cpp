/*
 * Follows the shimmer's two capture textures through their life: made on a wanted capture, made
 * anew for a larger target, dropped when switched off and released at the end.
 */
#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "game/main/effect/cshimmer.h"
#include "game/main/menu/menu_fixture.h"

namespace {

using ShimmerTest = StartedWindowTest;

TEST_F(ShimmerTest, CapturesOnlyWhileWantedAndFollowsTheOffscreenSize)
{
    CShimmer& shimmer = m_g->m_Shimmer;
    shimmer.Init();
    EXPECT_EQ(shimmer.GetCurrentTex(), -1);

    m_g->m_Window.m_targetSize = 512;
    m_g->m_MotionBlur.BlurSwitch(0, 0xFFFFFFFF, 0, 0, 0);
    m_g->UpdateShimmerCapture(0);
    ASSERT_GE(shimmer.m_anTex[1], 0);
    EXPECT_STREQ(m_g->m_TexMgr.GetName(shimmer.m_anTex[1]), "SHIMMER0");
    EXPECT_EQ(shimmer.m_nBufferSize, 512);
    shimmer.Flip();
    // A capture becomes current only with Flip; this one went to slot 1, and after the flip the
    // next goes to slot 0.
    EXPECT_EQ(shimmer.GetCurrentTex(), shimmer.m_anTex[1]);

    // A larger target makes the buffer again before the capture writes it.
    m_g->m_Window.m_targetSize = 1024;
    m_g->UpdateShimmerCapture(0);
    EXPECT_EQ(shimmer.m_nBufferSize, 1024);
    ASSERT_GE(shimmer.m_anTex[0], 0);
    EXPECT_STREQ(m_g->m_TexMgr.GetName(shimmer.m_anTex[0]), "SHIMMER1");
    EXPECT_EQ(m_g->m_TexMgr.GetWidth(shimmer.m_anTex[0]), 1024);

    // The debug switch makes the next update give up both textures, although the blur is not yet
    // cleared.
    m_g->m_Debug.m_bShimmerOff = 1;
    m_g->UpdateShimmerCapture(0);
    EXPECT_EQ(shimmer.m_anTex[0], -1);
    EXPECT_EQ(shimmer.m_anTex[1], -1);
    m_g->m_Debug.m_bShimmerOff = 0;
    m_g->m_MotionBlur.Clear();
    shimmer.Release();
    EXPECT_EQ(shimmer.m_pBuffer, nullptr);
    m_g->RunDeferredRequests();
}

} // namespace
