/*
 * Builds a small data tree of scripts, models and images, runs the pack makers on it and reads
 * back the packs they write. Script packs come first: one per function, then groups that share
 * files are merged and the moved functions are noted in an alias table. Two tests call the merge
 * directly to pin down its capacity and its path matching. The rest cover field, monster and data
 * packs, and a whole tool run with one broken script. The tests compare pack keys in directory
 * order, so the order in which files are gathered matters too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../system/log_capture.h"
#include "pack_tool_fixture.h"
#include "support/battle_dat_tree.h"
#include "support/battle_script_asm.h"
#include "tools/pack_battle.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kTarget = "data/cclm/battle2";

// A function that lists the named files of the data folder.
std::string Lists(const Strings& files)
{
    // With a.itp this gives a cas_file_ref line followed by cas_end; with no names it gives
    // cas_end alone.
    std::string code;
    for (const std::string& file : files) {
        code += "cas_file_ref 0 \"" + file + "\"\n";
    }
    return code + "cas_end";
}

class BattlePackTest : public PackToolTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the tree and the folders below are built on the data
        // folder it prepares.
        PackToolTest::SetUp();
        m_tree = std::make_unique<BattleDatTree>(m_dataDir);
        // The packs' folders are there, as in the data tree.
        for (const char* folder : {"battle0", "battle1", "battle2"}) {
            WriteFile(std::string("data/cclm/") + folder + "/keep", "");
        }
    }

    void Files(const Strings& names)
    {
        for (const std::string& name : names) {
            // A file's content is its own name, so a test can tell from an entry's bytes which
            // file was packed.
            WriteFile("data/" + name, name);
        }
    }

    Strings PackKeys(const std::string& relative) const
    {
        Strings keys;
        for (const stCCLmEntry& entry : PackDirectory(relative)) {
            keys.emplace_back(entry.name);
        }
        return keys;
    }

    // An empty file counts as absent here, so this only suits outputs that have content when
    // written.
    bool Exists(const std::string& relative) const { return !ReadFile(relative).empty(); }

    std::unique_ptr<BattleDatTree> m_tree;
};

TEST_F(BattlePackTest, ScriptPacksStopAtTheTableEndAndLeaveTheFirstFunctionsOut)
{
    Files({"f0.itp", "f5.itp", "f7.itp"});
    // With the table end at 6, function 5 gets a pack named from the script's hex id and the
    // function in three digits, 12345005. Function 7 lies past the end, and function 0 gets no
    // pack although it names a file.
    m_tree->ActionScript(0x12345, BattleScriptWithTableEnd({Lists({"f0.itp"}), "cas_end", "cas_end",
                                                            "cas_end", "cas_end", Lists({"f5.itp"}),
                                                            kAbsentFunction, Lists({"f7.itp"})},
                                                           6));
    CapturedOutput out = Capture([] { MakeBattleScriptPacks("", kTarget); });
    EXPECT_EQ(PackKeys("data/cclm/battle2/12345005.bcc"), Strings{"f5.itp"}) << out.out;
    EXPECT_FALSE(Exists("data/cclm/battle2/12345000.bcc"));
    EXPECT_FALSE(Exists("data/cclm/battle2/12345007.bcc"));
    EXPECT_FALSE(Exists("data/cclm/battle2/12345005.bcc.txt"));
    // Nothing was merged, so there must be no alias table either.
    EXPECT_FALSE(Exists("data/cclm/battle2/12345000.dtb"));
    EXPECT_EQ(PackToolResult().failures, 0) << out.out;
}

TEST_F(BattlePackTest, FunctionsServedByAnotherPackAreMergedAndMappedInTheAliasTable)
{
    Files({"a.itp", "b.itp", "c.itp", "d.itp", "ba.itp", "e.itp", "f.itp", "g.itp", "h.itp",
           "p34.itp", "p35.itp", "z.itp"});
    // Functions left as cas_end name no files, so only the ones set below can produce or join a
    // pack.
    Strings functions(37, "cas_end");
    functions[5] = Lists({"a.itp"}); // all in 6's pack
    functions[6] = Lists({"a.itp", "b.itp", "c.itp", "d.itp"});
    functions[7] = Lists({"ba.itp"}); // not "a.itp"
    functions[10] = Lists({"e.itp", "f.itp", "g.itp"});
    functions[13] = Lists({"e.itp", "f.itp", "g.itp", "h.itp"}); // lacks one of 10's
    functions[34] = Lists({"p34.itp"});
    // 34 and 35 share no file yet end up together in 34's pack, and this pairing does not appear
    // in the alias table.
    functions[35] = Lists({"p35.itp"});
    m_tree->ActionScript(0x12345, BattleScriptWithTableEnd(functions, 36));
    // A second script keeps groups of its own.
    m_tree->ActionScript(0x12346,
                         BattleScriptWithTableEnd({"cas_end", "cas_end", "cas_end", "cas_end",
                                                   "cas_end", Lists({"a.itp"}), "cas_end"},
                                                  6));

    CapturedOutput out = Capture([] { MakeBattleScriptPacks("", kTarget); });
    EXPECT_EQ(PackToolResult().failures, 0) << out.out;
    // Three of function 13's four files are in 10's pack. That is near enough to merge, and the
    // missing h.itp is added to pack 10.
    EXPECT_NE(out.out.find("3/4 Anime[13]とAnime[10]差が少ない"), std::string::npos) << out.out;

    const std::string dir = "data/cclm/battle2/";
    EXPECT_FALSE(Exists(dir + "12345005.bcc"));
    EXPECT_FALSE(Exists(dir + "12345013.bcc"));
    EXPECT_EQ(PackKeys(dir + "12345006.bcc"), (Strings{"a.itp", "b.itp", "c.itp", "d.itp"}));
    EXPECT_EQ(PackKeys(dir + "12345010.bcc"), (Strings{"e.itp", "f.itp", "g.itp", "h.itp"}));
    // The added file must arrive with its bytes, not just as a name in the directory.
    EXPECT_EQ(PackEntry(dir + "12345010.bcc", "h.itp"), "h.itp");
    EXPECT_EQ(PackKeys(dir + "12345007.bcc"), Strings{"ba.itp"});
    EXPECT_EQ(PackKeys(dir + "12345034.bcc"), (Strings{"p34.itp", "p35.itp"}));
    EXPECT_FALSE(Exists(dir + "12345035.bcc"));
    // a.itp is also in the first script's pack 6, but merging stays within one script, so this
    // pack is written and no alias table follows.
    EXPECT_EQ(PackKeys(dir + "12346005.bcc"), Strings{"a.itp"});
    EXPECT_FALSE(Exists(dir + "12346000.dtb"));
    for (const char* text : {"12345006.bcc.txt", "12345010.bcc.txt", "12345005.bcc.txt"}) {
        EXPECT_FALSE(Exists(dir + text)) << text;
    }

    // The alias table: the count, then {function, the function whose pack
    // serves it}, in the merge's order; its text twin says the same.
    EXPECT_EQ(ReadFile(dir + "12345000.dtb"), std::string("\x02\x05\x06\x0D\x0A", 5));
    EXPECT_EQ(ReadFile(dir + "12345000.dtb.txt"),
              "Anime[05][6] 12345005 => 12345006\nAnime[13][10] 12345013 => 12345010\n");
}

TEST_F(BattlePackTest, AMergeNeverMakesAGroupPassItsCapacity)
{
    // Makes a group with the given number of shared files plus one of its own, so its size is
    // files + 1.
    auto group = [](int function, int files, const char* extra) {
        stAnimeGroup g;
        g.name = "data/p" + std::to_string(function) + ".bcc";
        g.function = static_cast<int16_t>(function);
        for (int i = 0; i < files; ++i) {
            g.files.push_back("data/f" + std::to_string(i) + ".itp");
        }
        g.files.emplace_back(extra);
        return g;
    };
    // q lacks one file of p's: without room for it in p, no merge.
    const struct {
        int shared;
        bool merged;
    } cases[] = {{static_cast<int>(kGroupFiles) - 2, true},
                 {static_cast<int>(kGroupFiles) - 1, false}};
    for (const auto& c : cases) {
        std::vector<stAnimeGroup> groups = {group(5, c.shared, "data/x.itp"),
                                            group(6, c.shared, "data/y.itp")};
        std::vector<stAnimeGroup> merged;
        Capture([&] { merged = MergeAnimeGroups(groups); });
        // The second group is the one absorbed, and the first takes in its extra file.
        EXPECT_EQ(merged[1].merged, c.merged) << c.shared;
        EXPECT_LE(merged[0].files.size(), kGroupFiles);
    }
}

TEST_F(BattlePackTest, AGroupMergesByItsPathsOccurringWithinTheOthers)
{
    auto group = [](int function, std::vector<std::string> files) {
        stAnimeGroup g;
        g.name = "data/p" + std::to_string(function) + ".bcc";
        g.function = static_cast<int16_t>(function);
        g.files = std::move(files);
        return g;
    };
    struct Case {
        const char* what;
        std::vector<std::string> small; // function 5
        std::vector<std::string> large; // function 6
        bool merged;                    // 5 into 6
        const char* says;               // or null
    };
    // Matching looks for a whole path inside another path, folders included. In the last case
    // data/x.itp is found in two of the large group's paths, so the count is 2 for 1 file. That is
    // not an exact match, so the merge goes through the near rule and prints its line.
    const Case cases[] = {
        {"a path within a longer one counts",
         {"data/x.it"},
         {"data/x.itp", "data/z.itp"},
         true,
         nullptr},
        {"equal base names in other folders do not",
         {"data/a/x.itp"},
         {"data/b/x.itp", "data/z.itp"},
         false,
         nullptr},
        {"a path within two others counts twice: near, not whole",
         {"data/x.itp"},
         {"data/x.itp", "data/x.itp.old", "data/y1.itp", "data/y2.itp", "data/y3.itp"},
         true,
         "2/1 Anime[5]とAnime[6]差が少ない"},
    };
    for (const Case& c : cases) {
        std::vector<stAnimeGroup> merged;
        const CapturedOutput out = Capture([&] {
            merged = MergeAnimeGroups({group(5, c.small), group(6, c.large)});
        });
        // Absorbed groups stay in the result and are only marked. ASSERT is used because the lines
        // below index into it.
        ASSERT_EQ(merged.size(), 2u);
        EXPECT_EQ(merged[0].merged, c.merged) << c.what;
        // The alias is a position in the returned vector, 1 for the group of function 6, and -1
        // when there is no merge.
        EXPECT_EQ(merged[0].alias, c.merged ? 1 : -1) << c.what;
        if (c.says != nullptr) {
            EXPECT_NE(out.out.find(c.says), std::string::npos) << c.what << out.out;
        } else {
            EXPECT_EQ(out.out.find("差が少ない"), std::string::npos) << c.what << out.out;
        }
    }
}

TEST_F(BattlePackTest, FieldPacksHoldTheModelItsFilesAndTheFlagWord)
{
    WriteFile("data/map/battle/plain.it3", "model");
    WriteFile("data/map/battle/full.it3", "model2");
    WriteFile("data/ops/full.op2", "ops");
    WriteFile("data/map/battle/full.bmh", "grid");
    CapturedOutput out = Capture([] { MakeBattleFieldPacks("", "data", "data/cclm/battle0"); });
    // The packer writes the flag file beside the model and then packs it. The lengths are given
    // because a literal would otherwise end at its first zero byte.
    EXPECT_EQ(ReadFile("data/map/battle/plain.flg"), std::string(4, '\0'));
    // With both full.op2 and full.bmh present the word is 5, stored low byte first; the plain
    // model has neither and gets 0.
    EXPECT_EQ(ReadFile("data/map/battle/full.flg"), std::string("\x05\0\0\0", 4));
    EXPECT_NE(out.out.find("plain - flag[0]"), std::string::npos) << out.out;
    EXPECT_EQ(PackKeys("data/cclm/battle0/plain.bcm"), (Strings{"plain.it3", "plain.flg"}));
    EXPECT_EQ(PackKeys("data/cclm/battle0/full.bcm"),
              (Strings{"full.it3", "full.op2", "full.bmh", "full.flg"}));
    EXPECT_EQ(PackToolResult().failures, 0);
}

TEST_F(BattlePackTest, MonsterPacksHoldTheScriptChipsFaceAndSymbol)
{
    BattleScriptHeader chips;
    // The two ids lead to different folders, monster/ch12345.itc and chr/ch00002.itc, so both must
    // exist for the pack to be complete.
    chips.chipIds = {0x912345, 0x100002};
    const BattleScriptCode faceless = BuildBattleScript({Lists({"fx.itp"})}, chips);
    const BattleScriptCode faced = BuildBattleScript({"cas_end"});
    m_tree->ActionScript(0xA05, faceless.bytes);
    m_tree->ActionScript(0x203, faced.bytes);
    m_tree->Monster(1, 0x900A05, 7);
    // The symbol number is wider than six hex digits and loses its top one, giving sy234567; the 7
    // above is padded to sy00007.
    m_tree->Monster(2, 0x900203, 0x1234567);
    // bface010.itp is present but must stay out of ch00a05's pack, while script 0x203 does take
    // bface002.itp.
    Files({"fx.itp", "monster/ch12345.itc", "chr/ch00002.itc", "battle/symbol/sy00007.itp",
           "battle/symbol/sy234567.itp", "battle/itp/bface002.itp", "battle/itp/bface010.itp",
           "cclm/battle2/00203000.dtb"});
    CapturedOutput out = Capture([] { MakeMonsterPacks("", "data/cclm/battle1"); });
    EXPECT_EQ(PackKeys("data/cclm/battle1/ch00a05.bcc"),
              (Strings{"fx.itp", "as00a05.dat", "ch12345.itc", "ch00002.itc", "sy00007.itp"}));
    // The alias table from data/cclm/battle2 goes in when it is there, so the script packs have to
    // be made before the monster packs.
    EXPECT_EQ(PackKeys("data/cclm/battle1/ch00203.bcc"),
              (Strings{"as00203.dat", "00203000.dtb", "bface002.itp", "sy234567.itp"}));
    EXPECT_NE(out.log.find("シンボル sy00007.itp"), std::string::npos);
    EXPECT_EQ(PackToolResult().failures, 0) << out.out;
}

TEST_F(BattlePackTest, TheDataPackTakesMonsterBattleAndSystemScripts)
{
    // Only ms, bs and as9 names ending in .dat qualify, in either letter case. as12345.dat,
    // other.dat and ms00002.txt are there to be left out.
    for (const char* name : {"ms00001.dat", "bs00001.dat", "as12345.dat", "AS90000.DAT",
                             "as90001.dat", "other.dat", "ms00002.txt"}) {
        m_tree->File(std::string("battle/dat/") + name, name);
    }
    Capture([] { MakeBattleDataPack("data", "data/cclm/battle.bcc"); });
    // The key of AS90000.DAT is in lower case, and the entries come in name order, not in the
    // order the files were made.
    EXPECT_EQ(PackKeys("data/cclm/battle.bcc"),
              (Strings{"as90000.dat", "as90001.dat", "bs00001.dat", "ms00001.dat"}));
}

TEST_F(BattlePackTest, ABadScriptFailsTheRunAndTheOthersAreWritten)
{
    Files({"a.itp"});
    m_tree->ActionScript(0x12345,
                         BattleScriptWithTableEnd({"cas_end", "cas_end", "cas_end", "cas_end",
                                                   "cas_end", Lists({"a.itp"}), "cas_end"},
                                                  6));
    std::vector<uint8_t> cut = BattleScriptWithTableEnd(
        {"cas_end", "cas_end", "cas_end", "cas_end", "cas_end", Lists({"a.itp"}), "cas_end"}, 6);
    // Losing six bytes at the end leaves code that stops in the middle of a function.
    cut.resize(cut.size() - 6);
    // The broken script has the lower id, so in ascending order it comes first and the good one
    // must still be packed after it.
    m_tree->ActionScript(0x12344, cut);
    g_nToolMode = kToolBattleScripts;
    // In this mode the tool takes its target folder from argument 2, and going through
    // PackToolMain also shows the exit code.
    std::strcpy(g_aszToolArg[2], kTarget);
    int code = 0;
    CapturedOutput out = Capture([&] { code = PackToolMain(); });
    EXPECT_EQ(code, 1) << out.out;
    EXPECT_EQ(PackKeys("data/cclm/battle2/12345005.bcc"), Strings{"a.itp"});
    EXPECT_NE(out.out.find("this branch ends"), std::string::npos) << out.out;
}

} // namespace
