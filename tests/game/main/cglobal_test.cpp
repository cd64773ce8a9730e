/*
 * Checks the global object from start-up through whole frames: its initial state, the configured
 * device, the window list, the game clock and the work put off to the end of a frame. Windows
 * under test write their calls to a shared log, which shows the order across windows. Deferred
 * requests gather in a table of fixed size and run in one pass, so most of those tests queue work,
 * run the pass and then look at what is left. The frame tests draw a complete frame instead,
 * because the checks they need happen at its end.
 */
#include "game/main/cglobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "game/main/loading_screen.h"
#include "support/log_lines.h"
#include "support/null_global_fixture.h"
#include "support/record_table_writer.h"
#include "support/recording_window.h"
#include "support/temp_root.h"
#include "system/cconfig.h"
#include "system/cpu.h"
#include "system/handheld_calls.h"
#include "system/log_capture.h"
#include "system/screen_view.h"

namespace {

// Every test starts from a global whose start-up succeeded. The log and the recording windows
// belong to the fixture, since the window list only holds pointers to them.
class GlobalTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
    }

    // Looks the address up in the allocator's own table and never reads through it, so it may be
    // asked about a block that has been freed. A newer block at the same address would count as
    // live.
    static bool IsLiveBlock(const void* block)
    {
        for (int i = 0; i < CPU::kTagCount; ++i) {
            if (CPU::sm_tagptr[i] == block) {
                return true;
            }
        }
        return false;
    }

    // Answers an empty string for an address not in the table, so the result can always be
    // compared as text.
    static const char* TagOf(const void* block)
    {
        for (int i = 0; i < CPU::kTagCount; ++i) {
            if (CPU::sm_tagptr[i] == block) {
                return CPU::sm_tagname[i];
            }
        }
        return "";
    }

    RecordingWindow* MakeWindow(const std::string& name)
    {
        // A deque keeps its elements in place when it grows. With a vector, a second window could
        // move the first and leave the window list with a dead pointer.
        return &m_windows.emplace_back(name, &m_log);
    }

    std::vector<std::string> m_log;
    std::deque<RecordingWindow> m_windows;
};

TEST_F(GlobalTest, StartsInTheLogoSceneWithThePausedClockAndAnEmptyList)
{
    EXPECT_STREQ(TagOf(m_g), "CGLOBAL");
    EXPECT_EQ(m_g->m_nScene, 0);
    EXPECT_EQ(m_g->m_bSceneEntered, 1);
    EXPECT_EQ(m_g->m_bSceneRequest, 0u);
    EXPECT_EQ(m_g->m_pClock, &m_g->m_Clock);
    EXPECT_EQ(m_g->m_pClock->IsPaused(), 1);
    EXPECT_EQ(m_g->m_pClock->m_fSpeed, 1.0f);
    for (int slot = 0; slot < CWindowList::kSlots; ++slot) {
        EXPECT_EQ(m_g->m_WindowList.m_apWindowList[slot], nullptr) << slot;
    }
    EXPECT_EQ(m_g->m_Deferred.m_anDeferredKind[0], 0);

    EXPECT_TRUE(m_g->m_aScene[0] == &CGlobal::LogoScene);
    EXPECT_TRUE(m_g->m_aScene[1] == &CGlobal::TitleScene);
    EXPECT_TRUE(m_g->m_aScene[2] == &CGlobal::GameScene);
    EXPECT_EQ(m_g->m_wTalkTarget, 255);
    EXPECT_EQ(m_g->m_wEncountSymbol, 255);
    EXPECT_EQ(m_g->m_LoadSema.m_state.load(), 1) << "LCB_SEMA created";
    EXPECT_EQ(m_g->m_ExtraState.m_nMascotSlot, 3);
    EXPECT_EQ(m_g->m_ExtraState.m_nPrevPose, 255);
    EXPECT_EQ(m_g->m_ExtraState.m_anLastCheer[2], 255);
    EXPECT_EQ(m_g->m_ExtraState.m_nPose, 0);
    EXPECT_EQ(m_g->m_Config.m_curBgmVolume, 6) << "config.ini read (no file: the defaults)";
    EXPECT_EQ(m_g->m_Config.m_settingWord, 19)
        << "the settings were reset before the load, which took the run bit from DefaultRun=0";
    EXPECT_EQ(g_bDebugText, 1);
    EXPECT_EQ(g_bLoadingOff, 1);
    EXPECT_EQ(g_bCompactAllowed, 1);
    EXPECT_EQ(m_g->m_mIdentity.m[3][3], 1.0f);
    EXPECT_EQ(m_g->m_vUnit.y, 1.0f);

    // Members the start-up does not name stay zero.
    EXPECT_EQ(m_g->m_pBattle, nullptr);
    EXPECT_EQ(m_g->m_pMovie, nullptr);
    EXPECT_EQ(m_g->m_pTRecord, nullptr);
    EXPECT_EQ(m_g->m_apPopup[7], nullptr);
    EXPECT_EQ(m_g->m_dwPackMode, 0u);
    EXPECT_EQ(m_g->m_nModalDepth, 0);
    EXPECT_EQ(m_g->m_nTexWhite, 0);
    EXPECT_EQ(m_g->m_szRoot[0], '\0');
    EXPECT_EQ(m_g->m_Input.m_deadZone, 0);
    EXPECT_EQ(m_g->m_Pad.m_dwPrev, 0u);
    EXPECT_EQ(m_g->m_aMenuEnable[7][255], 0);
}

