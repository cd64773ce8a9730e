/*
 * Checks the script commands that begin and end an event, end the game, play a movie and start a
 * battle. The scripts put "set_work 5 [1]" behind the command under test, so work 5 tells whether
 * the thread got past it within the frame. A waiting command keeps its pc and is executed again in
 * the next frame, which is why some tests change one condition between frames and look at work 5
 * again. The battle tests prepare more of the game first, because a battle takes over the field,
 * moves the works and draws frames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/scenario/cscript.h"
#include "support/script_scene_fixture.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

// event_begin sets both bits and event_end clears both, so the tests compare them as a pair.
constexpr uint32_t kModeEventBits = 0x80 | 0x20;
constexpr uint32_t kModeFastForwardForbidden = 0x800000;

// Gives the event tests a party of members 0 and 1 in the front slots and leaves the other slots
// empty. The event_end test relies on this, because those two members are reset more thoroughly
// than the other characters.
class Event : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        CSSaveData& save = m_g->m_SaveData;
        std::memset(save.m_Party, CScript::kNone, sizeof(save.m_Party));
        save.m_Party[0] = 0;
        save.m_Party[1] = 1;
    }
    // Runs function `n` of slot 0 on the scene thread for one frame;
    // answers the log.
    std::string RunScene(int n)
    {
        // Starting the function again puts the scene thread back at its first command, so one
        // loaded script can be run several times in a test.
        Script().EventStart(&Scene(), 0, n, CScript::kNoActor, 0);
        return Capture([&] { Frame(); }).log;
    }
};

TEST_F(Event, BeginSetsTheEventModesByItsModeAndNeverWaitsWithoutThePackBit)
{
    struct Case {
        uint8_t mode;
        bool clearsCameraMode;
        bool closesBars;
    };
    // The columns are mode, whether mode bit 0x1 is cleared, and whether the fade starts closing.
    // Mode 2 does neither.
    const Case cases[] = {
        {0, true, true}, {1, true, false}, {2, false, false}, {3, false, true}, {4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CSSaveData& save = m_g->m_SaveData;
        // Each case starts from the opposite of what it expects: bit 0x1 set, the fade off, the
        // talk flag up and member 1 in the middle of an animation. Leftovers of the previous case
        // can then not pass for a result.
        save.m_Mode = 0x1;
        save.SetWork(5, 0);
        m_g->m_Fade.Clear();
        Script().m_wTalkFlag = 1;
        m_chrWork[1].m_wAnime = 1;
        m_chrWork[1].m_wFrame = 3;
        Load(0, {"event_begin " + std::to_string(c.mode) + "\nset_work 5 [1]\nidle"});
        const std::string log = RunScene(0);
        // A command that yields would leave set_work for a later frame, and work 5 would still be
        // 0 here.
        EXPECT_EQ(Work(5), 1) << "no yield";
        EXPECT_EQ(save.m_Mode & kModeEventBits, kModeEventBits);
        EXPECT_EQ(save.m_Mode & 0x1, c.clearsCameraMode ? 0u : 0x1u);
        EXPECT_EQ(m_g->m_Fade.m_nMode, c.closesBars ? CFade::kClosing : CFade::kOff);
        EXPECT_EQ(Script().m_wTalkFlag, 0);
        EXPECT_EQ(m_chrWork[1].m_wAnime, 0);
        EXPECT_EQ(m_chrWork[1].m_wFrame, 0);
        EXPECT_EQ(log.find("CCinameSize::Open()") != std::string::npos, c.mode == 4) << log;
    }
}

TEST_F(Event, BeginWaitsWhileTheEventPackLoadsAndGoesOnWithoutOne)
{
    constexpr uint32_t kMapKey = 0x21530000;
    constexpr uint8_t kEventPack = 8;
    // The pack words of a packed data root; 0x400 asks for event packs.
    m_g->m_dwPackMode = 0xF0A;
    m_g->m_dwScenarioId = kMapKey;
    Load(0, {"event_begin 0\nset_work 5 [1]\nidle"});
    RunScene(0);
    EXPECT_EQ(Work(5), 1) << "no such pack: nothing to wait for";

    m_g->m_SaveData.SetWork(5, 0);
    m_g->m_CCC.Init();
    // Queues a request under the map key and pack kind that event_begin looks up. Nothing here
    // completes the load, so the request stays pending and holds the command.
    m_g->m_CCC.Request(61, kMapKey, 0, 4096, true, 18, kEventPack);
    ASSERT_EQ(m_g->m_CCC.FindSlot(kMapKey, 0, kEventPack), 61);
    RunScene(0);
    Frame();
    EXPECT_EQ(Work(5), 0) << "the pack still loads";
    // The command starts again from the top each frame.
    m_g->m_SaveData.m_Mode = 0;
    // With the pack mode at 0 the command no longer asks for a pack, although the request is still
    // pending. The mode bits were wiped just before, so finding them set again shows that the
    // command ran from its start.
    m_g->m_dwPackMode = 0;
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(m_g->m_SaveData.m_Mode & kModeEventBits, kModeEventBits);
    // Drops the unfinished request, so that none is left when the scene is torn down.
    m_g->m_CCC.ClearBlocking();
}

TEST_F(Event, EndWaitsForTheCameraAndTheFrontMembersThenLeavesTheEvent)
{
    CSSaveData& save = m_g->m_SaveData;
    // 0x4 here and 8 in the second word are bits that the end of an event must keep. The others
    // have to go, and 0x1 is added, which gives 0x5 and 8 at the end.
    save.m_Mode = 0x80 | 0x20 | 0x10000000 | 0x100000 | 0x2000000 | 0x4;
    save.m_Mode2 = 2 | 64 | 8;
    m_g->m_byEventSkip = 1;
    Script().m_wTalkFlag = 1;
    for (int i = 0; i < kCharacters; ++i) {
        // 0x8000 must be cleared on all characters but 0x24 on the front members alone, so the two
        // parts are checked apart below.
        m_chrWork[i].m_wFlags = 0x8000 | 0x24;
        m_chrWork[i].m_fField2 = 5.0f;
        m_objectWork[i].m_wFlags = 0x840;
    }
    // The command waits for two things in turn, the camera and then the members' first threads.
    // Both are kept busy here and let go one at a time.
    m_g->m_Camera.m_aChannel[0].m_wKind = CCamera::kMoveTarget;
    // Mode 1 leaves the party train alone, so member 1 keeps its own thread.
    Load(0, {"event_end 1\nset_work 5 [1]\nidle", "idle"});
    Start(1, 0, 1);

    RunScene(0);
    EXPECT_EQ(Work(5), 0) << "the camera still moves";
    // The marker records that the opening stage has run. Later executions see it and go straight
    // to the waits.
    EXPECT_EQ(Script().m_wEventEndMarker, 1);
    EXPECT_EQ(Script().m_wTalkFlag, 0);
    EXPECT_EQ(m_g->m_Fade.m_nMode, CFade::kOpening);

    // A second run with the marker set only waits.
    m_g->m_Fade.Clear();
    // Had the opening stage run again, the fade just cleared would be opening once more.
    Frame();
    EXPECT_EQ(m_g->m_Fade.m_nMode, CFade::kOff);
    EXPECT_EQ(Work(5), 0);

    m_g->m_Camera.m_aChannel[0].m_wKind = 0;
    Frame();
    EXPECT_EQ(Work(5), 0) << "member 1's first thread still runs";

    Script().ClearThread(&Thread(1, 0));
    Frame();
    EXPECT_EQ(Work(5), 1);
    // The marker has to return to 0, or the next event_end would skip its opening stage.
    EXPECT_EQ(Script().m_wEventEndMarker, 0);
    EXPECT_EQ(save.m_Mode, 0x4u | 0x1u);
    EXPECT_EQ(save.m_Mode2, 8u);
    EXPECT_EQ(m_g->m_byEventSkip, 0);
    for (int i = 0; i < kCharacters; ++i) {
        SCOPED_TRACE(i);
        // Members 0 and 1 fill the party, so index and membership agree here.
        const bool front = i < 2;
        EXPECT_EQ(m_chrWork[i].m_wFlags, front ? 0 : 0x24);
        EXPECT_EQ(m_chrWork[i].m_fField2, 0.0f);
        EXPECT_EQ(m_objectWork[i].m_wFlags, front ? 0x100 : 0x840);
    }
    // Leaving the event also gives the main message window its default place and size.
    const CMessageWindow& main = m_g->m_MainMessage;
    EXPECT_EQ(main.m_nDefaultX, 14);
    EXPECT_EQ(main.m_nDefaultY, 400);
    EXPECT_EQ(main.m_nDefaultColumns, 60);
    EXPECT_EQ(main.m_nDefaultLines, 3);
}

TEST_F(Event, EndModesChooseTheCameraNodeOrStopTheCamera)
{
    struct Case {
        uint8_t mode;
        bool keepsView;
    };
    // Modes 2, 3 and 7 give up the event's view; the other five keep it.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, false},
                          {4, true}, {5, true}, {6, true},  {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CSSaveData& save = m_g->m_SaveData;
        save.m_Mode = kModeEventBits;
        save.SetWork(5, 0);
        CameraMoveChannel& channel = m_g->m_Camera.m_aChannel[0];
        channel.m_wKind = CCamera::kMoveTarget;
        Load(0, {"event_end " + std::to_string(c.mode) + "\nset_work 5 [1]\nidle"});
        // Modes that reset the party train wait a frame for the members.
        RunScene(0);
        Frame();
        // Modes that keep the view wait for the camera; the others stop it.
        EXPECT_EQ(Work(5), c.keepsView ? 0 : 1);
        EXPECT_EQ(channel.m_wKind, c.keepsView ? CCamera::kMoveTarget : 0);
        // Ends the camera move by hand for the modes that wait. The two frames after it leave time
        // for the remaining steps.
        channel.m_wKind = 0;
        Frame();
        Frame();
        EXPECT_EQ(Work(5), 1);
        // 0x1 stays set after the modes that keep the view, and the word is 0 after the others.
        EXPECT_EQ(save.m_Mode, c.keepsView ? 0x1u : 0u);
        EXPECT_EQ(Script().m_wEventEndMarker, 0);
    }
}

TEST_F(Event, EndInScanModeYieldsPastItsOperand)
{
    m_g->m_SaveData.m_Mode = kModeEventBits;
    Load(0, {"event_end 0\nset_work 5 [1]\nidle"});
    // Run mode 2 is the scan mode, in which commands step over their operands without acting. It
    // is set back to 0 after the frame.
    Script().m_cRunMode = 2;
    const ScriptThread& t = Start(1, 0, 0);
    const uint32_t start = t.m_dwPc;
    Frame();
    Script().m_cRunMode = 0;
    // One byte of command and one of operand. The thread stops right behind them, so set_work was
    // not reached in this frame.
    EXPECT_EQ(t.m_dwPc, start + 2);
    EXPECT_EQ(Work(5), 0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode, kModeEventBits);
    EXPECT_EQ(Script().m_wEventEndMarker, 0);
}

TEST_F(Event, GameEndEndsItsThreadAndSetsTheWord)
{
    // A running fade with a visible alpha, so that the zeros below show that game_end cleared it.
    m_g->m_Fade.StartOut();
    m_g->m_Fade.m_fAlpha = 100.0f;
    Load(0, {"game_end 3\nset_work 5 [1]\nidle"});
    const ScriptThread& t = Start(1, 0, 0);
    Frame();
    EXPECT_EQ(Script().m_wGameEnd, 1);
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateIdle);
    EXPECT_EQ(Work(5), 0);
    EXPECT_EQ(m_g->m_Fade.m_nMode, CFade::kOff);
    EXPECT_EQ(m_g->m_Fade.m_fAlpha, 0.0f);
}

TEST_F(Event, MovieOperandsAndFastForwardReset)
{
    m_g->m_nFastForwardHold = 50;
    Load(0, {"movie 7 opening 12 3\nset_work 5 [1]\nidle"});
    Start(1, 0, 0);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(m_g->m_nFastForwardHold, 0);
    // Reset before the scan, so that the 0 checked at the end means that game_end was stepped
    // over.
    Script().m_wGameEnd = 0;
    // The 40-character name and the long battle_inline form make the scan cross operands of
    // varying length; one wrong size would keep it from reaching idle.
    Load(0, {"movie 0 " + std::string(40, 'm') +
             " 12 3\nbattle_inline 0 map 1 2 3 4 5 6 7 8 9 10 "
             "11 12 1 2\ngame_end 0\nidle"});
    EXPECT_TRUE(ScanToIdle(1)) << "scan mode steps over each form";
    EXPECT_EQ(Script().m_wGameEnd, 0);
}

// The battle commands hand the field over to a battle: the scene's works
// are detached so that the hand-over's compaction leaves them alone.
class EventBattle : public Event {
protected:
    void SetUp() override
    {
        Event::SetUp();
        CSSaveData& save = m_g->m_SaveData;
        save.m_ChrWork = nullptr;
        save.m_ObjectWork = nullptr;
        save.m_ChrWorkNum = 0;
        save.m_ObjectWorkNum = 0;
        m_g->m_StringPool.CreateCommonStringsBuffer();
        // The battle start draws two field frames: the window timer's clock,
        // the field's after-images and a shown window, as the started game
        // and its scene entry give them.
        m_g->m_pClock = &m_g->m_Clock;
        m_g->m_AfterImage.Init(m_g);
        CWindow::MainWindow().m_active = 1;
    }
    // Windows and the battle block are given back while the game object still exists, so this has
    // to come before the base teardown.
    void TearDown() override
    {
        m_g->RemoveAllWindows();
        m_g->FreeBattleBlock();
        Event::TearDown();
    }
};

TEST_F(EventBattle, AnInlineBattleFillsTheRequestAndStartsWithTheScript)
{
    const std::string map(31, 'b');
    m_g->m_nFastForwardHold = 60;
    // Fills row 0 with a pattern, so that a zero found there later must come from the command's
    // clearing.
    std::memset(m_g->m_BattleSetup.m_aabRow[0], 0xCC, BattleSetupArea::kRowBytes);
    Load(0, {"battle_inline 0x77 " + map +
             " 1 2 3 4 11 12 13 14 15 16 17 18 0x1234 0x0006\nset_work 5 [1]\nidle"});
    const std::string log = RunScene(0);
    EXPECT_EQ(Work(5), 0) << "the battle yields";
    const BattleSetupArea& setup = m_g->m_BattleSetup;
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(setup.m_aabRow[0] + BattleSetupArea::kMapName)),
        map.substr(0, 11))
        << "a longer map name is cut to the row's 11 characters";
    // The twelve numbers are four party ids followed by eight enemy ids, so index 3 holds 4 and
    // enemy index 7 holds 18.
    EXPECT_EQ(setup.m_Auto.m_adwParty[3], 4u);
    EXPECT_EQ(setup.m_Auto.m_adwEnemy[0], 11u);
    EXPECT_EQ(setup.m_Auto.m_adwEnemy[7], 18u);
    EXPECT_EQ(setup.m_Auto.m_wBgm, 0x1234);
    EXPECT_EQ(setup.m_Auto.m_wFlags, 0x0006);
    EXPECT_EQ(setup.m_aabRow[0][BattleSetupArea::kVariant], 0) << "row 0 is cleared";
    EXPECT_EQ(m_g->m_nFastForwardHold, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode & kModeFastForwardForbidden, 0u);
    EXPECT_NE(log.find("CBattle::Start: set -1, number 0, script 0x77, kind 0, flags 0x1, head "
                       "0x0006,"),
              std::string::npos)
        << log;
    // 1 byte of command, 8 ahead of the name, 32 for the name with its terminator, 48 for twelve
    // four-byte ids and 4 for two 16-bit words: 93 in all. The full name counts here, although
    // just 11 characters are stored.
    const uint32_t next = Script().GetFunctionAddr(0, 0) + 1 + 8 + 32 + 48 + 4;
    EXPECT_EQ(Scene().m_dwPc, next) << "a 31-byte name takes 32 bytes";
}

TEST_F(EventBattle, ABattleAskedForInTheThreadPassStartsAfterIt)
{
    // The works in arena blocks, as the game keeps them: entering the
    // battle moves them, so it must wait until no thread of theirs runs.
    // Free space above them, where the hand-over moves them.
    CSSaveData& save = m_g->m_SaveData;
    // Holds the top of the arena while the works are allocated. Freeing it afterwards leaves the
    // gap above them that the hand-over needs.
    void* above = CPU::NewBack(256 * 1024, "above");
    ASSERT_NE(above, nullptr);
    ASSERT_TRUE(Script().ResizeSceneWorks(4));
    CPU::Del(above);
    Load(0, {"battle 0x40 0x99 3 0x10 0 8\nset_work 5 [1]\nidle", "set_work 6 [1]\nidle"});
    // Work 1 asks for the battle and work 2 comes later in the same pass. Its set_work 6 must not
    // run, since the works are about to move.
    Script().EventStart(&save.m_ObjectWork[1].m_aThread[0], 0, 0, 1, 0);
    Script().EventStart(&save.m_ObjectWork[2].m_aThread[0], 0, 1, 2, 0);
    const ObjectWork* before = save.m_ObjectWork;
    const std::string log = Capture([&] { Frame(); }).log;
    EXPECT_NE(log.find("CBattle::Start: set 64,"), std::string::npos) << log;
    EXPECT_NE(save.m_ObjectWork, before) << "the hand-over moved the works";
    // Read through the save data again, because pointers taken before the frame refer to the old
    // block.
    const ScriptThread& asked = save.m_ObjectWork[1].m_aThread[0];
    const uint32_t next = Script().GetFunctionAddr(0, 0) + 1 + 8 + 1 + 2 + 2 + 2;
    EXPECT_EQ(asked.m_dwPc, next) << "past the battle command, which yielded";
    EXPECT_EQ(asked.m_bLookAhead, 1);
    EXPECT_EQ(Work(5), 0);
    EXPECT_EQ(Work(6), 0) << "no thread runs once the battle is asked for";
    // The request was taken up in the same frame and must not start a second battle in the next.
    EXPECT_FALSE(Script().m_BattleRequest.pending);
    // These blocks came from ResizeSceneWorks, so the test frees them itself and clears the
    // pointers before the teardown.
    CPU::Del(save.m_ChrWork);
    CPU::Del(save.m_ObjectWork);
    save.m_ChrWork = nullptr;
    save.m_ObjectWork = nullptr;
}

TEST_F(EventBattle, ARecordBattleStartsWithItsOwnEnemiesAndTheFirstFlag)
{
    // Symbol encounters switched off by the developer value do not hold a
    // scripted battle back.
    for (uint8_t encount : {kDbgEncountNormal, kDbgEncountDisable}) {
        m_g->m_byDbgBtlEncount = encount;
        Load(0, {"battle 0x40 0x99 3 0x10 1 8\nidle"});
        const std::string log = RunScene(0);
        // The operands reappear in the log line: 0x40 as set 64, then number 1, script 0x99 and
        // kind 3. The flag operand 0x10 gains the bit 0x1 and becomes 0x11.
        EXPECT_NE(log.find("CBattle::Start: set 64, number 1, script 0x99, kind 3, flags 0x11,"),
                  std::string::npos)
            << log;
    }
}

} // namespace
