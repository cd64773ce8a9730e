/*
 * Runs the scenario analysis on files in the temporary tree and checks both what it prints and
 * what it leaves under data/cclm. Scenes are assembled in memory, written to data/scena and
 * analysed by file name, so no test here calls Begin. The later tests patch the built file or loop
 * its script to check that the analysis ends and that its messages are not repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "../system/log_capture.h"
#include "game/main/cglobal.h"
#include "pack_scan_fixture.h"
#include "support/log_lines.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"
#include "tools/pack_scenario.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"

namespace {

// Adds the route through the disk to the scan fixture: WriteScene stores a scene as t0100.bin,
// Analyze runs it and keeps the printed text in m_out, and Map4 reads a result back. Each Analyze
// replaces m_out, so a test checks the text before the next run.
class PackScenarioTest : public PackScanTest {
protected:
    bool Analyze(const std::string& file)
    {
        testing::internal::CaptureStdout();
        const bool ok = AnalyzeScenario(file);
        m_out = testing::internal::GetCapturedStdout();
        return ok;
    }
    void WriteScene(const std::vector<std::string>& functions)
    {
        LoadScene(functions);
        m_tree.WriteFile("data/scena/t0100.bin",
                         std::string(m_buffers[0].begin(), m_buffers[0].end()));
        // The buffer only served to build the file; the analysis gets the scene by its name.
        m_buffers[0].clear();
    }
    std::string Map4(const std::string& name) { return m_tree.ReadFile("data/cclm/map4/" + name); }
    std::string m_out;
};

TEST_F(PackScenarioTest, SystemTemporaryAndSubScriptNamesAreNotAnalysed)
{
    // None of these files exists in the tree, so success for the first three shows that the name
    // alone decides. The last name is an ordinary scenario, and there the missing file is a
    // failure.
    EXPECT_TRUE(Analyze("00sys.bin"));
    EXPECT_EQ(m_out, "");
    EXPECT_TRUE(Analyze("a0temp.bin"));
    EXPECT_EQ(m_out, "");
    EXPECT_TRUE(Analyze("t0100_1.bin"));
    EXPECT_EQ(m_out, "- t0100_1.bin -------------------------------------------------\n");
    EXPECT_FALSE(Analyze("t0200.bin")) << "a scenario that does not open";
    EXPECT_NE(m_out.find("data/scena/t0200.bin open is failed"), std::string::npos) << m_out;
}

TEST_F(PackScenarioTest, AScenarioGetsItsMainPackWithThePreloadAndSubstituteLists)
{
    // Face 5 is shown at 0 ms, while the sleep moves face 6 to 1401 ms in its own function, too
    // late for an idle face. Only face 6 is therefore expected in the face pack, under its number
    // padded to five digits, ka00006.itp.
    WriteScene({"text 0 #5F\nend", "sleep 1401\ntext 0 #6F\nend"});
    m_tree.WriteFile("data/face/ka00006.itp", "face6");
    ASSERT_TRUE(Analyze("t0100.bin")) << m_out;
    const std::string mc1 = Map4("t0100.mc1");
    EXPECT_NE(mc1.find("t0100.bin"), std::string::npos) << m_out;
    EXPECT_NE(mc1.find("t0100.pre"), std::string::npos);
    EXPECT_NE(mc1.find("t0100.dtm"), std::string::npos);
    EXPECT_EQ(Map4("t0100.dtm"), std::string(8, '\xFF'));
    EXPECT_EQ(m_tree.ReadFile("data/cclm/mc1/t0100_2.txt"), "//MC1追加リスト（自動吐き出し）\n")
        << "without a map model the list keeps its first line";
    EXPECT_NE(Map4("t0100_zk.mcp").find("ka00006.itp"), std::string::npos)
        << "the face of a text that is no idle face gets into the face pack";
}

TEST_F(PackScenarioTest, LoadOpsLinesOfTheSourceTextsGetPlacementPacks)
{
    WriteScene({"end"});
    std::string op2(17, '\0');
    m_tree.WriteFile("data/ops/t0100_a.op2", op2);
    // This placement exists too, so that its missing pack can only come from the commented lines,
    // not from a missing file.
    m_tree.WriteFile("data/ops/t0100_b.op2", op2);
    m_tree.WriteFile("data/ops/t0100_lo.op2", op2);
    // The first line also checks that case does not matter: T0100_A finds t0100_a.op2. The third
    // has its ';' in mid-line. The last is cut to eight characters, T0100_LO, and so finds
    // t0100_lo.op2.
    m_tree.WriteFile("src/scena/0/t0100_3.scn",
                     "\tload_ops \"T0100_A\"\n\t;load_ops \"T0100_B\"\nx ; y load_ops \"T0100_B\"\n"
                     "load_ops \"T0100_LONG\"\n");
    std::strcpy(g_aszToolArg[2], "src");
    ASSERT_TRUE(Analyze("t0100.bin")) << m_out;
    EXPECT_FALSE(Map4("t0100_a.mc3").empty()) << m_out;
    EXPECT_FALSE(Map4("t0100_lo.mc3").empty()) << "named by the data tree's 8.3 name\n" << m_out;
    EXPECT_TRUE(Map4("t0100_b.mc3").empty()) << "a ';' before load_ops comments it out";

    // With the source argument emptied the run still succeeds, and says only that there is no
    // source folder.
    g_aszToolArg[2][0] = '\0';
    ASSERT_TRUE(Analyze("t0100.bin"));
    EXPECT_NE(m_out.find("no source folder"), std::string::npos) << m_out;
}

TEST_F(PackScenarioTest, WithoutASourceEveryScenarioFileIsAnalysed)
{
    WriteScene({"end"});
    // The system script is present in the folder, so its absence from the output shows that the
    // walk over the folder skips it by name.
    m_tree.WriteFile("data/scena/00sys.bin", "");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(AnalyzeScenarios(""));
    m_out = testing::internal::GetCapturedStdout();
    EXPECT_NE(m_out.find("- t0100.bin ---"), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("00sys"), std::string::npos) << m_out;
}

// Each kind of line the run said, digits left out, with how often.
std::map<std::string, int> LineKinds(const std::string& out)
{
    std::map<std::string, int> kinds;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // Without digits, messages that differ only in a count or an address share one key: "scan:
        // 262260 steps at" becomes "scan:  steps at". A repeat at another address then raises the
        // count instead of adding a new kind.
        line.erase(
            std::remove_if(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }),
            line.end());
        ++kinds[line];
    }
    return kinds;
}

TEST_F(PackScenarioTest, HostileScenariosEndAndSayEachLimitOnce)
{
    // Case values 0 to 254 all lead back to the start, and the switched value 1 is among them. The
    // "done" target is there to let the walk leave the loop.
    std::string switchBack = "start:\nswitch [1]";
    for (int i = 0; i < 255; ++i) {
        switchBack += " " + std::to_string(i) + ":start";
    }
    switchBack += " done\ndone:\nend";
    struct Case {
        const char* what;
        std::string function;
        uint16_t tableSize; // 0: as built
        const char* says;   // once
    };
    // The table size is in bytes: 0xFFFF / 4, rounded down, gives the 16383 functions of the
    // message. The last case expects no particular text and is checked by the line counts below
    // alone.
    const Case hostile[] = {
        {"a function table of 16383 entries", "end", 0xFFFF,
         "t0100: script 0 names 16383 functions, more than the 256 the analysis holds; the rest "
         "are not analysed"},
        {"a sleep loop", "start:\nsleep 65535\ngoto start", 0, "scan: 262260 steps at"},
        {"255 switch cases back to the start", switchBack, 0, nullptr},
    };
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.what);
        ScnFileBuilder builder;
        const ScenarioCode code = AssembleScenario(c.function, 0x400);
        ASSERT_TRUE(code.error.empty()) << code.error;
        builder.functions.push_back({code.bytes, 0x400});
        std::vector<uint8_t> file = builder.Build();
        if (c.tableSize != 0) {
            // Only the size field changes; the file still holds the single function built above,
            // so the other table entries are whatever bytes follow.
            Put16(file, 0x44, c.tableSize);
        }
        m_tree.WriteFile("data/scena/t0100.bin", std::string(file.begin(), file.end()));
        // The return value is left unchecked, since the test is about the run ending and about its
        // output.
        Analyze("t0100.bin");
        if (c.says != nullptr) {
            const size_t at = m_out.find(c.says);
            EXPECT_NE(at, std::string::npos) << m_out.substr(0, 4000);
            // If the text was not found, at + 1 wraps round to 0 and this search finds nothing
            // either, so only the check above fails.
            EXPECT_EQ(m_out.find(c.says, at + 1), std::string::npos) << "said once";
        }
        for (const auto& [kind, times] : LineKinds(m_out)) {
            if (kind.rfind("scan:", 0) == 0 || kind.rfind("gather:", 0) == 0) {
                EXPECT_EQ(times, 1) << kind;
            }
        }
        EXPECT_EQ(m_out.find("nest deeper"), std::string::npos) << m_out.substr(0, 4000);
    }
}

// The analysis starts every function many times only to walk it: a table of
// 16383 functions says the start line once for the file.
TEST_F(PackScenarioTest, TheAnalysisSaysAThreadStartOnceAFile)
{
    ScnFileBuilder builder;
    const ScenarioCode code = AssembleScenario("end", 0x400);
    ASSERT_TRUE(code.error.empty()) << code.error;
    builder.functions.push_back({code.bytes, 0x400});
    std::vector<uint8_t> file = builder.Build();
    Put16(file, 0x44, 0xFFFF);
    m_tree.WriteFile("data/scena/t0100.bin", std::string(file.begin(), file.end()));
    // The second run shows that the count of repeats starts anew with each file: its log again has
    // one line and one summary.
    for (int run = 0; run < 2; ++run) {
        const CapturedOutput out = Capture([&] { AnalyzeScenario("t0100.bin"); });
        // The line, then at the file's end the count of its repeats.
        const size_t counted = CountOf(out.log, "more times: EventStart Actor");
        EXPECT_EQ(counted, 1u) << "run " << run;
        // The summary contains the searched words as well, so it is taken off: two matches less
        // one summary leave the one start line.
        EXPECT_EQ(CountOf(out.log, "EventStart Actor") - counted, 1u) << "run " << run;
    }
}

} // namespace
