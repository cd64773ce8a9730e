/*
 * Checks how the battle turns a speaker, a text and a time into a coded message in one of its
 * slots. Codes for placement and auto-advance go in front of the text and the byte 0x02 ends it.
 * The speaker's projected height decides on the placement code, and its body position is kept in
 * the message's anchor. The last two tests fill the slots and the text buffer beyond their limits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "system/cyr6calc.h"
#include "system/log_capture.h"

namespace {

class Messages : public BattleHudTest {
protected:
    std::string Text(int slot) const { return m_battle->m_aMessage[slot].m_szText; }
    // A body position (x, height, depth) whose projection lands at screen
    // y `y` (the height does not move it).
    CVector PositionAtScreenY(float y) const
    {
        // Tries depths in steps of 0.0005 and takes one that projects at or up to 0.2 below y, so
        // 135 cannot slip into the neighbouring pixel row. If none fits, the test is marked failed
        // and a default vector returned.
        for (float depth = -2.0f; depth < 2.0f; depth += 0.0005f) {
            const CVector p(0.0f, 0.0f, depth, 1.0f);
            if (static_cast<int>(ScreenOf(p).y) == static_cast<int>(y) && ScreenOf(p).y >= y &&
                ScreenOf(p).y < y + 0.2f) {
                return p;
            }
        }
        ADD_FAILURE() << "no position projects to y " << y;
        return {};
    }
};

TEST_F(Messages, TheTimeBecomesTheAutoAdvanceCode)
{
    // The code counts tenths of a second, rounded down: 2500 / 100 = 25, and 50 ms becomes 0.
    m_battle->BtPutMessage(nullptr, "Hello", 2500);
    EXPECT_EQ(Text(0), "#5P#050W#25AHello\x02");
    EXPECT_TRUE(m_battle->m_aMessage[0].InUse());
    EXPECT_TRUE(m_g->IsWindowListed(&m_battle->m_aMessage[0]));
    m_battle->BtPutMessage(nullptr, "Hi", 50);
    EXPECT_EQ(Text(1), "#5P#050W#0AHi\x02");
}

TEST_F(Messages, ASpeakerInTheUpperHalfGetsNoPlacementCode)
{
    Body(3)->m_vPos = PositionAtScreenY(135.0f);
    m_battle->BtPutMessage(Body(3), "Up", 1000);
    EXPECT_EQ(Text(0), "#050W#10AUp\x02");
    const CBtMessage& message = m_battle->m_aMessage[0];
    EXPECT_EQ(message.m_Anchor.m_wChr, 3);
    EXPECT_EQ(message.m_Anchor.m_afPos[2], Body(3)->m_vPos.y) << "y and z swapped";
    EXPECT_EQ(message.GetWork()->m_pOwner, &message.m_Anchor);

    // 136 is the first row of the lower half, so one pixel below the case above brings the #5P
    // code back.
    Body(4)->m_vPos = PositionAtScreenY(136.0f);
    m_battle->BtPutMessage(Body(4), "Down", 1000);
    EXPECT_EQ(Text(1), "#5P#050W#10ADown\x02");
}

TEST_F(Messages, AnotherMessageOfOneSpeakerFadesTheFirst)
{
    m_battle->BtPutMessage(Body(5), "One", 3000);
    m_battle->BtPutMessage(Body(5), "Two", 3000);
    // The fading message still holds slot 0, which is why the second text is found in slot 1.
    EXPECT_NE(m_battle->m_aMessage[0].GetWorkFlags() & kWorkClosing, 0);
    EXPECT_EQ(m_battle->m_aMessage[1].GetWorkFlags() & kWorkClosing, 0);
    EXPECT_EQ(Text(1).substr(Text(1).size() - 4), "Two\x02");

    Body(5)->m_vPos = CVector(1.0f, 2.0f, 3.0f, 1.0f);
    m_battle->FollowMessageSpeakers();
    const float* pos = m_battle->m_aMessage[1].m_Anchor.m_afPos;
    EXPECT_EQ(pos[0], 1.0f);
    EXPECT_EQ(pos[1], 3.0f);
    EXPECT_EQ(pos[2], 2.0f);

    m_battle->DestroyMessages();
    for (const CBtMessage& message : m_battle->m_aMessage) {
        EXPECT_FALSE(message.InUse());
    }
}

TEST_F(Messages, TheTwentyFirstIsDropped)
{
    for (int i = 0; i < CBattle::kMessages; ++i) {
        // From the 17th message on speakers repeat and their earlier messages fade, yet those keep
        // their slots, so the list still fills up.
        m_battle->BtPutMessage(Body(i % 16), "x", 100);
    }
    const std::string log = Capture([&] { m_battle->BtPutMessage(Body(20), "late", 100); }).log;
    EXPECT_NE(log.find("BtPutMessage(): 見つからない"), std::string::npos) << log;
}

TEST_F(Messages, ALongTextIsCutAndStillEndsInTheWait)
{
    const std::string text(60, 'w');
    const std::string log =
        Capture([&] { m_battle->BtPutMessage(nullptr, text.c_str(), 12000); }).log;
    const std::string coded = Text(0);
    // 13 bytes of codes, 49 of text and the closing 0x02 make 63; the text gives way so that the
    // wait byte survives.
    EXPECT_EQ(coded.size(), 63u);
    EXPECT_EQ(coded.substr(0, 13), "#5P#050W#120A");
    EXPECT_EQ(coded.back(), '\x02');
    EXPECT_NE(log.find("cut to 49 bytes"), std::string::npos) << log;
}

} // namespace
