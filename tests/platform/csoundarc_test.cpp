/*
 * Drives a CSoundArc handle against a running sound program and checks the traffic between them
 * through the log that the program writes. The fixture holds the handle m_arc; after StartProcess,
 * requests such as PlaySe or QueryBgm leave slot, name and cmd lines that LogLines,
 * LinesStartingWith and CommandCount read back. The log carries on when the process is replaced,
 * so the counts are totals for the whole test. Later tests kill, stall or replace the process and
 * expect the next request to bring up a new one. The volume test needs no process.
 */
#include "support/fake_frame_clock.h"
#include "support/sound_files.h"
#include "support/sound_process.h"

#include "host/sound/sound_link.h"
#include "platform/csoundarc.h"
#include "platform/handheld_sound.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(SoundArcVolume, ConvertsAttenuationsForTheProcess)
{
    // The scale is not a plain offset: 0 is raised to 1875, 5000 passes unchanged and 10000
    // becomes 11000.
    EXPECT_EQ(CSoundArc::ConvertBgmVolume(0), 1875);
    EXPECT_EQ(CSoundArc::ConvertBgmVolume(5000), 5000);
    EXPECT_EQ(CSoundArc::ConvertBgmVolume(10000), 11000);
    EXPECT_EQ(CSoundArc::ConvertSeVolume(0), 351);
    EXPECT_EQ(CSoundArc::ConvertSeVolume(10000), 11000);
    // Louder settings never send a larger attenuation.
    for (int v = 0; v < 10000; v += 250) {
        // Neighbouring steps are compared up to 9750 against 10000, so a dip between the fixed
        // points above shows up too.
        EXPECT_LE(CSoundArc::ConvertBgmVolume(v), CSoundArc::ConvertBgmVolume(v + 250));
        EXPECT_LE(CSoundArc::ConvertSeVolume(v), CSoundArc::ConvertSeVolume(v + 250));
    }
}

class SoundArcTest : public SoundProcessTest {};

TEST_F(SoundArcTest, WithoutAHandleNothingIsSent)
{
    // Init has not run here, so the queries must answer 0 by themselves instead of starting a
    // process.
    EXPECT_EQ(m_arc.IsSePlaying(7), 0);
    EXPECT_EQ(m_arc.QueryName("yr7se001"), 0);
    EXPECT_EQ(m_arc.QueryBgm(0), 0);
    EXPECT_EQ(m_arc.ProcessId(), 0);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(SoundArcTest, BuildsTheCommandLineFromTheFolder)
{
    EXPECT_EQ(m_arc.Init(HostSoundGameId(), "./missing"), 0);
    // The path is built even though the start fails, which lets the test read it without a program
    // in that folder.
    EXPECT_STREQ(m_arc.CommandLine(), "./missing/soundarc");
    CSoundArc noFolder;
    EXPECT_EQ(noFolder.Init(HostSoundGameId(), nullptr), 0);
    EXPECT_STREQ(noFolder.CommandLine(), "./soundarc");
}

TEST_F(SoundArcTest, InitStartsTheProcessAndSetsItUp)
{
    ASSERT_EQ(StartProcess(), 1);
    EXPECT_GT(m_arc.ProcessId(), 0);
    std::vector<std::string> lines = LogLines();
    // The fixed indexes below need at least these lines, so the test stops here if the start
    // logged fewer.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "listening " + std::to_string(m_arc.ProcessId()));
    EXPECT_EQ(lines[1], "cmd 1025 " + std::to_string(HostSoundGameId()) + " -> 1");
    EXPECT_EQ(LinesStartingWith("slot 0 65536").size(), 1u);
    EXPECT_EQ(CommandCount(630), 1);
}

TEST_F(SoundArcTest, OperationsSendTheirSlotsNameAndCommandInOrder)
{
    ASSERT_EQ(StartProcess(), 1);
    // Marks where the start-up lines end; the indexes below count from here. It counts unfiltered
    // lines, so it fits the filtered list as long as the start logs no "cannot load" line.
    size_t from = LogLines().size();
    m_arc.PlaySe("se/none.wav", nullptr, 2, 0, 0.5f, 0, 1.0f, 42, 1.0f);
    std::vector<std::string> lines;
    for (const std::string& line : LogLines()) {
        // The file does not exist, so the process may log a load failure among the request's
        // lines. rfind with position 0 is a prefix test, and dropping those lines keeps the
        // indexes fixed.
        if (line.rfind("cannot load", 0) != 0) {
            lines.push_back(line);
        }
    }
    // One opening command, ten slots, the name and the closing command make 13 lines. Slot n
    // therefore stands at from + 1 + n, for example slot 5 at from + 6 and slot 8 at from + 9.
    ASSERT_EQ(lines.size(), from + 13);
    EXPECT_EQ(lines[from], "cmd 1024 " + std::to_string(HostSoundGameId()) + " -> 1");
    // Without a position slots 1-4 carry 0, whatever mode was passed.
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(lines[from + 1 + slot], "slot " + std::to_string(slot) + " 0");
    }
    // Slots hold integers, so the float is expected as the word that SoundFloatWord makes of it.
    EXPECT_EQ(lines[from + 6], "slot 5 " + std::to_string(SoundFloatWord(0.5f)));
    EXPECT_EQ(lines[from + 9], "slot 8 42");
    EXPECT_EQ(lines[from + 11], "name se/none.wav");
    // Just the start of the line is compared, which leaves the process's answer for the absent
    // file open.
    EXPECT_EQ(lines[from + 12].rfind("cmd 515 0 -> ", 0), 0u);
}

