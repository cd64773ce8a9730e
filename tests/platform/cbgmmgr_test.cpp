/*
 * Checks the music manager: its volume rules, and the commands it sends when music is played,
 * changed or stopped. The volume tests run without a sound process and read the manager's own
 * values. The others start a process and read its log, where slot and name lines come before the
 * command that uses them. Time moves only when a test steps the clock in the shared words, and
 * queued fades and plays advance in Update, so a test steps first and updates after.
 */
#include "support/sound_files.h"
#include "support/sound_process.h"
#include "support/sound_table_writers.h"

#include "host/sound/sound_message.h"
#include "platform/cbgmmgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const uint8_t* Data(const std::string& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

// Entry 2 has a loop start and a length, entry 3 the loop flag alone, and entry 4 the file number
// that stands for no music. Entry 5 lies behind the closing record, where a lookup must not find
// it.
std::string MusicTable()
{
    BgmTableWriter table;
    table.Add(1, 1);
    table.Add(2, 2, 1000, 5000, 1);
    table.Add(3, 3, 0, 0, 1);
    table.Add(4, 7999);
    table.End();
    table.Add(5, 5);
    return table.Bytes();
}

// The clock advances 33, 33, 34 ms per logic step.
class Clock {
public:
    explicit Clock(stSoundShellWords& words) : m_words(words) {}
    void Step()
    {
        // Three steps add up to exactly 100 ms, so 60 steps make 2000 ms without drift.
        m_words.clockStep = static_cast<uint16_t>(m_next++ % 3 == 2 ? 34 : 33);
        m_words.clockElapsed += m_words.clockStep;
    }

private:
    stSoundShellWords& m_words;
    int m_next = 0;
};

// Volume rules need no sound process: the client stays off.
class BgmVolumeTest : public ::testing::Test {
protected:
    void SetUp() override { m_bgm.Init(&m_arc, &m_words, "./data"); }

    CSoundArc m_arc;
    stSoundShellWords m_words;
    CBgmMgr m_bgm;
    Clock m_clock{m_words};
};

TEST_F(BgmVolumeTest, LevelsSetTheBaseVolume)
{
    // The values are attenuations: 0 is loudest and 10000 silent. Level 6 gives (9 - 6) * 10000 /
    // 9 = 3333.
    const int expected[][2] = {{9, 0}, {6, 3333}, {1, 8888}, {0, 10000}};
    for (const auto& pair : expected) {
        m_bgm.SetVolumeLevel(pair[0]);
        EXPECT_EQ(m_bgm.BaseVolume(), pair[1]) << pair[0];
    }
}

TEST_F(BgmVolumeTest, AFadeReachesItsTargetOverItsDuration)
{
    m_bgm.SetBaseVolume(3333);
    m_bgm.FadeVolume(0, 2000);
    bool passedHalf = false;
    while (m_words.clockElapsed < 2000) {
        m_clock.Step();
        m_bgm.Update();
        // Halfway from 3333 to 10000 is about 6666. The clock meets this window at 1000 ms, and
        // passedHalf proves that the check ran at all.
        if (m_words.clockElapsed >= 990 && m_words.clockElapsed <= 1010) {
            EXPECT_NEAR(m_bgm.CurrentVolume(), 6666, 40);
            passedHalf = true;
        }
    }
    m_clock.Step();
    m_bgm.Update();
    EXPECT_TRUE(passedHalf);
    EXPECT_EQ(m_bgm.CurrentVolume(), 10000);
    EXPECT_EQ(m_bgm.VolumePercent(), 0);

    // A fade of no duration takes effect at the next Update, and 100 percent means the base
    // volume, not 0.
    m_bgm.FadeVolume(100, 0);
    m_bgm.Update();
    EXPECT_EQ(m_bgm.CurrentVolume(), 3333);
}

