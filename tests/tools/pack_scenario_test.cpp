#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "pack_scan_fixture.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"
#include "tools/pack_scenario.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"

namespace {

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
        m_buffers[0].clear();
    }
    std::string Map4(const std::string& name) { return m_tree.ReadFile("data/cclm/map4/" + name); }
    std::string m_out;
};

TEST_F(PackScenarioTest, SystemTemporaryAndSubScriptNamesAreNotAnalysed)
{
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
    WriteScene({"text 0 #5F\nend", "sleep 1401\ntext 0 #6F\nend"});
    m_tree.WriteFile("data/face/ka00006.itp", "face6");
    ASSERT_TRUE(Analyze("t0100.bin")) << m_out;
    const std::string mc1 = Map4("t0100.mc1");
    EXPECT_NE(mc1.find("t0100.bin"), std::string::npos) << m_out;
    EXPECT_NE(mc1.find("t0100.pre"), std::string::npos);
    EXPECT_NE(mc1.find("t0100.dtm"), std::string::npos);
    EXPECT_EQ(Map4("t0100.dtm"), std::string(8, '\xFF'));
    EXPECT_EQ(m_tree.ReadFile("data/cclm/mc1/t0100_2.txt"),
              "//MC1追加リスト（自動吐き出し）\n")
        << "without a map model the list keeps its first line";
    EXPECT_NE(Map4("t0100_zk.mcp").find("ka00006.itp"), std::string::npos)
        << "the face of a text that is no idle face gets into the face pack";
}

TEST_F(PackScenarioTest, LoadOpsLinesOfTheSourceTextsGetPlacementPacks)
{
    WriteScene({"end"});
    std::string op2(17, '\0');
    m_tree.WriteFile("data/ops/t0100_a.op2", op2);
    m_tree.WriteFile("data/ops/t0100_b.op2", op2);
    m_tree.WriteFile("src/scena/0/t0100_3.scn",
                     "\tload_ops \"T0100_A\"\n\t;load_ops \"T0100_B\"\nx ; y load_ops \"T0100_B\"\n");
    std::strcpy(g_aszToolArg[2], "src");
    ASSERT_TRUE(Analyze("t0100.bin")) << m_out;
    EXPECT_FALSE(Map4("t0100_a.mc3").empty()) << m_out;
    EXPECT_TRUE(Map4("t0100_b.mc3").empty()) << "a ';' before load_ops comments it out";

    g_aszToolArg[2][0] = '\0';
    ASSERT_TRUE(Analyze("t0100.bin"));
    EXPECT_NE(m_out.find("no source folder"), std::string::npos) << m_out;
}

TEST_F(PackScenarioTest, WithoutASourceEveryScenarioFileIsAnalysed)
{
    WriteScene({"end"});
    m_tree.WriteFile("data/scena/00sys.bin", "");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(AnalyzeScenarios(""));
    m_out = testing::internal::GetCapturedStdout();
    EXPECT_NE(m_out.find("- t0100.bin ---"), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("00sys"), std::string::npos) << m_out;
}

} // namespace
