/*
 * Checks the numbers and the banner that pop up in battle, and the tweens that move them. AddPopup
 * or AddPopupAt fills a slot, UpdatePopups moves the popups on by milliseconds, and m_byStep
 * counts a popup's phases until IsRunning turns false. The tests feed the time in small steps and
 * sample offset, scale and delay on the way. The tests at the end drive the tweens alone: the ease
 * goes by time, the bounce by the number of steps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle_hud_fixture.h"

namespace {

// One frame at 30 frames a second, about 33.3 ms.
constexpr float kStep = 1000.0f / 30.0f;

class Popups : public BattleHudTest {
protected:
    const CBtPopup& Popup(int n) const { return m_battle->m_aPopup[n]; }
    // Steps until popup `n` stops (at most 3 s); answers the time taken.
    float RunOut(int n, float dt = kStep)
    {
        float t = 0.0f;
        // The limit of 3000 ms keeps a popup that never stops from hanging the test.
        while (Popup(n).IsRunning() && t < 3000.0f) {
            m_battle->UpdatePopups(dt);
            t += dt;
        }
        return t;
    }
};

TEST_F(Popups, ALossNumberBouncesFadesAndStopsAfterASecond)
{
    m_battle->AddPopup(Actor(8), 0, 120);
    ASSERT_TRUE(Popup(0).IsRunning());
    EXPECT_EQ(Popup(0).m_dwColor & 0x00FFFFFFu, 0xFF4400u);
    // The bounce's heights: the lowest offset of each hop (upward is negative).
    std::vector<float> peaks{0.0f};
    float t = 0.0f;
    while (Popup(0).IsRunning() && t < 3000.0f) {
        const float before = Popup(0).m_fOffsetY;
        m_battle->UpdatePopups(10.0f);
        t += 10.0f;
        const float now = Popup(0).m_fOffsetY;
        // Each landing, a return from below 0 to exactly 0, opens a new entry, and the entry then
        // keeps the smallest offset of its hop. Steps from 3 on are left out, so later movement
        // cannot pass for a hop.
        if (Popup(0).m_byStep < 3) {
            if (now == 0.0f && before < 0.0f) {
                peaks.push_back(0.0f);
            }
            peaks.back() = std::min(peaks.back(), now);
        }
    }
    ASSERT_GE(peaks.size(), 3u);
    // Each hop keeps 15 percent of the height before it: 40, then 40 x 0.15 = 6, then 6 x 0.15 =
    // 0.9, which stays above -1.
    EXPECT_NEAR(peaks[0], -40.0f, 1.0f);
    EXPECT_NEAR(peaks[1], -6.0f, 0.5f);
    EXPECT_GT(peaks[2], -1.0f);
    EXPECT_NEAR(t, 1000.0f, 20.0f);
}

TEST_F(Popups, AGainSwellsAndIsDoneAfterEightHundredMilliseconds)
{
    m_battle->AddPopup(Actor(2), 1, 300);
    float biggest = 0.0f;
    float t = 0.0f;
    while (Popup(0).IsRunning() && t < 3000.0f) {
        m_battle->UpdatePopups(10.0f);
        t += 10.0f;
        biggest = std::max(biggest, Popup(0).m_fScale);
    }
    EXPECT_NEAR(biggest, 2.5f, 0.05f);
    EXPECT_NEAR(t, 800.0f, 20.0f);
    EXPECT_LT(Popup(0).m_fOffsetY, -20.0f) << "it rose";
}

TEST_F(Popups, TheBannerSweepsAcrossInSeventeenHundredMilliseconds)
{
    ASSERT_EQ(m_battle->AddPopupAt(0.0f, 0.0f, CBtPopup::kBanner), 0);
    float t = 0.1f;
    float atCentre = -1.0f;
    float last = 0.0f;
    while (Popup(0).IsRunning() && t < 3000.0f) {
        m_battle->UpdatePopups(10.0f);
        t += 10.0f;
        // The sweep is read from m_fOffsetY: the first sample of step 2 has to be at the middle,
        // 240, and the last one taken while running near the far end, 480.
        if (atCentre < 0.0f && Popup(0).m_byStep == 2) {
            atCentre = Popup(0).m_fOffsetY;
        }
        if (Popup(0).IsRunning()) {
            last = Popup(0).m_fOffsetY;
        }
    }
    EXPECT_NEAR(atCentre, 240.0f, 0.5f);
    EXPECT_NEAR(last, 480.0f, 15.0f);
    EXPECT_NEAR(t, 1700.0f, 30.0f);
}

TEST_F(Popups, AnotherKindOverOneActorWaitsAndTheSameKindShiftsALittle)
{
    Body(3)->m_vPos = CVector(4.0f, 1.0f, 6.0f, 1.0f);
    // The second popup is of another kind and waits 800 ms behind the first. The third is of kind
    // 0 again: it starts at once but may lie up to 0.5 off the anchor on each axis.
    m_battle->AddPopup(Actor(3), 0, 50);
    m_battle->AddPopup(Actor(3), 6, 10);
    m_battle->AddPopup(Actor(3), 0, 60);
    EXPECT_EQ(Popup(0).m_fDelay, 0.0f);
    EXPECT_NEAR(Popup(1).m_fDelay, 800.0f, 0.2f);
    EXPECT_EQ(Popup(2).m_fDelay, 0.0f) << "kind 0 never waits";
    const float anchor[3] = {4.0f, 1.0f, 6.0f};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(Popup(0).m_afPos[axis], anchor[axis]);
        EXPECT_LE(std::abs(Popup(2).m_afPos[axis] - anchor[axis]), 0.5f);
    }
    // The waiting popup is not drawn.
    size_t drawn = DrawsOf([&] { Popup(1).Draw(*m_battle); }).size();
    EXPECT_EQ(drawn, 0u);
    m_battle->UpdatePopups(700.0f);
    EXPECT_EQ(Popup(1).m_byStep, 0);
    m_battle->UpdatePopups(100.0f);
    // The delay may differ from 800 by a fraction, so 700 + 100 ms can leave a remainder; one more
    // frame carries the popup past it.
    m_battle->UpdatePopups(kStep);
    EXPECT_GT(Popup(1).m_byStep, 0);
}

TEST_F(Popups, TheThirtyThirdIsNotShown)
{
    for (int i = 0; i < CBattle::kPopups + 1; ++i) {
        m_battle->AddPopup(Actor(i % 16), 0, i);
    }
    // Every slot still holds the value it was given, so the surplus popup has overwritten none of
    // them.
    for (int i = 0; i < CBattle::kPopups; ++i) {
        EXPECT_EQ(Popup(i).m_nValue, i);
    }
    // With no slot free the answer is kPopups, one past the last valid index.
    EXPECT_EQ(m_battle->AddPopupAt(0, 0, CBtPopup::kBanner), CBattle::kPopups);
}

TEST_F(Popups, BattleSpeedHurriesTheEasesButNotTheBounce)
{
    m_battle->AddPopup(Actor(8), 0, 1);
    m_battle->AddPopup(Actor(9), 0, 1);
    int steps[2] = {0, 0};
    int peakStep[2] = {0, 0};
    for (int n = 0; n < 2; ++n) {
        // The second popup gets twice the time per step, as at double battle speed. Update is
        // called on the popup itself, so the other one stands still meanwhile.
        const float dt = kStep * static_cast<float>(n + 1);
        float lowest = 0.0f;
        while (Popup(n).IsRunning() && steps[n] < 200) {
            m_battle->m_aPopup[n].Update(dt);
            ++steps[n];
            if (Popup(n).m_fOffsetY < lowest) {
                lowest = Popup(n).m_fOffsetY;
                peakStep[n] = steps[n];
            }
        }
    }
    EXPECT_NEAR(steps[1], steps[0] / 2, 2);
    // The bounce advances once per Update whatever dt is, so its peak comes at the same step count
    // although the whole popup ends in half the steps.
    EXPECT_EQ(peakStep[0], peakStep[1]) << "the hop takes as many steps";
}

TEST_F(Popups, ANumberIsDrawnAtItsProjectedAnchor)
{
    Body(8)->m_vPos = CVector(0.2f, 0.0f, 0.1f, 1.0f);
    m_battle->AddPopup(Actor(8), 0, 7);
    m_battle->UpdatePopups(kStep);
    // Starts inside out so that the first digit sets all four sides. With no digit drawn x0 stays
    // above x1 and the assertion below stops the test.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawPopups(); })) {
        if (Is2D(draw)) {
            const Box digit = BoundsOf(Vertices2D(draw));
            box = {std::min(box.x0, digit.x0), std::min(box.y0, digit.y0),
                   std::max(box.x1, digit.x1), std::max(box.y1, digit.y1)};
        }
    }
    ASSERT_LT(box.x0, box.x1) << "digits drawn";
    const CVector at = ScreenOf(Body(8)->m_vPos);
    EXPECT_NEAR((box.x0 + box.x1) / 2.0f, at.x, 10.0f);
    EXPECT_LT(box.y0, at.y + Popup(0).m_fOffsetY + 1.0f);
}

} // namespace

namespace {

TEST(Tweens, TheEaseIsHalfwayAtHalfTimeAndEndsOnItsTarget)
{
    stEaseTween ease{};
    EXPECT_FALSE(ease.Set(0.0f, 1.0f, 0.0f)) << "no time";
    ASSERT_TRUE(ease.Set(10.0f, 30.0f, 100.0f));
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(ease.Step(1.0f));
    }
    EXPECT_NEAR(ease.Value(), 20.0f, 0.3f);
    bool done = false;
    for (int i = 0; i < 50; ++i) {
        done = ease.Step(1.0f);
    }
    EXPECT_TRUE(done);
    EXPECT_NEAR(ease.Value(), 30.0f, 0.3f);
    // The step that reports the end may leave the value slightly off through rounding, hence the
    // 0.3 above; one step more has to give exactly 30.
    ease.Step(1.0f);
    EXPECT_EQ(ease.Value(), 30.0f);
}

TEST(Tweens, AnEaseWhoseTimeEndsOnAStepEndsOnItsTarget)
{
    stEaseTween ease{};
    ASSERT_TRUE(ease.Set(0.0f, 1.0f, 100.0f));
    EXPECT_FALSE(ease.Step(40.0f));
    EXPECT_FALSE(ease.Step(40.0f));
    // 40 + 40 + 20 is exactly 100, so this step must both report the end and stand on the target,
    // without needing another.
    EXPECT_TRUE(ease.Step(20.0f));
    EXPECT_EQ(ease.Value(), 1.0f);
}

TEST(Tweens, TheBounceLandsAndKeepsFifteenPercent)
{
    // No battle fixture runs here, so the test fills the angle tables itself before the bounce is
    // used.
    InitAngleTables();
    stBounce bounce{};
    bounce.Set(0.0f, 40.0f, 20.0f, 5.0f);
    EXPECT_EQ(bounce.Value(), 5.0f);
    float lowest = 5.0f;
    int steps = 0;
    // The amplitude stays at 40 during the first hop and changes on landing, which ends the loop.
    // Half a turn is 180 / 20 = 9 steps, within the allowed 10 plus or minus 1, and leaves 40 x
    // 0.15 = 6.
    while (bounce.m_fAmplitude == 40.0f && steps < 20) {
        bounce.Step();
        lowest = std::min(lowest, bounce.Value());
        ++steps;
    }
    EXPECT_NEAR(lowest, 5.0f - 40.0f, 1.0f);
    EXPECT_NEAR(steps, 10, 1) << "half a turn at 20 degrees a step";
    EXPECT_EQ(bounce.Value(), 5.0f) << "landed";
    EXPECT_NEAR(bounce.m_fAmplitude, 6.0f, 0.01f);
}

} // namespace
