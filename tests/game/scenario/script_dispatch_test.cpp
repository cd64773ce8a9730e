/*
 * Assembles small scripts, runs them through the engine frame by frame and checks which threads
 * ran, in what order, and what they left behind. Tests load sources into a script slot, where a
 * source's position is its function number, start threads by actor, thread and function, then step
 * frames and read the work values or the thread's own fields. Work values last for the whole test,
 * so many scripts count passes or build digits in them. Run mode, pack mode and the fault log
 * belong to shared objects, so tests that loop over cases reset them and clear their threads
 * between rounds.
 */
#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/log_lines.h"
#include "support/scenario_asm.h"
#include "support/script_scene_fixture.h"
#include "system/log_capture.h"

namespace {

using ScriptDispatch = ScriptSceneTest;

TEST(ScriptCommandTable, ExactlyTheThirtyTwoUnusedOpcodesAreEmpty)
{
    // The loop visits opcodes in rising order, so the comparison with the sorted list catches an
    // opcode that lost its handler as well as one that gained one.
    std::vector<int> empty;
    for (int op = 0; op < CScript::kCommands; ++op) {
        if (CScript::CommandHandler(static_cast<uint8_t>(op)) == nullptr) {
            empty.push_back(op);
        }
    }
    const std::vector<int> expected = {0x12, 0x18, 0x1C, 0x33, 0x34, 0x7A, 0x7B, 0x7C,
                                       0x7E, 0x7F, 0x80, 0x81, 0x84, 0xBF, 0xC6, 0xCC,
                                       0xD9, 0xDF, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xF5,
                                       0xF6, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    EXPECT_EQ(empty, expected);
    EXPECT_EQ(CScript::ProcessHandler(0), nullptr);
    EXPECT_EQ(CScript::ProcessHandler(2), &CScript::ProcNone);
}

TEST_F(ScriptDispatch, ThreadsRunSceneFirstThenPartyThenNpcs)
{
    // Each thread appends its digit to work 0.
    auto digit = [](int d) { return "set_work 0 [w0 10 * " + std::to_string(d) + " +]\nend"; };
    // Function n appends digit n + 1, so work 0 goes 0, 1, 12, 123, 1234 when the order is right.
    // The threads are started in the reverse of that order, so running them in start order would
    // give another number.
    Load(0, {digit(1), digit(2), digit(3), digit(4)});
    Start(9, 0, 3); // an NPC: last
    Start(1, 2, 2); // party 1 thread 2
    Start(0, 3, 1); // party 0 thread 3 before party 1
    Script().EventStart(&Scene(), 0, 0, CScript::kNoActor, 0);
    Frame();
    EXPECT_EQ(Work(0), 1234);
    EXPECT_EQ(Scene().m_bActive, 0);
}

TEST_F(ScriptDispatch, EndClearsItsThreadAReturnAtDepthZeroLeavesItToTheDispatcher)
{
    Load(0, {"end", "return"});
    ScriptThread& ended = Start(0, 0, 0);
    ScriptThread& returned = Start(1, 0, 1);
    // Calling the return by hand shows the state between the pop and the dispatcher's next look:
    // the pc is already -1 while the thread still counts as running. The following frame then has
    // to do the clearing.
    ASSERT_EQ(Script().scp_return(&returned), 1);
    EXPECT_EQ(returned.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(returned.m_dwPc, CScript::kNoPosition) << "the start's -1 popped";
    Frame();
    EXPECT_EQ(ended.m_bActive, 0);
    EXPECT_EQ(ended.m_dwPc, CScript::kNoPosition);
    EXPECT_EQ(returned.m_bActive, 0) << "cleared when its pc of -1 comes up";
}

TEST_F(ScriptDispatch, AFourthNestedCallDropsItsReturnSilentlyAndItsReturnEndsTheThread)
{
    // The start's -1 and the returns of functions 0, 1 and 2 fill the stack, so the call in
    // function 3 finds no room. Each set_work after a call shows whether control came back to that
    // caller; work 4 stays 0 because function 3 is never resumed.
    Load(0, {"call 0 1\nset_work 1 [1]\nreturn", "call 0 2\nset_work 2 [1]\nreturn",
             "call 0 3\nset_work 3 [1]\nreturn", "call 0 4\nset_work 4 [1]\nreturn",
             "wait_frame\nreturn"});
    ScriptThread& t = Start(0, 0, 0);
    Frame();
    EXPECT_EQ(t.m_btDepth, 3);
    EXPECT_EQ(t.m_nFunction, 4);
    EXPECT_TRUE(s_boxes.empty()) << "a full return stack drops the push without a box";
    Frame(); // function 4 returns into function 2: function 3's return was dropped
    EXPECT_EQ(Work(4), 0);
    EXPECT_EQ(Work(3), 1);
    EXPECT_EQ(Work(2), 1);
    EXPECT_EQ(Work(1), 1);
    EXPECT_EQ(t.m_bActive, 0) << "the fourth return popped the start's -1";
}

TEST_F(ScriptDispatch, SleepCountsStepsAndTheNextCommandRunsAFrameLater)
{
    // Steps of 33, 33 and 34 add up to exactly 100, and the first counts in the very frame that
    // runs the sleep. The wait therefore ends in the third frame, but set_work has to wait for the
    // fourth.
    Load(0, {"sleep 100\nset_work 0 [1]\nidle", "sleep 0\nset_work 1 [1]\nidle"});
    ScriptThread& t = Start(0, 0, 0);
    Start(1, 0, 1);
    Frame(33.0f);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateTimedWait);
    EXPECT_EQ(Work(1), 0) << "sleep 0 still yields once";
    Frame(33.0f);
    EXPECT_EQ(Work(1), 1);
    Frame(34.0f);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(Work(0), 0);
    Frame(33.0f);
    EXPECT_EQ(Work(0), 1);
}

TEST_F(ScriptDispatch, AThreadWaitingForAPackHoldsTheOthersFromTheNextFrame)
{
    // Both threads run this same loop and add 1 a frame each, so the growth of work 0 tells how
    // many of them ran.
    Load(0, {"top:\nset_work 0 [w0 1 +]\nwait_frame\ngoto top"});
    ScriptThread& waiting = Start(0, 0, 0);
    Start(1, 0, 0);
    waiting.m_btState |= ScriptThread::kThreadWaitsForPack;
    Frame();
    EXPECT_EQ(Work(0), 2) << "both run in the first frame";
    Frame();
    EXPECT_EQ(Work(0), 3) << "only the waiting thread runs";
    // Without the bit this thread is no longer exempt from the hold, so in the next frame neither
    // thread runs and the count stays at 3. The frame after that has no hold and adds 2.
    waiting.m_btState = 0;
    Frame();
    EXPECT_EQ(Work(0), 3) << "the hold of the frame before still stands";
    Frame();
    EXPECT_EQ(Work(0), 5);
}

TEST_F(ScriptDispatch, ASuspendedThreadRunsNeitherCommandsNorProcesses)
{
    Load(0, {"set_work 0 [1]\nidle"});
    ScriptThread& t = Start(0, 0, 0);
    Script().SuspendThread(&t);
    Frame();
    EXPECT_EQ(Work(0), 0);
    // Overwriting m_bActive does not lift the suspension, which is kept apart from it. The state
    // staying at 5 shows that the process step was skipped, since one step would have ended it.
    t.m_bActive = 5; // a move of no length: it ends (state 20) in its first step
    Script().RunProcesses(1);
    EXPECT_EQ(t.m_bActive, 5);
    Script().ResumeThread(&t);
    Script().RunProcesses(1);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    Frame();
    EXPECT_EQ(Work(0), 1);
}

TEST_F(ScriptDispatch, EventModesSkipTriggersOnlyWithBothBitsAndNeverTheThreads)
{
    // The loop adds 1 to work 0 in each frame, so the expected count rises by one per case whether
    // or not that mode skips triggers.
    Load(0, {"top:\nset_work 0 [w0 1 +]\nwait_frame\ngoto top"});
    Start(0, 0, 0);
    const struct {
        uint32_t mode;
        bool skips;
    } cases[] = {{0, false}, {0x80, false}, {0x100, false}, {0x180, true}, {0x1180, true}};
    int32_t runs = 0;
    for (const auto& c : cases) {
        m_g->m_SaveData.m_Mode = c.mode;
        EXPECT_EQ(Script().SkipsTriggers(), c.skips) << std::hex << c.mode;
        Frame();
        EXPECT_EQ(Work(0), ++runs) << "threads run in mode " << std::hex << c.mode;
    }
}

// The preloader hears of an event's end (a 300-frame finish timer on its
// scene-wide number) from unforked, unscanned threads only.
TEST_F(ScriptDispatch, AnEventsEndCuesThePreloaderUnlessForkedOrScanned)
{
    // Function 0 ends by command, function 1 returns with nothing to return to, and function 2
    // forks a block onto actor 2's thread 1 whose end must not be heard. Its caller goes on to the
    // idle, so it gives no end of its own.
    Load(0, {"end", "return", "fork 2 1\nend\nidle"});
    const struct {
        const char* what;
        uint32_t packMode;
        int function;
        int8_t runMode;
        int32_t timer; // of the function's own number, 1 + function
    } cases[] = {
        {"end with event marks", 0x20, 0, 0, 300}, {"end with another pack bit", 0x10, 0, 0, 0},
        {"return at depth 0", 0x20, 1, 0, 300},    {"end in scan mode", 0x20, 0, 2, 0},
        {"a forked block's end", 0x20, 2, 0, 0},
    };
    for (const auto& c : cases) {
        // The timer is put back to 0 first, or the 300 from an earlier case on the same function
        // would pass for this one's.
        m_g->m_PreLoader.SetEvFinishTimer(1 + c.function, 0);
        m_g->m_dwPackMode = c.packMode;
        Script().m_cRunMode = c.runMode;
        ScriptThread& t = Start(0, 0, c.function);
        Frame();
        Frame();
        EXPECT_EQ(m_g->m_PreLoader.GetTimer(1 + c.function), c.timer) << c.what;
        Script().ClearThread(&t);
        // Function 2 leaves its caller idling, and the forked thread is not the one Start
        // returned, so both are cleared before the next case.
        Script().ClearThread(&Thread(2, 1));
    }
    Script().m_cRunMode = 0;

    // The dispatcher's own cue, for a thread whose pc ran out, takes any
    // pack bit.
    m_g->m_PreLoader.SetEvFinishTimer(2, 0);
    // With this same pack bit the end command left the timer at 0 in the table above; here it must
    // reach 300. The pc is set to -1 by hand so that no command of function 1 runs, and timer 2 is
    // that function's own number, 1 + 1.
    m_g->m_dwPackMode = 0x10;
    ScriptThread& t = Start(0, 0, 1);
    t.m_dwPc = CScript::kNoPosition;
    Frame();
    EXPECT_EQ(m_g->m_PreLoader.GetTimer(2), 300);
    EXPECT_EQ(t.m_bActive, 0);
}

// The motion and look commands in scan mode step over their operands and
// start nothing: no process, no path buffer, no move, turn or colour.
TEST_F(ScriptDispatch, ScanModeStepsOverTheMotionAndLookCommands)
{
    // Actor 254 stands for the thread's own character, here character 1, and character 2 is the
    // target of the commands that need another one. Reaching the idle proves that each command
    // skipped exactly its own operands, since a wrong length would misread the next opcode.
    Load(0, {"turn_to_chr 254 2 30\nturn_to_point 254 1000 1000 30\nturn_to_angle 254 90 30\n"
             "walk_random 254 0 0 3000 3000 1000\nwalk_to 254 4000 0 0 2000 0\n"
             "move_to 254 4000 0 0 2000 0\nwalk_by 254 1000 0 0 2000 0\n"
             "move_by 254 1000 0 0 2000 0\nwalk_to_chr 254 2 1000 1000 0\n"
             "move_to_chr 254 2 1000 1000 0\nmove_dir 0 254 90 3000 3000 0\n"
             "jump 254 0 0 0 1000 1000\njump_to 254 4000 0 0 1000 1000\n"
             "orbit 254 0 0 90000 2000 2\npath_begin 254\npath_point 1000 5000 2000\n"
             "path_go 254 1000 0\nchr_anime 254 1000 2 5\nchr_anime_list 254 2000 7 8 9 6\n"
             "chr_shake 254 1000 500 500 2000\nchr_color 254 1 2 3 4 0\n"
             "chr_color_rgb 254 5 6 7 0\nidle"});
    Script().ClearPathBuffers();
    ChrWork& c = Place(1, 1.0f, 1.0f);
    // Facing and colour get values the script would change, so a command that acted would show
    // against the copy taken below.
    c.m_fFacing = 33.0f;
    c.m_dwColor = 0xFF808080u;
    Place(2, 5.0f, 5.0f);
    const ChrWork before = c;
    ASSERT_TRUE(ScanToIdle(1));
    EXPECT_EQ(Script().FindFreePath(), 0) << "no path buffer taken";
    EXPECT_EQ(Thread(1, 0).m_nRegister, 0);
    EXPECT_EQ(c.m_afPos[0], before.m_afPos[0]);
    EXPECT_EQ(c.m_afPos[1], before.m_afPos[1]);
    EXPECT_EQ(c.m_afPos[2], before.m_afPos[2]);
    EXPECT_EQ(c.m_fFacing, before.m_fFacing);
    EXPECT_EQ(c.m_dwColor, before.m_dwColor);
    EXPECT_EQ(c.m_wFrame, before.m_wFrame);
}

// Scan mode 2 (the pack tool's walk) steps over every command of a script
// and changes no work, flag, system work or character.
TEST_F(ScriptDispatch, ScanModeWalksAScriptChangingNothing)
{
    Load(0, {"set_work 0 [5]\nset_flag 3\nclear_flag 4\nsleep 100\nset_system_work 4 [5]\n"
             "set_chr_work 1 1 [1500]\nset_chr_work 1 50 [7]\nwait_frame\nset_work 1 [1]\nidle"});
    // Flag 4 is set beforehand and flag 3 left clear, so that a clear_flag or set_flag that really
    // ran would be seen.
    m_g->m_SaveData.SetFlag(4);
    const int32_t chapter = Script().GetSystemWork(4);
    m_chrWork[1].m_afPos[0] = 2.0f;
    Script().m_cRunMode = 2;
    ScriptThread& t = Start(0, 0, 0);
    Frame();
    Frame();
    // The mode goes back to 0 before the ASSERT, which leaves the test at once when it fails.
    Script().m_cRunMode = 0;
    ASSERT_EQ(t.m_bActive, ScriptThread::kStateRunning) << "walked, not ended";
    EXPECT_EQ(m_files[0][t.m_dwPc], 0x07) << "the walk reached the idle";
    EXPECT_EQ(Work(0), 0);
    EXPECT_EQ(Work(1), 0);
    EXPECT_EQ(m_g->m_SaveData.TestFlag(3), 0);
    EXPECT_NE(m_g->m_SaveData.TestFlag(4), 0);
    EXPECT_EQ(Script().GetSystemWork(4), chapter);
    EXPECT_EQ(m_chrWork[1].m_afPos[0], 2.0f);
    // Outside scan mode, setting character work 50 to 7 puts 7 in the calling thread's register,
    // so a 0 here shows that this write was skipped as well.
    EXPECT_EQ(t.m_nRegister, 0);
}

TEST_F(ScriptDispatch, SwitchCasesAndStopThreadOnItsOwnThread)
{
    // The values -1 and 65535 differ as 32-bit numbers but share the low 16 bits 0xFFFF, and both
    // must find that case. In stop_thread, 254 names the thread's own actor and 255 all of its
    // threads, the caller included.
    Load(0, {"switch [5] none\nnone:\nset_work 0 [1]\nend",
             "switch [-1] 0xFFFF:yes no\nno:\nend\nyes:\nset_work 1 [1]\nend",
             "switch [65535] 7:no 0xFFFF:yes no\nno:\nend\nyes:\nset_work 2 [1]\nend",
             "stop_thread 254 255\nset_work 3 [1]\nend", "idle"});
    Start(0, 0, 0);
    Start(0, 1, 1);
    Start(0, 2, 2);
    ScriptThread& other = Start(1, 1, 4);
    ScriptThread& self = Start(1, 0, 3);
    Frame();
    EXPECT_EQ(Work(0), 1) << "no cases: the default at once";
    EXPECT_EQ(Work(1), 1) << "0xFFFF matches -1";
    EXPECT_EQ(Work(2), 1) << "and 65535";
    EXPECT_EQ(Work(3), 0) << "the stopping thread ended with the others";
    EXPECT_EQ(self.m_bActive, 0);
    EXPECT_EQ(other.m_bActive, 0);
}

TEST_F(ScriptDispatch, ForkBlocksContinueMarkAndActOnTheirActor)
{
    // A fork hands the commands up to the next end to the named actor and thread, while the caller
    // jumps past that end. In the looping form the end leads back to the block's start, so the
    // wait_frame inside is what limits it to one round a frame.
    Load(0, {"fork 2 1\nset_work 0 [w0 1 +]\nend\nset_work 1 [1]\n"
             "fork_loop 3 1\nset_work 2 [w2 1 +]\nwait_frame\nend\nset_work 3 [1]\nidle",
             "fork 254 0\nset_work 4 [1]\nend\nset_work 5 [1]\nidle"});
    ScriptThread& caller = Start(0, 0, 0);
    Frame();
    EXPECT_EQ(Work(1), 1);
    EXPECT_EQ(Work(3), 1) << "the caller goes on after both blocks";
    EXPECT_EQ(Work(0), 1) << "the forked thread ran after the caller in the same frame";
    ScriptThread& looped = Thread(3, 1);
    EXPECT_EQ(Thread(2, 1).m_bActive, 0) << "the fork block ended";
    EXPECT_EQ(looped.m_btState, ScriptThread::kThreadForkedLoop);
    EXPECT_EQ(looped.m_wActor, 3);
    Frame();
    Frame();
    EXPECT_EQ(Work(2), 3) << "the looping block goes round once a frame";
    EXPECT_EQ(caller.m_bActive, ScriptThread::kStateRunning);

    testing::internal::CaptureStderr();
    // Started on actor 5, thread 0, so that fork 254 0 names the very thread that runs it.
    ScriptThread& self = Start(5, 0, 1);
    Frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Work(4), 0) << "a fork onto the calling thread runs no block";
    EXPECT_EQ(Work(5), 1) << "the caller goes on after the block";
    EXPECT_EQ(self.m_btState, 0);
    EXPECT_NE(log.find("onto its own thread"), std::string::npos) << log;
}

TEST_F(ScriptDispatch, RefreshYieldsEventSettlesAndRegisterAssignment)
{
    // The event is started from an actor's thread, after the scene thread has had its turn, so
    // function 1 first runs a frame later. The settle count goes from 3 to 2 in the frame of the
    // event and to 1 in the next.
    Load(0, {"refresh_mapobj\nset_work 0 [1]\nevent 0 1\nset_chr_work 5 50 [7]\nidle",
             "set_work 1 [1]\nend"});
    m_g->m_abSectionMark[0] = 1; // an init section runs
    ScriptThread& t = Start(0, 0, 0);
    Frame();
    EXPECT_EQ(m_g->m_bMapRefresh, 1);
    EXPECT_EQ(Work(0), 0) << "the refresh costs a frame";
    Frame();
    EXPECT_EQ(m_g->m_abSectionMark[2], 2) << "settle count 3, counted down by the runner";
    EXPECT_EQ(t.m_nRegister, 7);
    EXPECT_EQ(Work(1), 0) << "the scene thread ran before the event started";
    Frame();
    EXPECT_EQ(Work(1), 1);
    EXPECT_EQ(m_g->m_abSectionMark[2], 1);
}

TEST_F(ScriptDispatch, SysFunctionAndRestoredThreads)
{
    Load(0, {"wait_frame\nidle", "idle"});
    // RunSysFunction takes its functions from script slot 6. The set_work after the return would
    // show if the run went on too far.
    Load(6, {"return\nset_work 0 [1]"});
    EXPECT_EQ(Script().RunSysFunction(0), 0);
    EXPECT_EQ(Work(0), 0) << "an at-once return runs one command";

    ScriptThread& kept = Start(0, 0, 0);
    Frame();
    const uint32_t pc = kept.m_dwPc;
    Script().CheckScriptThread(&kept);
    EXPECT_EQ(kept.m_dwPc, pc) << "an unmoved function keeps its saved pc";
    // A recorded start that differs from the loaded script's is how a moved function is
    // recognised.
    kept.m_dwStart += 1; // the function moved since the save
    // A load restores the threads in a scene of its own: its lines are new.
    Script().m_ScriptFaults.Close("scene");
    testing::internal::CaptureStderr();
    Script().CheckScriptThread(&kept);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kept.m_dwPc, kept.m_dwStart);
    // The wait_frame is one byte long and the saved pc stood just behind it, so the true start is
    // pc - 1.
    EXPECT_EQ(kept.m_dwStart, pc - 1) << "restarted at the function's start";
    EXPECT_NE(log.find("CheckScriptThread Scp[0] Func[0]"), std::string::npos) << log;
}