// The line is written under [Video] as it stands; an empty one leaves the key out.
struct WindowModeCase {
    const char* line;
    int32_t fullScreen;
};

// GoogleTest finds this function by its name and uses it to show the parameter in messages,
// instead of the raw bytes of the struct.
void PrintTo(const WindowModeCase& c, std::ostream* out)
{
    *out << (c.line[0] != '\0' ? c.line : "no WindowMode");
}

// The device is made full screen unless "WindowMode" is 1: the flag reads 1
// only from the value 1, so 2 is full screen as 0 and a missing key are.
class GlobalWindowModeTest : public NullGlobalTest,
                             public ::testing::WithParamInterface<WindowModeCase> {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        // The file and the folder must be in place before the global starts, because start-up is
        // when the configuration is read.
        ASSERT_TRUE(m_temp.Enter());
        m_temp.WriteFile("config.ini", std::string("[Video]\n") + GetParam().line);
        SetConfigFolder(m_temp.m_root);
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
    }
    void TearDown() override
    {
        // The global goes first, while its folder still exists; then the folder setting is reset
        // for later tests and the temporary directory is left.
        NullGlobalTest::TearDown();
        SetConfigFolder("");
        m_temp.Leave();
    }

    TempRoot m_temp;
};

TEST_P(GlobalWindowModeTest, OnlyWindowModeOneMakesAWindow)
{
    EXPECT_EQ(m_g->m_Window.m_fullScreen, GetParam().fullScreen);
}

INSTANTIATE_TEST_SUITE_P(Modes, GlobalWindowModeTest,
                         ::testing::Values(WindowModeCase{"", 1},
                                           WindowModeCase{"WindowMode=0\n", 1},
                                           WindowModeCase{"WindowMode=1\n", 0},
                                           WindowModeCase{"WindowMode=2\n", 1}));

TEST_F(GlobalTest, DeviceObjectRunsTwoTicksAFrameAtTheConfiguredSize)
{
    CWindow& window = m_g->m_Window;
    EXPECT_EQ(window.m_width, 800) << "config.ini's default window";
    EXPECT_EQ(window.m_height, 600);
    EXPECT_EQ(window.m_fullScreen, 1) << "WindowMode 0 is full screen";
    EXPECT_EQ(window.m_keepAspect, 1);
    EXPECT_EQ(window.m_ticksPerFrame, 2);
    EXPECT_EQ(window.m_presentImmediately, 1);
    EXPECT_EQ(m_g->m_dwFrameNo, window.m_halfTick);
    EXPECT_NE(window.AllocFrame(16), nullptr) << "the frame heaps are ready";
    EXPECT_EQ(GetScreenView().width, 800);
    EXPECT_EQ(GetScreenView().height, 600);
}

