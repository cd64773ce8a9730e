#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/play_through_fixture.h"
#include "support/sample_sheets.h"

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

// The villager's body pixels in its lit chip colour about the point above
// its feet, and their bounds.
gl_capture::Lit VillagerBody(const std::vector<uint16_t>& frame, const ChrWork& villager,
                             std::pair<int, int> at)
{
    const uint32_t lit =
        LitChip(sample_scene::kVillagerRgb, villager.m_dwLitColor, villager.m_dwLitColor2);
    return gl_capture::PixelsWhere(at.first - 48, at.second - 48, at.first + 48, at.second + 48,
                                   [&](size_t i) { return NearColour(frame[i], lit); });
}

// Spoken to, the villager turns to the leader and back, and stands all the
// while: its body is taller than wide on the screen during the talk and
// after it.
TEST_F(GlPlayThrough, TheVillagerStandsWhileItTalksAndAfter)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkToVillager()) << play.m_failure << LogTail();
    const ChrWork& villager = m_g->m_SaveData.m_ChrWork[sample_scene::kVillagerChr];
    const CVector up(0.0f, 0.0f, 0.4f);
    gl_capture::Lit during;
    ASSERT_TRUE(play.TalkToVillager([&] {
        during = VillagerBody(CaptureAs("play_villager_talk.png"), villager,
                              Pixel(villager.Position() + up));
    })) << play.m_failure;
    Frames(30);
    const gl_capture::Lit after = VillagerBody(CaptureAs("play_villager_stands.png"), villager,
                                               Pixel(villager.Position() + up));
    for (const auto& [when, body] : {std::pair{"in the talk", during}, {"after it", after}}) {
        EXPECT_GT(body.count, 40) << when << ": the villager is drawn";
        EXPECT_GT(body.Height(), body.Width()) << when << ": the villager stands";
    }
}

// The villager's question opens its Yes/No box while the text is still
// being typed, and the box takes the choice at once: the screen shows the
// hand at the chosen line, left of its bar, before the text has ended.
TEST_F(GlPlayThrough, TheVillagersYesNoBoxShowsItsHandWhileTheQuestionTypes)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkToVillager()) << play.m_failure << LogTail();
    int32_t handPixels = -1;
    uint16_t messageState = 0;
    ASSERT_TRUE(play.TalkToVillager([&] {
        const std::vector<uint16_t> frame = CaptureAs("play_villager_choice.png");
        const CWindowWork& w = *m_g->m_aScriptMenu[m_g->m_nScriptMenu % CGlobal::kScriptMenus].m_;
        // The hand's block stands from 8 left of the window and about half
        // a line above the chosen line, and bobs up to 3 pixels; the text
        // starts 16 in. The rectangle holds the hand wherever it bobs, and
        // none of the letters.
        const int32_t middle =
            w.m_nY + w.m_nCursor * w.m_nLineHeight + w.m_nTitleMargin + w.m_nLineHeight / 2;
        handPixels = CountNear(frame, w.m_nX - 8, middle - 16, w.m_nX + 14, middle + 24,
                               sample_sheets::kHandRgb, 2);
        messageState = m_g->m_MainMessage.GetState();
    })) << play.m_failure
        << LogTail();
    EXPECT_GT(handPixels, 8) << "the hand by the chosen line (play_villager_choice.png)";
    EXPECT_EQ(messageState & kMsgEnd, 0) << "the question is still being typed";
}

} // namespace
