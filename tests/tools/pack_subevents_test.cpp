/*
 * Checks the sub-event analysis through its three results: the binary preload list t0100.pre, the
 * face lines in t0100_f.txt and the readable view in PreLoadMap. Each test assembles a scene into
 * slot 0 with LoadScene and passes the buffers straight to the analysis, without Begin. Times in
 * the expected values are milliseconds from the start of the function that holds the command.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "pack_scan_fixture.h"
#include "support/preload_list_writer.h"
#include "tools/pack_subevents.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"
#include "tools/pack_used_lists.h"

namespace {

// Analyze keeps the printed text for failure messages, and ReadPre decodes the list that the last
// run wrote. A list that does not decode fails the test but is still returned, so callers assert
// the sizes before they index it.
class PackSubEventsTest : public PackScanTest {
protected:
    bool Analyze()
    {
        testing::internal::CaptureStdout();
        const bool ok = AnalyzeSubEvents("t0100", m_buffers);
        m_out = testing::internal::GetCapturedStdout();
        return ok;
    }
    PreList ReadPre()
    {
        PreList list;
        EXPECT_TRUE(ReadPreList(m_tree.ReadFile("data/cclm/map4/t0100.pre"), &list));
        return list;
    }
    std::string m_out;
};

TEST_F(PackSubEventsTest, AFaceAtTheStartOfAnUnreachedFunctionIsAnIdleFace)
{
    // Function 0 is the scene's init function and nothing calls 3 or 4. Face 5 appears at 0 ms and
    // counts as idle; face 6 appears at 1401 ms and does not. Both still get an entry in the
    // preload list's faces.
    LoadScene({"sleep 1\nend", "end", "end", "text 0 #5F\nend", "sleep 1401\ntext 0 #6F\nend"}, 0);
    ClearIdleFaces();
    ASSERT_TRUE(Analyze()) << m_out;
    EXPECT_TRUE(IsIdleFace(5));
    EXPECT_EQ(IdleFaceCount(), 1);
    EXPECT_EQ(m_tree.ReadFile("data/cclm/mc1/t0100_f.txt"),
              "// Scp(0), Sub(003), t=0 hima\nface/ka00005.itp\n");
    const PreList pre = ReadPre();
    ASSERT_EQ(pre.idleFaces.size(), 1u) << "a face shown at 1401 ms is not an idle face";
    EXPECT_EQ(pre.idleFaces[0], 5);
    ASSERT_EQ(pre.faces.size(), 2u);
    EXPECT_EQ(pre.faces[0].function, 3u);
    EXPECT_EQ(pre.faces[1].function, 4u);
    ASSERT_EQ(pre.faces[1].entries.size(), 1u);
    EXPECT_EQ(pre.faces[1].entries[0].face, 6);
    EXPECT_EQ(pre.faces[1].entries[0].time, 1401u);
    const std::string view = m_tree.ReadFile("data/cclm/PreLoadMap/t0100.txt");
    EXPECT_NE(view.find("    #00 :    5  t=0\n"), std::string::npos) << view;
    EXPECT_NE(view.find(">Scp(0), Sub(004) total 1 ---"), std::string::npos) << view;

    // The second pass leaves the idle faces and the face lines alone.
    ClearIdleFaces();
    // The scenario name is what makes the next run a second pass. The cleared idle list must stay
    // empty, and the text file must keep its one pair of lines.
    g_strPackToolScenaName = "t0100";
    ASSERT_TRUE(Analyze()) << m_out;
    EXPECT_EQ(IdleFaceCount(), 0);
    EXPECT_EQ(m_tree.ReadFile("data/cclm/mc1/t0100_f.txt"),
              "// Scp(0), Sub(003), t=0 hima\nface/ka00005.itp\n");
}

TEST_F(PackSubEventsTest, CallsAndSceneCommandsCarryTheirBranchMarkAndTargetLoads)
{
    // The same function is called twice, inside and after the branch, so the two entries differ in
    // their mark. What function 1 loads is described on the calls to it, while play_bgm goes to
    // the separate jumps list.
    LoadScene({"if [1] after\ncall 0 1\nafter:\ncall 0 1\nplay_bgm 40 0\nend",
               "load_chr 5 0\nload_anime_chip 240 0 0\nload_anime_chip 300 0 0\nend"});
    ASSERT_TRUE(Analyze()) << m_out;
    const PreList pre = ReadPre();
    ASSERT_EQ(pre.events.size(), 1u);
    const auto& calls = pre.events[0].entries;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].type, 1) << "the call inside the branch is conditional";
    EXPECT_EQ(calls[1].type, 0);
    EXPECT_EQ(calls[0].function, 1);
    EXPECT_EQ(calls[0].bits, kPackFlagChr | kPackFlagChips);
    EXPECT_EQ(calls[0].eventNo, 2);
    EXPECT_EQ(calls[0].chr0, 1u << 18);
    EXPECT_EQ(calls[0].chr1, 1u << 11);
    ASSERT_EQ(pre.jumps.size(), 1u);
    ASSERT_EQ(pre.jumps[0].entries.size(), 1u);
    EXPECT_EQ(pre.jumps[0].entries[0].type, kUsedBgm);
    EXPECT_EQ(pre.jumps[0].entries[0].value, 40u);
    const std::string view = m_tree.ReadFile("data/cclm/PreLoadMap/t0100.txt");
    // The same values as in the binary list: 0x00040000 is 1 << 18 and 0x00000800 is 1 << 11.
    EXPECT_NE(view.find("Cmp=1, Pack=C___T, ex=0, JmpAni=02, JmpScp=0, JmpFunc=001, "
                        "Data[0]=0x00040000, Data[1]=0x00000800, t=0"),
              std::string::npos)
        << view;
    EXPECT_NE(view.find("Cmd=\"play_bgm \", dwParam=40"), std::string::npos) << view;
}

TEST_F(PackSubEventsTest, AFunctionCalledSoonAfterABattleGetsItsFaceLines)
{
    // Both called functions show their face at 1500 ms, so the delay between battle and call is
    // what separates them: function 1 is called directly after its battle, function 3 after a
    // sleep of 2801 ms.
    LoadScene({"battle 77 0 0 0 0 0\ncall 0 1\nend", "sleep 1500\ntext 0 #9F\nend",
               "battle 78 0 0 0 0 0\nsleep 2801\ncall 0 3\nend", "sleep 1500\ntext 0 #8F\nend"});
    ASSERT_TRUE(Analyze()) << m_out;
    EXPECT_EQ(m_tree.ReadFile("data/cclm/mc1/t0100_f.txt"),
              "// Scp(0), Sub(001), t=1500\nface/ka00009.itp\n")
        << "a call 2,801 ms after its battle is too late";
}

TEST_F(PackSubEventsTest, NothingToPreloadLeavesNoList)
{
    LoadScene({"sleep 5\nend"});
    ASSERT_TRUE(Analyze()) << m_out;
    // The scene has no face, call or load to list, yet the readable view is still written.
    EXPECT_EQ(m_tree.ReadFile("data/cclm/map4/t0100.pre"), "");
    EXPECT_NE(m_tree.ReadFile("data/cclm/PreLoadMap/t0100.txt"), "");
}

TEST_F(PackSubEventsTest, AViewThatCannotBeWrittenFailsTheRun)
{
    LoadScene({"text 0 #5F\nend"});
    // A plain file takes the folder's name, so the view cannot be created beneath it.
    m_tree.WriteFile("data/cclm/PreLoadMap", "a file where the folder should be");
    EXPECT_FALSE(Analyze());
    EXPECT_NE(m_out.find("open is failed"), std::string::npos) << m_out;
    // SetUp reset the result, so the failure counted here comes from this run.
    EXPECT_GT(PackToolResult().failures, 0);
}

} // namespace
