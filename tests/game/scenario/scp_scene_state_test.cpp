/*
 * Runs scenario commands that change the scene and checks the state they leave behind. A test
 * assembles script text into slot 0, runs a function of it on character 1's thread 0 and then
 * reads the global object, the script's tables or the captured log. The trigger and marker tables
 * lie inside the loaded script file itself, so those checks read back the same bytes the commands
 * change. Where a command may wait or skip, a set_work 5 behind it shows whether the thread went
 * on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/stentry.h"
#include "support/scenario_asm.h"
#include "support/script_scene_fixture.h"
#include "system/le_bytes.h"
#include "system/log_capture.h"

namespace {

// Holds the offsets of the two tables appended to the script. TriggerFlags and MarkerFlags depend
// on them, so they mean something only after LoadWithTables, not after a plain Load.
class SceneState : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        Script().BindGlobal();
    }
    void TearDown() override
    {
        // The exit test points this table at an array on its own stack, which is gone by now. The
        // pointer and the count are dropped together, before the base fixture tears the scene
        // down.
        Script().m_pEntryTable = nullptr;
        Script().m_wEntryNum = 0;
        ScriptSceneTest::TearDown();
    }

    // Slot 0 from the functions, with `triggers` trigger records and
    // `markers` map-marker records (flags 0) behind the code.
    void LoadWithTables(const std::vector<std::string>& functions, int triggers, int markers)
    {
        std::vector<uint8_t> file = BuildScenarioFile(functions);
        ASSERT_FALSE(file.empty());
        // The end of the code is where the first trigger record goes, so the offset must be taken
        // before the file grows.
        m_triggerAt = static_cast<uint32_t>(file.size());
        file.resize(file.size() + scn::kTriggerSize * triggers, 0);
        // Markers follow directly on the triggers: a trigger number equal to the count would
        // address the start of marker 0.
        m_markerAt = static_cast<uint32_t>(file.size());
        file.resize(file.size() + scn::kMarkerSize * markers, 0);
        // The header keeps each offset as 16 bits, low byte first, and each count as one byte. An
        // offset of 0x0123 is stored as 0x23, 0x01. Code and triggers together must therefore stay
        // below 65536 bytes, and a table below 256 records, or the casts cut the value.
        file[scn::kTriggers] = static_cast<uint8_t>(m_triggerAt);
        file[scn::kTriggers + 1] = static_cast<uint8_t>(m_triggerAt >> 8);
        file[scn::kTriggerCount] = static_cast<uint8_t>(triggers);
        file[scn::kMarkers] = static_cast<uint8_t>(m_markerAt);
        file[scn::kMarkers + 1] = static_cast<uint8_t>(m_markerAt >> 8);
        file[scn::kMarkerCount] = static_cast<uint8_t>(markers);
        LoadBytes(0, std::move(file));
    }
    uint16_t TriggerFlags(int n) const
    {
        return ReadLE16(&m_files[0][m_triggerAt + scn::kTriggerSize * n + scn::kTriggerFlags]);
    }
    uint16_t MarkerFlags(int n) const
    {
        // The flags are the 16-bit value at byte 12 of a marker record.
        return ReadLE16(&m_files[0][m_markerAt + scn::kMarkerSize * n + 12]);
    }
    // Runs function 0 on character 1's thread 0 for one frame; answers the
    // log.
    std::string RunOnce()
    {
        Start(1, 0, 0);
        return Capture([&] { Frame(); }).log;
    }

    uint32_t m_triggerAt = 0;
    uint32_t m_markerAt = 0;
};

// Each command steps over exactly its operands, in run and in scan mode:
// the command after it runs, and a scan walks on to the final idle.
TEST_F(SceneState, EveryFormTakesExactlyItsOperands)
{
    const char* const forms[] = {
        "set_mode 0x40000000",
        "clear_mode 0x40000000",
        "fade_out 1000 0xFFFFFFFF 128",
        "fade_in 1000 0xFFFFFFFF",
        "cross_fade 0",
        "entry_enable 0 1",
        "fog 255 128 0 10000 90000 0",
        "pos_window 0",
        "minimap 0",
        "minimap 1",
        "minimap 9",
        "minimap_rect 100 -5 7 1 2 0x12345678",
        "minimap_marker 0 0x10",
        "clear_data_menu",
        "entry_event 2 0 1",
        "hit_area 1 3",
        "hit_area_box 4 1 0 1000 2000 3000 4000 5000 6000",
        "hit_area_flags 2 4 0x10",
        "hit_area_flags 3 4 0x10",
        "load_ops",
        "trigger_flags 0 0 0x80",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        // The expression adds 1 to work 5, which starts at 0, so a final 1 means the following
        // command ran exactly once. One trigger and one marker are loaded so that the forms naming
        // number 0 find a record.
        LoadWithTables({std::string(form) + "\nset_work 5 [w5 1 +]\nidle"}, 1, 1);
        m_g->m_SaveData.SetWork(5, 0);
        RunOnce();
        EXPECT_EQ(Work(5), 1);
        EXPECT_TRUE(ScanToIdle(2));
        // The scan uses character 2's thread, apart from the one that ran the script; clearing it
        // lets the next form start a fresh scan.
        Script().ClearThread(&Thread(2, 0));
    }
}

TEST_F(SceneState, ModeCommandsSetAndClearTheirBits)
{
    // Bit 0 starts set: the set gives 0x40000101 and the clear then leaves 0x40000100, so the set
    // must keep bits it was not given.
    m_g->m_SaveData.m_Mode = 0x1;
    Load(0, {"set_mode 0x40000100\nclear_mode 0x1\nidle"});
    RunOnce();
    EXPECT_EQ(m_g->m_SaveData.m_Mode, 0x40000100u);
}

TEST_F(SceneState, TheBarsColourStartsTheBarsAndIgnoresTimeAndGoal)
{
    CFade& bars = m_g->m_Fade;
    CScreenCapture& capture = m_g->m_Capture;
    Load(0, {"fade_out 9000 0xFFFFFFFF 77\nidle", "fade_in 9000 0xFFFFFFFF\nidle"});
    RunOnce();
    EXPECT_EQ(bars.m_nMode, CFade::kOpening);
    EXPECT_EQ(capture.m_nMode, CScreenCapture::kIdle);
    // The goal operand 77 must not reach the screen fade, whose goal stays 0.
    EXPECT_EQ(capture.m_nGoal, 0);
    Start(1, 0, 1);
    Frame();
    EXPECT_EQ(bars.m_nMode, CFade::kClosing);
    EXPECT_EQ(capture.m_nMode, CScreenCapture::kIdle);
}

TEST_F(SceneState, OtherColoursFadeTheScreenWithTimeGoalAndColour)
{
    CScreenCapture& capture = m_g->m_Capture;
    Load(0, {"fade_out 2000 0x00102030 128\nidle"});
    RunOnce();
    EXPECT_EQ(capture.m_nMode, CScreenCapture::kRising);
    EXPECT_EQ(capture.m_nGoal, 128);
    // Only the low 24 bits are compared, the top byte being no part of this check.
    EXPECT_EQ(capture.m_dwColour & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(m_g->m_Fade.m_nMode, CFade::kOff);
}

// A long time toward a goal the fade has passed scales far past the int32
// range; the fade still starts, slowly, in the right direction.
TEST_F(SceneState, AFadeTimeScaledPastTheIntegerRangeIsHeldAtItsLimit)
{
    CScreenCapture& capture = m_g->m_Capture;
    capture.m_fAlpha = 255.0f;
    Load(0, {"fade_out 2147483647 0x000000 1\nidle"});
    RunOnce();
    EXPECT_EQ(capture.m_nMode, CScreenCapture::kRising);
    // The lower bound rules out a scaled time that wrapped to a negative number, the upper one a
    // time that became short.
    EXPECT_GT(capture.m_fSpeed, 0.0f);
    EXPECT_LT(capture.m_fSpeed, 1e-6f);
}

TEST_F(SceneState, WaitFadeWaitsForTheScreenFadeOnlyNotForTheBars)
{
    struct Case {
        const char* fade;
        bool waits;
    };
    const Case cases[] = {
        {"fade_out 1000 0x000000 255", true},
        {"fade_out 1000 0xFFFFFFFF 0", false},
        {"fade_in 1000 0xFFFFFFFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fade);
        // The first case leaves the screen fade rising. Without this reset the two bars cases
        // would wait on that old fade and fail.
        m_g->m_Capture.m_nMode = CScreenCapture::kIdle;
        m_g->m_SaveData.SetWork(5, 0);
        Load(0, {std::string(c.fade) + "\nwait_fade\nset_work 5 [1]\nidle"});
        RunOnce();
        EXPECT_EQ(Work(5), c.waits ? 0 : 1);
    }
    // Once the screen fade has reached its goal the wait ends.
    m_g->m_Capture.m_nMode = CScreenCapture::kReached;
    Frame();
    EXPECT_EQ(Work(5), 1);
}

TEST_F(SceneState, ExitSwitchChecksTheExitNumber)
{
    STEntry exits[2] = {};
    // An unrelated bit is set beforehand to show that disabling and enabling touch kDisabled
    // alone.
    exits[1].m_wFlags = 0x10;
    Script().m_pEntryTable = exits;
    Script().m_wEntryNum = 2;
    // A second operand of 0 disables the exit and a nonzero one, here 7, enables it again. Exit 2
    // is the first number past a table of two.
    Load(0, {"entry_enable 1 0\nidle", "entry_enable 1 7\nidle", "entry_enable 2 0\nidle"});
    RunOnce();
    EXPECT_EQ(exits[1].m_wFlags, 0x10 | STEntry::kDisabled);
    Start(1, 0, 1);
    Frame();
    EXPECT_EQ(exits[1].m_wFlags, 0x10);
    Start(1, 0, 2);
    const std::string log = Capture([&] { Frame(); }).log;
    EXPECT_NE(log.find("the map has 2 exits, exit 2 skipped"), std::string::npos) << log;
    EXPECT_EQ(exits[0].m_wFlags, 0);
    EXPECT_EQ(exits[1].m_wFlags, 0x10);
}

TEST_F(SceneState, MarkerStateOrsFlagsAndChecksTheMarkerNumber)
{
    LoadWithTables({"minimap_marker 1 0x0102\nminimap_marker 1 0x0010\nidle",
                    "minimap_marker 2 0xFFFF\nset_work 5 [1]\nidle"},
                   1, 2);
    RunOnce();
    // The two commands add up: 0x0102 with 0x0010 gives 0x0112, so the second does not replace the
    // first.
    EXPECT_EQ(MarkerFlags(1), 0x0112);
    EXPECT_EQ(MarkerFlags(0), 0);
    Start(1, 0, 1);
    const std::string log = Capture([&] { Frame(); }).log;
    EXPECT_NE(log.find("the scene has 2 map markers, marker 2 skipped"), std::string::npos) << log;
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(TriggerFlags(0), 0) << "nothing written behind the markers' table";
}

TEST_F(SceneState, TriggerFlagsSetClearAndIgnoreATriggerPastTheCount)
{
    LoadWithTables(
        {"trigger_flags 0 1 0x81\ntrigger_flags 1 1 0x01\nidle", "trigger_flags 0 2 0xFFFF\nidle"},
        2, 1);
    RunOnce();
    // A first operand of 0 sets bits and 1 clears them: 0x81 is set, then 0x01 is taken away,
    // leaving 0x80.
    EXPECT_EQ(TriggerFlags(1), 0x80);
    EXPECT_EQ(TriggerFlags(0), 0);
    Start(1, 0, 1);
    Frame();
    EXPECT_EQ(TriggerFlags(0), 0);
    EXPECT_EQ(TriggerFlags(1), 0x80);
    // Trigger 2 of two would begin where the marker table begins, so marker 0 is checked as well.
    EXPECT_EQ(MarkerFlags(0), 0);
}

TEST_F(SceneState, ExitEventFillsTheOverrideTable)
{
    Script().ClearJumpTable(&Script().m_ExitJump, &Script());
    std::string fill;
    // Exits 3 and 5 take two of the 16 entries, and this loop names the 14 exits 10 to 23 to fill
    // the rest. Exit 40 then finds no free entry.
    for (int exit = 10; exit < 10 + CScript::kJumpEntries - 2; ++exit) {
        fill += "entry_event " + std::to_string(exit) + " 0 0\n";
    }
    Load(0, {"entry_event 3 1 4\nentry_event 5 0 2\nentry_event 3 2 9\n" + fill +
             "entry_event 40 0 1\nset_work 5 [1]\nidle"});
    const std::string log = RunOnce();
    EXPECT_NE(log.find("all 16 exit events are taken, exit 40 keeps its own"), std::string::npos)
        << log;
    EXPECT_EQ(Work(5), 1);
    const CScript::JumpEntry* entries = Script().m_ExitJump.m_aEntry;
    EXPECT_EQ(entries[0].m_btKey, 3);
    // The second command for exit 3 overwrites its entry in place, so slot 2 and function 9
    // replace 1 and 4 and no further entry is used.
    EXPECT_EQ(entries[0].m_btSlot, 2);
    EXPECT_EQ(entries[0].m_nFunction, 9);
    EXPECT_EQ(entries[1].m_btKey, 5);
    EXPECT_EQ(entries[1].m_nFunction, 2);
    EXPECT_EQ(entries[2].m_btKey, 10);
    // The last entry holds exit 10 + 16 - 3 = 23.
    EXPECT_EQ(entries[CScript::kJumpEntries - 1].m_btKey, 10 + CScript::kJumpEntries - 3);
}

TEST_F(SceneState, FogChangesTheMapFogAtOnceForTimeZero)
{
    CFog& fog = m_g->m_Map.m_Fog;
    stFogParam param{};
    // The fog works on this local parameter block, so it has to be unbound before the test
    // returns.
    fog.Bind(&param);
    fog.m_pWindow = &m_g->m_Window;
    m_g->m_Window.m_fogOn = 0;
    Load(0, {"fog 255 0 51 10000 90000 0\nidle"});
    RunOnce();
    EXPECT_FLOAT_EQ(param.m_fNear, 10000.0f);
    EXPECT_FLOAT_EQ(param.m_fFar, 90000.0f);
    EXPECT_FLOAT_EQ(param.m_afColor[0], 1.0f);
    EXPECT_FLOAT_EQ(param.m_afColor[1], 0.0f);
    // Colour operands run from 0 to 255 and are stored as fractions: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(param.m_afColor[2], 0.2f);
    EXPECT_EQ(m_g->m_Window.m_fogOn, 1);
    fog.Bind(nullptr);
}

} // namespace
