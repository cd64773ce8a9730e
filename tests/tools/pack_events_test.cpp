/*
 * Checks how the functions of a scene script are turned into list texts and packs. Each scene test
 * loads script text, writes the files its commands refer to, and runs MakeEventPacks through Make,
 * which keeps the console output in m_out. The results are read back from data/cclm/map4, where a
 * text that was not written reads as an empty string. One test calls the character path builder
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "pack_scan_fixture.h"
#include "support/item_table_writers.h"
#include "tools/pack_events.h"
#include "tools/pack_tool_result.h"

namespace {

class PackEventsTest : public PackScanTest {
protected:
    void Make()
    {
        testing::internal::CaptureStdout();
        MakeEventPacks("t0100", m_buffers);
        m_out = testing::internal::GetCapturedStdout();
    }
    std::string Map4(const std::string& name) { return m_tree.ReadFile("data/cclm/map4/" + name); }
    std::string m_out;
};

TEST_F(PackEventsTest, ListTextsAreNamedByTheFunctionOrdinalInBaseThirtySix)
{
    LoadScene(std::vector<std::string>(40, "end"));
    // The third function here follows the 40 of the scene, so its ordinal counted from 1 is 43.
    // That is 1 * 36 + 7, which gives the 17 in the file names below.
    Load(1, {"end", "end", "load_chr 5 0\nload_effect 0 e1.eff\nend"});
    m_tree.WriteFile("data/chr/ch00005.itc", "chr");
    m_tree.WriteFile("data/effect/e1.eff", "eff");
    Make();
    EXPECT_EQ(Map4("t0100u17.mcc.txt"), "chr/ch00005.itc\n") << m_out;
    EXPECT_EQ(Map4("t0100u17.mce.txt"), "effect/e1.eff\n") << m_out;
    EXPECT_EQ(Map4("t0100u01.mcc.txt"), "") << "an empty part writes no text";
}

TEST_F(PackEventsTest, TalkFunctionsShareOnePackAndPackCommandsGetNoTexts)
{
    // All three are talk functions, but the third holds a pack command. Its e2.eff must therefore
    // reach neither the shared pack nor a list text of its own.
    LoadScene({"talk_begin 0\nload_effect 0 e1.eff\nend", "talk_begin 0\nload_effect 0 e1.eff\nend",
               "talk_begin 0\npack_se 1\nload_effect 0 e2.eff\nend"});
    m_tree.WriteFile("data/effect/e1.eff", "eff1");
    m_tree.WriteFile("data/effect/e2.eff", "eff2");
    Make();
    const std::string mcz = Map4("t0100_zz.mcz");
    ASSERT_FALSE(mcz.empty()) << m_out;
    EXPECT_EQ(mcz.find("e1.eff"), mcz.rfind("e1.eff")) << "the shared effect is packed once";
    EXPECT_EQ(mcz.find("e2.eff"), std::string::npos);
    EXPECT_EQ(Map4("t0100u03.mce.txt"), "");
    EXPECT_NE(m_out.find("イベント[3]はcclm作らんよ"), std::string::npos) << m_out;
}

TEST_F(PackEventsTest, CharacterKindsChooseTheirFolder)
{
    std::string path;
    std::string name;
    // The leading hex digit chooses the folder and the rest is printed as five hex digits:
    // 0x900005 gives monster and 00005. An empty root must not leave a slash in front of the path.
    MakeChrTexturePath(path, name, "data", 0x900005);
    EXPECT_EQ(path, "data/monster/ch00005.itc");
    MakeChrTexturePath(path, name, "data", 0x800007);
    EXPECT_EQ(path, "data/apl/ch00007.itc");
    MakeChrTexturePath(path, name, "", 0x12);
    EXPECT_EQ(path, "chr/ch00012.itc");
    EXPECT_EQ(name, "ch00012.itc");
}

TEST_F(PackEventsTest, ABookItemBringsItsTextAndPicture)
{
    ItemTableWriter items(10, 0);
    ItemData book{};
    book.id = 120;
    book.type = 21;
    book.str = 4;
    items.Set(book);
    // Both items share type 21 and str 4 and differ in the id alone, so the id decides that item 3
    // brings no book files. The 4 in str returns as the 04 in t_book04.
    ItemData plain = book;
    plain.id = 3;
    items.Set(plain);
    m_tree.WriteFile("data/text/t_item._dt", items.Bytes());
    ASSERT_TRUE(m_g->m_ItemProc.LoadTable(kItemTable, "data/text/t_item._dt"));
    LoadScene({"use_item 3 0\nend", "use_item 120 0\nend"});
    m_tree.WriteFile("data/text/t_book04._dt", "book");
    m_tree.WriteFile("data/etc/c_book.itp", "pic");
    Make();
    EXPECT_EQ(Map4("t0100u01.mce.txt"), "") << m_out;
    EXPECT_EQ(Map4("t0100u02.mce.txt"), "text/t_book04._dt\netc/c_book.itp\n") << m_out;
}

} // namespace
