#include <gtest/gtest.h>

#include <string>

#include "game/play_through_fixture.h"

namespace {

// The villager's talk answered Yes: once the talk has ended its Yes/No box
// has left the field with the face and the text, and no texture was asked
// for that the game never loaded.
TEST_F(GlPlayThrough, TheVillagersYesNoBoxGoesWithTheTalk)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkToVillager()) << play.m_failure << LogTail();
    const size_t talkStart = m_log.size();
    ASSERT_TRUE(play.TalkToVillager([] {})) << play.m_failure << LogTail();
    Frames(60);
    CaptureAs("play_villager_after.png");
    for (int i = 0; i < CGlobal::kScriptMenus; ++i) {
        EXPECT_EQ(m_g->IsWindowListed(&m_g->m_aScriptMenu[i]), 0) << "script menu " << i;
    }
    EXPECT_EQ(m_g->IsWindowListed(&m_g->m_MainMessage), 0) << "the message window";
    const std::string talkLog = m_log.substr(talkStart);
    EXPECT_EQ(talkLog.find("refused"), std::string::npos) << talkLog.substr(0, 3000);
}

} // namespace