TEST_F(SoundArcTest, LoadDataSendsOnlyFromModeMinusTwoUp)
{
    ASSERT_EQ(StartProcess(), 1);
    for (int mode : {-5, -4, -3}) {
        m_arc.LoadData("se/a.wav", mode);
    }
    // HandheldSoundLoadBank takes no handle as an argument, so it has to find m_arc through this
    // setting. Its load must send nothing either.
    SetSoundArc(&m_arc);
    EXPECT_EQ(HandheldSoundLoadBank("se/a.wav"), 0);
    // Cleared before the fixture goes, so that no later caller reaches a handle that no longer
    // exists.
    SetSoundArc(nullptr);
    EXPECT_EQ(CommandCount(525), 0);
    for (int mode : {-2, -1, 0}) {
        m_arc.LoadData("se/a.wav", mode);
    }
    // The count was still 0 above, so these three are one command for each of the modes -2, -1 and
    // 0.
    EXPECT_EQ(CommandCount(525), 3);
    EXPECT_EQ(m_arc.IsLoaded("anything"), 1);
}

TEST_F(SoundArcTest, NamesOverTheBlockAreRefused)
{
    ASSERT_EQ(StartProcess(), 1);
    // 255 characters and the closing null fill 256 bytes; 256 characters would need 257. Both
    // queries answer 0, so the command count is what tells a refused name from one that was sent
    // and not found.
    std::string longName(256, 'a');
    EXPECT_EQ(m_arc.QueryName(longName.c_str()), 0);
    EXPECT_EQ(CommandCount(620), 0);
    std::string longest(255, 'b');
    EXPECT_EQ(m_arc.QueryName(longest.c_str()), 0);
    EXPECT_EQ(CommandCount(620), 1);
}

TEST_F(SoundArcTest, DecodesWavEffectsAndOggMusic)
{
    WriteFile("data/se/tone.wav", MakeWavTone(22050, 1, 300));
    WriteFile("data/bgm/tone.ogg", MakeOggTone(22050, 2, 500));
    // The text begins with the genuine Ogg page signature, so a look at the first four bytes is
    // not enough to turn it down.
    WriteFile("data/bgm/junk.ogg", "OggS but not really a stream");
    ASSERT_EQ(StartProcess(), 1);

    m_arc.PlaySe("./data/se/tone.wav", nullptr, 0, 1, 1.0f, 0, 1.0f, 7, 1.0f);
    EXPECT_EQ(LinesStartingWith("loaded ./data/se/tone.wav").size(), 1u);
    // Looping, so it is still playing whatever the machine's speed.
    EXPECT_NE(m_arc.IsSePlaying(7), 0);
    // The sound is found by its bare name, without the folder or the extension it was played with.
    EXPECT_EQ(m_arc.QueryName("tone"), 1);
    // Key 7 is the one given to PlaySe above; it ties the query and the stop to that sound.
    m_arc.StopSe(7);
    EXPECT_EQ(m_arc.IsSePlaying(7), 0);

    m_arc.PlayBgm(1, "./data/bgm/tone.ogg", 0, 0, 99999999, 1);
    EXPECT_EQ(LinesStartingWith("opened ./data/bgm/tone.ogg: 22050 Hz, 2 channels").size(), 1u);
    EXPECT_GE(m_arc.QueryBgm(1), 0);
    m_arc.PlayBgm(0, "./data/bgm/junk.ogg", 0, 0, 99999999, 1);
    EXPECT_EQ(LinesStartingWith("cannot open ./data/bgm/junk.ogg").size(), 1u);
    // Both plays send command 519, and the answers come in order: 1 for the real stream, then 0
    // for the junk.
    EXPECT_EQ(LinesStartingWith("cmd 519 0 -> "),
              (std::vector<std::string>{"cmd 519 0 -> 1", "cmd 519 0 -> 0"}));
}

