/*
 * Runs one-command scripts and checks which sound-manager calls they make. A test loads script
 * text, starts it on a thread, runs a frame or more and then reads the recorder's list of call
 * strings. A work value set by the command after the tested one shows that the thread got past the
 * operands. The first tests use a plain scene; the last two run on the pack cache, where a request
 * for a function's pack shows up as a cache slot.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "support/pack_cache_fixture.h"
#include "support/recording_script_sound.h"
#include "support/scenario_asm.h"
#include "support/script_scene_fixture.h"

namespace {

using ScpSound = ScriptSceneTest;

// One script command and the full list of calls it must cause, in order.
struct SoundCase {
    const char* code;
    std::vector<std::string> calls;
};

TEST_F(ScpSound, EachCommandCallsTheManagersWithItsOperands)
{
    // play_bgm puts the volume back to 100 before it starts the music. The loop operand of sound
    // shows in two places: 0, 1 and 2 give 0, 1 and 1 as the fifth argument of SoundEffectPlay and
    // 0, 0 and 1 as the last.
    const SoundCase cases[] = {
        {"play_bgm 12 1", {"FadeVolume 100 0", "PlayBgm 12 0 1 0"}},
        {"play_bgm 12 2", {"FadeVolume 100 0", "PlayBgm 12 0 0 0"}},
        {"bgm_volume 40 1500", {"FadeVolume 40 1500"}},
        {"stop_bgm 700", {"StopBGM 700"}},
        // Loop 255 plays on the channel, with its priority rule.
        {"sound 300 255 80 5", {"PlayOnChannel 300 80 5 0 0"}},
        {"sound 300 0 80 5", {"SoundEffectPlay 300 1 0 80 0 35 0"}},
        {"sound 300 1 80 5", {"SoundEffectPlay 300 1 0 80 1 35 0"}},
        {"sound 300 2 80 5", {"SoundEffectPlay 300 1 0 80 1 35 1"}},
        {"stop_sound 0xFFFF", {"StopAll"}},
        {"stop_sound 12", {"StopSe 12"}},
        {"sound_pitch 12 90", {"SetPitch 12 90"}},
        {"sound_load 40", {"SoundEffectPlay 40 1 1 100 0 35 0"}},
        {"sound_distance 7 1000 2000 3000 3000 9000 60 500", {"SetPositional 60 7"}},
    };
    for (const SoundCase& c : cases) {
        // A new recorder for each case, so the whole call list can be compared.
        RecordingScriptSound sound;
        Load(0, {std::string(c.code) + "\nset_work 5 [1]\nidle"});
        // Without this reset the 1 left by the case before would hide a thread that got stuck.
        m_g->m_SaveData.SetWork(5, 0);
        Start(1, 0, 0);
        Frame();
        EXPECT_EQ(Work(5), 1) << c.code << ": the thread went past the operands";
        EXPECT_EQ(sound.m_calls, c.calls) << c.code;
    }
}

TEST_F(ScpSound, PositionalSoundTakesEngineOrderAndHalfTheStartAsNearDistance)
{
    RecordingScriptSound sound;
    // x, height, y, start, end: the engine's (x, y, height), near 3000 / 2.
    Load(0, {"sound_distance 7 1000 2000 3000 3000 9000 60 0\nidle"});
    Start(1, 0, 0);
    Frame();
    ASSERT_EQ(sound.m_positional.size(), 5u);
    // Operands are in thousandths: 1000 becomes 1.0, and a start of 3000 is halved to 1500, which
    // becomes 1.5.
    EXPECT_FLOAT_EQ(sound.m_positional[0], 1.0f);
    EXPECT_FLOAT_EQ(sound.m_positional[1], 3.0f);
    EXPECT_FLOAT_EQ(sound.m_positional[2], 2.0f);
    EXPECT_FLOAT_EQ(sound.m_positional[3], 1.5f);
    EXPECT_FLOAT_EQ(sound.m_positional[4], 9.0f);

    // The start is halved as an unsigned number.
    Load(0, {"sound_distance 7 0 0 0 0xFFFFFFFF 0 60 0\nidle"});
    Start(1, 0, 0);
    Frame();
    // 0xFFFFFFFF / 2 is 2147483647, then divided by 1000. Read as a signed number it would be -1,
    // and half of that is 0.
    EXPECT_FLOAT_EQ(sound.m_positional[3], 2147483.647f);
}

TEST_F(ScpSound, MapMusicIsTheHeadersNumberUnlessReplaced)
{
    RecordingScriptSound sound;
    Load(0, {"play_map_bgm\nidle"});
    // Byte 0x16 of the loaded file holds the map's music number, so it is patched after Load has
    // built the file.
    m_files[0][0x16] = 33;
    Script().SetBgmReplace(0, 0);
    Start(1, 0, 0);
    Frame();
    // The pair reads "instead of 33 play 44"; the same script is started again and must now play
    // 44.
    Script().SetBgmReplace(33, 44);
    Start(1, 0, 0);
    Frame();
    Script().SetBgmReplace(0, 0);
    EXPECT_EQ(sound.m_calls, (std::vector<std::string>{"PlayBgm 33 0 0 0", "PlayBgm 44 0 0 0"}));
}

TEST_F(ScpSound, WaitingForTheMusicHoldsUntilTheDelayedPlayStarted)
{
    RecordingScriptSound sound;
    sound.m_bgmReady = 0;
    Load(0, {"wait_bgm\nset_work 5 [1]\nidle"});
    m_g->m_SaveData.SetWork(5, 0);
    const ScriptThread& t = Start(1, 0, 0);
    // The address of wait_bgm itself. A held wait leaves the program counter here, so the command
    // is decoded anew each frame.
    const uint32_t start = t.m_dwPc;
    Frame();
    Frame();
    EXPECT_EQ(t.m_dwPc, start);
    EXPECT_EQ(Work(5), 0);
    sound.m_bgmReady = 1;
    Frame();
    EXPECT_EQ(Work(5), 1);
}

// In scan mode the commands step over their operands (the wait too) and
// call nothing; the pack request happens only with pack-mode bit 0x200.
TEST_F(ScpSound, ScanModeOnlyStepsOverTheOperands)
{
    RecordingScriptSound sound;
    // The music is not ready, so wait_bgm would hold the thread if it were run and not just
    // stepped over.
    sound.m_bgmReady = 0;
    Load(0, {"play_bgm 1 0\nplay_map_bgm\nbgm_volume 1 2\nstop_bgm 3\nwait_bgm\n"
             "sound 1 255 2 3\nstop_sound 4\nsound_pitch 5 6\n"
             "sound_distance 7 1 2 3 4 5 6 7\nsound_load 8\nidle"});
    EXPECT_TRUE(ScanToIdle(1));
    EXPECT_TRUE(sound.m_calls.empty());
}

TEST_F(ScpSound, TheThreadStopsWaitingForAPackOnceTheSoundIsAskedFor)
{
    RecordingScriptSound sound;
    for (const uint32_t packMode : {0u, 0x200u}) {
        m_g->m_dwPackMode = packMode;
        Load(0, {"sound 300 0 80 5\nidle"});
        ScriptThread& t = Start(1, 0, 0);
        // Set by hand, as if an earlier pass had left the thread waiting; the command must clear
        // it with and without the pack bit.
        t.m_btState |= ScriptThread::kThreadWaitsForPack;
        Frame();
        EXPECT_EQ(t.m_btState & ScriptThread::kThreadWaitsForPack, 0) << packMode;
    }
    m_g->m_dwPackMode = 0;
    EXPECT_EQ(sound.m_calls.size(), 2u) << "the sound plays whatever the pack answered";
}

// The sound commands on the pack cache: the pack of the running function
// (function n of slot 0 has global number n + 1) is asked for only with
// pack-mode bit 0x200; in immediate mode the request repeats until the pack
// is there.
class ScpSoundPack : public PackCacheTest {
protected:
    static constexpr int kFunctions = 3;

    // Writes one pack for each function, numbers 1 to 3, and a script whose functions 0, 1 and 2
    // each hold one sound command.
    void SetUp() override
    {
        PackCacheTest::SetUp();
        m_g->m_Script.BindGlobal();
        m_g->m_dwScenarioId = kMapKey;
        for (uint16_t n = 1; n <= kFunctions; ++n) {
            WriteOneEntryPack(kMapKey, n, 5, "se.bin", "sound");
        }
        m_file =
            BuildScenarioFile({"sound 300 0 80 5\nidle", "sound_distance 7 0 0 0 0 0 60 0\nidle",
                               "sound_load 40\nidle"});
        ASSERT_FALSE(m_file.empty());
        // The script slot only points into m_file, so the vector must not change size until
        // TearDown clears the pointer.
        m_g->m_Script.m_apScript[0] = m_file.data();
        m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_file.size());
    }

    void TearDown() override
    {
        m_g->m_Script.m_apScript[0] = nullptr;
        m_g->m_Script.m_anScriptSize[0] = 0;
        m_g->m_abSectionMark[2] = 0;
        PackCacheTest::TearDown();
    }

    // Runs function n on a thread of its own.
    void Run(int n)
    {
        // The thread belongs to the fixture and gets a single RunThread pass, so whatever a test
        // sees afterwards happened in that pass.
        CScript& script = m_g->m_Script;
        std::memset(&m_thread, 0, sizeof(m_thread));
        script.ClearThread(&m_thread);
        script.EventStart(&m_thread, 0, n, 0, 0);
        script.RunThread(&m_thread);
    }

    std::vector<uint8_t> m_file;
    ScriptThread m_thread;
};

TEST_F(ScpSoundPack, ThePackIsAskedForOnlyWithItsBit)
{
    RecordingScriptSound sound;
    // All other bits of the pack word stay set, so only the missing 0x200 can explain that no slot
    // appears.
    m_g->m_dwPackMode = kPackWord & ~0x200u;
    for (int n = 0; n < kFunctions; ++n) {
        Run(n);
        EXPECT_LT(Ccc().FindSlot(kMapKey, static_cast<uint16_t>(n + 1), 5), 0) << n;
    }
    m_g->m_dwPackMode = kPackWord;
    for (int n = 0; n < kFunctions; ++n) {
        Run(n);
        EXPECT_GE(Ccc().FindSlot(kMapKey, static_cast<uint16_t>(n + 1), 5), 0) << n;
    }
    // Three functions run in two modes give 3 * 2 = 6 calls.
    EXPECT_EQ(sound.m_calls.size(), 6u) << "every sound plays, asked for or not";
}

TEST_F(ScpSoundPack, InImmediateModeTheRequestRepeatsUntilThePackIsThere)
{
    RecordingScriptSound sound;
    m_g->m_dwPackMode = kPackWord;
    // A nonzero mark here turns on immediate mode; TearDown sets it back to 0.
    m_g->m_abSectionMark[2] = 1;
    Run(2);
    const int slot = Ccc().FindSlot(kMapKey, 3, 5);
    ASSERT_GE(slot, 0);
    // Neither bit is left after the one pass, so the command did not return before the load was
    // over.
    EXPECT_EQ(Ccc().GetSlotState(slot) & (CCC::kRequested | CCC::kLoading), 0);
    // The request may repeat, but the sound must be played once.
    EXPECT_EQ(sound.m_calls, (std::vector<std::string>{"SoundEffectPlay 40 1 1 100 0 35 0"}));
}

} // namespace
