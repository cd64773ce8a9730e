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

// The villager's supplies come once, with a message that names them and
// waits for the player to read it; a second talk only bids farewell and
// gives nothing more.
TEST_F(GlPlayThrough, TheVillagersSuppliesComeOnceWithAMessage)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkToVillager()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.TalkToVillager([] {})) << play.m_failure << LogTail();
    EXPECT_EQ(Held(sample_camp::kTonic), 3);
    EXPECT_EQ(Held(sample_camp::kBronzeSword), 1);
    EXPECT_EQ(Held(sample_camp::kSteelSword), 1);
    ASSERT_FALSE(play.m_messages.empty()) << "the gift was read";
    EXPECT_EQ(play.m_messages[0], sample_scene::kVillagerGift);

    play.m_messages.clear();
    const ChrWork& villager = m_g->m_SaveData.m_ChrWork[sample_scene::kVillagerChr];
    ASSERT_TRUE(
        play.StartTalk(sample_scene::kVillagerChr, villager.m_afPos[0], villager.m_afPos[1]))
        << play.m_failure << LogTail();
    ASSERT_TRUE(play.ReadTalk()) << play.m_failure << LogTail();
    ASSERT_EQ(play.m_messages.size(), 1u);
    EXPECT_NE(play.m_messages[0].find(sample_scene::kVillagerFarewell), std::string::npos)
        << play.m_messages[0];
    EXPECT_EQ(Held(sample_camp::kTonic), 3) << "given once";
    EXPECT_EQ(Held(sample_camp::kBronzeSword), 1);
    EXPECT_EQ(Held(sample_camp::kSteelSword), 1);
}

} // namespace
