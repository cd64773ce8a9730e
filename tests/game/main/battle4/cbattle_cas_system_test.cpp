/*
 * Runs short battle scripts and checks what their instructions change outside the script: the play
 * clock, the save data's flags and mode words, the fade, the processor clock and the log. Run
 * assembles a text into actor 4's record, starts it on thread 0 and hands back the log; the tests
 * then read the state through m_g. A start runs the thread at once up to its first yield, so a
 * script that yields needs further RunScriptThread calls to reach its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

// Kind 2 of cas_mode sets this bit in m_Mode2 and kind 3 clears it.
constexpr uint32_t kSkipBit = 0x40000000u;

class ScriptSystemOps : public BattleScriptTest {
protected:
    // Runs `text` on thread 0 of actor 4 from its start; answers the log.
    std::string Run(const std::string& text)
    {
        const BattleScriptCode code = Load(4, {text});
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
};

} // namespace

TEST_F(ScriptSystemOps, ClockSpeedScalesPlayTimeAndNeverRunsItBackwards)
{
    struct Case {
        int32_t speed;
        uint32_t playTime; // after 30 steps from 1000 (each scaled step truncated)
    };
    // At speed 1000 thirty steps add 1000; at 500 they add 490, not 500, because the fraction is
    // lost at each step and not once at the end. A negative speed holds the time still, as 0 does.
    for (const Case c : {Case{500, 1490}, Case{0, 1000}, Case{-500, 1000}, Case{1000, 2000}}) {
        m_g->m_Clock.Init();
        m_g->m_Clock.m_bPaused = 0;
        m_g->m_Clock.m_dwTime = 1000;
        Run("cas_clock_speed " + std::to_string(c.speed) + "\ncas_end");
        for (int i = 0; i < 30; ++i) {
            m_g->m_Clock.Step(0);
            m_g->m_Clock.Advance();
        }
        EXPECT_EQ(m_g->m_Clock.m_dwTime, c.playTime) << c.speed;
    }
}

TEST_F(ScriptSystemOps, ClockPauseTakesZeroAndOneOnly)
{
    m_g->m_Clock.Init();
    Run("cas_clock_pause 0\ncas_end");
    EXPECT_EQ(m_g->m_Clock.IsPaused(), 0);
    // 2 is tried after 0 and again after 1: it must leave either state alone, so it counts neither
    // as a pause nor as a resume.
    Run("cas_clock_pause 2\ncas_end");
    EXPECT_EQ(m_g->m_Clock.IsPaused(), 0);
    Run("cas_clock_pause 1\ncas_end");
    EXPECT_EQ(m_g->m_Clock.IsPaused(), 1);
    Run("cas_clock_pause 2\ncas_end");
    EXPECT_EQ(m_g->m_Clock.IsPaused(), 1);
}

TEST_F(ScriptSystemOps, FlagSetNeedsAZeroFirstByte)
{
    // The refused first instruction must still step over its flag number, or the second would not
    // be decoded and flag 301 would stay clear.
    Run("cas_flag_set 1 300\ncas_flag_set 0 301\ncas_end");
    EXPECT_EQ(m_g->m_SaveData.TestFlag(300), 0);
    EXPECT_EQ(m_g->m_SaveData.TestFlag(301), 1);
}

TEST_F(ScriptSystemOps, FadeStartsTheGlobalFadeOutOrIn)
{
    Run("cas_fade 0\ncas_end");
    EXPECT_EQ(m_g->m_Fade.m_nMode, CFade::kClosing);
    Run("cas_fade 3\ncas_end");
    EXPECT_EQ(m_g->m_Fade.m_nMode, CFade::kOpening);
}

TEST_F(ScriptSystemOps, ClockModeRequestsTheClockOfItsLevel)
{
    // The processor runs at 222 MHz: a request for it changes nothing and
    // says nothing; the others say the change.
    struct Case {
        uint8_t setting;
        int step;
        const char* line; // null: no request line
    };
    // Setting and step can each raise the clock alone: 1 with 0 and 0 with 1 both ask for 266 MHz,
    // and 1 with 1 asks for no more.
    const Case cases[] = {
        {2, 0, " ---- 222 -> 333 MHz ----"}, {0, 3, " ---- 222 -> 333 MHz ----"},
        {1, 1, " ---- 222 -> 266 MHz ----"}, {0, 1, " ---- 222 -> 266 MHz ----"},
        {1, 0, " ---- 222 -> 266 MHz ----"}, {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Each case in a battle of its own: a line is said once a battle.
        m_battle->m_ScriptFaults.Close("battle");
        m_g->m_nClockMode = c.setting;
        const std::string log = Run("cas_clock_mode " + std::to_string(c.step) + "\ncas_end");
        if (c.line != nullptr) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find(" MHz ----"), std::string::npos) << log;
        }
    }
}

TEST_F(ScriptSystemOps, TestPrintsItsMarker)
{
    const BattleScriptCode code = Load(4, {"cas_test 42\ncas_end"});
    const CapturedOutput output =
        Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); });
    EXPECT_NE(output.out.find("cas_test [42]\n"), std::string::npos);
    EXPECT_NE(output.log.find("cas_test [42]\n"), std::string::npos);
}

TEST_F(ScriptSystemOps, ModeChangesTheModeWordsAndYields)
{
    const BattleScriptCode code = Load(4, {"cas_mode 0 0x11\ncas_mode 1 0x1\ncas_mode 2 0x40000000\n"
                                           "cas_mode 3 0x40000000\ncas_mode 9 0xFF\ncas_end"});
    m_g->m_SaveData.m_Mode = 0;
    m_g->m_SaveData.m_Mode2 = 0;
    const std::string log = Capture([&] {
        StartAt(4, 0, code.labels.at("f0"), Actor(4));
        EXPECT_EQ(m_g->m_SaveData.m_Mode, 0x11u) << "yields after each";
        // The start ran kind 0. Step 0 clears bit 0x1, which leaves 0x10 of 0x11; step 1 sets the
        // skip bit and step 2 clears it, so the bit can be seen only between those two. Kind 9
        // changes neither word.
        for (int step = 0; step < 5; ++step) {
            m_battle->RunScriptThread(Actor(4), Thread(4, 0));
            if (step == 1) {
                EXPECT_EQ(m_g->m_SaveData.m_Mode2, kSkipBit);
            }
        }
    }).log;
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_EQ(m_g->m_SaveData.m_Mode, 0x10u);
    EXPECT_EQ(m_g->m_SaveData.m_Mode2, 0u);
    EXPECT_NE(log.find("演出スキップ　スタンバイ"), std::string::npos) << log;
    EXPECT_NE(log.find("演出スキップ　解除"), std::string::npos) << log;
}

TEST_F(ScriptSystemOps, ModeDuringAnEffectSkipOnlySetsTheBit)
{
    m_battle->m_bEffectSkip = 1;
    m_g->m_SaveData.m_Mode2 = 0;
    const std::string log = Run("cas_mode 2 0x40000000\ncas_end");
    EXPECT_EQ(m_g->m_SaveData.m_Mode2, kSkipBit);
    EXPECT_EQ(log.find("演出スキップ　スタンバイ"), std::string::npos) << log;
}
