/*
 * Checks script commands that answer through the script's result register or change global state,
 * such as saved work, model slots, the clock mode and mode bits. A test prepares the save data or
 * the loaded file, runs one command for a frame and compares the outcome. The register is filled
 * with a marker first, so "wrote nothing" differs from an answer of 0 or -1. A thread that rests
 * on idle has finished the command and stepped over its operands. Scan-mode tests walk the
 * commands and check that the state stays as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "support/script_scene_fixture.h"

namespace {

// Not an answer any case here expects from a command, so finding it means the register was not
// written.
constexpr int32_t kUntouched = 12345;
// First byte of the idle command. A thread stays on it, which lets AtIdle compare the byte under
// the program counter after the frame.
constexpr uint8_t kIdleOpcode = 0x07;

class SystemCommands : public ScriptSceneTest {
protected:
    // Runs `code` on character 1's thread 0 for one frame; answers the
    // result register (kUntouched when no command set it).
    int32_t Run(const std::string& code)
    {
        Load(0, {code + "\nidle"});
        return RunLoaded();
    }
    // Separate from Run so that a test can patch the file or the model table between loading and
    // starting. The marker must be written before the frame runs.
    int32_t RunLoaded()
    {
        Script().m_nResult = kUntouched;
        Start(1, 0, 0);
        Frame();
        return Script().m_nResult;
    }
    bool AtIdle() { return m_files[0][Thread(1, 0).m_dwPc] == kIdleOpcode; }
    void SetMember(int chr, uint8_t points, int32_t exp)
    {
        m_g->m_SaveData.m_ChrPoints[chr] = points;
        m_g->m_SaveData.m_PartyParam[chr].m_nExp = exp;
    }
};

TEST_F(SystemCommands, PartyChoiceByPointsThenUnsignedExperience)
{
    struct Case {
        uint8_t points[4];
        int32_t exp[4];
        uint8_t limit;
        int32_t expected;
        const char* what;
    };
    // The most points win, then the most experience, then the lower number. 255 has two meanings:
    // character 0 came first, or nobody reached the limit. As a signed byte 200 would be -56 and
    // miss the limit of 150; as an unsigned number an experience of -1 is 4294967295 and beats
    // 100.
    const Case cases[] = {
        {{5, 5, 5, 5}, {10, 30, 50, 20}, 0, 2, "equal points: the most experience"},
        {{5, 5, 5, 5}, {0, 40, 40, 10}, 0, 1, "equal experience: the lower number"},
        {{5, 5, 5, 5}, {90, 30, 50, 20}, 0, 255, "character 0 has the most experience"},
        {{9, 5, 6, 7}, {0, 0, 0, 0}, 5, 255, "character 0 has the most points"},
        {{0, 3, 8, 6}, {0, 0, 0, 0}, 7, 2, "only character 2 reaches the limit"},
        {{0, 3, 8, 6}, {0, 0, 0, 0}, 9, 255, "nobody reaches the limit"},
        {{0, 200, 100, 0}, {0, 0, 0, 0}, 150, 1, "points compare unsigned"},
        {{5, 5, 5, 5}, {0, -1, 100, 0}, 0, 1, "experience compares unsigned"},
    };
    for (const Case& c : cases) {
        for (int chr = 0; chr < 4; ++chr) {
            SetMember(chr, c.points[chr], c.exp[chr]);
        }
        EXPECT_EQ(Run("pick_party_member " + std::to_string(c.limit)), c.expected) << c.what;
    }
}

TEST_F(SystemCommands, ReleasingModelSlotsLowersTheCountOnlyForTheLast)
{
    struct Case {
        uint8_t count;
        const char* code;
        int32_t ids[3]; // slots 0-2 after the command
        uint8_t after;  // the model count after it
    };
    // 255 stands for the last slot in use: with a count of 3 that is slot 2, and the count drops
    // to 2. Emptying slot 0 leaves a hole, so the count must stay 3 for slots 1 and 2 to remain
    // covered. A slot number past the count, or a count of 0, changes nothing.
    const Case cases[] = {
        {3, "release_chr_model 255", {500, 501, -1}, 2},
        {3, "release_chr_model 0", {-1, 501, 502}, 3},
        {3, "release_chr_model 2", {500, 501, -1}, 2},
        {3, "release_chr_model 200", {500, 501, 502}, 3},
        {0, "release_chr_model 255", {500, 501, 502}, 0},
        {0, "release_chr_model 0", {500, 501, 502}, 0},
    };
    for (const Case& c : cases) {
        Load(0, {std::string(c.code) + "\nidle"});
        // The count lives in the bytes of the loaded file, so it has to be set after Load.
        m_files[0][scn::kModelCount] = c.count;
        for (int slot = 0; slot < 3; ++slot) {
            // Different ids show which slot was emptied; -1 marks an empty one.
            Script().m_anModelId[slot] = 500 + slot;
        }
        RunLoaded();
        ASSERT_TRUE(AtIdle()) << c.code;
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(Script().m_anModelId[slot], c.ids[slot]) << c.code << " slot " << slot;
        }
        EXPECT_EQ(m_files[0][scn::kModelCount], c.after) << c.code << " on " << int{c.count};
    }

    // The last slot already empty: nothing, the count stays.
    Load(0, {"release_chr_model 255\nidle"});
    m_files[0][scn::kModelCount] = 3;
    Script().m_anModelId[2] = -1;
    RunLoaded();
    EXPECT_EQ(m_files[0][scn::kModelCount], 3);
}

TEST_F(SystemCommands, SavedWorkStartsFromItsValueAndIsOnlyWalkedInScanMode)
{
    m_g->m_SaveData.m_SavedWork[3] = 7;
    // The expression starts from the stored 7, so adding 5 gives 12.
    Run("set_saved_work 3 [5 +=]");
    EXPECT_EQ(m_g->m_SaveData.m_SavedWork[3], 12);
    EXPECT_TRUE(AtIdle());

    Load(0, {"set_saved_work 3 [100 =]\nidle"});
    EXPECT_TRUE(ScanToIdle(1));
    EXPECT_EQ(m_g->m_SaveData.m_SavedWork[3], 12);

    // Valid numbers are 0 to 7. The expression after a bad number must still be walked, or the
    // thread would not arrive at idle.
    Run("set_saved_work 8 [100 =]");
    EXPECT_TRUE(AtIdle()) << "a number past the eight values is dropped";
}

TEST_F(SystemCommands, FishingAndNotebookQueries)
{
    stFishRecord& fish = m_g->m_SaveData.m_Fish[4];
    // 60000 + 10000 = 70000; a 16-bit sum would wrap to 4464.
    fish.m_awCount[0] = 60000;
    fish.m_awCount[49] = 10000;
    fish.m_wLargest = 321;
    m_g->m_SaveData.m_Fish[29].m_wLargest = 9;
    struct Case {
        const char* code;
        int32_t expected;
    };
    // The second operand picks the answer: 0 the sum of the counts, 1 the largest size, anything
    // else 0. Fish 29 is still accepted, while 30 and 255 answer 0.
    const Case cases[] = {
        {"note_fish 4 0", 70000}, // the plain sum, past a 16-bit value
        {"note_fish 4 1", 321},   {"note_fish 29 1", 9}, {"note_fish 30 1", 0},
        {"note_fish 255 0", 0},   {"note_fish 4 2", 0},  {"note_monsters 0", 0},
        {"note_monsters 1", 0},   {"note_value 2", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), c.expected) << c.code;
        EXPECT_TRUE(AtIdle()) << c.code;
    }

    Load(0, {"note_fish 4 1\nnote_value 7\nidle"});
    // Set here because this path does not go through RunLoaded.
    Script().m_nResult = kUntouched;
    EXPECT_TRUE(ScanToIdle(1));
    EXPECT_EQ(Script().m_nResult, 0) << "scan mode clears the register and asks nothing";
}

TEST_F(SystemCommands, TerminalModesAnswerThroughTheRegister)
{
    struct Case {
        const char* code;
        int32_t expected;
    };
    // A report with nothing to report waits for its message to be closed:
    // the quit request closes it here.
    m_g->m_Window.m_quit = 1;
    EXPECT_EQ(Run("terminal 12"), CQuestLog::kClosed);
    // Taken back so that the modes below run without a pending quit.
    m_g->m_Window.m_quit = 0;
    const Case cases[] = {
        {"terminal 9", -1},         {"terminal 4", 0},           {"terminal 5", kUntouched},
        {"terminal 6", kUntouched}, {"terminal 10", kUntouched}, {"terminal 11", kUntouched},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code), c.expected) << c.code;
    }

    CTerminal& terminal = m_g->m_QuestLog.m_terminal;
    // Starts from idle, so the open state can only come from the command.
    terminal.m_nState = CTerminal::kStateIdle;
    EXPECT_EQ(Run("terminal 7"), kUntouched);
    EXPECT_EQ(terminal.m_nState, CTerminal::kStateOpen);
    terminal.Destroy();
}

TEST_F(SystemCommands, ClockRequestsSetTheClockMode)
{
    struct Case {
        uint16_t clock;
        uint8_t mode;
    };
    // 333 and 266 have modes of their own; every other number tried here gives mode 0.
    const Case cases[] = {{333, 2}, {266, 1}, {222, 0}, {300, 0}, {0, 0}};
    for (const Case& c : cases) {
        // Starting from 2 shows that an unknown number such as 300 is stored as 0 and not ignored.
        m_g->m_nClockMode = 2;
        Run("cpu_clock " + std::to_string(c.clock));
        EXPECT_EQ(m_g->m_nClockMode, c.mode) << c.clock;
    }
}

TEST_F(SystemCommands, RecordQueryWaitsForThePopupOnlyWith128)
{
    // The pop-up is held on screen, so the command must keep the thread in place until the state
    // goes back to idle.
    m_g->m_RecordPopup.state = stRecordPopup::kHold;
    EXPECT_EQ(Run("record_count 128 0"), kUntouched);
    EXPECT_FALSE(AtIdle()) << "waits while the pop-up shows";
    m_g->m_RecordPopup.state = stRecordPopup::kIdle;
    Frame();
    EXPECT_TRUE(AtIdle());
    EXPECT_EQ(Script().m_nResult, kUntouched);

    Load(0, {"record_count 128 0\nidle"});
    m_g->m_RecordPopup.state = stRecordPopup::kHold;
    EXPECT_TRUE(ScanToIdle(1)) << "scan mode steps over it";
    m_g->m_RecordPopup.state = stRecordPopup::kIdle;
}

TEST_F(SystemCommands, ModeTwoSetsAndClearsBits)
{
    CSSaveData& save = m_g->m_SaveData;
    // Operand 0 sets bits: 0x10 | 0x101 = 0x111. Operand 3 clears them: 0x111 without 0x11 leaves
    // 0x100.
    save.m_Mode2 = 0x10;
    Run("mode2 0 0x101");
    EXPECT_EQ(save.m_Mode2, 0x111u);
    Run("mode2 3 0x11");
    EXPECT_EQ(save.m_Mode2, 0x100u);
}

TEST_F(SystemCommands, EveryCommandIsWalkedInScanMode)
{
    Load(0, {"reload_party_chips\nmode2 0 1\nrelease_chr_model 0\npick_party_member 0\n"
             "close_report\nrecord_count 3 0\nsymbols 1\nterminal 7\ncpu_clock 333\nidle"});
    // Both start at 0, a value the commands would change if they ran: cpu_clock 333 would store 2,
    // and mode2 0 1 would set bit 0.
    m_g->m_nClockMode = 0;
    m_g->m_SaveData.m_Mode2 = 0;
    EXPECT_TRUE(ScanToIdle(1));
    EXPECT_EQ(m_g->m_nClockMode, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode2, 0u);
}

} // namespace