// Faults: each ends the thread or refuses with a log line; the game goes on.
TEST_F(ScriptDispatch, ALoopOfLongExpressionsYieldsWhenItsTurnsWorkIsSpent)
{
    // Each pass of the loop evaluates some 300 codes: the turn's work ends
    // long before the command limit, and the thread goes on next frame.
    std::string sum = "[0";
    // Each " 1 +" pushes and adds at once, so the expression is long without ever holding more
    // than two values, and it comes to 150.
    for (int i = 0; i < 150; ++i) {
        sum += " 1 +";
    }
    sum += "]";
    Load(0, {"top:\nset_work 0 " + sum + "\nset_work 1 [w1 1 +]\ngoto top"});
    ScriptThread& t = Start(0, 0, 0);
    testing::internal::CaptureStderr();
    Frame();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(Work(0), 150);
    const int32_t first = Work(1);
    EXPECT_GT(first, 100);
    EXPECT_LT(first, 2000);
    EXPECT_EQ(CountOf(log, "the thread yields"), 1u) << log;
    testing::internal::CaptureStderr();
    Frame();
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_GT(Work(1), first + 100) << "the loop goes on where it yielded";
    EXPECT_EQ(CountOf(log, "the thread yields"), 0u) << "said once a scene: " << log;
    Script().ClearThread(&t);
    // The first frame printed the line and the second only counted it, so closing the scope
    // reports one repeat.
    log = Capture([&] { Script().m_ScriptFaults.Close("scene"); }).log;
    EXPECT_EQ(CountOf(log, "repeated 1 more times: Script: the turn's work"), 1u) << log;
}