TEST_F(BgmVolumeTest, ANinthRequestIsDropped)
{
    // No Update runs in between, so no request finishes and frees its place.
    for (int i = 0; i < CBgmMgr::kRequestCount; ++i) {
        EXPECT_EQ(m_bgm.AddRequest(CBgmMgr::kVolumeFade, 0, 1000, 0, 0), 1);
    }
    EXPECT_EQ(m_bgm.AddRequest(CBgmMgr::kVolumeFade, 0, 1000, 0, 0), 0);
}

class BgmMgrTest : public SoundProcessTest {
protected:
    void SetUp() override
    {
        SoundProcessTest::SetUp();
        std::string tone = MakeOggTone(22050, 1, 300);
        for (int n : {1, 2, 3}) {
            WriteFile("data/bgm/yr000" + std::to_string(n) + ".ogg", tone);
        }
        ASSERT_EQ(StartProcess(), 1);
        m_bgm.Init(&m_arc, &m_words, "./data");
        m_bgm.InitWords();
        m_table = MusicTable();
        // Four entries and the closing record are counted; the entry behind it is not.
        EXPECT_EQ(m_bgm.SetTable(Data(m_table), m_table.size()), 5);
    }

    // The slot words sent before each command with this code.
    std::vector<std::vector<std::string>> SlotsBefore(int code) const
    {
        // Collects slot and name lines until a command takes them. A 1024 command leaves the
        // collection as it is, while other commands clear it, so words do not leak into the next
        // command's group. The space after the code keeps 51 from matching 519.
        std::vector<std::vector<std::string>> found;
        std::vector<std::string> slots;
        for (const std::string& line : LogLines()) {
            if (line.rfind("slot ", 0) == 0 || line.rfind("name ", 0) == 0) {
                slots.push_back(line);
            } else if (line.rfind("cmd ", 0) == 0) {
                if (line.rfind("cmd " + std::to_string(code) + " ", 0) == 0) {
                    found.push_back(slots);
                }
                if (line.rfind("cmd 1024 ", 0) != 0) {
                    slots.clear();
                }
            }
        }
        return found;
    }

    std::string m_table;
    stSoundShellWords m_words;
    CBgmMgr m_bgm;
    Clock m_clock{m_words};
};

TEST_F(BgmMgrTest, MusicAlternatesChannelsAndFadesTheOldOne)
{
    // The first play fades channel 0 and starts on channel 1; the second fades channel 1 and
    // starts on channel 0.
    m_bgm.PlayBgm(1, 0, 0, 0);
    m_bgm.PlayBgm(2, 0, 0, 0);
    std::vector<std::vector<std::string>> fades = SlotsBefore(kSoundCmdFadeOutBgm);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[0], (std::vector<std::string>{"slot 0 0", "slot 1 1000"}));
    EXPECT_EQ(fades[1], (std::vector<std::string>{"slot 0 1", "slot 1 1000"}));
    std::vector<std::vector<std::string>> plays = SlotsBefore(kSoundCmdPlayBgm);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0],
              (std::vector<std::string>{"slot 0 1", "slot 1 0", "slot 2 0", "slot 3 99999999",
                                        "slot 4 0", "name ./data/bgm/yr0001.ogg"}));
    // Slot 3 carries the loop end, start plus length: 1000 + 5000 = 6000. The first entry has no
    // length and gets 99999999.
    EXPECT_EQ(plays[1],
              (std::vector<std::string>{"slot 0 0", "slot 1 0", "slot 2 1000", "slot 3 6000",
                                        "slot 4 1", "name ./data/bgm/yr0002.ogg"}));
    EXPECT_EQ(LinesStartingWith("cmd 519 0 -> 1").size(), 2u);
    EXPECT_EQ(m_bgm.CurrentChannel(), 0);
    EXPECT_EQ(m_bgm.GetCurrentId(), 2);
    EXPECT_EQ(m_bgm.LoopStart(), 1000);

    // Asking for the music that is already current sends neither a fade nor a play.
    m_bgm.PlayBgm(2, 0, 0, 0);
    EXPECT_EQ(SlotsBefore(kSoundCmdPlayBgm).size(), 2u);
    EXPECT_EQ(SlotsBefore(kSoundCmdFadeOutBgm).size(), 2u);
}

