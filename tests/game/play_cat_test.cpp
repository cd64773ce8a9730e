#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/play_through_fixture.h"
#include "support/sample_quests.h"

namespace {

using PlayCatTest = GlPlayThrough;

// A player who finds the lost cat by the README and walks up to it from
// below stops where the leader's head meets the cat's feet on the screen;
// Space there finds the cat.
TEST_F(PlayCatTest, TheCatAnswersWhenTalkedToFromBelow)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    using sample_quests::kCatX;
    using sample_quests::kCatY;
    // Down past the game table's host, left along the pond's level, then
    // below the cat and up to it.
    const float below = kCatY - sample_quests::kCatTouchBelow;
    ASSERT_TRUE(play.WalkVia({{16.5f, -1.0f}, {16.5f, below - 1.0f}, {kCatX, below - 1.0f}}))
        << play.m_failure << LogTail();
    ASSERT_TRUE(play.TapUntil([&] { return play.Way(0); },
                              [&] { return Leader().m_afPos[1] >= below; }, 300,
                              "the leader did not come up below the cat"))
        << LogTail();
    Frames(10);
    const int cat = sample_scene::CatChr();
    EXPECT_EQ(m_g->m_wTalkTarget, cat) << Leader().m_afPos[0] << ", " << Leader().m_afPos[1];
    ASSERT_TRUE(play.TapUntil(
        [&] { return play.DecideKey(); },
        [&] { return m_g->m_SaveData.m_SceneThread.m_bActive != ScriptThread::kStateIdle; }, 60,
        "Space did not start the cat's talk"))
        << LogTail();
    ASSERT_TRUE(play.ReadTalk()) << play.m_failure << LogTail();
    EXPECT_NE(std::find(play.m_messages.begin(), play.m_messages.end(),
                        std::string(sample_quests::kCatFound)),
              play.m_messages.end());
}

} // namespace