// Uses the plain fixture because GlobalTest would already fail in its own set-up when the start
// does not answer 1.
TEST_F(NullGlobalTest, StartAnswersFailureWhenTheDeviceCannotBeMade)
{
    // The adapter list is emptied before the global is made, so device creation finds nothing to
    // use. One message box is expected as well as the log.
    m_options.adapters.clear();
    Make();
    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_NE(m_startLog.find("could not be made"), std::string::npos) << m_startLog;
}

TEST_F(GlobalTest, ColourTableHoldsTheInterfaceColours)
{
    // The array takes its length from the class. If the table grew, the new entries would be 0
    // here and the comparison would fail until they are filled in.
    const uint32_t expected[CGlobal::kUiColours] = {
        0xFFFFFFFF, 0xFFFFCC77, 0xFFFF5522, 0xFF88CCFF, 0xFFFFBB44, 0xFF88FFAA,
        0xFF888888, 0xFFFFEEEE, 0xFFE6D2A0, 0xFF333333, 0xFFFFDE00, 0xFFFFF29D,
        0xFFAACCEE, 0xFFCCFFFF, 0xFF70B0FF, 0xFF351B00, 0xFF113355, 0xFF335577,
        0xFFBBBBBB, 0xFF000000, 0xFFBBFFBB, 0xFFFFBBBB,
    };
    for (int i = 0; i < CGlobal::kUiColours; ++i) {
        EXPECT_EQ(m_g->m_aUiColour[i], expected[i]) << "colour " << i;
    }
}

TEST_F(GlobalTest, ItemIconIndexTakesTheKindAsUnsigned16Bits)
{
    EXPECT_EQ(CGlobal::GetItemIconIndex(0), 55);
    EXPECT_EQ(CGlobal::GetItemIconIndex(7), 62);
    // The low 16 bits are added to 55: -1 becomes 65535 and gives 65590, and 0x10001 becomes 1 and
    // gives 56.
    EXPECT_EQ(CGlobal::GetItemIconIndex(-1), 65590);
    EXPECT_EQ(CGlobal::GetItemIconIndex(0x10001), 56);
}

TEST_F(GlobalTest, SceneEntryRefusesIndexesOutsideTheTable)
{
    // The table holds scenes 0 to 2, so 3 is the first index past it.
    EXPECT_EQ(m_g->SetSceneEntry(3, &CGlobal::TitleScene), 0);
    EXPECT_EQ(m_g->SetSceneEntry(-1, &CGlobal::TitleScene), 0);
    EXPECT_EQ(m_g->SetSceneEntry(0, &CGlobal::TitleScene), 1);
    EXPECT_TRUE(m_g->m_aScene[0] == &CGlobal::TitleScene);
}

TEST_F(GlobalTest, ClockStepUpdatesEveryListedWindowOnce)
{
    RecordingWindow* a = MakeWindow("A");
    RecordingWindow* b = MakeWindow("B");
    m_g->AddWindow(a, 0, 0);
    m_g->m_pClock->Step(0);
    // B joins after the clock has stepped but before the list is updated. It must still get its
    // update in this step, and the control pass must not give either window a second one.
    m_g->AddWindow(b, 0, 0); // added by the step's own logic
    m_g->UpdateWindowList();
    m_g->ControlWindowList();
    EXPECT_EQ(m_log, (std::vector<std::string>{"A.Update", "B.Update", "A.Control", "B.Control"}));
    EXPECT_EQ(a->m_wStepped, 1);

    m_log.clear();
    m_g->m_pClock->Step(0);
    m_g->UpdateWindowList();
    EXPECT_EQ(m_log, (std::vector<std::string>{"A.Update", "B.Update"}));
}

TEST_F(GlobalTest, WindowListRestartsClockTimerNine)
{
    CGameClock& clock = *m_g->m_pClock;
    EXPECT_EQ(clock.IsTimerDone(9), 0);
    clock.Step(0);
    Capture([&] { m_g->UpdateWindowList(); });
    EXPECT_EQ(clock.GetTimerLeft(9), 16u) << "a cleared timer is done after the first step";
    // The second step uses up the 16 that were left, so the update starts the timer again at the
    // current total.
    clock.Step(0);
    Capture([&] { m_g->UpdateWindowList(); });
    EXPECT_EQ(clock.m_adwTimerStart[9], clock.m_dwTotal) << "restarted once it ran out";
}

