/*
 * Runs the sound effect manager against a test sound process and judges it by what that process
 * logs: commands, requested file names, slot values and stop requests. Effects take their file,
 * instance count and loop flag from a table that SetUp writes before Init. Time is the
 * clockElapsed word, which these tests advance by hand, so the 66 ms limit on repeats is met
 * exactly and without waiting.
 */
#include "support/sound_files.h"
#include "support/sound_process.h"
#include "support/sound_table_writers.h"

#include "host/sound/sound_message.h"
#include "platform/csemgr.h"
#include "system/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int kLooping = 1;

int CountLines(const std::string& log, const std::string& text)
{
    int count = 0;
    // Searching again from at + 1 lets matches overlap, and an empty log gives 0.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

class SeMgrTest : public SoundProcessTest {
protected:
    void SetUp() override
    {
        SoundProcessTest::SetUp();
        // Effects 10 and 12 have one instance and loop. Effects 20 to 26 are seven loops, one more
        // than the loop list holds. Effect 1234 is a voice with one instance and no loop.
        SeTableWriter table;
        table.Set(10, 10, 1, kLooping);
        table.Set(12, 12, 1, kLooping);
        for (int n = 20; n < 27; ++n) {
            table.Set(n, static_cast<uint16_t>(n), 4, kLooping);
        }
        table.Set(1234, 1234, 1);
        WriteFile("data/text/t_se._dt", table.Bytes());
        std::string tone = MakeWavTone(22050, 1, 200);
        WriteFile("data/se/yr7se010.wav", tone);
        WriteFile("data/se/yr7se011.wav", tone);
        WriteFile("data/se/yr7se012.wav", tone);
        ASSERT_EQ(StartProcess(), 1);
        // The table file has to be there by now, because the tests for loops and single instances
        // use its entries without loading it themselves.
        m_se.Init(&m_arc, &m_words, "./data", "se/", 6);
    }

    void TearDown() override
    {
        // Released before the base class takes down the sound process it talks to.
        m_se.Release();
        SoundProcessTest::TearDown();
    }

    // Moves the clock the manager measures repeats by; nothing really sleeps.
    void Step(int ms) { m_words.clockElapsed += static_cast<uint32_t>(ms); }

    stSoundShellWords m_words;
    CSeMgr m_se;
};

TEST_F(SeMgrTest, NamesEffectsAndVoicesFromTheirEntries)
{
    char path[128];
    stSeEntry entry;
    ASSERT_TRUE(m_se.MakeFileName(500, path, sizeof(path), &entry));
    EXPECT_STREQ(path, "./data/se/yr7se500.wav");
    // Numbers from 1000 up are voices, named by the file number less 1000 in four digits: 1234
    // gives 0234.
    ASSERT_TRUE(m_se.MakeFileName(1234, path, sizeof(path), &entry));
    EXPECT_STREQ(path, "./data/se/yr7v0234.wav");
    EXPECT_FALSE(m_se.MakeFileName(3000, path, sizeof(path), &entry));
}

TEST_F(SeMgrTest, AnEffectWithoutAnEntryPlaysFileZeroWithOneInstance)
{
    std::string shortTable = SeTableWriter(10).Bytes();
    ASSERT_TRUE(
        m_se.SetTable(reinterpret_cast<const uint8_t*>(shortTable.data()), shortTable.size()));
    // The last block ends with the file: 2510 lies past it.
    EXPECT_EQ(m_se.SoundEffectPlay(2509, 1, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(m_se.SoundEffectPlay(2510, 1, 0, 100, 0, 35, 0), 1);
    // Effect 2510 has no entry and falls back to file 0, but its number still makes it a voice, so
    // the name is built from 0 - 1000 = -1000.
    EXPECT_EQ(LinesStartingWith("name ./data/se/yr7v-1000.wav").size(), 1u);
    EXPECT_EQ(LinesStartingWith("cmd 654 2510 ").size(), 1u) << "one instance: asked by key";

    // With no table at all every effect plays file 0, one instance at a time.
    std::string header = shortTable.substr(0, 11);
    // Eleven bytes are too few for a table. The refused call also drops the table set before, so
    // no effect has an entry from here on.
    EXPECT_FALSE(m_se.SetTable(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
    WriteFile("data/se/yr7se000.wav", MakeWavTone(22050, 1, 200));
    Step(66);
    EXPECT_EQ(m_se.SoundEffectPlay(5, 1, 0, 100, kLooping, 35, 0), 1);
    EXPECT_EQ(LinesStartingWith("name ./data/se/yr7se000.wav").size(), 1u);
    ASSERT_TRUE(m_se.IsPlaying(5));
    Step(66);
    // A second argument of 0 leaves a running single instance alone: the call still returns 1, but
    // no new file name is sent.
    EXPECT_EQ(m_se.SoundEffectPlay(5, 0, 0, 100, kLooping, 35, 0), 1);
    EXPECT_EQ(LinesStartingWith("name ./data/se/yr7se000.wav").size(), 1u);
    // The three plays are 2509, 2510 and the first call for effect 5.
    EXPECT_EQ(CommandCount(kSoundCmdPlaySe), 3);

    WriteFile("data/text/short._dt", header);
    EXPECT_FALSE(m_se.LoadTable("./data/text/short._dt"));
    EXPECT_FALSE(m_se.LoadTable("./data/text/missing._dt"));
    ASSERT_TRUE(m_se.LoadTable("./data/text/t_se._dt"));
    Step(66);
    // After two failed loads a good one puts the entries back in force, so effect 10 plays its own
    // file again and not file 0.
    EXPECT_EQ(m_se.SoundEffectPlay(10, 1, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(LinesStartingWith("name ./data/se/yr7se010.wav").size(), 1u);
}

TEST_F(SeMgrTest, AMissingEntryIsReportedOncePerEffectAndTable)
{
    std::string shortTable = SeTableWriter(10).Bytes();
    ASSERT_TRUE(
        m_se.SetTable(reinterpret_cast<const uint8_t*>(shortTable.data()), shortTable.size()));
    const std::string log = Capture([&] {
                                for (int i = 0; i < 5; ++i) {
                                    // Without the step the repeat limit would turn the later calls
                                    // away, and a single report would prove nothing.
                                    Step(66);
                                    m_se.SoundEffectPlay(2510, 1, 0, 100, 0, 35, 0);
                                    m_se.SoundEffectPlay(2600, 1, 0, 100, 0, 35, 0);
                                }
                            }).log;
    EXPECT_EQ(CountLines(log, "effect 2510 has no entry"), 1) << log;
    EXPECT_EQ(CountLines(log, "effect 2600 has no entry"), 1) << log;

    // A table set anew reports again.
    ASSERT_TRUE(
        m_se.SetTable(reinterpret_cast<const uint8_t*>(shortTable.data()), shortTable.size()));
    Step(66);
    const std::string again =
        Capture([&] { m_se.SoundEffectPlay(2510, 1, 0, 100, 0, 35, 0); }).log;
    EXPECT_EQ(CountLines(again, "effect 2510 has no entry"), 1) << again;

    // Without any table its load already said that effects will not play:
    // no effect adds a line of its own.
    std::string header = shortTable.substr(0, 11);
    EXPECT_FALSE(m_se.SetTable(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
    Step(66);
    const std::string none = Capture([&] {
                                 m_se.SoundEffectPlay(3, 1, 0, 100, 0, 35, 0);
                                 m_se.SoundEffectPlay(2510, 1, 0, 100, 0, 35, 0);
                             }).log;
    EXPECT_EQ(CountLines(none, "has no entry"), 0) << none;
}

TEST_F(SeMgrTest, TheSameEffectPlaysOnceAStepAndAgainAfter66Ms)
{
    EXPECT_EQ(m_se.SoundEffectPlay(5, 1, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(m_se.SoundEffectPlay(5, 1, 0, 100, 0, 35, 0), 0);
    Step(33);
    // Refused at 33 ms, and the refusal must not restart the wait: the call at 66 ms is only 33 ms
    // after this one and still plays.
    EXPECT_EQ(m_se.SoundEffectPlay(5, 1, 0, 100, 0, 35, 0), 0);
    Step(33);
    EXPECT_EQ(m_se.SoundEffectPlay(5, 1, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(CommandCount(kSoundCmdPlaySe), 2);
    EXPECT_EQ(LinesStartingWith("name ./data/se/yr7se005.wav").size(), 2u);
}

TEST_F(SeMgrTest, ASingleInstanceEffectRestartsOnlyWhenAsked)
{
    EXPECT_EQ(m_se.SoundEffectPlay(10, 1, 0, 100, 0, 35, 0), 1);
    ASSERT_TRUE(m_se.IsPlaying(10));
    Step(66);
    // With restart off, the playing instance goes on and neither a stop nor a play command is
    // sent, although the result is 1.
    EXPECT_EQ(m_se.SoundEffectPlay(10, 0, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(CommandCount(kSoundCmdPlaySe), 1);
    EXPECT_EQ(CommandCount(kSoundCmdStopSe), 0);
    Step(66);
    // With restart on, the old instance is stopped by its key, 10, and the effect is played anew,
    // which makes the second play command.
    EXPECT_EQ(m_se.SoundEffectPlay(10, 1, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(LinesStartingWith("cmd 650 10 -> 1").size(), 1u);
    EXPECT_EQ(CommandCount(kSoundCmdPlaySe), 2);
    EXPECT_TRUE(m_se.IsPlaying(10));
}

TEST_F(SeMgrTest, AVoiceIsSkippedWhileVoicesAreOff)
{
    m_words.optionWord = 0;
    // A muted voice still returns 1 and asks for its name, but no play command follows. The
    // manager marks it as just played all the same, so callers that ask about recent effects see
    // no difference.
    EXPECT_EQ(m_se.SoundEffectPlay(1234, 1, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(CommandCount(kSoundCmdQueryName), 1);
    EXPECT_EQ(CommandCount(kSoundCmdPlaySe), 0);
    EXPECT_TRUE(m_se.IsRecentlyPlayed(1234, 35));
    // Bit 0x10 of the option word switches voices on.
    m_words.optionWord = 0x10;
    Step(66);
    EXPECT_EQ(m_se.SoundEffectPlay(1234, 1, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(LinesStartingWith("name ./data/se/yr7v0234.wav").size(), 1u);
}

TEST_F(SeMgrTest, ALowerPriorityDoesNotInterruptAPlayingChannel)
{
    EXPECT_EQ(m_se.PlayOnChannel(10, 100, 3, 10, 0), 10);
    ASSERT_TRUE(m_se.IsPlaying(10));
    // Channel 3 is busy at priority 10, so a request at 5 returns 0 and changes nothing.
    EXPECT_EQ(m_se.PlayOnChannel(11, 100, 3, 5, 0), 0);
    EXPECT_TRUE(m_se.IsPlaying(10));
    // An equal priority is enough to take the channel over; the effect that held it is stopped
    // first.
    EXPECT_EQ(m_se.PlayOnChannel(11, 100, 3, 10, 0), 11);
    EXPECT_FALSE(m_se.IsPlaying(10));
    EXPECT_EQ(LinesStartingWith("name ./data/se/yr7se011.wav").size(), 1u);
    m_se.StopChannel(3);
    // One stop comes from the takeover above and one from StopChannel.
    EXPECT_EQ(LinesStartingWith("cmd 621 "),
              (std::vector<std::string>{"cmd 621 0 -> 1", "cmd 621 0 -> 1"}));
    EXPECT_FALSE(m_se.IsPlaying(11));
}

TEST_F(SeMgrTest, VolumeStepsSendTheirAttenuation)
{
    m_se.SetVolumeStep(0);
    m_se.SetVolumeStep(9);
    // Steps end at 9. Step 10 sends no command and leaves the level as it was, so the log has two
    // lines for three calls.
    m_se.SetVolumeStep(10);
    EXPECT_EQ(LinesStartingWith("cmd 550 "),
              (std::vector<std::string>{"cmd 550 11000 -> 1", "cmd 550 351 -> 1"}));
    EXPECT_EQ(m_se.Level(), 9);
}

TEST_F(SeMgrTest, StoppingAllEffectsIsOneRequestAndStopsTheirLoops)
{
    EXPECT_EQ(m_se.SoundEffectPlay(10, 1, 0, 100, 0, 35, 0), 1);
    EXPECT_EQ(m_se.SoundEffectPlay(12, 1, 0, 100, 0, 35, 0), 1);
    // Marks the end of the log so far, so the counts below cover only what StopAllEffects causes.
    const size_t from = LogLines().size();
    m_se.StopAllEffects();
    // One request by name stops the effects, so no channel gets a stop command of its own. The
    // loops are stopped as well, each by its key, and their list entries go back to -1, the empty
    // mark.
    EXPECT_EQ(LinesStartingWith("stop names 1000", from).size(), 1u);
    EXPECT_EQ(LinesStartingWith("cmd 621 ", from).size(), 0u);
    EXPECT_EQ(LinesStartingWith("cmd 650 10 ", from).size(), 1u);
    EXPECT_EQ(LinesStartingWith("cmd 650 12 ", from).size(), 1u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m_se.Loops()[i], -1);
    }
    EXPECT_EQ(m_arc.QueryName("yr7se010"), 0);
}

TEST_F(SeMgrTest, TheLoopListKeepsTheLastSixLoops)
{
    // The first six loops fill entries 0 to 5, and the seventh, 26, wraps round and replaces 20 in
    // entry 0.
    for (int n = 20; n < 27; ++n) {
        EXPECT_EQ(m_se.SoundEffectPlay(n, 1, 0, 100, 0, 35, 0), 1);
    }
    EXPECT_EQ(m_se.Loops()[0], 26);
    EXPECT_EQ(m_se.Loops()[1], 21);
    m_se.StopLoops();
    // Stops only what the list still holds, 26 and 21 to 25. Effect 20 has left the list, so no
    // stop is sent for it.
    EXPECT_EQ(CommandCount(kSoundCmdStopSe), 6);
    EXPECT_EQ(LinesStartingWith("cmd 650 20 ").size(), 0u);
}

TEST_F(SeMgrTest, APathSoundFollowsItsPathTowardTheListener)
{
    // The path runs from (0, 0, 0) to (10, 0, 0) and plays effect 12 with a radius of 0.
    m_se.SetPositional(0, 0, 0, 0, 0, 100, 12);
    m_se.AddPathPoint(0, 10, 0, 0);
    // With false as the first argument the sound is not started, however near the path is.
    m_se.UpdatePositional(false, {0, -10, 5}, {5, 3, 0});
    EXPECT_EQ(CommandCount(kSoundCmdPlaySe), 0);

    m_se.UpdatePositional(true, {0, -10, 5}, {5, 3, 0});
    EXPECT_EQ(LinesStartingWith("cmd 515 ").size(), 1u);
    EXPECT_EQ(LinesStartingWith("slot 8 10012").size(), 1u);
    // The point of the path nearest to (5, 3, 0) is (5, 0, 0), so the sound is placed there.
    EXPECT_NEAR(m_se.Positional().pos.x, 5.0f, 1e-4f);
    EXPECT_NEAR(m_se.Positional().pos.y, 0.0f, 1e-4f);
    EXPECT_EQ(CommandCount(kSoundCmdSetSePosition), 1);
    EXPECT_EQ(CommandCount(kSoundCmdSetListener), 1);
    // The positional sound plays under key 10012 and not 12, which keeps it apart from effect 12
    // played the ordinary way.
    EXPECT_TRUE(m_arc.IsSePlaying(10012) != 0);

    // Stopping takes both calls: the first marks the sound idle, and the second stops it because
    // no update came in between.
    m_se.MarkPositionalIdle();
    m_se.StopIdlePositional();
    EXPECT_EQ(LinesStartingWith("cmd 650 10012 -> 1").size(), 1u);
}

TEST_F(SeMgrTest, AListenerOnAPathPointGivesNoNaN)
{
    struct Case {
        float radius;
        CVector points[3];
    };
    // Repeated points make path segments of length 0, and the listener stands exactly on a point,
    // so its distance is 0 as well. Dividing by either length would give a NaN. The last case has
    // all three points in one place and a negative radius.
    const Case cases[] = {
        {0.0f, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}}},
        {2.0f, {{10, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
        {-1.0f, {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}}},
    };
    for (const Case& c : cases) {
        m_se.SetPositional(c.points[0].x, c.points[0].y, c.points[0].z, c.radius, 1, 100, 12);
        m_se.AddPathPoint(0, c.points[1].x, c.points[1].y, c.points[1].z);
        m_se.AddPathPoint(0, c.points[2].x, c.points[2].y, c.points[2].z);
        m_se.UpdatePositional(true, {10, 0, 0}, {10, 0, 0});
        const CVector& pos = m_se.Positional().pos;
        EXPECT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z))
            << c.radius;
        // Ends this case's sound so that the next case starts it afresh.
        m_se.StopChannelSe(0);
    }
    for (const std::string& line : LinesStartingWith("slot ")) {
        // A line reads like "slot 8 10012". Searching from position 5 finds the space after the
        // slot number, so the rest of the line is the value.
        int32_t word = std::stoi(line.substr(line.find(' ', 5) + 1));
        EXPECT_FALSE(std::isnan(SoundWordFloat(word))) << line;
    }
}

} // namespace
