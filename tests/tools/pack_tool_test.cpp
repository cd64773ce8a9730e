/*
 * Drives the pack tool from its command line to the packs on disk. Set-up writes two data files,
 * names r.itp in data/cclm/sysonmem.txt and lists both files in data/list.txt. Each run then
 * parses an argument list, asks whether it chose the tool, and if so captures the console output
 * and exit code of PackToolMain. The tests compare these with expected lines and read the pack
 * directories back for their keys. Parsing and running share the global mode and argument array,
 * so both are cleared before each run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../system/log_capture.h"
#include "game/main/game_main.h"
#include "pack_tool_fixture.h"
#include "support/list_text_writer.h"
#include "system/file_path_guard.h"
#include "tools/pack_tool.h"

namespace {

constexpr const char* kOpening = "\n※各種データが所定の場所にないと正常に動きません。\n";
constexpr const char* kClosing = "finished. \nplease input ENTER.\n";

class PackToolEntryTest : public PackToolTest {
protected:
    void SetUp() override
    {
        PackToolTest::SetUp();
        WriteFile("data/a.itp", "A");
        WriteFile("data/r.itp", "R");
        WriteFile("data/cclm/sysonmem.txt", ListTextWriter().Line("r.itp").Bytes());
        WriteFile("data/list.txt", ListTextWriter().Line("a.itp").Line("r.itp").Bytes());
    }

    // The defaults stand for a command line that does not choose the tool: code stays -1 and out
    // stays empty.
    struct Run {
        bool chosen = false;
        int code = -1;
        std::string out;
    };

    // Reads the command line as the program does and, when it chooses the
    // tool, runs it.
    static Run RunCommandLine(std::vector<const char*> args)
    {
        // One test makes many runs, so words of a longer command line must not show through in a
        // shorter one. This also drops the "data" that the fixture put in the first argument.
        g_nToolMode = 0;
        std::memset(g_aszToolArg, 0, sizeof(g_aszToolArg));
        // The parser takes the arguments as main gets them, with the program name in front. The
        // vector is a copy, so the case table keeps its own words.
        args.insert(args.begin(), "varnel");
        uint32_t packMode = 0;
        Run run;
        EXPECT_EQ(ReadCommandLine(static_cast<int>(args.size()), args.data(), &packMode),
                  CommandLine::Play);
        run.chosen = PackToolChosen();
        if (run.chosen) {
            run.out = Capture([&] { run.code = PackToolMain(); }).out;
        }
        return run;
    }

    std::vector<std::string> PackKeys(const std::string& relative) const
    {
        std::vector<std::string> keys;
        for (const stCCLmEntry& entry : PackDirectory(relative)) {
            keys.emplace_back(entry.name);
        }
        return keys;
    }
};

TEST_F(PackToolEntryTest, TheModeWordAndTheSourceChooseOneStep)
{
    using Strings = std::vector<std::string>;
    struct Case {
        std::vector<const char*> args;
        bool chosen;
        int code;
        const char* says; // a line the console shows
        const char* pack; // a pack the step writes, or null
        Strings keys;     // and its entries
    };
    // The words after the mode are the data root, the source and the target. Mode 16 shows how the
    // source chooses the step: empty, it reaches MakeBattleDataPack; with data/list.txt, and
    // written as 0x10, it reaches MakePack_fromText. A source without a target, as in the two rows
    // with abc, does not choose the tool, whereas the rows with an empty or absent source run and
    // end with code 1. Over the same list, mode 256 packs r.itp too, while 0x10, 512 and
    // /MAKEPACKTEXT leave it out.
    const Case cases[] = {
        {{"/MAKEPACK", "16", "data", "", "data/none"},
         true,
         1,
         "MakeBattleDataPack wrote nothing",
         nullptr,
         {}},
        {{"/MAKEPACK", "24", "data", "", "data"},
         true,
         1,
         "MakeBattleScriptPacks wrote nothing",
         nullptr,
         {}},
        {{"/MAKEPACK", "8", "data"},
         true,
         1,
         "MakeBattleScriptPacks needs a target (the third word after the mode); nothing is "
         "written",
         nullptr,
         {}},
        {{"/MAKEPACK", "64", "data", ""},
         true,
         1,
         "MakeMonsterPacks needs a target",
         nullptr,
         {}},
        {{"/MAKEPACK", "0x10", "data", "data/list.txt", "data/hex.bcc"},
         true,
         0,
         "MakePack_fromText data/list.txt > data/hex.bcc data",
         "data/hex.bcc",
         {"a.itp"}},
        {{"/MAKEPACK", "0x10", "data", "abc"}, false, -1, "", nullptr, {}},
        {{"/MAKEPACKTEXT", "data", "abc"}, false, -1, "", nullptr, {}},
        {{"/MAKEPACKTEXT", "data", "data/list.txt", "data/text.bcc"},
         true,
         0,
         "[r.itp] is skipped. (on [data/cclm/sysonmem.txt])",
         "data/text.bcc",
         {"a.itp"}},
        {{"/MAKEPACK", "256", "data", "data/list.txt", "data/res.bcc"},
         true,
         0,
         ">> data/res.bcc",
         "data/res.bcc",
         {"a.itp", "r.itp"}},
        {{"/MAKEPACK", "512", "data", "data/list.txt", "data/nores.bcc"},
         true,
         0,
         ">> data/nores.bcc",
         "data/nores.bcc",
         {"a.itp"}},
        {{"/MAKEPACK", "2", "data"}, true, 1, "no map models to count under data/map", nullptr, {}},
        {{"/MAKEPACK", "1", "data"}, true, 1, "no scenario files under data/scena", nullptr, {}},
        {{"/MAKEPACK", "4", "data"},
         true,
         1,
         "mode 4 with the source \"\" chooses no step",
         nullptr,
         {}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* arg : c.args) {
            line += std::string(arg) + " ";
        }
        Run run = RunCommandLine(c.args);
        EXPECT_EQ(run.chosen, c.chosen) << line;
        if (!c.chosen) {
            continue;
        }
        EXPECT_EQ(run.code, c.code) << line << run.out;
        // With position 0, rfind can match just at the very start, so the output has to begin with
        // the opening text.
        EXPECT_EQ(run.out.rfind(kOpening, 0), 0u) << line << run.out;
        // This has to be an ASSERT: with output shorter than the closing text, the subtraction
        // below would wrap around and substr would throw.
        ASSERT_GE(run.out.size(), std::strlen(kClosing));
        EXPECT_EQ(run.out.substr(run.out.size() - std::strlen(kClosing)), kClosing) << line;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << line << run.out;
        if (c.pack != nullptr) {
            EXPECT_EQ(PackKeys(c.pack), c.keys) << line;
        }
        // SetUp cleared this flag, so the first run must have set it, and mode 256, which packs
        // r.itp, must still leave it set.
        EXPECT_TRUE(g_bPackToolSkipResident) << "the resident check is on after " << line;
    }
}

TEST_F(PackToolEntryTest, FailuresEndTheRunWithANonZeroCodeAndSayWhich)
{
    std::filesystem::create_directories(m_dataDir + "/full");
    ListTextWriter full;
    // Counting from 0 to 512 makes 513 names, one more than the list holds, so f512.dat alone is
    // left out.
    for (int i = 0; i <= 512; ++i) {
        std::string name = "full/f" + std::to_string(i) + ".dat";
        WriteFile("data/" + name, "x");
        full.Line(name);
    }
    WriteFile("data/full.txt", full.Bytes());
    // Places a pack may not replace: a named pipe (as a device would be), a
    // symbolic link and a folder.
    ASSERT_EQ(::mkfifo((m_dataDir + "/pipe.bcc").c_str(), 0600), 0);
    WriteFile("data/kept.bin", "kept");
    // The link leads to a file with known content, so a write that followed it would show in
    // kept.bin.
    std::filesystem::create_symlink(m_dataDir + "/kept.bin", m_dataDir + "/link.bcc");
    std::filesystem::create_directories(m_dataDir + "/folder.bcc");
    // Lists that are no text: one with a NUL byte, 100 KB of random bytes,
    // a folder; and a list naming a file over 2 GiB (sparse: no byte
    // written).
    const std::string cut = ListTextWriter().Line("a.itp").Output("data/cut.bcc").Bytes();
    WriteFile("data/nul.txt", "r.itp\n" + std::string("a.i\0tp\n", 7) + cut);
    std::string noise(100 * 1024, '\0');
    uint32_t seed = 12345;
    for (char& c : noise) {
        // The fixed start value gives the same noise in each run. The top byte is used because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    WriteFile("data/noise.txt", noise);
    std::filesystem::create_directories(m_dataDir + "/folder.txt");
    WriteFile("data/huge.dat", "");
    // The size is 2147483649 bytes, one over the limit; the 64-bit operand keeps the shift from
    // overflowing an int.
    std::filesystem::resize_file(m_dataDir + "/huge.dat", (uint64_t{2} << 30) + 1);
    WriteFile("data/huge.txt", ListTextWriter().Line("a.itp").Line("huge.dat").Bytes());
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    const Case cases[] = {
        {{"/MAKEPACKTEXT", "data", "data/none.txt", "data/p.bcc"},
         "LoadSList_fromText: <data/none.txt> is not found"},
        {{"/MAKEPACKTEXT", "data", "data/list.txt", "data/nofolder/p.bcc"},
         "data/nofolder/p.bcc could not be written: cannot create the file: No such file or "
         "directory"},
        {{"/MAKEPACKTEXT", "data", "data/full.txt", "data/full.bcc"},
         "the list is full (512 files): \"data/full/f512.dat\" is left out"},
        {{"/MAKEPACKTEXT", "data", "data/list.txt", "data/pipe.bcc"},
         "data/pipe.bcc could not be written: it is not a regular file; it is left as it is"},
        {{"/MAKEPACKTEXT", "data", "data/list.txt", "data/link.bcc"},
         "data/link.bcc could not be written: it is a symbolic link, not a regular file; it is "
         "left as it is"},
        {{"/MAKEPACKTEXT", "data", "data/list.txt", "data/folder.bcc"},
         "data/folder.bcc could not be written: it is a folder, not a regular file; it is left "
         "as it is"},
        {{"/MAKEPACKTEXT", "data", "data/nul.txt", "data/p.bcc"},
         "LoadSList_fromText: <data/nul.txt> is not read: it holds a NUL byte (line 2): it is no "
         "text"},
        {{"/MAKEPACKTEXT", "data", "data/noise.txt", "data/p.bcc"},
         "LoadSList_fromText: <data/noise.txt> is not read: it holds a NUL byte"},
        {{"/MAKEPACKTEXT", "data", "data/folder.txt", "data/p.bcc"},
         "LoadSList_fromText: <data/folder.txt> is not read: it is a folder"},
        {{"/MAKEPACKTEXT", "data", "data/huge.txt", "data/huge.bcc"},
         "data/huge.dat open is failed★★★★: it is over 2 GiB"},
    };
    for (const Case& c : cases) {
        Run run = RunCommandLine(c.args);
        ASSERT_TRUE(run.chosen) << c.args[2];
        EXPECT_EQ(run.code, 1) << c.args[2];
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        // The leading line break keeps a count such as 11 from matching.
        EXPECT_NE(run.out.find("\n1 failure: see the lines above"), std::string::npos)
            << "a step that wrote nothing because of a failure counts that failure alone\n"
            << run.out;
    }
    EXPECT_EQ(PackKeys("data/full.bcc").size(), 512u) << "the files that fit are written";
    EXPECT_EQ(std::filesystem::status(m_dataDir + "/pipe.bcc").type(),
              std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_symlink(m_dataDir + "/link.bcc"));
    EXPECT_EQ(ReadFile("data/kept.bin"), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(m_dataDir + "/folder.bcc"));
    EXPECT_FALSE(std::filesystem::exists(m_dataDir + "/cut.bcc")) << "a refused list cuts nothing";
    EXPECT_FALSE(std::filesystem::exists(m_dataDir + "/p.bcc"));
    // The oversized file is left out and the other entry is still packed, although the run ends
    // with code 1.
    EXPECT_EQ(PackKeys("data/huge.bcc"), std::vector<std::string>{"a.itp"});
}

TEST_F(PackToolEntryTest, PacksAreWrittenWhereTheCommandLineAndTheListNameThem)
{
    // Outside the data root and the user folder: a folder of the working
    // folder, named by its whole path and relative to the working folder.
    std::filesystem::create_directories(m_root + "/packs/sub");
    const std::string outside = m_root + "/packs/";
    // Each Output line closes a pack with the entries before it, and the entries after the last
    // one go to the target on the command line. One run thus writes three packs, and the three
    // rows with cuts.txt repeat it to check one pack each. Cut1.bcc is read back as cut1.bcc.
    WriteFile("data/cuts.txt", ListTextWriter()
                                   .Line("a.itp")
                                   .Output("packs/Cut1.bcc")
                                   .Line("a.itp")
                                   .Output("packs/sub/../cut2.bcc")
                                   .Line("a.itp")
                                   .Bytes());
    struct Case {
        std::vector<const char*> args;
        const char* pack; // under the working folder
    };
    // The case table holds just the c_str() pointer, so this string must outlive the loop.
    const std::string whole = outside + "whole.bcc";
    const Case cases[] = {
        {{"/MAKEPACKTEXT", "data", "data/list.txt", whole.c_str()}, "packs/whole.bcc"},
        {{"/MAKEPACKTEXT", "data", "data/list.txt", "relative.bcc"}, "relative.bcc"},
        {{"/MAKEPACKTEXT", "data", "data/cuts.txt", "packs/last.bcc"}, "packs/cut1.bcc"},
        {{"/MAKEPACKTEXT", "data", "data/cuts.txt", "packs/last.bcc"}, "packs/cut2.bcc"},
        {{"/MAKEPACKTEXT", "data", "data/cuts.txt", "packs/last.bcc"}, "packs/last.bcc"},
    };
    for (const Case& c : cases) {
        Run run = RunCommandLine(c.args);
        EXPECT_EQ(run.code, 0) << c.pack << run.out;
        // One key is right for both lists: r.itp in list.txt is skipped as resident, and cuts.txt
        // has a single a.itp for each pack.
        EXPECT_EQ(PackKeys(c.pack), std::vector<std::string>{"a.itp"}) << c.pack << run.out;
    }
    EXPECT_FALSE(IsHostWritePathAllowed(whole)) << "the game's confinement is back after the run";
    EXPECT_FALSE(IsHostReadPathAllowed(whole));
}

} // namespace
