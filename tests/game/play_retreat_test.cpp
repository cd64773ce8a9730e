#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/main/battle/battle_end_kind.h"
#include "game/play_through_fixture.h"

namespace {

// The game clock's milliseconds a monster blinks after a battle it was not
// beaten in; it cannot be touched meanwhile.
constexpr uint32_t kBlinkMs = 3000;
// The game clock's milliseconds after the field is entered or rebuilt in
// which no touch starts a battle.
constexpr int32_t kGraceMs = 1000;

// A new game walks into the red monster and retreats: the statistics count
// an escape, not a defeat, and the monster, left standing, blinks for three
// seconds in which walking back into it starts no battle.
TEST_F(GlPlayThrough, ARetreatCountsAsAnEscapeAndTheMonsterBlinksBeforeItFightsAgain)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    CSSaveData& save = m_g->m_SaveData;
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    const auto counter = [&](int n) { return save.m_InheritBlock[n]; };
    const uint16_t battles = counter(CSSaveData::kCounterBattles);
    const uint16_t escapes = counter(CSSaveData::kCounterEscapes);
    const uint16_t defeats = counter(CSSaveData::kCounterDefeats);

    ASSERT_TRUE(play.WalkIntoMonster()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.RetreatFromBattle()) << play.m_failure << LogTail();
    EXPECT_EQ(m_g->m_byBattleResult, kBattleEndEscaped);
    EXPECT_EQ(counter(CSSaveData::kCounterBattles), battles + 1);
    EXPECT_EQ(counter(CSSaveData::kCounterEscapes), escapes + 1);
    EXPECT_EQ(counter(CSSaveData::kCounterDefeats), defeats);

    const int monster = sample_scene::MonsterChr();
    const ObjectWork& symbol = save.m_ObjectWork[monster];
    EXPECT_EQ(symbol.m_wFlags & ObjectWork::kFlagNotInUse, 0) << "the monster stays";
    EXPECT_GT(symbol.m_wBlinkTime, 0) << "and blinks";
    EXPECT_LE(m_g->m_nFieldGraceTime, kGraceMs)
        << "the touch test counts its grace time afresh from the field's return";

    // The leader steps out of the monster's reach and walks back into it
    // while it blinks: no battle.
    float closest = 0.0f;
    EXPECT_TRUE(play.WalkAtMonster(kBlinkMs - 100, &closest)) << play.m_failure;
    // The touch compares the squared distance with 1.1 times the radius.
    EXPECT_LT(closest, 1.1f * save.m_ChrWork[monster].m_fTouchRadius)
        << "the leader walked back into it";

    // Once the blink is over, the monster fights again.
    if (m_g->m_pBattle == nullptr) {
        EXPECT_TRUE(play.WalkIntoMonster()) << play.m_failure;
    }
}

// After the retreat the monster blinks while it cannot be touched: its chip
// is drawn with alpha 0 and above in turn, on and off every few steps of
// the game clock, and drawn steadily again once the blink has run out.
TEST_F(GlPlayThrough, TheMonsterLeftStandingByARetreatBlinksForThreeSeconds)
{
    // The works move at every scene entry: looked up afresh each time.
    const int monster = sample_scene::MonsterChr();
    const CSSaveData& save = m_g->m_SaveData;
    const auto blinkTime = [&] { return save.m_ObjectWork[monster].m_wBlinkTime; };
    struct Sample {
        uint32_t ms; // play time
        float alpha; // the alpha the chip is drawn with, 0-255
    };
    std::vector<Sample> blinking;
    std::vector<Sample> after;
    bool watch = false;
    const auto sample = [&] {
        if (!watch || m_g->m_pBattle != nullptr) {
            return;
        }
        const ChrWork& chip = save.m_ChrWork[monster];
        const Sample s{m_g->m_Clock.m_dwTime,
                       static_cast<float>(chip.m_dwColor >> 24) * chip.m_fVisibility};
        (blinkTime() != 0 ? blinking : after).push_back(s);
    };
    PlayThrough play(*m_g, m_input, [&] {
        Frames(1);
        sample();
    });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    ASSERT_TRUE(play.WalkIntoMonster()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.RetreatFromBattle()) << play.m_failure << LogTail();
    ASSERT_GT(blinkTime(), 0);

    watch = true;
    EXPECT_TRUE(play.StepAwayFromMonster(kBlinkMs + 500)) << play.m_failure;
    watch = false;
    ASSERT_FALSE(blinking.empty());
    ASSERT_FALSE(after.empty()) << "the blink ran out";
    EXPECT_GE(blinking.back().ms - blinking.front().ms, kBlinkMs - 200);

    // Drawn and not drawn in turn all through the three seconds: in each
    // half second of it the chip was hidden and shown.
    for (uint32_t from = blinking.front().ms; from + 500 <= blinking.back().ms; from += 500) {
        int hidden = 0;
        int shown = 0;
        for (const Sample& s : blinking) {
            if (s.ms >= from && s.ms < from + 500) {
                hidden += s.alpha == 0.0f ? 1 : 0;
                shown += s.alpha > 0.0f ? 1 : 0;
            }
        }
        EXPECT_GT(hidden, 0) << "hidden in the half second from " << from - blinking.front().ms;
        EXPECT_GT(shown, 0) << "shown in the half second from " << from - blinking.front().ms;
    }
    for (const Sample& s : after) {
        EXPECT_GT(s.alpha, 0.0f) << "drawn steadily after the blink";
    }
}

// After the retreat the party stands gathered on the leader inside the
// monster's reach. The leader steps out of it and stands there while the
// blink runs out: the followers the train has not yet drawn off that spot
// do not start the battle again.
TEST_F(GlPlayThrough, FollowersLeftWhereThePartyGatheredDoNotRestartTheBattle)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    ASSERT_TRUE(play.WalkIntoMonster()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.RetreatFromBattle()) << play.m_failure << LogTail();
    ASSERT_EQ(m_g->m_byBattleResult, kBattleEndEscaped);

    const int monster = sample_scene::MonsterChr();
    const CSSaveData& save = m_g->m_SaveData;
    EXPECT_TRUE(play.StepAwayFromMonster(kBlinkMs + 1000)) << play.m_failure;
    EXPECT_EQ(save.m_ObjectWork[monster].m_wBlinkTime, 0) << "the blink ran out";
    const ChrWork& symbol = save.m_ChrWork[monster];
    int inReach = 0;
    for (int j = 1; j < 4; ++j) {
        const ChrWork& member = save.m_ChrWork[j];
        const float dx = member.m_afPos[0] - symbol.m_afPos[0];
        const float dy = member.m_afPos[1] - symbol.m_afPos[1];
        inReach += dx * dx + dy * dy < 1.1f * symbol.m_fTouchRadius ? 1 : 0;
    }
    EXPECT_GT(inReach, 0) << "a follower still stands in the monster's reach";

    // The leader walks back into it: the monster fights again.
    if (m_g->m_pBattle == nullptr) {
        EXPECT_TRUE(play.WalkIntoMonster()) << play.m_failure;
    }
}

} // namespace
