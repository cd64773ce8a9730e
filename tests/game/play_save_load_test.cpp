#include <gtest/gtest.h>

#include <string>

#include "game/play_through_fixture.h"

namespace {

// The game as it stands where it was saved.
struct Saved {
    int32_t money = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// A new game swings the field attack at once, saves at the camp and loads
// that save back, through the camp's Load and through the title's
// Continue. The field attack leaves the leader's thread idle on no script
// slot, which the save holds.
TEST_F(GlPlayThrough, ASaveMadeAfterTheFieldAttackLoadsFromTheCampAndTheTitle)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    CSSaveData& save = m_g->m_SaveData;
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    ASSERT_TRUE(play.SwingFieldAttack()) << play.m_failure << LogTail();
    EXPECT_EQ(save.m_ObjectWork[0].m_aThread[0].m_btScript, 0xFF);

    Frames(10);
    save.m_Money = 1234;
    const Saved saved{save.m_Money, Leader().m_afPos[0], Leader().m_afPos[1]};
    ASSERT_TRUE(play.Save()) << play.m_failure << LogTail();
    ASSERT_FALSE(m_temp.ReadFile("user/savedata/SAV0001/SAVEDATA.DAT").empty()) << LogTail();
    const auto expectSaved = [&](const char* how) {
        EXPECT_EQ(save.m_Money, saved.money) << how;
        EXPECT_NEAR(Leader().m_afPos[0], saved.x, 1e-3f) << how;
        EXPECT_NEAR(Leader().m_afPos[1], saved.y, 1e-3f) << how;
    };

    // The camp's Load: the game stands as it was saved.
    save.m_Money = 99;
    Frames(10);
    const size_t loadAt = m_log.size();
    ASSERT_TRUE(play.LoadFromCamp()) << play.m_failure << LogTail();
    EXPECT_EQ(m_log.find("holds values a game cannot use", loadAt), std::string::npos)
        << LogTail();
    expectSaved("the camp's Load");
    Frames(10);
    EXPECT_TRUE(play.SwingFieldAttack()) << play.m_failure << ": the loaded leader swings";

    // The title's Continue: the same.
    save.m_Money = 99;
    Frames(10);
    ASSERT_TRUE(play.ReturnToTitle()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.LoadFirstSlot()) << play.m_failure << LogTail();
    expectSaved("the title's Continue");
}

} // namespace