TEST_F(GlobalTest, ModalTestIgnoresTheReportWindowWhileItFadesIn)
{
    // The window works on this local for the length of the test and is detached from it at the
    // end, before the local goes.
    CWindowWork work{};
    work.m_wFlags = kWorkShown;
    m_g->m_ReportWindow.m_ = &work;
    m_g->AddWindow(&m_g->m_ReportWindow, 0, 0);
    EXPECT_EQ(m_g->IsModalWindowOpen(), 0);
    // The window is listed as before; only its flag differs, so being listed is not enough to
    // count as modal.
    work.m_wFlags = kWorkClosing;
    EXPECT_EQ(m_g->IsModalWindowOpen(), 1);
    m_g->m_ReportWindow.m_ = nullptr;
}

TEST_F(GlobalTest, PlayTimeRecordUnlocksAtAHundredHoursUnlessTheModeBitIsSet)
{
    CGameClock& clock = *m_g->m_pClock;
    clock.m_bPaused = 0;
    // 360,000,000 milliseconds, which still fits in 32 bits.
    const uint32_t hundredHours = 100u * 3600000u;
    auto stepToHundredHours = [&] {
        // The clock stands 20 short of the mark and the last second seen is 59, so the step
        // crosses into second 0 and the check made on a new second is due.
        clock.m_dwTime = hundredHours - 20;
        clock.m_dwLastSecond = 59;
        return Capture([&] {
            clock.Step(0);
            clock.Advance();
        });
    };
    // 24 blank rows make index 23 the last valid record. The global only points into this string,
    // so the pointer and size are cleared before it goes out of scope.
    std::string records = WriteRecordTable(std::vector<RecordRow>(24));
    m_g->m_pTRecord = records.data();
    m_g->m_nTRecordBytes = static_cast<int32_t>(records.size());
    // The blocked case has to come first: once the record is unlocked, the same step could no
    // longer show that nothing happened.
    m_g->m_SaveData.m_Mode = CSSaveData::kModeNoPlayTimeCheck;
    stepToHundredHours();
    EXPECT_EQ(m_g->IsRecordUnlocked(23), 0);
    EXPECT_EQ(clock.m_dwLastSecond, 59u) << "the second is not taken while the bit is set";

    m_g->m_SaveData.m_Mode = 0;
    stepToHundredHours();
    EXPECT_NE(m_g->IsRecordUnlocked(23), 0);
    EXPECT_EQ(clock.m_dwLastSecond, 0u);
    m_g->m_pTRecord = nullptr;
    m_g->m_nTRecordBytes = 0;
}

TEST_F(GlobalTest, ThirtyThirdRequestIsDroppedWithALog)
{
    // 255 marks an empty place, so this is a party of three.
    const uint16_t party[] = {0, 1, 2, 255, 255, 255, 255, 255};
    std::copy(std::begin(party), std::end(party), m_g->m_SaveData.m_Party);
    for (int i = 0; i < CDeferredRequests::kEntries; ++i) {
        ASSERT_EQ(m_g->AddDeferredRequest(CDeferredRequests::kRotateParty, nullptr), i);
    }
    CapturedOutput out = Capture(
        [&] { EXPECT_EQ(m_g->AddDeferredRequest(CDeferredRequests::kRotateParty, nullptr), 32); });
    EXPECT_NE(out.log.find("table is full, kind 5"), std::string::npos) << out.log;
    EXPECT_NE(out.log.find("dropped"), std::string::npos) << out.log;

    m_g->RunDeferredRequests();
    // 32 turns of a party of three leave it turned by two places.
    EXPECT_EQ(m_g->m_SaveData.m_Party[0], 2);
    EXPECT_EQ(m_g->m_SaveData.m_Party[1], 0);
    EXPECT_EQ(m_g->m_SaveData.m_Party[2], 1);
    // Index 0 shows that the pass emptied the table.
    EXPECT_EQ(m_g->AddDeferredRequest(CDeferredRequests::kFreeBlock, nullptr), 0);
}

