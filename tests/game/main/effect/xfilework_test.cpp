/*
 * Exercises one model work object: loading, timed moves, scales and colour fades, rotation order,
 * animation towards a target, and the freeing of a replaced model. The fixture writes a small
 * model file and points the window's model directory at it, so Load takes a bare file name.
 * Setters store a goal, and UpdateAnime advances towards it by the milliseconds given.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/effect/effect_fixture.h"
#include "game/main/effect/xfilework.h"
#include "support/it3_writer.h"

namespace {

class XFileWorkTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        It3Writer model;
        model.Info("prop");
        m_temp.WriteFile("data/effect/object/prop.it3",
                         std::string(model.Bytes().begin(), model.Bytes().end()));
        m_g->m_Window.SetModelDir(m_g->m_Window.MakeDataPath("effect/object/"));
        m_work.Init();
    }
    void TearDown() override
    {
        // Released first, while everything the base fixture set up still stands.
        m_work.Release();
        EffectTest::TearDown();
    }

    XFileWork m_work;
};

TEST_F(XFileWorkTest, MoveWithoutDurationStaysWithoutDividing)
{
    ASSERT_TRUE(m_work.Load("prop.it3", true));
    m_work.MoveTo(4.0f, 5.0f, 6.0f, 0);
    m_work.UpdateAnime(16.0f);
    EXPECT_EQ(m_work.m_vPos.x, 4.0f);
    EXPECT_EQ(m_work.m_vPos.z, 6.0f);
    EXPECT_EQ(m_work.m_mWorld.m[3][1], 5.0f);

    // Half of the 100 ms puts x midway from 4 to 14, at 9, and the scale midway from 1 to 3, at 2.
    // The next 60 ms overshoot the end, and both land exactly on their targets.
    m_work.MoveTo(14.0f, 5.0f, 6.0f, 100);
    m_work.ScaleTo(3.0f, 1.0f, 1.0f, 100);
    m_work.UpdateAnime(50.0f);
    EXPECT_FLOAT_EQ(m_work.m_vPos.x, 9.0f);
    EXPECT_FLOAT_EQ(m_work.m_mScale.m[0][0], 2.0f);
    m_work.UpdateAnime(60.0f);
    EXPECT_EQ(m_work.m_vPos.x, 14.0f);
    EXPECT_EQ(m_work.m_mWorld.m[0][0], 3.0f);
}

TEST_F(XFileWorkTest, TheZAngleTurnsAboutTheHeightAxisAndKeepsTheModelUpright)
{
    m_work.SetRotation(0.0f, 0.0f, 90.0f);
    // A reference, so the checks after the second SetRotation read the new matrix.
    const CMatrix& m = m_work.m_mRotation;
    EXPECT_NEAR(m.m[2][2], 1.0f, 1e-5f) << "upright";
    EXPECT_NEAR(m.m[0][2], 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(m.m[0][1]), 1.0f, 1e-5f) << "x turned a quarter round";
    // The z turn first, then the tilt about x: the x axis, turned onto y,
    // tilts with it.
    m_work.SetRotation(30.0f, 0.0f, 90.0f);
    EXPECT_NEAR(m.m[0][0], 0.0f, 1e-5f);
    // Were the tilt applied first, it would leave the x axis alone and this would be 1 instead of
    // about 0.866.
    EXPECT_NEAR(std::fabs(m.m[0][1]), std::cos(30.0f * 0.017453292f), 1e-5f);
}

TEST_F(XFileWorkTest, ColourFadesAndAnimationStopsAtItsTarget)
{
    ASSERT_TRUE(m_work.Load("prop.it3", true));
    m_work.SetColor(0xFF000000, 0);
    m_work.SetColor(0xFFFFFFFF, 1000);
    m_work.UpdateAnime(500.0f);
    // Half of 255 is 127.5, cut down to 0x7F; alpha is 0xFF at both ends and stays.
    EXPECT_EQ(m_work.m_dwColor, 0xFF7F7F7Fu);
    m_work.UpdateAnime(500.0f);
    EXPECT_EQ(m_work.m_dwColor, 0xFFFFFFFFu);

    m_work.SetAnimeRate(30.0f);
    m_work.SetAnimeTarget(10.0f);
    EXPECT_TRUE(m_work.IsAnimePlaying(1));
    EXPECT_FALSE(m_work.IsAnimePlaying(0));
    float times[4];
    // At 30 frames a second, 100 ms is 3 frames; the fourth step would reach 12 and is held at the
    // target of 10.
    for (float& time : times) {
        m_work.UpdateAnime(100.0f);
        time = m_work.m_fAnimeTime;
    }
    EXPECT_FLOAT_EQ(times[0], 3.0f);
    EXPECT_FLOAT_EQ(times[1], 6.0f);
    EXPECT_FLOAT_EQ(times[2], 9.0f);
    EXPECT_EQ(times[3], 10.0f);
    EXPECT_FALSE(m_work.IsAnimePlaying(1));
}

TEST_F(XFileWorkTest, EmptyWorkKeepsOnlyStoredValues)
{
    EXPECT_FALSE(m_work.Load("missing.it3", true));
    EXPECT_EQ(m_work.m_pModel, nullptr);
    m_work.SetColor(0xFF000000, 0);
    m_work.SetAnimeTime(5.0f);
    m_work.MoveTo(1.0f, 2.0f, 3.0f, 0);
    m_work.UpdateAnime(100.0f);
    m_work.Draw();
    // Without a model the colour and the animation time ignore their setters, while the position
    // is still stored.
    EXPECT_EQ(m_work.m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(m_work.m_fAnimeTime, 0.0f);
    EXPECT_EQ(m_work.m_vPos.y, 2.0f);
}

TEST_F(XFileWorkTest, SecondLoadFreesTheFirstTreeInTheDeferredPass)
{
    ASSERT_TRUE(m_work.Load("prop.it3", true));
    const int before = LiveBlocks();
    ASSERT_TRUE(m_work.Load("prop.it3", false));
    EXPECT_NE(m_work.m_pModel, nullptr);
    EXPECT_GT(LiveBlocks(), before) << "the first tree must live until the deferred pass";
    m_mngr->RunDeferredRelease();
    // Both loads read the same file, so the count returns to its old value once the first tree is
    // gone.
    EXPECT_EQ(LiveBlocks(), before);
}

} // namespace
