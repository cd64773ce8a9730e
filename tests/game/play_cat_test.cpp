#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/play_through_fixture.h"
#include "support/sample_quests.h"

namespace {

class PlayCatTest : public GlPlayThrough {
protected:
    // The cat's fur pixels about its feet, in its lit chip colour.
    gl_capture::Lit CatBody(const std::vector<uint16_t>& frame) const
    {
        const ChrWork& cat = m_g->m_SaveData.m_ChrWork[sample_scene::CatChr()];
        const uint32_t lit = LitChip(sample_quests::kCatRgb, cat.m_dwLitColor, cat.m_dwLitColor2);
        const auto [x, y] = Pixel(cat.Position() + CVector(0.0f, 0.0f, 0.2f));
        return gl_capture::PixelsWhere(x - 64, y - 64, x + 64, y + 64,
                                       [&](size_t i) { return NearColour(frame[i], lit); });
    }
};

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
    EXPECT_GT(CatBody(CaptureAs("play_cat_below.png")).count, 100) << "the cat is not seen";
    ASSERT_TRUE(play.ReadTalk()) << play.m_failure << LogTail();
    EXPECT_NE(std::find(play.m_messages.begin(), play.m_messages.end(),
                        std::string(sample_quests::kCatFound)),
              play.m_messages.end());
}

// A player who comes along the pond's level from the right, as the README's
// way down the field leads, talks to the cat beside the leader: the cat
// turns to the leader and is seen while it talks.
TEST_F(PlayCatTest, TheCatIsSeenWhileItTalksToALeaderFromTheSide)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.StartTalk(sample_scene::CatChr(), sample_quests::kCatX, sample_quests::kCatY,
                               {{16.5f, -1.0f}, {16.0f, sample_quests::kCatY}}))
        << play.m_failure << LogTail();
    Frames(20);
    EXPECT_GT(Leader().m_afPos[0], sample_quests::kCatX + 1.0f) << "the leader came from the right";
    EXPECT_GT(CatBody(CaptureAs("play_cat_side.png")).count, 100) << "the cat is not seen";
}

} // namespace
