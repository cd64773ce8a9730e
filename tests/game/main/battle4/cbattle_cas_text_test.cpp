/*
 * Checks the instructions that show texts and after-images in a battle, the waits on the text
 * windows, and what the effect skip does to them. Run assembles a text and passes it to RunBytes,
 * which copies it into actor 4's record and starts thread 0; Step then gives that actor's threads
 * their next sub-step. Scripts report how far they got by signals, which outlast the thread and
 * can be read after it has ended.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/battle/battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "support/battle_script_asm.h"
#include "support/log_lines.h"
#include "system/log_capture.h"

namespace {

// The action scripts' texts on the started battle HUD.
class ScriptTextOps : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        std::strcpy(Body(4)->m_szName, "Estelle");
    }

    // Loads the bytes as actor 4's script and starts them on thread 0.
    void RunBytes(const std::vector<uint8_t>& bytes, uint32_t start)
    {
        // Clearing the record first keeps nothing of a longer script before it, and the length
        // ends the script at its last byte although the array goes on with zeros. The bytes must
        // fit the array; start is an offset from the record's first byte.
        BtScriptRecord& r = m_battle->m_aScript[4];
        std::memset(r.m_abyData, 0, sizeof(r.m_abyData));
        std::memcpy(r.m_abyData, bytes.data(), bytes.size());
        r.m_dwLength = static_cast<uint32_t>(bytes.size());
        m_battle->StartThreadAt(Actor(4), 4, 0, start, false, false);
    }
    // Runs `text` as function 0; answers the log.
    std::string Run(const std::string& text)
    {
        const BattleScriptCode code = BuildBattleScript({text});
        EXPECT_EQ(code.error, "");
        return Capture([&] { RunBytes(code.bytes, code.labels.at("f0")); }).log;
    }
    // The next sub-step of actor 4's threads.
    void Step() { m_battle->RunChrScripts(Actor(4), 4); }
    BtScriptThread* Thread0() { return &m_battle->m_aScript[4].m_aThread[0]; }
    // The test consumes the signal, so asking twice for one value needs two cas_signal
    // instructions.
    bool Signalled(int value) { return m_battle->TestScriptThread(Actor(4), 4, 0, value); }
    int MessagesInUse() const
    {
        int count = 0;
        for (const CBtMessage& m : m_battle->m_aMessage) {
            count += m.InUse() ? 1 : 0;
        }
        return count;
    }
};

} // namespace

TEST_F(ScriptTextOps, MessagesShowAboveTheActorOrWithNoOwner)
{
    // Number 253 gives a message no speaker, while 3 puts it on actor 3's body: the speaker comes
    // from the operand, not from actor 4, which runs the script.
    Run("cas_message 253 \"Hi\" 1000\ncas_message 3 \"Up\" 1000\ncas_end");
    ASSERT_EQ(MessagesInUse(), 2);
    EXPECT_EQ(m_battle->m_aMessage[0].m_pSpeaker, nullptr);
    EXPECT_NE(std::strstr(m_battle->m_aMessage[0].m_szText, "Hi"), nullptr);
    EXPECT_EQ(m_battle->m_aMessage[1].m_pSpeaker, Body(3));
    EXPECT_NE(std::strstr(m_battle->m_aMessage[1].m_szText, "Up"), nullptr);
    const std::string log = Run("cas_message 30 \"No\" 1000\ncas_end");
    EXPECT_EQ(MessagesInUse(), 2);
    EXPECT_NE(log.find("battle chr no hen"), std::string::npos) << log;
}

TEST_F(ScriptTextOps, MessageWaitHoldsWhileAMessageIsListed)
{
    Run("cas_message_wait 0\ncas_signal 1\ncas_end");
    EXPECT_FALSE(Thread0()->IsRunning()) << "no message: on in the same sub-step";
    EXPECT_TRUE(Signalled(1));

    Run("cas_message 253 \"Hi\" 1000\ncas_message_wait 0\ncas_signal 2\ncas_end");
    EXPECT_TRUE(Thread0()->IsRunning());
    Step();
    EXPECT_TRUE(Thread0()->IsRunning());
    // The wait looks at the messages again at each step. Once slot 0, the only one in use, is
    // destroyed, a single step runs on through the signal to the end.
    m_battle->m_aMessage[0].Destroy();
    Step();
    EXPECT_FALSE(Thread0()->IsRunning());
    EXPECT_TRUE(Signalled(2));
}

TEST_F(ScriptTextOps, ArtsNamePutsSelfsNameForEachNameCode)
{
    Run("cas_arts_name \"#N: #N!\" 1500\ncas_end");
    EXPECT_STREQ(m_battle->m_ArtsName.GetText(), "Estelle: Estelle!");
    EXPECT_TRUE(m_g->IsWindowListed(&m_battle->m_ArtsName));
    EXPECT_FLOAT_EQ(m_battle->m_ArtsName.m_fTime, 1500.0f);
}

TEST_F(ScriptTextOps, ArtsNamesPastTheWindowsLineRaiseOneBoxABattleAndAreCutAfterIt)
{
    // A loop that never yields opens a name with a line end again and again:
    // the one-line window overflows every time. The first overflow raises the
    // assertion box; later ones, in this run or the next, show the first line
    // and are logged once.
    const std::string loop = "top:\ncas_arts_name \"Slash\\nCut\" 0\ncas_jump top";
    // Each run returns because a thread is ended after 65536 instructions without a yield.
    std::string log = Run(loop);
    log += Run(loop);
    EXPECT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(CountOf(log, "more than the window's one line"), 1u) << log.substr(0, 2000);
    EXPECT_STREQ(m_battle->m_ArtsName.GetText(), "Slash");

    // A name of one line is shown whole.
    Run("cas_arts_name \"Slash Cut\" 0\ncas_end");
    EXPECT_STREQ(m_battle->m_ArtsName.GetText(), "Slash Cut");
}

TEST_F(ScriptTextOps, ArtsNameWaitYieldsOnceEvenWithTheWindowClosed)
{
    Run("cas_arts_name_wait\ncas_signal 1\ncas_end");
    EXPECT_TRUE(Thread0()->IsRunning());
    Step();
    EXPECT_FALSE(Thread0()->IsRunning());
    EXPECT_TRUE(Signalled(1));

    Run("cas_arts_name \"Slash\" 0\ncas_arts_name_wait\ncas_signal 2\ncas_end");
    // The start opens the window and stops at the wait, and two more steps find it still open.
    // After Destroy one step gets past the wait and the next runs the signal, where
    // cas_message_wait would go on in the same step.
    Step();
    Step();
    EXPECT_TRUE(Thread0()->IsRunning());
    m_battle->m_ArtsName.Destroy();
    Step();
    EXPECT_TRUE(Thread0()->IsRunning()) << "closed: on past the wait, after a yield";
    Step();
    EXPECT_FALSE(Thread0()->IsRunning());
    EXPECT_TRUE(Signalled(2));
}

TEST_F(ScriptTextOps, EffectSkipShowsNothingAndTheWaitsDestroyTheWindows)
{
    // Both windows are opened by direct calls before the skip is switched on, so that the waits
    // have something to destroy.
    m_battle->BtPutMessage(nullptr, "Open", 5000);
    m_battle->m_ArtsName.OpenText("Open", 0.0f, 0);
    m_battle->m_bEffectSkip = 1;
    // With the skip on, the start runs through the message wait to signal 1 and stops only at the
    // name wait; both windows are gone by then.
    Run("cas_message 253 \"Hi\" 1000\ncas_arts_name \"Slash\" 1000\ncas_message_wait 0\n"
        "cas_signal 1\ncas_arts_name_wait\ncas_signal 2\ncas_end");
    EXPECT_EQ(MessagesInUse(), 0);
    EXPECT_STRNE(m_battle->m_ArtsName.GetText(), "Slash");
    EXPECT_FALSE(m_g->IsWindowListed(&m_battle->m_ArtsName));
    EXPECT_TRUE(Thread0()->IsRunning()) << "the name wait yields once";
    Step();
    EXPECT_FALSE(Thread0()->IsRunning());
    EXPECT_TRUE(Signalled(2));
    EXPECT_TRUE(Signalled(1));
}

TEST_F(ScriptTextOps, AfterImagesTakeActorsBelowTwentyOnly)
{
    EXPECT_EQ(Run("cas_after_image 21 2 300\ncas_after_image_off 21\ncas_end"), "");
    // Seeded with non-zero values, so the zeros below show that 255 switched off the after-image
    // of self.
    Body(4)->m_wAfterInterval = 7;
    Body(4)->m_wAfterDivisor = 9;
    Run("cas_after_image 3 2 300\ncas_after_image_off 255\ncas_end");
    EXPECT_EQ(Body(3)->m_wAfterInterval, 2);
    EXPECT_EQ(Body(3)->m_wAfterDivisor, 300);
    EXPECT_EQ(Body(4)->m_wAfterInterval, 0) << "self is switched off";
    EXPECT_EQ(Body(4)->m_wAfterDivisor, 0);
}

TEST_F(ScriptTextOps, LongTextsAreCutAndATextWithoutItsEndEndsTheThread)
{
    const std::string log =
        Run("cas_message 253 \"" + std::string(300, 'a') + "\" 1000\n" + "cas_arts_name \"" +
            std::string(140, 'b') + "\" 0\ncas_signal 1\n" + "cas_end");
    EXPECT_NE(log.find("cas_message: a text of 300 bytes is cut to 255"), std::string::npos) << log;
    EXPECT_NE(log.find("cas_arts_name: a text of 140 bytes is cut to 127"), std::string::npos)
        << log;
    EXPECT_TRUE(Signalled(1)) << "the times after the texts were read in place";

    // An arts name whose text runs to the end of the record.
    const std::string cut = Capture([&] { RunBytes({0x2A, 'a', 'b', 'c'}, 0); }).log;
    // The record is four bytes long, so the search for the text's end stops there; the zeros that
    // RunBytes left behind it in the array do not count as an end.
    EXPECT_NE(cut.find("text without its zero byte"), std::string::npos) << cut;
    EXPECT_FALSE(Thread0()->IsRunning());
}