TEST_F(GlobalTest, BlockFreeRefusedByAFullTableStillHappensInThePass)
{
    void* kept = CPU::New(64, "kept");
    void* overflow = CPU::New(64, "overflow");
    ASSERT_EQ(m_g->AddDeferredRequest(CDeferredRequests::kFreeBlock, kept), 0);
    // The first entry is taken by the block, so 31 more fill the table.
    for (int i = 1; i < CDeferredRequests::kEntries; ++i) {
        m_g->AddDeferredRequest(CDeferredRequests::kRotateParty, nullptr);
    }
    CapturedOutput out = Capture(
        [&] { EXPECT_EQ(m_g->AddDeferredRequest(CDeferredRequests::kFreeBlock, overflow), 32); });
    EXPECT_NE(out.log.find("kept for the end of the frame"), std::string::npos) << out.log;
    EXPECT_TRUE(IsLiveBlock(overflow)) << "nothing is freed while the frame may use it";

    out = Capture([&] { m_g->RunDeferredRequests(); });
    EXPECT_FALSE(IsLiveBlock(kept));
    EXPECT_FALSE(IsLiveBlock(overflow));
    // The allocator would log a refusal if a block were freed twice.
    EXPECT_EQ(out.log.find("refused"), std::string::npos) << out.log;
}

TEST_F(GlobalTest, SceneResetRequestRunsANestedPassWithoutRepeatingWork)
{
    void* block = CPU::New(64, "block");
    const int32_t scene = m_g->m_TexMgr.CreateTexture("scene", 2, 2, nullptr, nullptr, 0);
    ASSERT_GE(scene, 0);
    // The reset runs a pass of its own while the outer one is still going through the same table.
    // The block's request sits behind it and must be carried out by one of the two only.
    m_g->AddDeferredRequest(CDeferredRequests::kResetSceneResources, nullptr);
    m_g->AddDeferredRequest(CDeferredRequests::kFreeBlock, block);
    CapturedOutput out = Capture([&] { m_g->RunDeferredRequests(); });
    EXPECT_FALSE(IsLiveBlock(block));
    EXPECT_EQ(out.log.find("refused"), std::string::npos) << "freed once: " << out.log;
    EXPECT_FALSE(m_g->m_TexMgr.IsLive(scene)) << "textures without a level are purged";
    EXPECT_EQ(m_g->m_Deferred.m_anDeferredKind[0], 0);
    EXPECT_EQ(m_g->m_Deferred.m_anDeferredKind[1], 0);
}

TEST_F(GlobalTest, PassCompactsTheListAndFreesClosedPopups)
{
    RecordingWindow* a = MakeWindow("A");
    RecordingWindow* b = MakeWindow("B");
    m_g->AddWindow(a, 0, 0);
    m_g->AddWindow(b, 0, 0);
    // Leaves a gap in slot 0, which the pass closes by moving the later windows down.
    m_g->RemoveWindow(a);

    // This popup lives in an allocator block because the pass gives the block back. The other one
    // is a local without the free mark; it must survive and is taken off the list by hand below.
    void* block = CPU::New(static_cast<int32_t>(sizeof(CMessageWindow)), "popup");
    CMessageWindow* freed = new (block) CMessageWindow();
    CMessageWindow shown;
    m_g->m_apPopup[2] = freed;
    m_g->m_apPopup[5] = &shown;
    m_g->AddWindow(freed, 0, 0);
    m_g->AddWindow(&shown, 0, 0);
    freed->m_bFree = 1; // marked free while a slot still holds it

    Capture([&] { m_g->RunDeferredRequests(); });
    EXPECT_EQ(m_g->m_apPopup[2], nullptr);
    EXPECT_FALSE(IsLiveBlock(block));
    EXPECT_EQ(m_g->m_apPopup[5], &shown);
    // Compaction came first; the popup's slot is a gap until the next pass.
    EXPECT_EQ(m_g->m_WindowList.m_apWindowList[0], b);
    EXPECT_EQ(m_g->m_WindowList.m_apWindowList[1], nullptr) << "no slot points at the freed popup";
    EXPECT_EQ(m_g->m_WindowList.m_apWindowList[2], &shown);
    // The flag stays set so that the next pass closes the new gap.
    EXPECT_EQ(m_g->m_WindowList.m_bWindowListDirty, 1);
    m_g->RemoveWindow(&shown);
    m_g->m_apPopup[5] = nullptr;
}

