/*
 * Starts letter popups over actors, steps them by hand and checks when each word is released,
 * where its letters are drawn and when it ends. AddTextPopup puts a word in bank 0 behind a queue
 * per actor, while AddMissPopup starts one in bank 1 at once. UpdatePopups moves queues and words
 * on; IsPopupBusy stays set until they are done.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle_hud_fixture.h"

namespace {

class Letters : public BattleHudTest {
protected:
    CBtTextPopup& Word(int bank, int n) { return m_battle->m_aaTextPopup[bank][n]; }
    // Left edges of the letter rectangles drawn (16 x 32 each).
    std::vector<float> LetterLefts()
    {
        std::vector<float> lefts;
        for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawPopups(); })) {
            const Box box = BoundsOf(Vertices2D(draw));
            EXPECT_NEAR(box.Width(), 16.0f, 0.01f);
            EXPECT_NEAR(box.Height(), 32.0f, 0.01f);
            lefts.push_back(box.x0);
        }
        return lefts;
    }
};

TEST_F(Letters, MissIsCentredOverTheProjectedPoint)
{
    Body(9)->m_vPos = CVector(0.3f, 0.0f, -0.2f, 1.0f);
    m_battle->AddMissPopup(Body(9), 1);
    EXPECT_FALSE(Word(1, 0).IsRunning()) << "suppressed";
    m_battle->AddMissPopup(Body(9), 0);
    ASSERT_TRUE(Word(1, 0).IsRunning());
    EXPECT_STREQ(Word(1, 0).m_szText, "MISS");
    // 320 ms is longer than the 240 ms four letters need to come in, and shorter than that plus
    // the 300 ms hold.
    for (int i = 0; i < 20; ++i) {
        m_battle->UpdatePopups(16.0f);
    }
    ASSERT_EQ(Word(1, 0).m_nState, 2) << "settled";
    const CVector at = ScreenOf(Body(9)->m_vPos);
    const std::vector<float> lefts = LetterLefts();
    ASSERT_EQ(lefts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Letters are 12 apart though drawn 16 wide, so half of a four-letter word is 24. The
        // start and each letter are cut to whole pixels.
        EXPECT_EQ(lefts[i], std::trunc(std::trunc(at.x - 24.0f) + 12.0f * i)) << i;
    }
    EXPECT_EQ(Word(1, 0).m_adwColor[0], 0xFFFF2200u);
}

TEST_F(Letters, WordsForOneActorAreReleasedHalfASecondApart)
{
    m_battle->AddTextPopup(Actor(4), "STR DOWN", 0xFF8080FF);
    m_battle->AddTextPopup(Actor(4), "DEF DOWN", 0xFF8080FF);
    m_battle->AddTextPopup(Actor(4), "ATS DOWN", 0xFF8080FF);
    // The actor number picks the queue, so actor 16 is turned away and the fourth word stays
    // unused.
    m_battle->AddTextPopup(Actor(16), "NONE", 0xFFFFFFFF);
    EXPECT_FALSE(Word(0, 3).IsRunning()) << "only actors 0-15";
    float released[3] = {-1, -1, -1};
    for (float t = 0.0f; t < 1500.0f; t += 10.0f) {
        m_battle->UpdatePopups(10.0f);
        for (int n = 0; n < 3; ++n) {
            if (released[n] < 0.0f && Word(0, n).m_nQueued == 0) {
                released[n] = t + 10.0f;
            }
        }
    }
    // The queue's timer must fall below 0 before it releases: two steps of
    // 10 ms late each time.
    EXPECT_EQ(released[0], 120.0f);
    EXPECT_EQ(released[1], 640.0f);
    EXPECT_EQ(released[2], 1160.0f);
}

TEST_F(Letters, ABlankLeavesAGapAndLongWordsAreRefused)
{
    CBtTextPopup& word = Word(1, 0);
    EXPECT_FALSE(word.Start(Body(1), 0, "ABCDEFGHIJKLMNOP", 0xFFFFFFFF)) << "16 letters";
    EXPECT_FALSE(word.Start(Body(1), 0, "", 0xFFFFFFFF));
    EXPECT_FALSE(word.IsRunning());
    ASSERT_TRUE(word.Start(Body(1), 0, "STR DOWN", 0xFFFFFFFF));
    for (int i = 0; i < 30; ++i) {
        word.Update(16.0f);
    }
    const std::vector<float> lefts = LetterLefts();
    // The blank draws no rectangle but keeps its cell: eight characters give seven boxes, with 24
    // between R and D.
    ASSERT_EQ(lefts.size(), 7u);
    EXPECT_NEAR(lefts[2] - lefts[1], 12.0f, 1.0f);
    EXPECT_NEAR(lefts[3] - lefts[2], 24.0f, 1.0f) << "one empty 12-unit cell";
}

TEST_F(Letters, TheBattleIsBusyUntilTheLastLetterHasFaded)
{
    m_battle->AddTextPopup(Actor(2), "SBREAK FAILED", 0xFF0088FF);
    m_battle->AddPopup(Actor(2), 0, 10);
    float t = 0.0f;
    while (m_battle->IsPopupBusy() != 0 && t < 5000.0f) {
        m_battle->UpdatePopups(10.0f);
        t += 10.0f;
        // Index 12 is the last of the 13 characters, the blank included. Even when it has begun to
        // fade, the battle must still wait.
        if (Word(0, 0).m_nState == 3 && Word(0, 0).m_anStarted[12] != 0) {
            EXPECT_EQ(m_battle->IsPopupBusy(), 1);
        }
    }
    // Released at 100 ms, 13 letters in (150 + 360 ms), hold 300 ms, out again.
    EXPECT_NEAR(t, 100.0f + 510.0f + 300.0f + 510.0f, 40.0f);
    EXPECT_FALSE(Word(0, 0).IsRunning());
    EXPECT_EQ(Word(0, 0).m_pBody, nullptr);
}

TEST_F(Letters, LetterCells)
{
    // Letters start at cell 0 and digits at 32. Lower case and unknown signs fall back to cell 0,
    // the one of A.
    const std::pair<char, int> cells[] = {{'A', 0},  {'Z', 25}, {'!', 26}, {'0', 32},
                                          {'7', 39}, {'9', 41}, {'a', 0},  {'.', 0}};
    for (auto [c, cell] : cells) {
        EXPECT_EQ(CBattle::LetterIndex(c), cell) << c;
    }
}

TEST_F(Letters, ResetStopsEverythingAndEmptiesTheQueues)
{
    // One popup of each sort is pending, a queued word, a running MISS and a number, so the reset
    // has to clear all three.
    m_battle->AddTextPopup(Actor(4), "STR DOWN", 0xFF8080FF);
    m_battle->AddMissPopup(Body(4), 0);
    m_battle->AddPopup(Actor(4), 0, 1);
    m_battle->ResetPopups();
    EXPECT_EQ(m_battle->IsPopupBusy(), 0);
    EXPECT_EQ(m_battle->m_aTextQueue[4].m_nCount, 0);
}

} // namespace
