/*
 * Checks the way from a list text to a finished pack. A line yields one path token, the token
 * names a file under the root, the file joins a CPackList under its base name, and the list is
 * written out by an output line in the text or by MakePack_fromText. Further tests cover the
 * choice between stored and packed entries, the lists of files to leave out, and the
 * whole-or-nothing writing of tool files. Failures are counted in PackToolResult, which the tests
 * read along with the captured output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../system/log_capture.h"
#include "pack_tool_fixture.h"
#include "support/file_size_limit.h"
#include "support/list_text_writer.h"
#include "tools/pack_list.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_file.h"
#include "tools/pack_tool_result.h"

namespace {

using Strings = std::vector<std::string>;

TEST(PackListToken, ALineCarriesTheFirstRunOfPathCharacters)
{
    struct Case {
        const char* line;
        bool carries;
        const char* token;
    };
    // Blanks, a quote and double-byte letters in front of the run are passed over, but a slash
    // there means that the line carries nothing. Inside the run, slashes, backslashes, dots, # and
    // : are kept. A hyphen ends it, so a-b.itp yields a.
    const Case cases[] = {
        {"   tex/a.itp   // the first sheet", true, "tex/a.itp"},
        {"\t\"sub\\b.itp\",", true, "sub\\b.itp"},
        {"a-b.itp", true, "a"},
        {"/x.itp", false, ""},
        {"// a comment", false, ""},
        {"   /b.itp", false, ""},
        {"\x82\xa0.itp", true, ".itp"}, // a double-byte letter counts as no path character
        {"  #output:cclm/p1.bcc rest", true, "#output:cclm/p1.bcc"},
        {"", false, ""},
        {" \t ", false, ""},
    };
    for (const Case& c : cases) {
        // The old value shows that the token is emptied, not left as it was, when a line carries
        // none.
        std::string token = "stale";
        EXPECT_EQ(GetListToken(token, c.line), c.carries) << c.line;
        EXPECT_EQ(token, c.token) << c.line;
    }
}

TEST(PackListKinds, ModelsAbove512KBAndSheetsAreStoredTheRestPacked)
{
    struct Case {
        const char* key;
        uint32_t size;
        bool stored;
    };
    // The limit itself still packs: 0x80000 is 524288 bytes, exactly 512 KB, and one byte more is
    // stored. Size matters for .it3 alone here; an .eff of 0x90000 bytes is packed, while sheets
    // are stored even at one byte.
    const Case cases[] = {
        {"m.it3", 0x80000, false}, {"m.it3", 0x80001, true}, {"a.dtb", 1, true},
        {"t.itp", 1, true},        {"c.itc", 1, true},       {"p.png", 1, true},
        {"s.bcc", 1, true},        {"f.flg", 1, true},       {"b._bn", 1, true},
        {"e.eff", 0x90000, false}, {"v.vag", 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsStoredEntry(c.key, c.size), c.stored) << c.key << " " << c.size;
    }
}

class PackListTest : public PackToolTest {
protected:
    // Reads a list text written to data/list.txt into a list of `capacity`.
    CapturedOutput Load(const std::string& text, CPackList& list)
    {
        WriteFile("data/list.txt", text);
        // The loader's result goes to m_loaded because the return value of this helper is the
        // captured output.
        return Capture(
            [&] { m_loaded = LoadSList_fromText("data/list.txt", "data", list); });
    }

    // Starts at -1, so a result of 1 can only come from a load that ran.
    int m_loaded = -1;
};

TEST_F(PackListTest, LinesListFilesUnderTheRootUntilExit)
{
    WriteFile("data/tex/a.itp", "A");
    WriteFile("data/tex/b.itp", "B");
    // It has the same base name as tex/a.itp, and base names are the keys of a list. The line for
    // it is dropped without counting as a failure.
    WriteFile("data/other/a.itp", "second a");
    WriteFile("data/tex/c.itp", "C");
    // The word is found anywhere in a line, even inside other letters, and ends the reading;
    // tex/c.itp after it is never listed although the file exists.
    for (const char* exit : {"  #exit", "x#exitx"}) {
        CPackList list(kTextListCapacity);
        Load(ListTextWriter()
                 .Comment("textures")
                 .Line("  tex/a.itp  // first")
                 .Line("other/A.ITP")
                 .Line("tex\\b.itp")
                 .Line(exit)
                 .Line("tex/c.itp")
                 .Bytes(),
             list);
        EXPECT_EQ(m_loaded, 1);
        EXPECT_EQ(Keys(list), (Strings{"a.itp", "b.itp"})) << exit;
        ASSERT_EQ(list.Count(), 2u);
        EXPECT_EQ(list[0].path, "data/tex/a.itp");
        EXPECT_EQ(std::string(list[0].data.begin(), list[0].data.end()), "A")
            << "the first of one base name is kept";
        EXPECT_EQ(list[1].path, "data/tex/b.itp");
    }
    EXPECT_EQ(PackToolResult().failures, 0);
}

TEST_F(PackListTest, CrLfAndLfReadAlikeAndALongLineReadsAsTwo)
{
    WriteFile("data/a.itp", "A");
    WriteFile("data/b.itp", "B");
    for (bool crlf : {false, true}) {
        CPackList list(kTextListCapacity);
        Load(ListTextWriter().Line("a.itp").Line("b.itp").Bytes(crlf), list);
        EXPECT_EQ(Keys(list), (Strings{"a.itp", "b.itp"})) << crlf;
        EXPECT_EQ(list[0].path, "data/a.itp") << "no CR left in the path";
    }
    // 255 characters are read, the rest of the line is a line of its own.
    CPackList list(kTextListCapacity);
    // The name of 5 characters and 250 blanks fill the 255 that one read takes. What remains is
    // read as a new line, and as a line carries one token only, b.itp is listed and c.itp is not.
    Load(ListTextWriter().Line("a.itp" + std::string(250, ' ') + "b.itp c.itp").Bytes(), list);
    EXPECT_EQ(Keys(list), (Strings{"a.itp", "b.itp"}));
}

TEST_F(PackListTest, CutsWriteThePacksOfTheFilesSoFarAndEmptyTheList)
{
    WriteFile("data/a.itp", "A");
    WriteFile("data/b.itp", "B");
    WriteFile("data/c.itp", "C");
    CPackList list(kTextListCapacity);
    // Each cut empties the list whether or not its pack could be written: c.itp and a.itp are gone
    // after the failed cut into sub/. Duplicates are looked for only among the files since the
    // last cut, so a.itp and b.itp may be listed again.
    CapturedOutput out = Load(ListTextWriter()
                                  .Line("a.itp")
                                  .Line("b.itp")
                                  .Output("data/p1.bcc")
                                  .Output("data/empty.bcc")
                                  .Line("c.itp")
                                  .Line("a.itp")
                                  .Output("data/sub/P2.BCC")
                                  .Line("b.itp")
                                  .Bytes(),
                              list);
    EXPECT_EQ(Keys(list), (Strings{"b.itp"})) << "the files after the last cut stay";
    EXPECT_EQ(PackEntry("data/p1.bcc", "a.itp"), "A");
    EXPECT_EQ(PackEntry("data/p1.bcc", "b.itp"), "B");
    EXPECT_FALSE(std::filesystem::exists(m_dataDir + "/empty.bcc")) << "nothing listed, no pack";
    EXPECT_EQ(PackToolResult().packsWritten, 1) << "sub/ does not exist yet: that cut fails";
    EXPECT_NE(out.out.find("could not be written"), std::string::npos) << out.out;
}

TEST_F(PackListTest, OnlyThePackFileNameIsLowerCased)
{
    // The folder keeps its capital letter on disk. Where the file system tells case apart,
    // lower-casing the whole path would aim at a folder that does not exist, and the write would
    // fail.
    std::filesystem::create_directories(m_dataDir + "/Out");
    WriteFile("data/a.itp", "A");
    CPackList list(kTextListCapacity);
    Load(ListTextWriter().Line("a.itp").Output("data/Out/P2.BCC").Bytes(), list);
    EXPECT_TRUE(std::filesystem::exists(m_dataDir + "/Out/p2.bcc"));
    EXPECT_EQ(PackToolResult().failures, 0);
}

TEST_F(PackListTest, MissingFilesAndAFullListFailTheRunAndTheRestIsListed)
{
    WriteFile("data/a.itp", "A");
    WriteFile("data/b.itp", "B");
    WriteFile("data/c.itp", "C");
    // There is room for two files. The missing gone.itp takes no place, so a.itp and b.itp fill
    // the list and c.itp is left out. The missing file and the one left out make the two failures
    // counted below.
    CPackList list(2);
    CapturedOutput out = Load(
        ListTextWriter().Line("a.itp").Line("gone.itp").Line("b.itp").Line("c.itp").Bytes(), list);
    EXPECT_EQ(Keys(list), (Strings{"a.itp", "b.itp"}));
    EXPECT_NE(out.out.find("data/gone.itp open is failed"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("the list is full (2 files): \"data/c.itp\" is left out"),
              std::string::npos)
        << out.out;
    EXPECT_EQ(PackToolResult().failures, 2);
}

TEST_F(PackListTest, AMissingListTextWritesNothing)
{
    // A list text that cannot be found stops the run before anything is written, and it counts as
    // one failure.
    CapturedOutput out = Capture([] { MakePack_fromText("data/none.txt", "data", "data/p.bcc"); });
    EXPECT_NE(out.out.find("LoadSList_fromText: <data/none.txt> is not found"), std::string::npos);
    EXPECT_EQ(PackToolResult().failures, 1);
    EXPECT_FALSE(std::filesystem::exists(m_dataDir + "/p.bcc"));
}

TEST_F(PackListTest, ResidentAndScenarioListsExcludeTheirFiles)
{
    WriteFile("data/a.itp", "A");
    WriteFile("data/b.itp", "B");
    WriteFile("data/c.itp", "C");
    // Files are left out by base name in lower case, so system/A.itp excludes a.itp and x/b.itp
    // excludes b.itp although the folders differ. The scenario list is found by its name, s0001
    // followed by a suffix.
    WriteFile("data/cclm/sysonmem.txt", ListTextWriter().Line("system/A.itp").Bytes(true));
    WriteFile("data/cclm/mc1/s0001_2.txt", ListTextWriter().Line("x/b.itp").Bytes());
    const std::string text = ListTextWriter().Line("a.itp").Line("b.itp").Line("c.itp").Bytes();

    CPackList plain(kTextListCapacity);
    Load(text, plain);
    EXPECT_EQ(Keys(plain), (Strings{"a.itp", "b.itp", "c.itp"}));

    // The plain load above listed all three files from the same text, so the skips below come from
    // these two settings alone.
    g_bPackToolSkipResident = true;
    g_strPackToolScenaName = "s0001";
    CPackList skipped(kTextListCapacity);
    CapturedOutput out = Load(text, skipped);
    EXPECT_EQ(Keys(skipped), (Strings{"c.itp"}));
    EXPECT_NE(out.out.find("    [a.itp] is skipped. (on [data/cclm/sysonmem.txt])"),
              std::string::npos)
        << out.out;
    EXPECT_NE(out.out.find("[b.itp] is skipped. (on [data/cclm/mc1/s0001_2.txt])"),
              std::string::npos);
}

TEST_F(PackListTest, PacksHoldEachFileAsReadStoredOrPacked)
{
    // This file has exactly 0x80000 bytes and must be packed; one more byte makes the large one
    // stored. The pattern repeats every 251 bytes, which gives the packer something to shorten,
    // while a misplaced byte would still show in the comparison.
    std::string small(0x80000, '\0');
    for (size_t i = 0; i < small.size(); ++i) {
        small[i] = static_cast<char>((i * 7) % 251);
    }
    const std::string large = small + "z";
    WriteFile("data/m/small.it3", small);
    WriteFile("data/m/large.it3", large);
    WriteFile("data/t/alias.dtb", std::string(64, 'd'));
    WriteFile("data/t/note.txt", "hello hello hello hello");
    WriteFile("data/t/empty.bin", "");
    WriteFile("data/list.txt", ListTextWriter()
                                   .Line("m/small.it3")
                                   .Line("m/large.it3")
                                   .Line("t/alias.dtb")
                                   .Line("t/note.txt")
                                   .Line("t/empty.bin")
                                   .Bytes());
    CapturedOutput out =
        Capture([] { MakePack_fromText("data/list.txt", "data", "data/cclm/Pack.BCC"); });
    std::vector<stCCLmEntry> dir = PackDirectory("data/cclm/pack.bcc");
    ASSERT_EQ(dir.size(), 0u) << "data/cclm does not exist: the write fails";
    EXPECT_EQ(PackToolResult().failures, 1);
    EXPECT_NE(out.out.find("data/cclm/pack.bcc could not be written"), std::string::npos);

    // The first run counted a failure for the missing folder. Without the reset the check for zero
    // failures after the second run could not hold.
    ResetPackToolResult();
    std::filesystem::create_directories(m_dataDir + "/cclm");
    out = Capture([] { MakePack_fromText("data/list.txt", "data", "data/cclm/Pack.BCC"); });
    EXPECT_EQ(PackToolResult().failures, 0) << out.out;
    dir = PackDirectory("data/cclm/pack.bcc");
    ASSERT_EQ(dir.size(), 5u);
    // An entry's unpacked field is 0 when it is stored, and it is expected to be 0 for the empty
    // file too. That leaves small.it3 and note.txt as the packed ones.
    const bool packed[] = {true, false, false, true, false};
    for (size_t i = 0; i < dir.size(); ++i) {
        EXPECT_EQ(dir[i].unpacked != 0, packed[i]) << dir[i].name;
    }
    // A star marks a packed entry and a dash a stored one. The size in KB is rounded down, so
    // 524289 bytes also print as 512 KB.
    EXPECT_NE(out.out.find(" *[0] : small.it3 (512 KB)(524288)"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find(" -[1] : large.it3 (512 KB)(524289)"), std::string::npos);
    EXPECT_EQ(PackEntry("data/cclm/pack.bcc", "small.it3"), small);
    EXPECT_EQ(PackEntry("data/cclm/pack.bcc", "large.it3"), large);
    EXPECT_EQ(PackEntry("data/cclm/pack.bcc", "alias.dtb"), std::string(64, 'd'));
    EXPECT_EQ(PackEntry("data/cclm/pack.bcc", "note.txt"), "hello hello hello hello");
    EXPECT_EQ(PackEntry("data/cclm/pack.bcc", "empty.bin"), "");
}

TEST_F(PackListTest, ListTextsNameTheListedPaths)
{
    WriteFile("data/a.itp", "A");
    WriteFile("data/b.itp", "B");
    CPackList list(kTextListCapacity);
    Load(ListTextWriter().Line("a.itp").Line("b.itp").Bytes(), list);
    // The name is passed without an extension and .txt is added to it. An empty list returns false
    // and creates no file.
    Capture([&] { EXPECT_TRUE(OutputCCLmText("data/out", list)); });
    EXPECT_EQ(ReadFile("data/out.txt"), "data/a.itp\ndata/b.itp\n");
    CPackList empty(1);
    EXPECT_FALSE(OutputCCLmText("data/none", empty));
    EXPECT_FALSE(std::filesystem::exists(m_dataDir + "/none.txt"));
}

TEST_F(PackListTest, ToolFilesAreWrittenWholeOrNotAtAll)
{
    WriteFile("data/out.txt", "keep\n");
    CToolFile file;
    ASSERT_TRUE(file.Open("data/out.txt", "a"));
    file.Print("more %d\n", 1);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile("data/out.txt"), "keep\nmore 1\n");

    const std::string big(64 * 1024, 'b');
    CapturedOutput out;
    {
        // The disk fills after 4 KB of the new text.
        FileSizeLimit full(4 * 1024);
        // The limit lasts for the enclosing block only, so the checks after it run without it.
        // Writing 64 KB against 4 KB has to fail, and Close is where the failure is returned.
        out = Capture([&] {
            ASSERT_TRUE(file.Open("data/out.txt", "w"));
            file.Write(big.data(), big.size());
            EXPECT_FALSE(file.Close());
        });
    }
    // The text from before the failed write must survive, so the target may be replaced only after
    // the new text is complete. The temporary file has to be gone as well.
    EXPECT_EQ(ReadFile("data/out.txt"), "keep\nmore 1\n");
    EXPECT_FALSE(std::filesystem::exists(m_dataDir + "/out.txt.tmp"));
    EXPECT_NE(out.out.find("data/out.txt could not be written: writing failed: File too large"),
              std::string::npos)
        << out.out;
    EXPECT_EQ(PackToolResult().failures, 1);
}

} // namespace
