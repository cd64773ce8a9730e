/*
 * Pins down the order of work in one frame and the cases that cut it short: a scene change, an
 * inactive window, a quit and a running movie. Hooks, windows and scenes note their names in a
 * shared log, which the tests compare with the expected sequence after RunFrame. A normal frame
 * draws, runs one or more logic steps, presents, runs post and then carries out the deferred
 * requests. The length of the last frame and calc's last answer carry over, so several tests run a
 * frame first to set the stage for the one they measure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "shell_fixture.h"
#include "support/fake_input_source.h"
#include "support/movie_writer.h"
#include "support/temp_root.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

using Log = std::vector<std::string>;

class FrameLoopTest : public ShellTest {
protected:
    // One frame after a frame that was held up `slow` milliseconds: a frame
    // of 1.75 frame times (58 ms) or more makes the next one run 2 logic
    // steps.
    void RunAfterFrameOf(uint32_t slow)
    {
        // Advancing the fixture's clock inside calc makes the frame look long without really
        // waiting.
        m_onCalc = [this, slow](CGlobal&) { m_clock.Advance(slow); };
        RunFrame();
        m_log.clear();
    }

    size_t CountOf(const std::string& entry) const
    {
        size_t count = 0;
        for (const std::string& line : m_log) {
            count += line == entry ? 1 : 0;
        }
        return count;
    }
};

TEST_F(FrameLoopTest, OneFrameDrawsBothListsThenStepsThenPresentsThenRunsPost)
{
    UseRecordingHooks();
    AddListedWindow("W");
    m_g->m_bDraw = 1;
    uint32_t tickAtCalc = 0;
    uint32_t tickAtPost = 0;
    m_onCalc = [&](CGlobal& g) {
        tickAtCalc = g.m_Window.m_halfTick;
        EXPECT_EQ(g.m_bList0Submitted, 1u) << "the steps overlap the replay of list 0";
        EXPECT_EQ(g.m_bList1Submitted, 1u);
        // Work for the end of the frame.
        g.AddDeferredRequest(CDeferredRequests::kFreeBlock, CPU::New(64, "deferred"));
    };
    // The post, draw1 and draw2 hooks set here replace those of UseRecordingHooks, so they must be
    // set after it and note the names themselves to keep the log complete.
    m_g->m_aHook.post = [](CGlobal& g) {
        ShellTest::Note("post");
        EXPECT_EQ(g.m_bList0Submitted, 0u) << "both lists waited for before the present";
        EXPECT_EQ(g.m_bList1Submitted, 0u);
        // The request queued in calc is still in slot 0 here and gone once RunFrame has returned,
        // which puts the deferred pass between post and the end of the frame.
        EXPECT_NE(g.m_Deferred.m_anDeferredKind[0], 0) << "the deferred pass comes after post";
    };
    m_g->m_aHook.draw1 = [](CGlobal& g) {
        ShellTest::Note("draw1");
        EXPECT_EQ(g.m_Window.GetDrawListId(), 0);
    };
    // draw1 works on list 0 and draw2 on list 1. List 0 is already submitted when draw2 starts, so
    // its replay can begin while list 1 is still being filled.
    m_g->m_aHook.draw2 = [](CGlobal& g) {
        ShellTest::Note("draw2");
        EXPECT_EQ(g.m_Window.GetDrawListId(), 1);
        EXPECT_EQ(g.m_bList0Submitted, 1u);
    };
    uint32_t playTime = m_g->m_Clock.m_dwTime;

    ASSERT_EQ(RunFrame(), 1);
    tickAtPost = m_g->m_Window.m_halfTick;

    EXPECT_EQ(m_log,
              (Log{"draw1", "draw2", "W.Redraw", "W.Update", "W.Control", "calc 1", "post"}));
    EXPECT_GT(tickAtPost, tickAtCalc) << "post runs after the present";
    EXPECT_EQ(m_g->m_Deferred.m_anDeferredKind[0], 0);
    EXPECT_EQ(m_g->m_Clock.m_dwTime - playTime, m_g->m_Clock.m_wApplied);
    EXPECT_EQ(m_g->m_SoundWords.clockElapsed, m_g->m_Clock.m_dwTime)
        << "the sound managers follow the play time";
}

TEST_F(FrameLoopTest, StepCountDoublesAfterASlowFrameAndMultipliesWhileFastForwardIsHeld)
{
    struct Case {
        int32_t hold;
        uint32_t slow;
        size_t steps;
    };
    // A slow frame gives a base of 2 instead of 1, and the hold multiplies it: by 2 from 45, by 4
    // from 75 and by 8 from 105. So a hold of 74 after a slow frame makes 2 * 2 = 4 steps, and 120
    // makes 2 * 8 = 16.
    const Case cases[] = {
        {0, 0, 1},  {44, 0, 1},   {44, 60, 2}, {45, 0, 2},    {74, 60, 4},
        {75, 0, 4}, {104, 60, 8}, {105, 0, 8}, {120, 60, 16},
    };
    UseRecordingHooks();
    for (const Case& c : cases) {
        // Cleared for the setup frame, so that the previous case's hold does not multiply its
        // steps and, with them, the delay made in calc.
        m_g->m_nFastForwardHold = 0;
        RunAfterFrameOf(c.slow);
        m_g->m_nFastForwardHold = c.hold;
        RunFrame();
        EXPECT_EQ(CountOf("calc 0") + CountOf("calc 1"), c.steps)
            << "hold " << c.hold << ", slow by " << c.slow;
        // A frame of 16 steps therefore logs calc 0 fifteen times and calc 1 once.
        EXPECT_EQ(CountOf("calc 1"), 1u) << "only the last step is flagged";
        EXPECT_EQ(m_log.back(), "post");
    }
}

TEST_F(FrameLoopTest, StepCountRuleByItself)
{
    // The first argument is the step count before fast-forward, the second the hold.
    EXPECT_EQ(CGlobal::FrameStepCount(1, 44), 1);
    EXPECT_EQ(CGlobal::FrameStepCount(2, 44), 2);
    EXPECT_EQ(CGlobal::FrameStepCount(1, 45), 2);
    EXPECT_EQ(CGlobal::FrameStepCount(2, 105), 16);
}

TEST_F(FrameLoopTest, CalcAnsweringZeroDropsTheRestOfTheStepsAndTheNextFramesSceneDraws)
{
    UseRecordingHooks();
    AddListedWindow("W");
    // The slow frame makes two steps due, which leaves a second one for the zero answer to cancel.
    RunAfterFrameOf(60);
    m_calcAnswer = 0;
    RunFrame();
    EXPECT_EQ(CountOf("calc 0"), 1u) << "the second step is skipped";
    EXPECT_EQ(CountOf("calc 1"), 0u);

    m_log.clear();
    // calc runs again in this frame and answers 1, but the draws come earlier in the frame and
    // still follow the old 0. They return one frame later.
    m_calcAnswer = 1;
    RunFrame();
    EXPECT_EQ(CountOf("draw1"), 0u);
    EXPECT_EQ(CountOf("draw2"), 0u);
    EXPECT_EQ(CountOf("W.Redraw"), 1u) << "the window list is still drawn into list 1";

    m_log.clear();
    RunFrame();
    EXPECT_EQ(CountOf("draw1"), 1u) << "drawn again once calc answered 1";
}

// Scene entries are plain functions without access to the fixture, so what they share with the
// test sits in globals. The texture id passes from A's release to B's init.
int g_sceneSeen = 0;
int32_t g_sceneTexture = -1;

// Mode 0 starts the scene, another value releases it. The release queues a block and creates a
// texture, so that B's init can tell whether the cleanup between the two scenes has taken place.
int SceneA(CGlobal& g, int mode)
{
    ShellTest::Note(mode == 0 ? "A init" : "A release");
    std::fprintf(stderr, "%s\n", mode == 0 ? "A init" : "A release");
    if (mode == 0) {
        g.SetFrameHooks([](CGlobal&) { ShellTest::Note("A draw1"); },
                        [](CGlobal&) { ShellTest::Note("A draw2"); },
                        [](CGlobal&, int) -> uint8_t {
                            ShellTest::Note("A calc");
                            return 1;
                        },
                        [](CGlobal&) { ShellTest::Note("A post"); });
    } else {
        // Freed by the second deferred pass of the frame, before B starts.
        g.AddDeferredRequest(CDeferredRequests::kFreeBlock, CPU::New(32, "scene A"));
        // A texture without a load level: the scene change purges it.
        g_sceneTexture = g.m_TexMgr.CreateTexture("scene_a", 2, 2, nullptr, nullptr, 0);
    }
    return 0;
}

int SceneB(CGlobal& g, int mode)
{
    ShellTest::Note(mode == 0 ? "B init" : "B release");
    std::fprintf(stderr, "%s\n", mode == 0 ? "B init" : "B release");
    if (mode == 0) {
        EXPECT_EQ(g.m_Deferred.m_anDeferredKind[0], 0) << "A's request was carried out";
        EXPECT_TRUE(g.m_aHook.draw1 == nullptr) << "A's hooks are gone";
        // A valid id shows that A's release did create the texture; otherwise finding it no longer
        // live would prove nothing.
        EXPECT_GE(g_sceneTexture, 0);
        EXPECT_FALSE(g.m_TexMgr.IsLive(g_sceneTexture)) << "A's textures were purged";
        ++g_sceneSeen;
        g.SetFrameHooks(
            nullptr, nullptr,
            [](CGlobal&, int) -> uint8_t {
                ShellTest::Note("B calc");
                return 1;
            },
            nullptr);
    }
    return 0;
}

TEST_F(FrameLoopTest, SceneChangeRunsAtTheEndOfTheFrameAndTheNewHooksFromTheNextFrame)
{
    m_g->SetSceneEntry(0, &SceneA);
    m_g->SetSceneEntry(1, &SceneB);
    // B is registered under 1 and 2, so the log alone cannot tell which request won; m_nScene
    // does.
    m_g->SetSceneEntry(2, &SceneB);
    // A is started by a direct call, not by a request. Its release comes later, through entry 0.
    SceneA(*m_g, 0);
    RunFrame();
    RunFrame();
    m_log.clear();
    g_sceneSeen = 0;

    // No entry was set for scene 3, so the request is refused and leaves nothing pending.
    EXPECT_EQ(m_g->RequestScene(3), 0);
    EXPECT_EQ(m_g->m_bSceneRequest, 0u);
    EXPECT_EQ(m_g->RequestScene(2), 1);
    EXPECT_EQ(m_g->RequestScene(1), 1) << "the later request wins";
    CapturedOutput out = Capture([&] { EXPECT_EQ(RunFrame(), 1); });

    EXPECT_EQ(m_log, (Log{"A draw1", "A draw2", "A release", "B init"}))
        << "no calc or post while the change is pending";
    EXPECT_EQ(g_sceneSeen, 1);
    EXPECT_EQ(m_g->m_nScene, 1);
    EXPECT_EQ(m_g->m_bSceneEntered, 1);
    EXPECT_EQ(m_g->m_bSceneRequest, 0u);
    EXPECT_LT(out.log.find("A release"), out.log.find("B init"));

    m_log.clear();
    RunFrame();
    // B sets a calc hook and leaves the others null, so calc is the one entry.
    EXPECT_EQ(m_log, (Log{"B calc"}));
}

TEST_F(FrameLoopTest, InactiveFramesOnlySleepAndReadTheQueueFromTheFourthOn)
{
    UseRecordingHooks();
    CWindow::MainWindow().m_active = 0;
    // The message waits in the queue while the window is inactive, and the queue's size shows in
    // which frame it gets read.
    m_host->Post({HostMsg::ActivateApp, 1, 0});
    m_device->ClearCalls();
    uint32_t playTime = m_g->m_Clock.m_dwTime;
    uint32_t slept = m_clock.m_slept;
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(RunFrame(), 1);
        EXPECT_EQ(m_host->m_posted.size(), 1u) << "frame " << frame << " reads no message";
        EXPECT_EQ(m_clock.m_slept - slept, 10u * static_cast<uint32_t>(frame));
    }
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_device->Calls().empty()) << "nothing is drawn";
    EXPECT_EQ(m_g->m_Clock.m_dwTime, playTime) << "the clock stands";

    EXPECT_EQ(RunFrame(), 1);
    EXPECT_TRUE(m_host->m_posted.empty());
    EXPECT_EQ(CWindow::MainWindow().m_active, 1);
    // The fourth frame still counts as inactive: it reads the message that reactivates the window,
    // and the frame after it does normal work.
    EXPECT_EQ(g_nInactiveFrames, 4);
    RunFrame();
    EXPECT_FALSE(m_log.empty()) << "active again";
}

TEST_F(FrameLoopTest, QuitEndsTheFrameBeforeThePresentWithoutPostOrDeferredPass)
{
    UseRecordingHooks();
    void* block = CPU::New(64, "kept");
    m_onCalc = [&](CGlobal& g) {
        g.AddDeferredRequest(CDeferredRequests::kFreeBlock, block);
        g.m_Window.m_quit = 1; // the quit message seen during the frame
    };
    uint32_t ticks = m_g->m_Window.m_halfTick;
    EXPECT_EQ(RunFrame(), 0);
    EXPECT_EQ(m_log.back(), "calc 1");
    EXPECT_EQ(m_g->m_Window.m_halfTick, ticks) << "not presented";
    EXPECT_EQ(m_g->m_Deferred.m_anDeferredKind[0], CDeferredRequests::kFreeBlock);
    EXPECT_EQ(g_bQuitting, 1);
    EXPECT_EQ(RunFrame(), 0) << "and every frame after";
    // The deferred pass that would have freed the block did not run, so the test frees it.
    CPU::Del(block);
}

TEST_F(FrameLoopTest, QuitMessageEndsTheNextFrameAtItsBeginning)
{
    UseRecordingHooks();
    // This quit comes through the message queue, which is read before drawing, so not even the
    // draw hooks run, unlike with a quit raised in calc.
    m_host->Post({HostMsg::Quit, 0, 0});
    EXPECT_EQ(RunFrame(), 0);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(g_bQuitting, 1);
}

// Frames of a player who holds one key throughout.
class HeldKeyTest : public FrameLoopTest {
protected:
    void SetUp() override
    {
        FrameLoopTest::SetUp();
        m_g->m_Input.SetSource(&m_input);
        // Fills the keyboard table that the next line reads, so it has to come first. The key is
        // pressed once and not released again.
        m_g->InitKeyConfig();
        m_input.PressVirtualKey(m_g->m_Config.m_keyboard[8]);
        UseRecordingHooks();
    }

    // One frame; whether its logic saw the key (the latch was not cleared).
    bool FrameSeesTheKey()
    {
        Capture([&] { RunFrame(); });
        return m_g->m_dwPadWord != 0;
    }

    FakeInputSource m_input;
};

TEST_F(HeldKeyTest, InputBlockClearsTheLatchUntilItRunsOutThenTheKeyIsANewPress)
{
    // Without this check the blocked frames could pass with a key that never arrived.
    ASSERT_TRUE(FrameSeesTheKey()) << "the held key reaches the latch";
    m_g->m_dwInputBlockMs = 50;
    int blockedFrames = 0;
    // The bound of 10 keeps the test from hanging if the block is not lowered.
    while (m_g->m_dwInputBlockMs != 0 && blockedFrames < 10) {
        EXPECT_FALSE(FrameSeesTheKey()) << "blocked frame " << blockedFrames;
        EXPECT_EQ(m_g->m_Pad.m_dwMenuWord, 0u);
        EXPECT_EQ(m_g->m_Pad.m_dwPrev, 0u) << "the whole latch is cleared";
        ++blockedFrames;
    }
    EXPECT_EQ(blockedFrames, 2) << "50 ms lowered by 33 ms steps: to 17, then to 0, not below";
    // The block left the previous state empty, so the pad sees the held key as a change from up to
    // down.
    ASSERT_TRUE(FrameSeesTheKey());
    int pressed = 0;
    for (uint8_t trigger : m_g->m_Pad.m_abTrig) {
        pressed += trigger == 1 ? 1 : 0;
    }
    EXPECT_EQ(pressed, 1) << "a key held through the block triggers as a new press";
}

TEST_F(HeldKeyTest, GameSceneBlockClearsTheLatchByItsFirstWordOrFourthByte)
{
    struct Case {
        uint8_t block[4];
        bool sees;
    };
    // The first two bytes form the word, so either of them blocks. The fourth blocks by itself,
    // while the third alone has no effect.
    const Case cases[] = {
        {{1, 0, 0, 0}, false},
        {{0, 1, 0, 0}, false},
        {{0, 0, 0, 1}, false},
        {{0, 0, 1, 0}, true},
        {{0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        uint8_t block[4];
        std::memcpy(block, c.block, sizeof(block));
        m_g->m_pGameData = block;
        EXPECT_EQ(FrameSeesTheKey(), c.sees)
            << int(block[0]) << int(block[1]) << int(block[2]) << int(block[3]);
        // block is local to the round, so the global must let go of it before the round ends.
        m_g->m_pGameData = nullptr;
    }
}

TEST_F(FrameLoopTest, FrozenScreenIsCapturedAgainAtTheEndOfEachFrame)
{
    UseRecordingHooks();
    // Static, so that the hook can write to it without a capture.
    static int32_t s_requestsAtPost;
    m_g->m_aHook.post = [](CGlobal& g) { s_requestsAtPost = g.m_Capture.m_anNameCounter[1]; };
    // Of these modes only 1 asks for a new capture, and the request counter moves after post has
    // run.
    for (uint8_t mode : {0, 1, 2}) {
        m_g->m_nCaptureMode = mode;
        const int32_t before = m_g->m_Capture.m_anNameCounter[1];
        Capture([&] { RunFrame(); });
        EXPECT_EQ(s_requestsAtPost, before) << "mode " << int(mode) << ": not before post";
        EXPECT_EQ(m_g->m_Capture.m_anNameCounter[1] - before, mode == 1 ? 1 : 0)
            << "mode " << int(mode);
    }
}

TEST_F(FrameLoopTest, AMovieFrameRunsNoSceneStepsAndStepsTheClockItself)
{
    TempRoot temp;
    ASSERT_TRUE(temp.Enter());
    TestMovie clip;
    clip.frames = 5;
    std::filesystem::create_directories(temp.m_dataDir + "/movie");
    ASSERT_TRUE(WriteTestMovie(temp.m_dataDir + "/movie/clip.dat", clip));
    m_g->m_Window.SetDataRoot("data");
    // The recording hooks are in place so that an empty log proves that they were not called.
    UseRecordingHooks();
    ASSERT_EQ(m_g->StartMovie("clip", 0, -1), 0);
    ASSERT_NE(m_g->m_pMovie, nullptr);
    uint32_t playTime = m_g->m_Clock.m_dwTime;
    uint32_t ticks = m_g->m_Window.m_halfTick;
    Capture([&] { EXPECT_EQ(RunFrame(), 1); });
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_g->m_Clock.m_dwTime - playTime, m_g->m_Clock.m_wApplied);
    EXPECT_GT(m_g->m_Window.m_halfTick, ticks) << "presented";
    // The clip has 5 frames; the limit of 100 guards against a movie that does not end.
    for (int i = 0; i < 100 && m_g->m_pMovie != nullptr; ++i) {
        Capture([&] { RunFrame(); });
    }
    EXPECT_EQ(m_g->m_pMovie, nullptr);
    temp.Leave();
}

} // namespace