TEST_F(GlobalTest, CloseScriptMenusClearsThePoolBytesOfAllEight)
{
    CYr6Menu* menus = m_g->m_aScriptMenu;
    // Only two of the eight are listed, yet the pool byte must be cleared on all of them.
    m_g->AddWindow(&menus[2], 0, 0);
    m_g->AddWindow(&menus[5], 0, 0);
    for (int i = 0; i < CGlobal::kScriptMenus; ++i) {
        menus[i].m_bPooled = 1;
    }
    m_g->CloseOpenScriptMenus();
    for (int i = 0; i < CGlobal::kScriptMenus; ++i) {
        EXPECT_EQ(menus[i].m_bPooled, 0) << i;
        EXPECT_EQ(m_g->IsWindowListed(&menus[i]), 0) << i;
    }
    m_g->AddWindow(&menus[7], 0, 0);
    // Closing also has to take back the free mark.
    menus[7].m_bFree = 1;
    m_g->CloseScriptMenus();
    EXPECT_EQ(menus[7].m_bFree, 0);
    for (CRedraw* w : m_g->m_WindowList.m_apWindowList) {
        EXPECT_EQ(w, nullptr);
    }
}

} // namespace

namespace {

// Shows the main window after start-up, so that frames can be begun and ended.
class GlobalFrameTest : public GlobalTest {
protected:
    void SetUp() override
    {
        GlobalTest::SetUp();
        m_g->m_Window.ShowMainWindow(); // active, as start-up leaves it
    }

    // One frame whose list 1 holds the window list; `recorded` runs once
    // the list is recorded.
    void DrawFrame(const std::function<void()>& recorded = {})
    {
        CWindow& window = m_g->m_Window;
        // A failed assertion in this helper leaves only the helper, and the calling test goes on.
        ASSERT_EQ(window.BeginFrame(), 1);
        window.SetGuState(18, 0, 0);
        m_g->DrawWindowList();
        // The callback runs before the states below are set, so it sees the device as the window
        // list left it.
        if (recorded) {
            recorded();
        }
        window.SetGuState(20, 0, 0);
        window.SetGuState(22, 0, 0);
        ASSERT_EQ(window.EndFrame(), 1);
    }
};

TEST_F(GlobalFrameTest, WindowListDrawsInSlotOrderOn2DStates)
{
    RecordingWindow* a = MakeWindow("A");
    RecordingWindow* b = MakeWindow("B");
    // Added in the opposite order to their creation, so the log proves that the slot decides.
    m_g->AddWindow(b, 0, 0);
    m_g->AddWindow(a, 0, 0);
    const CWindow& window = m_g->m_Window;
    Capture([&] {
        DrawFrame([&] {
            EXPECT_EQ(window.m_rsShadow[HostRs::ZEnable], 0u);
            EXPECT_EQ(window.m_rsShadow[HostRs::ZWriteEnable], 0u);
            EXPECT_EQ(window.m_rsShadow[HostRs::AlphaTestEnable], 0u);
            EXPECT_EQ(window.m_blendMode, 0);
        });
    });
    EXPECT_EQ(m_log, (std::vector<std::string>{"B.Redraw", "A.Redraw"}));
}

TEST_F(GlobalFrameTest, EndOfFrameKeepsTheDebugPeak)
{
    m_g->m_Debug.m_nFrameCount = 5;
    Capture([&] { DrawFrame(); });
    EXPECT_EQ(m_g->m_Debug.m_nPeakCount, 5);
    EXPECT_EQ(m_g->m_Debug.m_nPeakHold, CDebug::kPeakHoldFrames);
    EXPECT_EQ(m_g->m_Debug.m_nFrameCount, 0);
    // A lower count in the next frame must not replace the peak of 5. The frame's own count has
    // been cleared in between, so it is set again.
    m_g->m_Debug.m_nFrameCount = 3;
    Capture([&] { DrawFrame(); });
    EXPECT_EQ(m_g->m_Debug.m_nPeakCount, 5);
}

TEST_F(GlobalTest, PassRewindsTheFrameHeapAndRenewsTheIdleMainMessage)
{
    // The address is kept to compare later: getting the same one after the pass shows that the
    // heap was rewound to its start.
    void* block = m_g->m_Window.AllocFrame(64);
    // The pending value reaches the shown one only in a pass that finds the message idle, so the
    // first pass must leave it waiting.
    m_g->m_MainMessage.m_nPendingValue = 7;
    m_g->m_bMainMessageBusy = 1;
    Capture([&] { m_g->RunDeferredRequests(); });
    EXPECT_EQ(m_g->m_Window.AllocFrame(64), block) << "blocks live until the pass";
    EXPECT_EQ(m_g->m_MainMessage.m_nShownValue, 0) << "busy: left alone";

    m_g->m_bMainMessageBusy = 0;
    Capture([&] { m_g->RunDeferredRequests(); });
    EXPECT_EQ(m_g->m_MainMessage.m_nShownValue, 7);
    EXPECT_EQ(m_g->m_MainMessage.m_pContext, &m_g->m_Window);
}

} // namespace