TEST_F(SoundArcTest, MusicStartsAtTheAskedPositionAndStaysInItsLoop)
{
    WriteFile("data/bgm/second.ogg", MakeOggTone(22050, 1, 1000));
    ASSERT_EQ(StartProcess(), 1);
    // Playback starts at frame 15000, runs to 22050 and goes back to 11025. At 22050 Hz the loop
    // is the second half of a one-second file.
    m_arc.PlayBgm(0, "./data/bgm/second.ogg", 15000, 11025, 22050, 1);
    // Positions are sample frames; however far playback has gone, it is
    // inside the loop.
    int position = m_arc.QueryBgm(0);
    // The lower bound allows 64 frames of slack below the loop start.
    EXPECT_GE(position, 11025 - 64);
    EXPECT_LE(position, 22050);
    EXPECT_EQ(m_arc.QueryBgm(1), 0);
    m_arc.StopBgm(0);
    EXPECT_EQ(m_arc.QueryBgm(0), 0);
}

// Ends the sound process without a goodbye, as a crash would. The wait returns once a child is
// gone, so the next request does not meet one that is still dying.
void EndProcess(int pid)
{
    // A pid of 0 or below would make kill signal a whole group of processes, the test itself among
    // them. A failed ASSERT leaves this helper, not the calling test.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(SoundArcTest, ARestartedProcessGetsItsSetUpVolumesAndMusicAgain)
{
    WriteFile("data/bgm/a.ogg", MakeOggTone(22050, 1, 500));
    WriteFile("data/bgm/b.ogg", MakeOggTone(22050, 1, 500));
    ASSERT_EQ(StartProcess(), 1);
    m_arc.SetSeVolume(3334);
    m_arc.SetBgmVolume(2000);
    m_arc.PlayBgm(0, "./data/bgm/a.ogg", 0, 0, 99999999, 1);
    // Channel 0 is on its way to silence and channel 1 on its way up when the process dies, so the
    // restart has to tell the two apart.
    m_arc.FadeOutBgm(0, 1000);
    m_arc.PlayBgmFadeIn(1, "./data/bgm/b.ogg", 0, 0, 99999999, 1, 1000);
    int first = m_arc.ProcessId();
    EndProcess(first);

    testing::internal::CaptureStderr();
    // This request is the first to meet the dead process, so it has to start a new one, restore
    // its state and then still be carried out.
    m_arc.StopAllSe();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(m_arc.ProcessId(), first);
    EXPECT_NE(log.find("started the sound process again"), std::string::npos) << log;
    EXPECT_EQ(CommandCount(kSoundCmdStarted), 2);
    EXPECT_EQ(CommandCount(kSoundCmdSetup), 2);
    std::string seVolume = std::to_string(CSoundArc::ConvertSeVolume(3334));
    std::string bgmVolume = std::to_string(CSoundArc::ConvertBgmVolume(2000));
    // One line comes from the setter above and one from the restart, both with the converted
    // value.
    EXPECT_EQ(LinesStartingWith("cmd 550 " + seVolume + " -> ").size(), 2u);
    EXPECT_EQ(LinesStartingWith("cmd 551 " + bgmVolume + " -> ").size(), 2u);
    // Only the music still playing comes back, before the request itself.
    EXPECT_EQ(LinesStartingWith("name ./data/bgm/a.ogg").size(), 1u);
    // The name was sent once by the fade-in and once by the restart; a.ogg, which was fading out,
    // stays at one.
    EXPECT_EQ(LinesStartingWith("name ./data/bgm/b.ogg").size(), 2u);
    std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    // The request comes last in the log because the new process gets its set-up, volumes and music
    // first.
    EXPECT_EQ(lines.back(), "cmd 545 0 -> 1");
    EXPECT_EQ(CommandCount(kSoundCmdStopAllSe), 1);

    // Music that restarts the process replaces its channel's old music.
    EndProcess(m_arc.ProcessId());
    m_arc.PlayBgm(1, "./data/bgm/a.ogg", 0, 0, 99999999, 1);
    EXPECT_EQ(CommandCount(kSoundCmdSetup), 3);
    // Channel 1 now belongs to a.ogg, so b.ogg is not sent a third time, while a.ogg rises from
    // one to two.
    EXPECT_EQ(LinesStartingWith("name ./data/bgm/b.ogg").size(), 2u);
    EXPECT_EQ(LinesStartingWith("name ./data/bgm/a.ogg").size(), 2u);
}

// A stand-in sound program that notes each start and never comes up, unless
// the test folder holds "ready", when it runs the real program.
TEST_F(SoundArcTest, AProgramThatNeverComesUpIsTriedAgainOnlyNowAndThen)
{
    // exec replaces the shell, so the pid that was started becomes the real program or the sleeper
    // itself, and a signal to it leaves no child behind. "$@" passes the arguments on unchanged.
    WriteFile("stub/soundarc", "#!/bin/sh\necho started >> '" + m_root +
                                   "/starts'\nif [ -f '" + m_root + "/ready' ]; then exec '" +
                                   ProcessFolder() + "/soundarc' \"$@\"; fi\nexec sleep 60\n");
    ASSERT_EQ(::chmod((m_root + "/stub/soundarc").c_str(), 0755), 0);
    // Each start appends one line, so the number of line ends is the number of starts.
    auto starts = [this] {
        std::string text = ReadFile("starts");
        return std::count(text.begin(), text.end(), '\n');
    };
    // The waits between starts follow this clock, so the test moves time by setting now instead of
    // sleeping. The start timeout is set separately, and short, because these starts are meant to
    // fail.
    FakeFrameClock clock;
    uint32_t& now = clock.m_now;
    now = 0;
    m_arc.SetClock(&clock);
    m_arc.SetStartTimeoutMs(500);

    testing::internal::CaptureStderr();
    EXPECT_EQ(m_arc.Init(HostSoundGameId(), (m_root + "/stub").c_str()), 0);
    EXPECT_EQ(starts(), 1);
    // Every request meanwhile answers "no sound" without a start.
    for (int key = 0; key < 100; ++key) {
        m_arc.StopSe(key);
    }
    // One millisecond before the retry is due, requests still answer 0 without a start; at exactly
    // kStartRetryMs the next one tries again.
    now = CSoundArc::kStartRetryMs - 1;
    EXPECT_EQ(m_arc.IsSePlaying(1), 0);
    EXPECT_EQ(m_arc.QueryBgm(0), 0);
    EXPECT_EQ(starts(), 1);
    now = CSoundArc::kStartRetryMs;
    EXPECT_EQ(m_arc.IsSePlaying(1), 0);
    EXPECT_EQ(starts(), 2);
    // Each further failure doubles the wait.
    now += 2 * CSoundArc::kStartRetryMs - 1;
    m_arc.StopAllSe();
    EXPECT_EQ(starts(), 2);
    now += 1;
    m_arc.StopAllSe();
    EXPECT_EQ(starts(), 3);
    std::string log = testing::internal::GetCapturedStderr();
    size_t first = log.find("CSoundArc: no sound:");
    ASSERT_NE(first, std::string::npos) << log;
    // Three starts have failed by now, yet the message may appear just once, so a missing program
    // does not flood the output.
    EXPECT_EQ(log.find("CSoundArc: no sound:", first + 1), std::string::npos) << log;
    EXPECT_TRUE(LogLines().empty());

    // The program comes up at the next try and is set up before the request.
    WriteFile("ready", "");
    m_arc.SetStartTimeoutMs(kSlowStartMs);
    now += 4 * CSoundArc::kStartRetryMs;
    m_arc.StopAllSe();
    EXPECT_EQ(starts(), 4);
    EXPECT_EQ(CommandCount(kSoundCmdSetup), 1);
    EXPECT_EQ(CommandCount(kSoundCmdStopAllSe), 1);
}

TEST_F(SoundArcTest, AHungProcessTimesOutAndIsReplaced)
{
    ASSERT_EQ(StartProcess(), 1);
    int first = m_arc.ProcessId();
    // A stopped process still exists but answers nothing, so the request can end only by its
    // timeout, here cut to 200 ms.
    ASSERT_EQ(::kill(first, SIGSTOP), 0);
    m_arc.SetRequestTimeoutMs(200);
    EXPECT_EQ(m_arc.QueryBgm(0), 0);

    // Back to the long limit, so that a slow machine does not make the replacement look hung as
    // well.
    m_arc.SetRequestTimeoutMs(kSlowRequestMs);
    m_arc.StopAllSe();
    EXPECT_NE(m_arc.ProcessId(), first);
    EXPECT_EQ(CommandCount(545), 1);
}

TEST_F(SoundArcTest, InitClosesAProcessLeftFromAnEarlierRun)
{
    ASSERT_EQ(StartProcess(), 1);
    int left = m_arc.ProcessId();
    // A second handle plays the next run of the game: it knows nothing of m_arc, whose process is
    // still up because Exit was not called.
    CSoundArc next;
    next.SetStartTimeoutMs(kSlowStartMs);
    ASSERT_EQ(next.Init(HostSoundGameId(), ProcessFolder().c_str()), 1);
    EXPECT_NE(next.ProcessId(), left);
    // The one close line is the old process being told to end; the second set-up belongs to the
    // new one.
    EXPECT_EQ(LinesStartingWith("close").size(), 1u);
    EXPECT_EQ(CommandCount(kSoundCmdSetup), 2);
    next.Exit();
}

TEST_F(SoundArcTest, InitTakesTheProcessStartedEarly)
{
    m_arc.SetStartTimeoutMs(kSlowStartMs);
    m_arc.StartEarly(ProcessFolder().c_str());
    ASSERT_EQ(m_arc.Init(HostSoundGameId(), ProcessFolder().c_str()), 1);
    // One process, greeted and set up once, nothing closed.
    ASSERT_EQ(LinesStartingWith("listening").size(), 1u);
    // The pid matches the sole listening line, so Init took over the early process instead of
    // starting its own.
    EXPECT_EQ(LinesStartingWith("listening")[0], "listening " + std::to_string(m_arc.ProcessId()));
    EXPECT_EQ(CommandCount(1025), 1);
    EXPECT_EQ(CommandCount(kSoundCmdSetup), 1);
    EXPECT_TRUE(LinesStartingWith("close").empty());
}

TEST_F(SoundArcTest, AProcessStartedEarlyFromAnotherFolderIsReplaced)
{
    m_arc.SetStartTimeoutMs(kSlowStartMs);
    // Nothing can start from this folder, so Init must drop the early attempt and start from the
    // folder it is given.
    m_arc.StartEarly((m_root + "/missing").c_str());
    ASSERT_EQ(m_arc.Init(HostSoundGameId(), ProcessFolder().c_str()), 1);
    EXPECT_EQ(LinesStartingWith("listening").size(), 1u);
    EXPECT_EQ(CommandCount(kSoundCmdSetup), 1);
}

TEST_F(SoundArcTest, ExitClosesTheProcessOnce)
{
    ASSERT_EQ(StartProcess(), 1);
    EXPECT_EQ(m_arc.Exit(), 1);
    EXPECT_EQ(LinesStartingWith("close").size(), 1u);
    // A second Exit also reports success but sends no further close, and a query afterwards
    // answers 0.
    EXPECT_EQ(m_arc.Exit(), 1);
    EXPECT_EQ(m_arc.IsSePlaying(1), 0);
    EXPECT_EQ(LinesStartingWith("close").size(), 1u);
}

TEST_F(SoundArcTest, TheProcessEndsWhenTheGameHasGone)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The child plays the game and starts its own sound process, whose pid it hands back through
    // the pipe.
    pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        CSoundArc arc;
        arc.SetStartTimeoutMs(kSlowStartMs);
        int pid = arc.Init(HostSoundGameId(), ProcessFolder().c_str()) == 1 ? arc.ProcessId() : 0;
        // _exit skips destructors and Exit, so the sound process is never told to close and must
        // notice for itself that the game has gone.
        ssize_t written = ::write(pipeFds[1], &pid, sizeof(pid));
        ::_exit(written == sizeof(pid) ? 0 : 1);
    }
    int sound = 0;
    ASSERT_EQ(::read(pipeFds[0], &sound, sizeof(sound)), static_cast<ssize_t>(sizeof(sound)));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ASSERT_GT(sound, 0);
    // The sound process was started by the child, so this process cannot wait for it with waitpid.
    // A pidfd can be polled instead and turns readable when the process ends. The call fails if
    // the process is already gone, and then there is nothing to wait for.
    int watch = static_cast<int>(::syscall(SYS_pidfd_open, sound, 0));
    ::waitpid(game, nullptr, 0);
    if (watch >= 0) {
        pollfd entry{watch, POLLIN, 0};
        EXPECT_EQ(::poll(&entry, 1, 10000), 1);
        ::close(watch);
    }
    // The log line shows that the process ended for this reason and not through a close.
    EXPECT_EQ(LinesStartingWith("the game has gone").size(), 1u);
}

} // namespace