TEST_F(BgmMgrTest, LoopFlagWithoutLengthLoopsTheWholeFile)
{
    m_bgm.PlayBgm(3, 0, 1, 1);
    std::vector<std::vector<std::string>> plays = SlotsBefore(kSoundCmdPlayBgmVariantFadeIn);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0],
              (std::vector<std::string>{"slot 0 1", "slot 1 0", "slot 2 0", "slot 3 99999999",
                                        "slot 4 1", "slot 5 1000", "name ./data/bgm/yr0003.ogg"}));
}

TEST_F(BgmMgrTest, NumbersOutsideTheTableOrSilentPlayNothing)
{
    m_bgm.PlayBgm(5, 0, 0, 0); // after the closing record
    EXPECT_EQ(m_bgm.GetCurrentId(), -1);
    m_bgm.PlayBgm(4, 0, 0, 0); // file 7999: no music
    EXPECT_EQ(m_bgm.GetCurrentId(), 4);
    EXPECT_EQ(CommandCount(kSoundCmdPlayBgm), 0);
    // Both calls still faded out the old music, although neither started a new one.
    EXPECT_EQ(CommandCount(kSoundCmdFadeOutBgm), 2);
}

TEST_F(BgmMgrTest, ChangeWaitsForTheFadeThenPlays)
{
    m_bgm.PlayBgm(1, 0, 0, 0);
    EXPECT_GE(m_bgm.ChangeBgm(2, 1500, 0), 0);
    EXPECT_EQ(m_bgm.GetCurrentId(), -1);
    uint32_t start = m_words.clockElapsed;
    // The 45th step reaches 1500 ms, and the Update after it starts the queued play. Until then
    // WaitBGM stays 0 and no second play is sent.
    while (m_words.clockElapsed - start < 1500) {
        EXPECT_EQ(m_bgm.WaitBGM(), 0) << m_words.clockElapsed - start;
        EXPECT_EQ(CommandCount(kSoundCmdPlayBgm), 1);
        m_clock.Step();
        m_bgm.Update();
    }
    EXPECT_EQ(m_bgm.WaitBGM(), 1);
    EXPECT_EQ(m_bgm.GetCurrentId(), 2);
    EXPECT_EQ(CommandCount(kSoundCmdPlayBgm), 2);
}

TEST_F(BgmMgrTest, AnImmediateStopLeavesAQueuedPlayRunning)
{
    m_bgm.ChangeBgm(1, 100, 0);
    m_bgm.StopBGM(0);
    EXPECT_EQ(CommandCount(kSoundCmdStopBgm), 1);
    // Four steps make 133 ms, past the 100 ms the queued play waits for.
    for (int step = 0; step < 4; ++step) {
        m_clock.Step();
        m_bgm.Update();
    }
    EXPECT_EQ(m_bgm.GetCurrentId(), 1);
    EXPECT_EQ(CommandCount(kSoundCmdPlayBgm), 1);
}

TEST_F(BgmMgrTest, VolumeLevelsReachTheProcess)
{
    m_bgm.SetVolumeLevel(9);
    m_bgm.SetVolumeLevel(0);
    std::vector<std::string> sent = LinesStartingWith("cmd 551 ");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "cmd 551 1875 -> 1");
    EXPECT_EQ(sent[1], "cmd 551 11000 -> 1");
    m_bgm.Update();
    EXPECT_EQ(m_bgm.CurrentVolume(), 10000);
}

TEST_F(BgmMgrTest, AfterLoadStateSettlesOnAMusicChange)
{
    m_words.afterLoadState = 2;
    m_words.reinitMark = 1;
    // While reinitMark is set, the stop leaves the state at 2; once the mark is clear, the play
    // sets it to 0.
    m_bgm.StopBGM(0);
    EXPECT_EQ(m_words.afterLoadState, 2);
    m_words.reinitMark = 0;
    m_bgm.PlayBgm(1, 0, 0, 0);
    EXPECT_EQ(m_words.afterLoadState, 0);
}

} // namespace
