/*
 * Runs CGlobal::RunMiniGame from inside a frame with a recording game bound to a number, then
 * reads the recorded calls to check their order, their frames and the fades around them. Other
 * tests cover a quit request, numbers without a game, and the pack file held in slot 2 during a
 * run. The last group starts games through a scenario script's call command and checks the
 * parameter passed in and the result register. A binding has to be in place before the run, and
 * the recorder's settings are read through the pointer given to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/shell_fixture.h"
#include "game/scenario/cscript.h"
#include "support/cclm_builder.h"
#include "support/log_lines.h"
#include "support/recording_minigame.h"
#include "support/scenario_asm.h"
#include "support/temp_root.h"
#include "system/csafefile.h"
#include "system/log_capture.h"

namespace {

constexpr int kFreeNumber = 5;
constexpr int kPackSlot = 2;

// Compared before and after a run, the count shows whether the textures loaded for the game were
// released again.
int LiveTextures(CGlobal& g)
{
    int n = 0;
    for (int32_t slot = 0; slot < CTexMgr::kSlots; ++slot) {
        n += g.m_TexMgr.IsLive(slot) ? 1 : 0;
    }
    return n;
}

class MiniGameRunner : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // As the game state's start-up links it, before any scene.
        m_g->m_AfterImage.Init(m_g);
    }
    // Runs game `game` from inside a frame; answers the runner's result and
    // keeps the log.
    int Run(int game, intptr_t param)
    {
        // No test expects -99, so a run that never reached RunMiniGame shows up as a wrong result.
        int result = -99;
        m_output = Capture([&] {
                       RunInFrame([&](CGlobal& g) {
                           result = g.RunMiniGame(game, param);
                           // Read while the frame is still open, since the question is what state
                           // the runner hands back to its caller.
                           m_drawLockedAfter = g.m_Window.IsDrawLocked();
                       });
                   }).log;
        return result;
    }

    // The recorder adds to one list of calls, so tests that run a game more than once clear that
    // list between rounds.
    RecordingMiniGameScript m_script;
    std::string m_output;
    bool m_drawLockedAfter = false;
};

TEST_F(MiniGameRunner, AGameEndingAtOnceRunsInTheFrameAfterTheFadeInAndEndsAfterTheFadeOut)
{
    RecordingMiniGameBinding binding(kFreeNumber, &m_script);
    // The first Update already answers 0, which is the shortest run possible.
    m_script.updatesBeforeEnd = 1;
    m_script.result = 7;
    const int textures = LiveTextures(*m_g);
    EXPECT_EQ(Run(kFreeNumber, 42), 7);

    const MiniGameCall* init = m_script.First("init");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->param, 42);
    EXPECT_FALSE(init->fadingIn) << "Init waits for the end of the fade-in";
    EXPECT_TRUE(init->screenOpen);
    EXPECT_EQ(m_script.Count("update"), 1u) << "no Update after the one that answered 0";
    EXPECT_EQ(m_script.Count("step"), 1u);
    // Init, the first Update and the first Step share one frame; the call list below fixes their
    // order within it.
    EXPECT_EQ(m_script.First("update")->frame, init->frame);
    EXPECT_EQ(m_script.First("step")->frame, init->frame);
    ASSERT_EQ(m_script.calls[0].op, "init");
    EXPECT_EQ(m_script.calls[1].op, "update");
    EXPECT_EQ(m_script.calls[2].op, "step");

    const MiniGameCall* firstDraw = m_script.First("draw");
    ASSERT_NE(firstDraw, nullptr);
    EXPECT_EQ(firstDraw->frame, init->frame);
    EXPECT_TRUE(firstDraw->fadingOut) << "the fade-out starts in the frame Update answered 0";
    EXPECT_GT(m_script.Count("draw"), 5u) << "Draw goes on during the fade-out";

    ASSERT_EQ(m_script.Count("result"), 1u);
    const MiniGameCall* result = m_script.Last("result");
    EXPECT_FALSE(result->fadingOut);
    // Passes when Result comes in the frame of the last Draw or later: with a last Draw in frame
    // 40, frames 40 and 41 pass and 39 fails.
    EXPECT_GT(result->frame, m_script.Last("draw")->frame - 1);
    EXPECT_EQ(m_script.calls.back().op, "result") << "nothing after Result";

    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    EXPECT_TRUE(m_drawLockedAfter) << "the caller goes on in a begun frame";
    EXPECT_EQ(LiveTextures(*m_g), textures);
}

TEST_F(MiniGameRunner, FishingRunsWithoutFadesAndLeavesEveryCharacterOffTheGround)
{
    RecordingMiniGameBinding binding(3, &m_script);
    m_script.updatesBeforeEnd = 3;
    std::vector<ChrWork> chrs(4);
    for (ChrWork& c : chrs) {
        // A starting height unlike the -1000 expected later, so the check proves that the run
        // wrote the value.
        c.m_afDraw3[0] = 2.5f;
    }
    m_g->m_SaveData.m_ChrWork = chrs.data();
    m_g->m_SaveData.m_ChrWorkNum = static_cast<int32_t>(chrs.size());

    EXPECT_EQ(Run(3, 1234), 0);
    // The save data only borrows the local vector, so the pointer and the count are reset before
    // the vector goes away.
    m_g->m_SaveData.m_ChrWork = nullptr;
    m_g->m_SaveData.m_ChrWorkNum = 0;

    for (const MiniGameCall& c : m_script.calls) {
        EXPECT_FALSE(c.fadingIn || c.fadingOut) << c.op << " in frame " << c.frame;
    }
    EXPECT_EQ(m_script.First("init")->param, 1234);
    EXPECT_EQ(m_script.Count("update"), 3u);
    // With no fade-out to wait for, Result does not have to come in a later frame.
    EXPECT_EQ(m_script.Last("result")->frame, m_script.Last("update")->frame)
        << "Result in the frame Update answered 0";
    for (const ChrWork& c : chrs) {
        EXPECT_EQ(c.m_afDraw3[0], -1000.0f);
    }
}

TEST_F(MiniGameRunner, AQuitRequestEndsTheLoopThroughResult)
{
    RecordingMiniGameBinding binding(kFreeNumber, &m_script);
    // Far more updates than the test reaches, so it is the quit request at the third Update that
    // ends the loop.
    m_script.updatesBeforeEnd = 1000;
    m_script.quitAtUpdate = 3;
    m_script.result = 9;
    const int textures = LiveTextures(*m_g);
    // The game's own result of 9 is dropped after a quit and the runner answers 0, though Result
    // is still called to release what was loaded.
    EXPECT_EQ(Run(kFreeNumber, 0), 0);
    EXPECT_EQ(m_script.Count("update"), 3u);
    EXPECT_EQ(m_script.Count("result"), 1u) << "what Init loaded is released";
    EXPECT_EQ(LiveTextures(*m_g), textures);
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
}

TEST_F(MiniGameRunner, NumbersWithoutAGameEndAfterOneFrameWithoutABox)
{
    TempRoot temp;
    ASSERT_TRUE(temp.Enter());
    m_g->m_Window.SetDataRoot("data");
    // Pack loading is switched on so that the missing load line below shows the runner turning the
    // number down before it touches a pack.
    m_g->m_dwPackMode |= 0x1000;
    temp.WriteFile("data/cclm/system/mg08.dat", CCLmBuilder().Raw("a.txt", "x").Build());
    for (int game : {10, 11, 40, 41, 77, -1}) {
        const uint32_t before = m_g->m_Window.m_halfTick;
        EXPECT_EQ(Run(game, 0), 0) << game;
        char line[64];
        // The width of two leaves these numbers as they are, and -1 prints as "MINIGAME-1".
        std::snprintf(line, sizeof(line), "MINIGAME%02d is not exist\n", game);
        EXPECT_EQ(CountOf(m_output, line), 1u) << game;
        EXPECT_EQ(CountOf(m_output, "MINIGAME PACK LOAD"), 0u) << game;
        // The tick counter may move by 3 at most, which rules out a fade having run for a missing
        // game.
        EXPECT_LE(m_g->m_Window.m_halfTick - before, 3u) << game;
    }
    EXPECT_TRUE(s_boxes.empty());
    temp.Leave();
}

TEST_F(MiniGameRunner, PackModeLoadsTheGamesPackAndAlwaysClearsSlotTwo)
{
    TempRoot temp;
    ASSERT_TRUE(temp.Enter());
    m_g->m_Window.SetDataRoot("data");
    temp.WriteFile("data/cclm/system/mg08.dat", CCLmBuilder().Raw("cards.txt", "deck").Build());
    temp.WriteFile("data/cclm/system/extra.bcc", CCLmBuilder().Raw("extra.txt", "e").Build());
    // The test owns this image: it goes into slot 2 in both rounds and is deleted at the end, so
    // clearing the slot must not free it.
    CCLmImage* extra = CSafeFile::LoadCCLm("data/cclm/system/extra.bcc", 0, "extraCCLM");
    ASSERT_NE(extra, nullptr);

    // Blackjack's number with a game that ends at once.
    RecordingMiniGameBinding binding(9, &m_script);
    m_script.updatesBeforeEnd = 1;
    struct Case {
        uint32_t packMode;
        bool loads;
    };
    // The first round has the pack bit set and the second does not. Game 9 goes with pack mg08,
    // one below its number.
    for (const Case c : {Case{0x1000, true}, Case{0, false}}) {
        m_g->m_dwPackMode = c.packMode;
        m_script.calls.clear();
        // Put back in each round because the run before emptied the slot; without an occupied
        // slot, the count of 0 afterwards would prove nothing.
        CSafeFile::SetCCLm(extra, kPackSlot);
        ASSERT_EQ(CSafeFile::GetCCLmCount(kPackSlot), 1);
        EXPECT_EQ(Run(9, 0), 0);
        EXPECT_EQ(CountOf(m_output, "MINIGAME PACK LOAD"), c.loads ? 1u : 0u) << m_output;
        EXPECT_EQ(CountOf(m_output, "cclm/system/mg08.dat"), c.loads ? 2u : 0u)
            << "load and release name pack 8";
        EXPECT_EQ(CountOf(m_output, "MINIGAME PACK RELEASE"), c.loads ? 1u : 0u);
        EXPECT_EQ(m_script.Count("init"), 1u);
        EXPECT_EQ(CSafeFile::GetCCLmCount(kPackSlot), 0) << "slot 2 is cleared either way";
    }
    CSafeFile::DeleteCCLm(extra);
    temp.Leave();
}

// The script's call command runs on the scene thread inside a frame, as
// a scene's script starts a minigame.
class MiniGameScriptCall : public MiniGameRunner {
protected:
    // Runs `code` then idles; answers the result register.
    int32_t RunScript(const std::string& code)
    {
        std::string error;
        // The idle command after the code gives the thread somewhere to rest once the call has
        // returned.
        m_file = BuildScenarioFile({code + "\nidle"}, &error);
        EXPECT_TRUE(error.empty()) << error;
        CScript& script = m_g->m_Script;
        script.m_apScript[0] = m_file.data();
        script.m_anScriptSize[0] = static_cast<uint32_t>(m_file.size());
        // A value no test expects, so a 0 read back later was written by the script call.
        script.m_nResult = 12345;
        ScriptThread& scene = m_g->m_SaveData.m_SceneThread;
        script.ClearThread(&scene);
        script.EventStart(&scene, 0, 0, CScript::kNoActor, 0);
        m_output = Capture([&] { RunInFrame([](CGlobal& g) { g.m_Script.RunThreads(); }); }).log;
        // The thread is cleared and the script pointer dropped because m_file is rebuilt by the
        // next call.
        script.ClearThread(&scene);
        script.m_apScript[0] = nullptr;
        script.m_anScriptSize[0] = 0;
        return script.m_nResult;
    }

    // Holds the built scenario while the script points into it, so it has to outlive the run.
    std::vector<uint8_t> m_file;
};

TEST_F(MiniGameScriptCall, AMissingGameAnswersZeroWithoutABox)
{
    // The first argument is the game's number plus 3: 13 starts game 10 here, and 11 and 6 start
    // games 8 and 3 in the tests below.
    EXPECT_EQ(RunScript("call_C 13 5 0 0 0 0 0 0 0"), 0);
    EXPECT_EQ(CountOf(m_output, "MINIGAME10 is not exist\n"), 1u) << m_output;
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(MiniGameScriptCall, TheSceneWorkValueIsTheGamesParameter)
{
    RecordingMiniGameBinding binding(8, &m_script);
    m_script.updatesBeforeEnd = 1;
    // The call's second argument, 5, picks this work value, so Init must receive 77 and not 5.
    m_g->m_SaveData.SetWork(5, 77);
    struct Case {
        int result;
        int32_t reg;
    };
    // The register does not carry the game's result as it is: 3 comes back as 1, and 0 stays 0.
    for (const Case c : {Case{3, 1}, Case{0, 0}}) {
        m_script.calls.clear();
        m_script.result = c.result;
        EXPECT_EQ(RunScript("call_C 11 5 0 0 0 0 0 0 0"), c.reg) << c.result;
        ASSERT_NE(m_script.First("init"), nullptr);
        EXPECT_EQ(m_script.First("init")->param, 77);
    }
}

TEST_F(MiniGameScriptCall, FishingLogsTheRegisterItSetItself)
{
    RecordingMiniGameBinding binding(3, &m_script);
    m_script.updatesBeforeEnd = 1;
    // Unlike the game above, whose result of 3 sets the register to 1, a fishing result of 5
    // leaves it at 0.
    m_script.result = 5;
    EXPECT_EQ(RunScript("call_C 6 3 1000 -2000 500 90 1500 -2500 0"), 0);
    EXPECT_EQ(CountOf(m_output, "MINIGAME 030\n"), 1u) << m_output;
    ASSERT_NE(m_script.First("init"), nullptr);
    EXPECT_NE(m_script.First("init")->param, 0) << "the spot record is handed over";
}

} // namespace
