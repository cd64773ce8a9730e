/*
 * The battle gauge is checked here through what it draws: a test sets a bar with Init or
 * SetChange, moves it on with Update, then captures the draw commands and reads positions, colours
 * and texture points from the corners. Quads picks out the one triangle draw that holds the fill,
 * change and empty parts, and PartOf cuts it up. The last test goes through the battle object
 * instead and counts which actors get an overhead gauge.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle_hud_fixture.h"
#include "game/main/battle/bt_condition_bits.h"
#include "support/log_lines.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

class Gauge : public BattleHudTest {
protected:
    // The 18 corners of the gauge's triangle draw of `bar` at (10, 20),
    // 100 x 10; empty when it drew none.
    std::vector<Corner> Quads(const CBattleDrawBar& bar)
    {
        std::vector<Corner> quads;
        for (const stCueCommand& draw :
             DrawsOf([&] { bar.Draw(10.0f, 20.0f, 100.0f, 10.0f, kBlack); })) {
            std::vector<Corner> corners = CornersOf(draw);
            // Three quads of two triangles make 18 corners; draws of another size, such as a
            // frame, are passed over.
            if (corners.size() == 18) {
                quads = corners;
            }
        }
        return quads;
    }
    // Left and right edge and the top-left colour of quad `n` (0 fill,
    // 1 change, 2 empty).
    struct Part {
        float left, right;
        uint32_t colour;
    };
    // Each quad takes six corners, the first at its top left and the second at its top right, so n
    // = 2 reads corners 12 and 13. The caller must have checked for 18 corners first.
    static Part PartOf(const std::vector<Corner>& quads, int n)
    {
        return {quads[n * 6].x, quads[n * 6 + 1].x, quads[n * 6].colour};
    }
};

TEST_F(Gauge, AFallingChangeSlidesOverASecondWithTheGapInTheFallingColour)
{
    CBattleDrawBar bar{};
    bar.Init(100, 100, 100, 0);
    bar.SetChange(100, 40, 100, 100, 0);
    EXPECT_EQ(bar.Update(500.0f), 0);
    // Half of the 1000 ms slide has passed, so the value is 100 - 60 * 0.5 = 70. On a bar 100 wide
    // from x = 10, the fill ends at the new value (10 + 40), the change part at the sliding one
    // (10 + 70) and the empty part at 110.
    EXPECT_NEAR(bar.GetValue(), 70.0f, 0.01f);
    std::vector<Corner> quads = Quads(bar);
    ASSERT_EQ(quads.size(), 18u);
    const Part fill = PartOf(quads, 0);
    const Part change = PartOf(quads, 1);
    const Part empty = PartOf(quads, 2);
    EXPECT_NEAR(fill.left, 10.0f, 0.5f);
    EXPECT_NEAR(fill.right, 50.0f, 0.5f);
    EXPECT_EQ(fill.colour, 0xFFFF8040u);
    EXPECT_EQ(quads[1].colour, 0xFFFFBF40u) << "the fill's top-right corner";
    EXPECT_NEAR(change.right, 80.0f, 0.5f);
    EXPECT_EQ(change.colour, 0xFFCC0000u);
    EXPECT_NEAR(empty.right, 110.0f, 0.5f);
    EXPECT_EQ(empty.colour, 0xFF331100u);
    // Texture points on the white texture: u from 32 to 70 texels, v 76-80
    // (the device scales both by the texture's size).
    const float scale = quads[0].u / (32.0f / 256.0f);
    EXPECT_NEAR(quads[1].u, (32.0f + 38.0f * 0.4f) / 256.0f * scale, 1e-5f);
    EXPECT_NEAR(quads[16].u, 70.0f / 256.0f * scale, 1e-5f);
    EXPECT_NEAR(quads[0].v, 76.0f / 256.0f * scale, 1e-5f);
    EXPECT_NEAR(quads[2].v, 80.0f / 256.0f * scale, 1e-5f);

    bar.Update(500.0f);
    EXPECT_NEAR(bar.GetValue(), 40.0f, 0.01f);
    // Another 5000 ms go by, far past the time after which a body gauge vanishes, and Update must
    // keep answering 0.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(bar.Update(100.0f), 0) << "a permanent gauge stays";
    }
    quads = Quads(bar);
    ASSERT_EQ(quads.size(), 18u) << "still drawn";
    EXPECT_NEAR(PartOf(quads, 1).left, PartOf(quads, 1).right, 0.5f) << "no gap left";
}

TEST_F(Gauge, ABodyGaugeShowsForOneAndAHalfSecondsThenShrinksAway)
{
    CBattleDrawBar bar{};
    bar.Init(100, 100, 100, 0);
    // A hidden gauge makes Update answer 1 and draws nothing; the SetChange below brings it back,
    // and `t` counts from there.
    bar.SetVisible(0);
    EXPECT_EQ(bar.Update(10.0f), 1);
    EXPECT_TRUE(Quads(bar).empty());
    bar.SetChange(100, 40, 100, 100, 0);
    float t = 0.0f;
    for (; t < 1490.0f; t += 10.0f) {
        bar.Update(10.0f);
    }
    EXPECT_EQ(bar.m_fSize, 1.0f);
    EXPECT_FALSE(Quads(bar).empty());
    for (; t < 1575.0f; t += 5.0f) {
        bar.Update(5.0f);
    }
    // Full size lasts 1500 ms and the shrinking about 150 more, so at 1575 ms half is left. The
    // end is due near 1650, and steps of 5 ms catch it within the tolerance around 1655.
    EXPECT_NEAR(bar.m_fSize, 0.5f, 0.05f);
    const std::vector<Corner> half = Quads(bar);
    ASSERT_EQ(half.size(), 18u);
    EXPECT_NEAR(PartOf(half, 2).right, 10.0f + 100.0f * bar.m_fSize, 1.0f) << "toward its left";
    int answer = 0;
    for (; t < 1700.0f && answer == 0; t += 5.0f) {
        answer = bar.Update(5.0f);
    }
    EXPECT_EQ(answer, 1);
    EXPECT_NEAR(t, 1655.0f, 10.0f);
    EXPECT_TRUE(Quads(bar).empty());
}

// The value is split by the size of 100: 150 is level 1 with half a bar, so the fill ends at 10 +
// 50 = 60. Exact multiples differ: 100 is drawn as a full level 0, but 200 as level 2 with nothing
// filled yet.
TEST_F(Gauge, CPLevelsColourTheFillByLevel)
{
    CBattleDrawBar bar{};
    bar.Init(100, 200, 100, 2);
    std::vector<Corner> quads = Quads(bar);
    ASSERT_EQ(quads.size(), 18u);
    EXPECT_NEAR(PartOf(quads, 0).right, 110.0f, 0.5f) << "100 of 100 is level 0 full";
    EXPECT_EQ(PartOf(quads, 0).colour, 0xFFDCD000u);

    bar.Init(150, 200, 100, 2);
    quads = Quads(bar);
    ASSERT_EQ(quads.size(), 18u);
    EXPECT_NEAR(PartOf(quads, 0).right, 60.0f, 0.5f);
    EXPECT_EQ(PartOf(quads, 0).colour, 0xFF88B800u) << "level 1 fills green";
    EXPECT_EQ(quads[1].colour, 0xFF88FF00u);
    EXPECT_EQ(PartOf(quads, 2).colour, 0xFFDCD000u) << "over the yellow of level 0";

    bar.Init(200, 200, 100, 2);
    quads = Quads(bar);
    ASSERT_EQ(quads.size(), 18u);
    EXPECT_NEAR(PartOf(quads, 0).right, 10.0f, 0.5f) << "200 is level 2: a full green base";
    EXPECT_EQ(PartOf(quads, 2).colour, 0xFF88B800u);
}

TEST_F(Gauge, ALevelAboveTwoIsLoggedOnceAndNotDrawn)
{
    CBattleDrawBar bar{};
    bar.Init(350, 400, 100, 2);
    CBattleDrawBar other{};
    // A second bar, also at level 3 (300 / 100), shows that the message is limited per bar: three
    // frames of both give two lines, not one and not six.
    other.Init(300, 100, 100, 0);
    std::vector<stCueCommand> draws;
    const std::string log = Capture([&] {
        draws = DrawsOf([&] {
            for (int frame = 0; frame < 3; ++frame) {
                bar.Draw(0, 0, 40, 5, kBlack);
                other.Draw(0, 0, 40, 5, kBlack);
            }
        });
    }).log;
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(CountOf(log, "CBattleDrawBar::Draw() : Level Error 3[2] 100.000000 350"), 1u) << log;
    EXPECT_EQ(CountOf(log, "Level Error"), 2u) << log;
}

TEST_F(Gauge, AChangeDuringASlideRestartsFromTheGivenOldValue)
{
    CBattleDrawBar bar{};
    bar.Init(100, 100, 100, 0);
    bar.SetChange(100, 40, 100, 100, 0);
    bar.Update(500.0f);
    bar.SetChange(90, 10, 100, 100, 0);
    EXPECT_EQ(bar.GetValue(), 90.0f);
    bar.Update(500.0f);
    // The slide starts over from 90 and not from the 70 it had reached: 90 - 80 * 0.5 = 50 after
    // half a second.
    EXPECT_NEAR(bar.GetValue(), 50.0f, 0.01f);
    EXPECT_EQ(bar.m_fPhase, 1000.0f);
}

TEST_F(Gauge, ASizeOfZeroDrawsLevelZeroAtFullScaleWithoutNaN)
{
    CBattleDrawBar bar{};
    bar.Init(0, 0, 0, 1);
    std::vector<Corner> quads = Quads(bar);
    ASSERT_EQ(quads.size(), 18u);
    for (const Corner& c : quads) {
        // A fraction of 0 / 0 would be NaN and would spread to both the position and the texture
        // point.
        EXPECT_FALSE(std::isnan(c.x) || std::isnan(c.u));
    }
    EXPECT_NEAR(PartOf(quads, 0).right, 10.0f, 0.5f) << "empty";
    bar.SetChange(0, 0, 0, 0, 1);
    bar.Update(16.0f);
    EXPECT_EQ(bar.GetValue(), 0.0f);
}

TEST_F(Gauge, OverheadGaugesSkipHiddenStealthyAndSidelessActors)
{
    m_battle->SetOverheadGauge(CBattle::kAllActors);
    m_battle->ShowOverheadGauges(-1);
    // Six of the 16 gauges drop out: 1 by vanish, 2 by its flag, 9 by stealth, 4 by its cleared
    // flags, 5 by zero HP and 6 by being hidden. Stealth alone does not remove actor 3.
    Actor(1)->Conditions() = kCondVanish;
    Actor(2)->m_wFlags2 = 0x1000;
    Actor(9)->Conditions() = kCondStealth;
    Actor(3)->Conditions() = kCondStealth; // a party actor stays
    Actor(4)->m_wFlags = 0;
    Actor(5)->m_Status.m_dwHP = 0;
    m_battle->HideOverheadGauges(6);
    for (int n = 0; n < CBattle::kGauges; ++n) {
        // The bodies stand close together near the origin, so that no gauge is missing merely for
        // its place on the screen.
        Body(n)->m_vPos = CVector(0.01f * static_cast<float>(n), 0.0f, 0.0f, 1.0f);
    }
    int drawn = 0;
    for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawOverheadGauges(-1); })) {
        drawn += CornersOf(draw).size() == 18 ? 1 : 0;
    }
    EXPECT_EQ(drawn, 16 - 6);

    // One given actor: only its enable byte counts.
    std::vector<Corner> quads;
    // Actor 1 still has the vanish condition that kept it out of the count above, yet it is drawn
    // when asked for by number.
    for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawOverheadGauges(1); })) {
        if (CornersOf(draw).size() == 18) {
            quads = CornersOf(draw);
        }
    }
    ASSERT_EQ(quads.size(), 18u);
    const CVector at = ScreenOf(Body(1)->m_vPos);
    EXPECT_NEAR(quads[0].x, std::trunc(at.x - 13.0f), 1.0f) << "centred, 26 wide";
    EXPECT_NEAR(quads[2].y - quads[0].y, 3.0f, 1.0f);
}

} // namespace