TEST_F(ScriptDispatch, BadCodeIsRefusedWithALogLine)
{
    // Function 4 stands last so that its operands run off the end of the file instead of into
    // another function.
    Load(0, {"goto 5000", "byte 0x12", "call 7 0\ncall 0 9\nset_work 0 [1]\nidle",
             "top:\nset_work 1 [w1 1 +]\ngoto top", "byte 0xA9 0x01"});
    struct Case {
        int function;
        const char* logged;
        uint8_t state; // after two frames
    };
    const Case cases[] = {
        {0, "lies past the end of script 0", 0},
        {1, "未定義シナリオ制御命令を検出", ScriptThread::kStateRunning},
        {2, "refused", ScriptThread::kStateRunning},
        {3, "commands without a yield", 0},
        {4, "operands run past the end", 0},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        ScriptThread& t = Start(c.function, 0, c.function);
        Frame();
        Frame();
        // Function 2's second refused call is counted, and said at the
        // scene's end.
        Script().m_ScriptFaults.Close("scene");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(t.m_bActive, c.state) << c.function;
        EXPECT_EQ(CountOf(log, c.logged), c.function == 2 ? 2u : 1u) << log;
        Script().ClearThread(&t);
    }
    EXPECT_EQ(Work(0), 1) << "refused calls go on after their operands";
    // A pass of function 3 is two commands, set_work and goto, so the command limit allows half as
    // many passes. The thread ends there, and the second frame adds nothing.
    EXPECT_EQ(Work(1), static_cast<int32_t>(CScript::kTurnLimit / 2));

    testing::internal::CaptureStderr();
    ScriptThread& t = Thread(0, 0);
    // Marked as running first, so that the 0 checked below must come from the refused starts.
    t.m_bActive = ScriptThread::kStateRunning;
    Script().EventStart(&t, 0, 9, 0, 0);
    Script().EventStart(&t, 7, 0, 0, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.m_bActive, 0) << "a start past the table leaves the thread cleared";
    EXPECT_EQ(CountOf(log, "has no function 9"), 1u) << log;
}

} // namespace
