/*
 * Checks which sound calls the script instructions make and when a voice holds its thread.
 * RecordingScriptSound notes each call as a line of text and also answers whether a voice is
 * loaded or playing, so a test steers the waits by changing m_playing and m_loaded. Sounds clears
 * that list, runs one text and returns just its calls. The voice slots in m_anVictoryTable carry a
 * chosen line from the preparing phase into the opening, so those runs depend on their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/battle_script_fixture.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

using Calls = std::vector<std::string>;

class ScriptSoundOps : public BattleScriptTest {
protected:
    // A slot of -1 means no voice has been prepared. Speaker 0 and reply count 2 are the starting
    // point that the voice tests rely on or change.
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        // The start speaker's choice empties the voice slots.
        for (int32_t& slot : m_battle->m_anVictoryTable) {
            slot = -1;
        }
        m_battle->m_nSpeaker = 0;
        m_battle->m_nVictoryVariant = 2;
    }
    // Runs `text` on thread 0 of `actor` from its start; answers the log.
    std::string Run(int actor, const std::string& text)
    {
        const BattleScriptCode code = Load(actor, {text});
        return Capture([&] { StartAt(actor, 0, code.labels.at("f0"), Actor(actor)); }).log;
    }
    // Runs the instruction and takes the calls it made.
    Calls Sounds(int actor, const std::string& text)
    {
        // The recorder keeps its calls for the whole test, so without clearing them the result
        // would also hold those of earlier runs.
        m_sound.m_calls.clear();
        Run(actor, text + "\ncas_end");
        return m_sound.m_calls;
    }

    RecordingScriptSound m_sound;
};

} // namespace

TEST_F(ScriptSoundOps, StartVoiceIsChosenAndLoadedOnceThenSpokenInTheOpening)
{
    // The leading 3 limits the choice to the first three ids, so 1004 must not come up. The choice
    // among them is open, hence the test remembers it instead of expecting a fixed id.
    Sounds(4, "voice_start 3 1001 1002 1003 1004 254");
    const int32_t chosen = m_battle->m_anVictoryTable[4];
    EXPECT_TRUE(chosen == 1001 || chosen == 1002 || chosen == 1003) << chosen;
    Sounds(4, "voice_start 3 2001 2002 2003 2004 254");
    EXPECT_EQ(m_battle->m_anVictoryTable[4], chosen) << "a prepared slot is left alone";

    // In phase 2 the prepared line is spoken although the script now names other ids, since the
    // slot filled earlier takes precedence.
    m_battle->m_nTopPhase = 2;
    const std::string log = Run(4, "voice_start 3 2001 2002 2003 2004 254\ncas_end");
    EXPECT_EQ(m_sound.m_calls.back(), "PlayOnChannel " + std::to_string(chosen) + " 100 4 1 0");
    EXPECT_NE(log.find("voice_start[4]-[" + std::to_string(chosen) + "]"), std::string::npos);
    EXPECT_EQ(Sounds(16, "voice_start 3 1001 1002 1003 1004 254"), Calls{}) << "actors 0-15 only";
}

TEST_F(ScriptSoundOps, ReplyVoiceWaitsInTheOpeningForTheStartVoice)
{
    EXPECT_EQ(Sounds(0, "voice_start 2 1101 1102 1103 1104 254"), Calls{})
        << "the start speaker gives no reply";
    EXPECT_EQ(Sounds(22, "voice_start 2 1101 1102 1103 1104 7"), Calls{});
    // The reply count picks the line by position: 2 takes the second id, 1102, and the slot of
    // actor 5 keeps it for the opening.
    EXPECT_EQ(Sounds(5, "voice_start 2 1101 1102 1103 1104 254"),
              Calls{"PlayOnChannel 1102 100 5 1 3"})
        << "reply count 2 loads the second line";
    EXPECT_EQ(m_battle->m_anVictoryTable[5], 1102);

    m_battle->m_nTopPhase = 2;
    // The start voice is looked up in the slot of the speaker, actor 0. Marking 1500 as playing
    // therefore holds the reply of actor 5.
    m_battle->m_anVictoryTable[0] = 1500;
    m_sound.m_playing = {1500};
    EXPECT_EQ(Sounds(5, "voice_start 2 1101 1102 1103 1104 254"), Calls{});
    EXPECT_TRUE(Thread(5, 0)->IsRunning()) << "waits while the start voice plays";
    m_sound.m_playing.clear();
    // The two conditions are released one after the other, so each is shown to hold the thread by
    // itself. The line is spoken once, in the run after both are met.
    m_sound.m_loaded = 0;
    m_battle->RunChrScripts(Actor(5), 5);
    EXPECT_TRUE(Thread(5, 0)->IsRunning()) << "waits while its own line is not loaded";
    m_sound.m_loaded = 1;
    m_battle->RunChrScripts(Actor(5), 5);
    EXPECT_FALSE(Thread(5, 0)->IsRunning());
    EXPECT_EQ(m_sound.m_calls, Calls{"PlayOnChannel 1102 100 5 0 0"});

    // Reply count 4 prepares nothing; in the opening it waits for no load.
    m_battle->m_nVictoryVariant = 4;
    m_battle->m_nTopPhase = 0;
    EXPECT_EQ(Sounds(6, "voice_start 2 1101 1102 1103 1104 254"), Calls{});
    m_battle->m_nTopPhase = 2;
    m_sound.m_loaded = 0;
    Sounds(6, "voice_start 2 1101 1102 1103 1104 254");
    EXPECT_FALSE(Thread(6, 0)->IsRunning());
}

TEST_F(ScriptSoundOps, EffectsLoadPlayAndStop)
{
    // The same instruction gives a third value of 1 before cas_se_channel and 3 after it, so the
    // setting lasts beyond its own instruction.
    EXPECT_EQ(Sounds(4, "cas_se_play 300\ncas_se_channel\ncas_se_play 301"),
              (Calls{"SoundEffectPlay 300 0 1 100 0 35 0", "SoundEffectPlay 301 0 3 100 0 35 0"}));
    EXPECT_EQ(Sounds(4, "cas_se_play_vol 302 1\ncas_se_stop 302"),
              (Calls{"SoundEffectPlay 302 1 0 100 1 35 0", "StopSe 302"}));
    m_battle->m_bEffectSkip = 1;
    // In skip mode neither the effects nor the voice make a call, but a stop still has to end a
    // sound begun earlier and the music still changes.
    EXPECT_EQ(Sounds(4, "cas_se_play 300\ncas_se_play_vol 302 0\nvoice_start 0 1 2 3 4 0\n"
                        "cas_se_play_miss 303 255 9\ncas_se_stop 302\ncas_bgm 0 12"),
              (Calls{"StopSe 302", "PlayBgm 12 0 0 0"}))
        << "skipped effects keep only the stop and the music";
}

TEST_F(ScriptSoundOps, LoadedListTakesSixtyFourDifferentIdsInInstantRun)
{
    m_battle->m_bInstantRun = 1;
    std::string text;
    // The 65 ids from 100 to 164 are each followed by 100 again, which makes 130 calls. Number 164
    // is therefore call 128. The repeated 100 must not use up places, or entry 63 would not be
    // 163.
    for (int id = 100; id < 165; ++id) {
        text += "cas_se_play " + std::to_string(id) + "\ncas_se_play 100\n";
    }
    const Calls calls = Sounds(4, text);
    EXPECT_EQ(calls.size(), 130u);
    EXPECT_EQ(calls[128], "SoundEffectPlay 164 0 1 100 0 35 0") << "the 65th id is loaded";
    ASSERT_EQ(m_battle->m_nLoadedSounds, 64);
    EXPECT_EQ(m_battle->m_anLoadedSound[0], 100);
    EXPECT_EQ(m_battle->m_anLoadedSound[63], 163) << "but not listed";
}

TEST_F(ScriptSoundOps, MissSoundPlaysOnlyWhenTheAttackConnects)
{
    // Target 9 was rolled but evaded, so its sound is left out. Target 10 was rolled and not
    // evaded, and 254 resolves to it, so 304 is played.
    Actor(4)->m_abHitRolled[9] = 1;
    Actor(4)->m_abHitEvaded[9] = 1;
    Actor(4)->m_abHitRolled[10] = 1;
    SetTargets(4, {10});
    EXPECT_EQ(Sounds(4, "cas_se_play_miss 303 255 9\ncas_se_play_miss 304 255 254"),
              Calls{"SoundEffectPlay 304 1 0 100 0 35 0"});
}

TEST_F(ScriptSoundOps, MusicChangesOnlyForAZeroFirstByte)
{
    // Both fields start away from what the accepted change leaves, so the run with first byte 1
    // can be seen to keep the music and the run with 0 to change it and reset the timer.
    m_battle->m_wBgm = 5;
    m_battle->m_fPinchTimer = 4000.0f;
    EXPECT_EQ(Sounds(4, "cas_bgm 1 12"), Calls{});
    EXPECT_EQ(m_battle->m_wBgm, 5);
    EXPECT_EQ(Sounds(4, "cas_bgm 0 12"), Calls{"PlayBgm 12 0 0 0"});
    EXPECT_EQ(m_battle->m_wBgm, 12);
    EXPECT_EQ(m_battle->m_fPinchTimer, 0.0f);
}
