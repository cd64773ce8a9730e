/*
 * Tests the script commands that change how a character or an effect looks over time: frame runs,
 * colour fades, rotation, shaking and effect colours. Some tests start a small script with Run and
 * let Frame bring its thread to the command; others call the Setup method directly on a thread.
 * Either way the thread then sits in a process state, and RunProcesses advances it by the clock's
 * step until the duration is used up and the thread runs on. With steps of half a duration the
 * tests can compare the exact middle of a change as well as its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/scenario/cscript.h"
#include "support/scenario_asm.h"
#include "support/script_process_steps.h"
#include "support/script_scene_fixture.h"
#include "system/sintable.h"

namespace {

class ScriptLooks : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        Load(0, {"idle"});
    }
    // Runs `code` as function 0 on thread 0 of character 1.
    ScriptThread& Run(const std::string& code)
    {
        Load(0, {code});
        return Start(1, 0, 0);
    }
    // One logic step: the threads, then the process pass. Answers the step.
    float Step()
    {
        const float ms = m_steps.Next();
        Frame(ms);
        Script().RunProcesses(1);
        return ms;
    }
    // Steps while the thread stays in `state`, recording each new frame
    // shown; answers the time the process took.
    float FramesWhile(const ScriptThread& t, uint8_t state, std::vector<int>* frames)
    {
        float ms = 0.0f;
        // Only the process pass runs here, not the threads, so once the process is over the
        // script's next command cannot disturb the recorded frames. The cap ends the loop if the
        // state is never left.
        for (int i = 0; i < 1000 && t.m_bActive == state; ++i) {
            const float step = m_steps.Next();
            m_g->m_Clock.m_fStep = step;
            Script().RunProcesses(1);
            ms += step;
            const int frame = m_chrWork[1].m_wFrame;
            // A frame is noted only when it differs from the last one noted. Steps that show the
            // same frame again add nothing, but a frame that returns later, as in 0 1 2 1 0, is
            // noted again.
            if (frames->empty() || frames->back() != frame) {
                frames->push_back(frame);
            }
        }
        return ms;
    }
    ChrWork& Chr() { return m_chrWork[1]; }

    ProcessSteps m_steps;
};

TEST_F(ScriptLooks, FrameRunsShowTheirFramesOverTheirDuration)
{
    // The second operand acts as a speed: four frames last 650 ms at 1000 and 330 ms at 2000. The
    // time measured may exceed the duration by no more than the last step.
    const struct {
        const char* code;
        uint8_t state;
        uint32_t duration;
        std::vector<int> frames;
    } cases[] = {
        {"chr_anime 254 1000 2 5\nidle", CScript::kProcAnimeRange, 650, {2, 3, 4, 5}},
        {"chr_anime 254 1000 0 0xFB\nidle", CScript::kProcAnimeRange, 1316,
         {0, 1, 2, 1, 0, 3, 4, 3}},
        {"chr_anime_list 254 2000 7 8 9 6\nidle", CScript::kProcAnimeTable, 330, {7, 8, 9, 6}},
    };
    for (const auto& c : cases) {
        ScriptThread& t = Run(c.code);
        Frame(33.0f);
        ASSERT_EQ(t.m_bActive, c.state) << c.code;
        EXPECT_EQ(t.m_dwDuration, c.duration) << c.code;
        std::vector<int> frames;
        const float ms = FramesWhile(t, c.state, &frames);
        EXPECT_EQ(frames, c.frames) << c.code;
        EXPECT_GE(ms, static_cast<float>(c.duration)) << c.code;
        EXPECT_LT(ms, static_cast<float>(c.duration) + 34.0f) << c.code;
        EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning) << c.code;
        // The next case uses the same thread, so it is cleared before its script is started.
        Script().ClearThread(&t);
    }
}

TEST_F(ScriptLooks, AnEmptyFrameListTakesSixBytesAndStillStarts)
{
    ScriptThread& t = Run("chr_anime_list 254 1000\nidle");
    const uint32_t start = t.m_dwPc;
    Frame(33.0f);
    EXPECT_EQ(t.m_bActive, CScript::kProcAnimeTable);
    EXPECT_EQ(t.m_dwPc, start + 6);
    Script().RunProcesses(1);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning) << "duration 0 ends at once";
}

TEST_F(ScriptLooks, AFrameListRunningPastTheScriptEndsTheThreadBeforeItIsRead)
{
    std::vector<uint8_t> file = BuildScenarioFile({"chr_anime_list 254 1000 1 2 3 4 5 6"});
    // Cuts the last three bytes off the file, so the list has no end inside the script. The thread
    // has to stop with a log line before it reads beyond the slot.
    file.resize(file.size() - 3);
    LoadBytes(0, file);
    ScriptThread& t = Start(1, 0, 0);
    testing::internal::CaptureStderr();
    Frame(33.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateIdle);
    EXPECT_NE(log.find("frames run past"), std::string::npos) << log;
}

TEST_F(ScriptLooks, ColoursAtOnceGoOnAndTimedFadesReachTheirGoal)
{
    ScriptThread& t = Run("chr_color 254 1 2 3 4 0\nchr_color_rgb 254 5 6 7 0\nidle");
    Frame(33.0f);
    // The operands come as red, green, blue, alpha, but the alpha is packed on top: 1 2 3 4
    // becomes 0x04010203.
    EXPECT_EQ(Chr().m_dwColor, 0x04010203u);
    EXPECT_EQ(Chr().m_dwColor2, 0xFF050607u) << "both set in one step: the thread went on";
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);

    Chr().m_dwColor = 0x00000000u;
    Chr().m_dwColor2 = 0x12000000u;
    ScriptThread& fade = Run("chr_color 254 200 100 0 255 100\nchr_color_rgb 254 100 50 0 100\nidle");
    // Frame leaves the clock at 50 ms, which RunProcesses takes as its step, so each pass below is
    // half of the 100 ms fade.
    Frame(50.0f);
    ASSERT_EQ(fade.m_bActive, CScript::kProcColor);
    Script().RunProcesses(1);
    // From 0, half of 255 is 127.5, cut to 0x7F; half of 200 is 0x64 and half of 100 is 0x32.
    EXPECT_EQ(Chr().m_dwColor, 0x7F643200u) << "halfway, truncated";
    Script().RunProcesses(1);
    EXPECT_EQ(Chr().m_dwColor, 0xFFC86400u);
    EXPECT_EQ(fade.m_bActive, ScriptThread::kStateRunning);
    Frame(50.0f);
    ASSERT_EQ(fade.m_bActive, CScript::kProcColor2);
    Script().RunProcesses(1);
    // The colour began with alpha 0x12, yet it is already 0xFF halfway: only red, green and blue
    // are faded, here to 50 and 25.
    EXPECT_EQ(Chr().m_dwColor2, 0xFF321900u) << "the second colour's alpha stays 0xFF";
}

TEST_F(ScriptLooks, ARotationTurnsEachComponentWithoutWrapping)
{
    ScriptThread& t = Thread(1, 0);
    Chr().m_afRot[0] = 350.0f;
    ASSERT_EQ(Script().SetupRotate(1, 10.0f, 0.0f, 20.0f, 1000, &t), 1);
    m_g->m_Clock.m_fStep = 500.0f;
    Script().RunProcesses(1);
    // The short way from 350 to 10 would be 20 degrees through 0. The turn goes down through 340
    // degrees instead, and half of that is 170, so it stands at 180.
    EXPECT_FLOAT_EQ(Chr().m_afRot[0], 180.0f) << "halfway through 340 degrees";
    EXPECT_FLOAT_EQ(Chr().m_afRot[2], 10.0f);
    Script().RunProcesses(1);
    EXPECT_EQ(Chr().m_afRot[0], 10.0f);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);

    EXPECT_EQ(Script().SetupRotate(1, 1.0f, 2.0f, 3.0f, 0, &t), 0);
    EXPECT_EQ(Chr().m_afRot[1], 2.0f) << "duration 0 sets at once";
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
}

TEST_F(ScriptLooks, ATimedShakeEndsWhereItStartedAnEndlessOneKeepsShaking)
{
    InitAngleTables();
    m_g->m_Camera.m_vViewDir = CVector(1.0f, 0.0f, 0.0f);
    m_g->m_Clock.m_dwTime = 45; // 45 x frequency 2 = 90 degrees: sine 1
    // Four different values, so that the end of the shake must restore each component from its own
    // saved one.
    const float before[4] = {0.5f, 0.25f, 0.125f, 7.0f};
    std::copy(before, before + 4, Chr().m_afDispOffset);
    ScriptThread& t = Run("chr_shake 254 1000 500 500 2000\nidle");
    Frame(33.0f);
    ASSERT_EQ(t.m_bActive, CScript::kProcShake);
    Script().RunProcesses(1);
    // The shake replaces the offset and does not add to it: the 0.5 set above is gone while the
    // shake runs. The amplitudes 1000 and 500 appear in full, as the sine is 1 at this time.
    EXPECT_NEAR(Chr().m_afDispOffset[0], 0.0f, 1e-5f);
    EXPECT_NEAR(Chr().m_afDispOffset[1], 0.5f, 1e-3f);
    EXPECT_NEAR(Chr().m_afDispOffset[2], 1.0f, 1e-3f) << "across the view";
    EXPECT_EQ(Chr().m_afDispOffset[3], 7.0f);
    for (int i = 0; i < 30 && t.m_bActive == CScript::kProcShake; ++i) {
        Step();
    }
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Chr().m_afDispOffset[i], before[i]);
    }

    // The fourth operand is the duration, and 0 there means no end.
    ScriptThread& endless = Run("chr_shake 254 1000 500 0 2000\nidle");
    for (int i = 0; i < 100; ++i) {
        Step();
    }
    EXPECT_EQ(endless.m_bActive, CScript::kProcShake);
}

TEST_F(ScriptLooks, EffectColourFadesALiveHandleAndWaitsOnAnEmptyOne)
{
    ScriptThread& t = Thread(1, 0);
    EXPECT_EQ(Script().SetupEffectColor(0, 10, 1, 2, 3, 4, 500, &t), 0);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning) << "handle 10 ends at once";

    // A reference to the manager's own slot, so that the assignments below are what the process
    // sees on its next pass.
    CBattleEffect*& slot = m_g->m_EffectMngr.m_apScriptWork[3];
    ASSERT_EQ(slot, nullptr);
    ASSERT_EQ(Script().SetupEffectColor(0, 3, 255, 0, 0, 255, 100, &t), 1);
    m_g->m_Clock.m_fStep = 50.0f;
    Script().RunProcesses(1);
    EXPECT_EQ(t.m_bActive, CScript::kProcEffectColor) << "an empty handle waits its duration";
    Script().RunProcesses(1);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);

    CBattleEffect effect{};
    effect.m_afLightColor[3] = 1.0f;
    slot = &effect;
    ASSERT_EQ(Script().SetupEffectColor(1, 3, 255, 0, 51, 0, 100, &t), 1);
    Script().RunProcesses(1);
    // After 50 of 100 ms: 255 is 1.0 and gives 0.5, 51 is 0.2 and gives 0.1, and the alpha has
    // come down from 1.0 to 0.5.
    EXPECT_FLOAT_EQ(effect.m_afLightColor[0], 0.5f);
    EXPECT_FLOAT_EQ(effect.m_afLightColor[2], 0.1f);
    EXPECT_FLOAT_EQ(effect.m_afLightColor[3], 0.5f);
    EXPECT_EQ(effect.m_afColor[0], 0.0f) << "selector 1 leaves the first colour";
    // The process has to look the handle up again on each pass, since the effect may go while it
    // fades. The slot must be empty before the test returns in any case, as `effect` lives on its
    // stack.
    slot = nullptr;
    Script().RunProcesses(1);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning) << "a handle cleared mid-fade is left";
    EXPECT_FLOAT_EQ(effect.m_afLightColor[0], 0.5f);
}

} // namespace