namespace {

TEST_F(GlobalFrameTest, EndOfFrameReportsABrokenArtsListOnceAndReadsOnlyUpToItsEnd)
{
    // Character 3 has a valid entry before the bad one, so the check must read on past the first.
    // 139 is the last valid id, which makes 140 the nearest bad one.
    m_g->m_SaveData.m_Arts[3][0] = 12;
    m_g->m_SaveData.m_Arts[3][1] = 140;
    m_g->m_SaveData.m_Arts[5][0] = 139;
    // The first entry of this list is 0, so the list is empty and the 200 lies behind its end.
    m_g->m_SaveData.m_Arts[7][1] = 200; // after the list's end: not read
    CapturedOutput first = Capture([&] { DrawFrame(); });
    CapturedOutput second = Capture([&] { DrawFrame(); });
    const std::string broken = "の魔法テーブル壊れてる";
    EXPECT_NE(first.log.find("キャラ[3]" + broken), std::string::npos) << first.log;
    EXPECT_EQ(first.log.find("キャラ[5]"), std::string::npos) << "139 is a valid arts id";
    EXPECT_EQ(first.log.find("キャラ[7]"), std::string::npos) << "the list ends at its first 0";
    EXPECT_EQ(second.log.find(broken), std::string::npos) << "said once";
}

TEST_F(GlobalFrameTest, EndOfFrameBalancesTheSoundMemoryMode)
{
    // The sound process's loaded list is empty (usage 0): the lower mark
    // takes the memory back, nothing gives it up.
    const int32_t before = GetVolatileMode();
    struct Case {
        int32_t mode;
        int32_t after;
    };
    // Mode 0 is raised to 2, while 2 and 1 stay as they are.
    for (const Case& c : {Case{0, 2}, Case{2, 2}, Case{1, 1}}) {
        c.mode == 0 ? SetVolatileMode0() : c.mode == 1 ? SetVolatileMode1() : SetVolatileMode2();
        Capture([&] { DrawFrame(); });
        EXPECT_EQ(GetVolatileMode(), c.after) << "from mode " << c.mode;
    }
    before == 0 ? SetVolatileMode0() : before == 1 ? SetVolatileMode1() : SetVolatileMode2();
}

TEST_F(GlobalTest, ReserveHeapRoundsRequestsUpTo16Bytes)
{
    CMallocV& heap = m_g->m_Window.m_reserveHeap;
    const int32_t free = heap.m_freesize;
    void* a = m_g->m_Window.ReserveMem(1);
    ASSERT_NE(a, nullptr);
    // The free size is compared with its value at the start, so the later figures are totals for
    // both blocks.
    EXPECT_EQ(free - heap.m_freesize, 16) << "ReserveMem(1) takes 16 bytes";
    void* b = m_g->m_Window.ReserveMem(17);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(free - heap.m_freesize, 16 + 32);
    // The second block starts right where the 16 bytes of the first end, with no header between
    // them.
    EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 16);
    m_g->m_Window.FreeReserveMem(b);
    m_g->m_Window.FreeReserveMem(a);
    // The rounded sizes come back in full, not the 1 and 17 bytes asked for.
    EXPECT_EQ(heap.m_freesize, free);
}

} // namespace
