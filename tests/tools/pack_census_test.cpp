/*
 * Checks how event lists of scene t0100 are merged, and how files are counted and collected from a
 * data tree. The merge tests write list texts under data/cclm/map4, run MakeSubstituteList through
 * Substitute, and then compare the binary .dtm table, its text twin and the packs left behind. The
 * other two tests walk a small tree of models and look at which files are visited, in which order,
 * and when the walk gives up.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "pack_scan_fixture.h"
#include "support/room_writer.h"
#include "tools/pack_census.h"
#include "tools/pack_tool_result.h"

namespace {

class PackCensusTest : public PackScanTest {
protected:
    std::string Map4(const std::string& name) { return m_tree.ReadFile("data/cclm/map4/" + name); }
    bool Substitute()
    {
        testing::internal::CaptureStdout();
        const bool ok = MakeSubstituteList("t0100");
        m_out = testing::internal::GetCapturedStdout();
        return ok;
    }
    std::string m_out;
};

// The table is made of 8-byte records and closed by one of 0xFF bytes, so a table without any
// substitution is exactly this string.
const std::string kEnd(8, '\xFF');

TEST_F(PackCensusTest, WithoutListTextsTheSubstituteListHoldsTheEndOnly)
{
    ASSERT_TRUE(Substitute()) << m_out;
    EXPECT_EQ(Map4("t0100.dtm"), kEnd);
    EXPECT_EQ(m_tree.ReadFile("data/cclm/dtm/t0100dtm.txt"), "") << "an empty twin is deleted";
}

TEST_F(PackCensusTest, AnEventListHeldWholeByAnotherIsServedByIt)
{
    m_tree.WriteFile("data/effect/e1.eff", "eff1");
    m_tree.WriteFile("data/effect/e2.eff", "eff2");
    m_tree.WriteFile("data/cclm/map4/t0100u01.mce.txt", "effect/e1.eff\neffect/e2.eff\n");
    m_tree.WriteFile("data/cclm/map4/t0100u02.mce.txt", "effect/e1.eff\neffect/e2.eff\n");
    m_tree.WriteFile("data/cclm/map4/t0100u03.mce.txt", "effect/e1.eff/x\n");
    // A character list is never compared with event lists.
    m_tree.WriteFile("data/cclm/map4/t0100u04.mcc.txt", "effect/e1.eff\n");
    ASSERT_TRUE(Substitute()) << m_out;
    // Lists 1 and 2 are equal, and the later one is served by the earlier: byte 0 holds 2 and byte
    // 4 holds 1, the same pair as [2] => [1] in the text twin. List 3 gives no record, because its
    // line is longer than the line it resembles.
    std::string expected(8, '\0');
    expected[0] = 2;
    expected[2] = 5;
    expected[4] = 1;
    EXPECT_EQ(Map4("t0100.dtm"), expected + kEnd);
    EXPECT_EQ(m_tree.ReadFile("data/cclm/dtm/t0100dtm.txt"),
              "t0100u02.mce[2] => t0100u01.mce[1]\n");
    EXPECT_FALSE(Map4("t0100u01.mce").empty()) << m_out;
    EXPECT_TRUE(Map4("t0100u02.mce").empty()) << "a merged list gets no pack";
    EXPECT_FALSE(Map4("t0100u04.mcc").empty());
}

TEST_F(PackCensusTest, AListWhoseLinesOccurWithinAnothersIsServedByIt)
{
    // The line of list 2 is a part of the first line of list 1, which is enough for a match; whole
    // lines need not be equal.
    m_tree.WriteFile("data/cclm/map4/t0100u01.mce.txt", "sub/effect/e1.eff\neffect/e2.eff\n");
    m_tree.WriteFile("data/cclm/map4/t0100u02.mce.txt", "effect/e1.eff\n");
    // The one line of the third occurs within both lines of the fourth: two
    // pairs for one line is no match.
    m_tree.WriteFile("data/cclm/map4/t0100u03.mce.txt", "x.eff\n");
    m_tree.WriteFile("data/cclm/map4/t0100u04.mce.txt", "a/x.eff\nb/x.eff\n");
    Substitute();
    std::string expected(8, '\0');
    expected[0] = 2;
    expected[2] = 5;
    expected[4] = 1;
    EXPECT_EQ(Map4("t0100.dtm"), expected + kEnd) << m_out;
}

TEST_F(PackCensusTest, TheCensusSkipsObjectAndBattleModelsAndStopsAtABrokenMap)
{
    // Neither file can be loaded as a model, so the run succeeds only because both folders are
    // passed over. The same bytes under data/map/m1 make it fail below.
    m_tree.WriteFile("data/map/object/o.it3", "not a model");
    m_tree.WriteFile("data/map/battle/b.it3", "not a model");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CountMapStepSounds());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("0: 0\n"), std::string::npos) << out;

    m_tree.WriteFile("data/map/m1/m.it3", "not a model");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CountMapStepSounds());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("m.it3 does not load"), std::string::npos) << out;
    EXPECT_EQ(out.find("StepSound"), std::string::npos) << "no totals after a broken map";
}

TEST_F(PackCensusTest, FilesAreCollectedByNameInNameOrderUpToTheCapacity)
{
    m_tree.WriteFile("data/a/b.it3", "");
    m_tree.WriteFile("data/a/.hidden/c.it3", "");
    m_tree.WriteFile("data/a/sub/a.it3", "");
    m_tree.WriteFile("data/a/x.txt", "");
    std::vector<std::string> paths;
    ASSERT_TRUE(CollectFilesByName(paths, "data/a", ".it3", 10));
    // The order goes by the path from the top folder: b.it3 comes before sub/a.it3, although a.it3
    // is the smaller file name. The dot folder and the other extension are left out.
    EXPECT_EQ(paths, (std::vector<std::string>{"data/a/b.it3", "data/a/sub/a.it3"}));
    paths.clear();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CollectFilesByName(paths, "data/a", ".it3", 1));
    testing::internal::GetCapturedStdout();
    // Running out of room makes the call return false, but the path that did fit stays in the
    // vector.
    EXPECT_EQ(paths.size(), 1u);
}

} // namespace
