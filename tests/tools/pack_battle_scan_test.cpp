/*
 * Assembles small battle scripts from text, scans them for the files they need and checks the
 * resulting pack list, log, output and failure count. The scan gets a command table that notes
 * each call and then forwards it to the battle's real table, so the tests also see which opcodes
 * ran and in what state. The fixture resets the recording and installs a sound table before each
 * test. The last test needs none of this and checks only how ids turn into names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../system/log_capture.h"
#include "game/main/battle/cbattle.h"
#include "pack_tool_fixture.h"
#include "platform/csemgr.h"
#include "support/battle_script_asm.h"
#include "support/eff_writer.h"
#include "support/sound_table_writers.h"
#include "tools/pack_battle_scan.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"

namespace {

using Strings = std::vector<std::string>;

// The battle's own command table, recording each call: the opcode, whether
// the tool-scan word was set and whether the actor record was zero-filled.
struct Recording {
    // The two flags start true and are combined with && on each call, so a single bad call leaves
    // them false until SetUp resets the recording.
    std::vector<uint8_t> ops;
    bool wordSetInCalls = true;
    bool selfZeroInCalls = true;
};
// A global because the command table holds plain functions, which have no other way to reach the
// running test.
Recording g_recording;
constexpr size_t kCheckedCalls = 64;

bool RecordedHas(uint8_t opcode)
{
    return BattleCommandTable().m_pHas(opcode);
}

int RecordedRun(CBattle& battle, uint8_t opcode, BtChrWork* self, BtScriptThread* thread)
{
    // Recorded before the size is tested, so the size is the number of the current call and calls
    // 1 to 64 get the byte check.
    g_recording.ops.push_back(opcode);
    g_recording.wordSetInCalls =
        g_recording.wordSetInCalls && battle.m_bDecodeOnly == 1;
    // The first calls tell; a long walk need not check every one.
    if (g_recording.ops.size() <= kCheckedCalls) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(self);
        g_recording.selfZeroInCalls =
            g_recording.selfZeroInCalls && self != nullptr &&
            std::all_of(bytes, bytes + sizeof(BtChrWork), [](uint8_t b) { return b == 0; });
    }
    return BattleCommandTable().m_pRun(battle, opcode, self, thread);
}

constexpr stBattleScanCommands kRecorded{RecordedHas, RecordedRun};

class BattleScanTest : public PackToolTest {
protected:
    void SetUp() override
    {
        PackToolTest::SetUp();
        g_recording = {};
        SeTableWriter table;
        // Sound 12 leads to number 40, which is why the first test expects yr7se040.vag for
        // cas_se_play 12.
        table.Set(12, 40, 4);
        const std::string bytes = table.Bytes();
        ASSERT_TRUE(m_se.SetTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        // The tool reaches the sound table through this global, which points into the fixture and
        // so is good only while the test object lives.
        g_pPackToolSe = &m_se;
    }
    void TearDown() override
    {
        m_se.Release();
        PackToolTest::TearDown();
    }

    std::vector<uint8_t> Script(const Strings& functions, const BattleScriptHeader& header = {})
    {
        BattleScriptCode code = BuildBattleScript(functions, header);
        // An assembler error shows up here under its own text, instead of only as a puzzling scan
        // result later.
        EXPECT_EQ(code.error, "");
        return code.bytes;
    }

    // Scans one function into `list` with the recording table.
    CapturedOutput Scan(const std::vector<uint8_t>& script, uint32_t function, CPackList& list,
                        int* added = nullptr)
    {
        return Capture([&] {
            const int n =
                ScanBattleScript("data", function, script, m_battle.Get(), list, kRecorded);
            if (added != nullptr) {
                *added = n;
            }
        });
    }

    CSeMgr m_se;
    CToolBattle m_battle;
};

TEST_F(BattleScanTest, CommandsThatLoadFilesAddThemAndTheRestRunOnTheBattle)
{
    // fx.eff names a texture, so loading it must bring in spark.itp as well, while hint.eff has
    // none and adds only itself.
    EffFileDesc effect;
    effect.textures = {"spark"};
    WriteFile("data/effect/fx.eff", WriteEff(effect));
    WriteFile("data/effect/texture/spark.itp", "t");
    WriteFile("data/effect/hint.eff", WriteEff(EffFileDesc{}));
    WriteFile("data/se/yr7se040.vag", "v");
    WriteFile("data/battle/itp/extra.itp", "x");
    WriteFile("data/effect/object/ring.it3", "r");
    WriteFile("data/monster/ch12345.itc", "m");
    WriteFile("data/apl/ch00007.itc", "a");
    // cas_file_ref 1 finds its file under data/effect, and 0 takes a path from the data folder.
    // RING.x has to become ring.it3, in lower case and with the extension replaced. The leading
    // digit of a texture id picks the folder: 0x912345 is read from monster, 0x800007 from apl.
    const auto script = Script({R"(
        cas_effect_load 3 "fx.eff"
        cas_se_play 12
        voice_start 0 0 12 0 0 254
        cas_file_ref 1 "hint.eff"
        cas_file_ref 0 "battle/itp/extra.itp"
        cas_file_ref 0 "battle/itp/missing.itp"
        byte 0x8E 1 0
        text "RING.x"
        byte 0x8E 2 0
        dword 0 0 0 0
        cas_load_chr_tex 0 0x912345 255
        cas_load_chr_tex 1 0x800007 255
        cas_wait_set 1000
        cas_wait
        cas_test 7
        cas_end
    )"});
    CPackList list(200);
    int added = 0;
    CapturedOutput out = Scan(script, 0, list, &added);
    EXPECT_EQ(Keys(list), (Strings{"fx.eff", "spark.itp", "yr7se040.vag", "hint.eff", "extra.itp",
                                   "ring.it3", "ch12345.itc", "ch00007.itc"}));
    // The sound appears once in the list, and missing.itp is only logged: it is neither counted
    // here nor a failure below.
    EXPECT_EQ(added, 8);
    EXPECT_NE(out.log.find("CCLM Add data/battle/itp/missing.itp"), std::string::npos) << out.log;
    EXPECT_NE(out.log.find("___test 7"), std::string::npos);
    // Every command ran on the battle once, the wait without waiting.
    EXPECT_EQ(g_recording.ops, (std::vector<uint8_t>{0x12, 0x64, 0x62, 0x9E, 0x9E, 0x9E, 0x8E, 0x8E,
                                                     0x6A, 0x6A, 0x06, 0x07, 0x79}));
    EXPECT_TRUE(g_recording.wordSetInCalls);
    EXPECT_TRUE(g_recording.selfZeroInCalls);
    // The word is 1 during the calls and must be back at 0 afterwards, or the battle would stay in
    // its decode-only state.
    EXPECT_EQ(m_battle.Get().m_bDecodeOnly, 0);
    EXPECT_EQ(PackToolResult().failures, 0);
}

TEST_F(BattleScanTest, AnAbsentFunctionAddsNothing)
{
    // Function 0 names a file that exists, so a scan that read the wrong function would leave
    // a.itp in the list.
    const auto script = Script({"cas_file_ref 0 \"a.itp\"", kAbsentFunction});
    WriteFile("data/a.itp", "a");
    CPackList list(200);
    // Starts at -1 so that the 0 below can only have come from the scan.
    int added = -1;
    Scan(script, 1, list, &added);
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(g_recording.ops.empty());
}

TEST_F(BattleScanTest, CallsThreadsAndBranchesAreFollowedAndASubroutineScannedOncePerScan)
{
    for (const char* name : {"sub", "thr", "inl", "fall", "far", "after"}) {
        WriteFile(std::string("data/") + name + ".itp", name);
    }
    // cas_test, opcode 0x79, stands only in the subroutine, so counting it tells how often sub was
    // walked: once for the two cas_gosub lines. The scan can't know how cas_if will turn out, so
    // it takes the following code first and then the target, which puts fall.itp before far.itp.
    // cas_call does not end the walk, as after.itp shows.
    const auto script = Script({R"(
        cas_gosub sub
        cas_gosub sub
        cas_thread_start 255 1 thr 0
        cas_inline_thread 255 2 {
            cas_file_ref 0 "inl.itp"
        }
        cas_if 0 0 0 far
        cas_file_ref 0 "fall.itp"
        cas_end
    far:
        cas_file_ref 0 "far.itp"
        cas_call 5
        cas_file_ref 0 "after.itp"
        cas_end
    sub:
        cas_test 1
        cas_file_ref 0 "sub.itp"
        cas_return
    thr:
        cas_file_ref 0 "thr.itp"
        cas_end
    )"});
    CPackList list(200);
    Scan(script, 0, list);
    EXPECT_EQ(Keys(list),
              (Strings{"sub.itp", "thr.itp", "inl.itp", "fall.itp", "far.itp", "after.itp"}));
    EXPECT_EQ(std::count(g_recording.ops.begin(), g_recording.ops.end(), 0x79), 1);

    // A new top-level scan walks the subroutine again.
    CPackList again(200);
    // The recording is not reset between the two scans, so the count goes from 1 to 2.
    Scan(script, 0, again);
    EXPECT_EQ(std::count(g_recording.ops.begin(), g_recording.ops.end(), 0x79), 2);
    EXPECT_EQ(PackToolResult().failures, 0);
}

TEST_F(BattleScanTest, ABranchToItsOwnStartStops)
{
    WriteFile("data/a.itp", "a");
    // The branch at the end of sub leads back to its first command. The scan has to log this and
    // stop there, with a.itp listed once.
    const auto script = Script({R"(
        cas_gosub sub
        cas_end
    sub:
        cas_file_ref 0 "a.itp"
        cas_if 0 0 0 sub
        cas_end
    )"});
    CPackList list(200);
    CapturedOutput out = Scan(script, 0, list);
    EXPECT_NE(out.log.find("自分で自分をよんだ2"), std::string::npos) << out.log;
    EXPECT_EQ(Keys(list), Strings{"a.itp"});
}

TEST_F(BattleScanTest, ALoopWithoutEndStopsAtTheStepLimitKeepingWhatItFound)
{
    WriteFile("data/a.itp", "a");
    // Two jumps that take turns: the battle's own guard against a jump met
    // again and again never trips.
    const auto script = Script({R"(
        cas_file_ref 0 "a.itp"
    one:
        cas_jump two
    two:
        cas_jump one
    )"});
    CPackList list(200);
    CapturedOutput out = Scan(script, 0, list);
    EXPECT_NE(out.log.find("●走査距離長すぎた！"), std::string::npos);
    EXPECT_EQ(Keys(list), Strings{"a.itp"});
    // Jumps are recorded like other commands, so the count shows the walk ending one short of the
    // limit.
    EXPECT_EQ(g_recording.ops.size(), kBattleScanStepLimit - 1);
}

TEST_F(BattleScanTest, TargetsAndOperandsPastTheEndEndTheirBranchWithALine)
{
    WriteFile("data/a.itp", "a");
    struct Case {
        const char* code;
        const char* line;
    };
    // Each script names a.itp before its broken part, so the list must keep what was found up to
    // there. The first three send the walk to 0x7000, far past their few bytes. The fourth ends
    // after one operand byte of 0x64, and the fifth has a name with no closing zero.
    const Case cases[] = {
        {"cas_file_ref 0 \"a.itp\"\ncas_jump 0x7000", "does not read whole"},
        {"cas_file_ref 0 \"a.itp\"\ncas_gosub 0x7000\ncas_end",
         "a branch target past the end at 0x7000"},
        {"cas_file_ref 0 \"a.itp\"\ncas_if 0 0 0 0x7000\ncas_end", "code past the end at 0x7000"},
        {"cas_file_ref 0 \"a.itp\"\nbyte 0x64 0x0C", "an operand"},
        {"cas_file_ref 0 \"a.itp\"\nbyte 0x9E 0 0x61", "without its zero byte"},
    };
    for (const Case& c : cases) {
        // Failures add up across scans, so without this reset the second case would no longer
        // count exactly 1.
        ResetPackToolResult();
        CPackList list(200);
        CapturedOutput out = Scan(Script({c.code}), 0, list);
        EXPECT_EQ(Keys(list), Strings{"a.itp"}) << c.code;
        EXPECT_NE(out.out.find(c.line), std::string::npos) << c.code << "\n" << out.out;
        EXPECT_EQ(PackToolResult().failures, 1) << c.code;
    }
    // Code past the bytes a battle holds of a longer script.
    std::vector<uint8_t> longer = Script({"cas_file_ref 0 \"a.itp\"\ncas_jump 0x4300"});
    // The jump to 0x4300 lies inside this 0x4400-byte vector, so the file's own length cannot be
    // what stops it.
    longer.resize(0x4400, 0);
    CPackList kept(200);
    CapturedOutput out = Scan(longer, 0, kept);
    EXPECT_EQ(Keys(kept), Strings{"a.itp"});
    EXPECT_NE(out.out.find("does not read whole"), std::string::npos) << out.out;
    // A script cut inside its function table.
    std::vector<uint8_t> cut = Script({"cas_end"});
    cut.resize(3);
    CPackList list(200);
    int added = -1;
    Scan(cut, 0, list, &added);
    EXPECT_EQ(added, 0);
}

TEST_F(BattleScanTest, AFullListStopsTheScanAndFailsTheRun)
{
    WriteFile("data/a.itp", "a");
    WriteFile("data/b.itp", "b");
    const auto script = Script({"cas_file_ref 0 \"a.itp\"\ncas_file_ref 0 \"b.itp\"\ncas_end"});
    // Room for one file only: a.itp fills the list and b.itp has to be refused and counted as a
    // failure.
    CPackList list(1);
    int added = 0;
    CapturedOutput out = Scan(script, 0, list, &added);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(PackToolResult().failures, 1) << out.out;
}

TEST(BattleScanNames, ChipNamesAndCharacterTexturesFollowTheIdKind)
{
    BattleScriptHeader header;
    // The lower five hex digits become the name after "ch", and the leading digit picks the
    // folder: 0x912345 gives ch12345 in monster.
    header.chipIds = {0x912345, 0x800007, 0x100001};
    const std::vector<uint8_t> script = BuildBattleScript({"cas_end"}, header).bytes;
    const struct {
        uint32_t n;
        const char* name;
        const char* folder;
    } chips[] = {{0, "ch12345", "monster"}, {1, "ch00007", "chr"}, {2, "ch00001", "chr"}};
    for (const auto& chip : chips) {
        std::string name;
        std::string folder;
        ASSERT_TRUE(GetScriptChipName(name, folder, chip.n, script));
        EXPECT_EQ(name, chip.name);
        EXPECT_EQ(folder, chip.folder);
    }
    std::string name;
    std::string folder;
    // The header holds three ids, 0 to 2, so 3 is the first number with no chip behind it.
    EXPECT_FALSE(GetScriptChipName(name, folder, 3, script));
    // A list that runs into the end of the file without its end mark.
    const std::vector<uint8_t> open(script.begin(), script.begin() + 6 + 8);
    EXPECT_TRUE(GetScriptChipName(name, folder, 1, open));
    Capture([&] { EXPECT_FALSE(GetScriptChipName(name, folder, 2, open)); });

    // Not the same folders as for chips: a leading 8 means apl here, but chr in GetScriptChipName,
    // as 0x800007 shows above.
    EXPECT_EQ(ChrTexturePath(0x912345), "monster/ch12345.itc");
    EXPECT_EQ(ChrTexturePath(0x8ABCDE), "apl/chabcde.itc");
    EXPECT_EQ(ChrTexturePath(0x3ABCDE), "chr/chabcde.itc");
}

} // namespace
