/*
 * Drives the story scene of the slot game through its event object and checks captions, icons,
 * sounds, hero animation and effects step by step. Spin sets an outcome and a scene kind, brings
 * the event to its last stage and then sets the win flag; the tests count the steps until
 * something visible changes. The last two tests run no steps: they draw the bonus panel and
 * numbers between Open and Close and check the fade and the recorded vertices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slot_game_fixture.h"
#include "system/log_capture.h"

namespace {

class SlotScene : public SlotGameTest {
protected:
    void SetUp() override
    {
        SlotGameTest::SetUp();
        WriteSheets();
        WriteEffects();
        InitGame();
        // Drops the sounds of the start-up, so that a test sees just those of its own steps.
        TakeSounds();
    }
    CSlotEvent& Ev() { return m_game->m_event; }
    // A spin of `outcome` and story `kind` up to its last evaluation.
    void Spin(int16_t outcome, int16_t kind, bool win)
    {
        Ev().m_nOutcome = outcome;
        Ev().SetKind(kind);
        Ev().m_nStage = 0;
        Ev().SetWin(0);
        Step(2);
        Ev().AdvanceStage();
        Ev().AdvanceStage();
        Ev().AdvanceStage();
        // The win is set after the third stage, when the three reels count as stopped; the next
        // Step shows how the scene ends.
        Ev().SetWin(win ? 1 : 0);
    }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            Capture([&] { Ev().Step(); });
        }
    }
    // Steps until `done` holds (at most 200); the steps run.
    template <class Done> int StepUntil(Done done)
    {
        // The condition is tested before a step is made, so 0 means that it held already. A result
        // of 200 means that the limit ended the loop, which a caller notices by comparing the
        // count.
        int n = 0;
        while (!done() && n < 200) {
            Step();
            ++n;
        }
        return n;
    }
    bool PlaysStory() const
    {
        return m_g->m_EffectMngr.IsDefPlaying(m_game->m_event.m_ahEffectDef[2]) != 0;
    }
};

TEST_F(SlotScene, AnEnemyMetAndDefeated)
{
    Spin(3, CSlotEvent::kKindEncounter, true);
    EXPECT_STREQ(Ev().m_szText, "An Enemy seen!");
    EXPECT_EQ(Ev().m_aIcon[0].m_bVisible, 1);
    EXPECT_TRUE(PlaysStory());
    EXPECT_EQ(TakeSounds(), std::vector<int>{96});

    Step();
    ASSERT_EQ(m_sound.m_calls.size(), 1u) << "in the step after the evaluation";
    EXPECT_EQ(m_sound.m_calls[0], "SoundEffectPlay 540 0 0 100 0 35 0") << "once";
    TakeSounds();
    EXPECT_EQ(Ev().m_nHeroAnim, CSlotEvent::kHeroAction);
    // The step above was step 1 after the evaluation. The defeat therefore comes in step 6, the
    // enemy's icon goes in step 11 and the hero walks again in step 16.
    const int toDefeat = StepUntil([&] { return !m_sound.m_calls.empty(); });
    EXPECT_EQ(toDefeat, 5);
    EXPECT_EQ(m_sound.m_calls.back(), "SoundEffectPlay 569 0 0 100 0 35 0");
    EXPECT_STREQ(Ev().m_szText, "Defeated!");
    EXPECT_EQ(StepUntil([&] { return Ev().m_aIcon[0].m_bVisible == 0; }), 5);
    EXPECT_EQ(StepUntil([&] { return Ev().m_nHeroAnim == CSlotEvent::kHeroWalk; }), 5);
    EXPECT_EQ(Ev().m_nKind, CSlotEvent::kKindNone);
}

TEST_F(SlotScene, AnAllyWithoutAWinLeavesAndTheHeroWalks46StepsLater)
{
    Spin(2, CSlotEvent::kKindEncounter, false);
    EXPECT_STREQ(Ev().m_szText, "An ally appeared!");
    TakeSounds();
    Step();
    EXPECT_EQ(TakeSounds(), std::vector<int>{96});
    EXPECT_EQ(Ev().m_aIcon[0].m_bVisible, 0);
    // The ally left in the step above, which is not counted here, so the walk starts in step 47
    // after the evaluation.
    EXPECT_EQ(StepUntil([&] { return Ev().m_nHeroAnim == CSlotEvent::kHeroWalk; }), 46);
}

TEST_F(SlotScene, AShownBonusOpensTheChestAndKeepsItsCaptionAndEffect)
{
    // The bonus is pending while the scene runs; the step that shows it has to clear this, as
    // checked below.
    Ev().m_nPending = 6;
    Ev().m_nOutcome = 6;
    Ev().SetKind(CSlotEvent::kKindChest);
    Step(2);
    EXPECT_STREQ(Ev().m_szText, "It's a chest!");
    Ev().AdvanceStage(); // the left stop press
    Step();
    EXPECT_STREQ(Ev().m_szText, "Opened the chest!");
    EXPECT_EQ(Ev().m_aIcon[1].m_bVisible, 1);
    // The cells are an eighth of the sheet wide and start with symbol 1, so symbol 6 begins at (6
    // - 1) / 8.
    EXPECT_FLOAT_EQ(Ev().m_aIcon[1].m_fU0, 5.0f / 8.0f) << "the symbol 6";
    Ev().AdvanceStage();
    Ev().AdvanceStage();
    Ev().SetWin(1);
    Step();
    EXPECT_STREQ(Ev().m_szText, "Bonus!");
    EXPECT_EQ(Ev().m_nPending, 0);
    EXPECT_EQ(Ev().m_nTextTime, -1);
    Step();
    EXPECT_NE(Ev().m_hBonusEffect, nullptr) << "the bonus effect from the second step";
    EXPECT_TRUE(m_g->m_EffectMngr.IsDefPlaying(Ev().m_ahEffectDef[0]));
    StepUntil([&] { return Ev().m_nKind == CSlotEvent::kKindNone; });
    // The caption stays; its underline blinks.
    int toggles = 0;
    int16_t underline = Ev().m_bUnderline;
    // Changes are counted, not values: 20 steps hold two whole periods of 9, so a steady underline
    // or a faster blink fails.
    for (int i = 0; i < 20; ++i) {
        Step();
        toggles += Ev().m_bUnderline != underline ? 1 : 0;
        underline = Ev().m_bUnderline;
    }
    EXPECT_STREQ(Ev().m_szText, "Bonus!");
    EXPECT_NE(Ev().m_nTextTime, 0);
    EXPECT_EQ(toggles, 2) << "once every 9 steps";
}

TEST_F(SlotScene, BonusCountersFadeOverTenFramesAndTheTotalResetsOnceFaded)
{
    Ev().SetSpins(10);
    // Comes after SetSpins, because a total is counted only while a bonus series runs.
    Ev().AddTotal(-40);
    int frames = 0;
    // The panel's alpha moves with each DrawPanel, not with Step. The limit of 20 ends the loop if
    // the fade stalls.
    while (Ev().m_fPanelAlpha < 1.0f && frames < 20) {
        Open();
        Ev().DrawPanel(m_game->m_anTex[CSlotGame::kTexScene]);
        Close();
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    Ev().SetSpins(0);
    frames = 0;
    while (Ev().m_fPanelAlpha > 0.0f && frames < 20) {
        Open();
        Ev().DrawPanel(m_game->m_anTex[CSlotGame::kTexScene]);
        Close();
        ++frames;
    }
    // One frame more than the fade-in is allowed, since repeated float subtraction can leave a
    // small rest above 0.
    EXPECT_LE(frames, 11);
    EXPECT_EQ(Ev().m_nTotal, 0);
}

TEST_F(SlotScene, NumbersAreRightAlignedDigitsInOneDraw)
{
    struct Case {
        int value;
        int digits;
    };
    for (const Case c : {Case{0, 1}, Case{7, 1}, Case{120, 3}}) {
        Open();
        const size_t before = Draws().size();
        // 100 is the right edge and 50 the top. A digit is 8 wide and 16 high and takes two
        // triangles, so 120 gives 18 vertices from x = 76 to 100.
        Ev().DrawNumber(m_game->m_anTex[CSlotGame::kTexScene], c.value, 100, 50, 0, 0xFFFFFFFFu);
        const std::vector<stCueCommand> draws = Draws();
        ASSERT_EQ(draws.size(), before + 1) << c.value;
        const std::vector<DeviceVertex2D> v = Vertices2D(draws.back());
        ASSERT_EQ(v.size(), static_cast<size_t>(6 * c.digits)) << c.value;
        const Box box = BoundsOf(v);
        EXPECT_FLOAT_EQ(box.x1, 100.0f) << c.value;
        EXPECT_FLOAT_EQ(box.x0, 100.0f - 8.0f * c.digits) << c.value;
        EXPECT_FLOAT_EQ(box.y0, 50.0f);
        EXPECT_FLOAT_EQ(box.y1, 66.0f);
        if (c.value == 0) {
            float u0 = 1.0f;
            for (const DeviceVertex2D& d : v) {
                u0 = std::min(u0, d.u);
            }
            EXPECT_FLOAT_EQ(u0, 0.0f) << "the digit 0's cell";
        }
        Close();
    }
}

} // namespace
