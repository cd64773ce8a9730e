/*
 * Checks the game's start-up and shutdown as a whole, together with the pieces they rest on: the
 * text tables, the key configuration, the resident packs, the tool mode and the command line. Most
 * tests write a few files into a temporary data root and then either call one loading step
 * directly or let RunToFirstFrame take the game through its whole life. Results are read from
 * three places: fields of the global object, the captured log, and replaced scene entries that
 * look at the state while the game is still up. Several settings are process-wide, so the
 * fixture's TearDown puts them back for the next test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/game_main.h"
#include "support/cclm_builder.h"
#include "support/fake_input_source.h"
#include "support/log_lines.h"
#include "support/null_global_fixture.h"
#include "support/play_data_writer.h"
#include "support/quest_table_writers.h"
#include "support/temp_root.h"
#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_system.h"
#include "system/log_capture.h"
#include "tools/pack_tool.h"

namespace {

// A music table record: file number at byte 12.
std::string BgmRecord(int16_t number)
{
    std::string record(16, '\0');
    // Low byte first: the end number 7999 is 0x1F3F, so byte 12 is 0x3F and byte 13 is 0x1F.
    record[12] = static_cast<char>(number & 0xFF);
    record[13] = static_cast<char>((number >> 8) & 0xFF);
    return record;
}

std::string BgmTable(const std::vector<int16_t>& numbers)
{
    std::string table;
    for (int16_t number : numbers) {
        table += BgmRecord(number);
    }
    return table;
}

// The global object on the null device in a temp folder with the file
// system started: what start-up reads comes from the folder's data root.
class StartUpTest : public NullGlobalTest {
protected:
    // The folder is entered before anything else, because the data root is the relative path
    // ./data. The input source, data root and scene entry are set last, as they belong to the
    // global object that Make and Start bring up.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Enter());
        NullGlobalTest::SetUp();
        FileSystemInit();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Input.SetSource(&m_input);
        m_g->m_Window.SetDataRoot("./data");
        m_g->SetSceneEntry(0, &NotingLogoScene);
    }

    // The pack slots are static in CSafeFile and would outlive the global object, so they are
    // emptied before it is deleted. The tool mode, its texts and the window's active and quit
    // flags are process-wide too; a quit left set by one test would reach the next one.
    void TearDown() override
    {
        for (int slot = 0; slot < kCCLmSlots; ++slot) {
            CSafeFile::SetCCLm(nullptr, slot);
        }
        DeleteGlobal();
        ClearFileCache();
        FileBuffersRelease();
        g_nToolMode = 0;
        std::memset(g_aszToolArg, 0, sizeof(g_aszToolArg));
        CWindow::MainWindow().m_active = 1;
        CWindow::sm_quit.store(0);
        g_bQuitting = 0;
        NullGlobalTest::TearDown();
        m_folder.Leave();
    }

    // The whole life of the game, ending at its first frame: the quit
    // message waits in the queue from the start. Shutdown destroys the host
    // window; s_shown tells whether it was shown when the first scene began.
    CapturedOutput RunToFirstFrame(int* result)
    {
        s_shown = false;
        m_host->Post({HostMsg::Quit, 0, 0});
        return Capture([&] { *result = m_g->Run(); });
    }

    // The logo scene, noting whether the window is shown.
    static int NotingLogoScene(CGlobal& global, int mode)
    {
        s_shown = static_cast<FakeHostWindow*>(CWindow::MainWindow().m_hWnd)->m_shown;
        // The real scene still runs, so noting the window does not change what start-up does.
        return CGlobal::LogoScene(global, mode);
    }

    // Static because a scene entry is handed only the global object and a mode, with no way back
    // to the fixture.
    static bool s_shown;

    TempRoot m_folder;
    FakeInputSource m_input;
};

bool StartUpTest::s_shown;

TEST_F(StartUpTest, TextTablesLoadWholeAndTheMusicTableIsCounted)
{
    // The count runs up to and including the end record 7999, so these four records count as 3 and
    // the one after the end is ignored. The quest table is left out on purpose: its pointer stays
    // null and the load still returns 1.
    m_folder.WriteFile("data/text/t_bgm._dt", BgmTable({1, 2, 7999, 4}));
    m_folder.WriteFile("data/text/t_memo._dt", "names");
    CapturedOutput out = Capture([&] { EXPECT_EQ(m_g->InitGameData(), 1); });

    ASSERT_NE(m_g->m_pTBgm, nullptr);
    EXPECT_EQ(m_g->m_nBgmCount, 3);
    EXPECT_EQ(m_g->m_Bgm.TableCount(), 3) << "the music manager reads the same table";
    ASSERT_NE(m_g->m_pTMemo, nullptr);
    // Only the file's own five bytes are compared, since the file holds no terminator.
    EXPECT_EQ(std::memcmp(m_g->m_pTMemo, "names", 5), 0);
    EXPECT_EQ(m_g->m_pTQuest, nullptr);
    EXPECT_NE(out.log.find("TextLoad ./data/text/t_quest._dt failed"), std::string::npos)
        << out.log;
    EXPECT_EQ(m_g->m_pClock->IsPaused(), 0) << "a new game state starts the clock";
    EXPECT_EQ(m_g->m_nModalDepth, 0);
    EXPECT_EQ(m_g->m_Window.m_light.m_type, 1) << "the scene light is set up";
}

TEST(MusicTableCount, EndRecordAmongTheFirst300RecordsTheTableHolds)
{
    std::vector<int16_t> none(310, 5);
    std::vector<int16_t> late(310, 5);
    late[300] = 7999;
    std::vector<int16_t> last(300, 5);
    last[299] = 7999;
    std::string partial = BgmTable({5}) + BgmRecord(7999).substr(0, 14);
    struct Case {
        std::string table;
        uint16_t count;
    };
    // The count is the end record's index plus one: 1 when it comes first, 300 at index 299. When
    // it is not found among the first 300 records the result is 301, however short the table is.
    // In the partial table the second record has its number bytes but only 14 of its 16 bytes, so
    // it is not taken as a record.
    const Case cases[] = {
        {BgmTable({7999, 1}), 1}, {BgmTable(last), 300},   {BgmTable(late), 301},
        {BgmTable(none), 301},    {BgmTable({1, 2}), 301}, {partial, 301},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGlobal::CountBgmRecords(c.table.data(), static_cast<int32_t>(c.table.size())),
                  c.count)
            << c.table.size() << " bytes";
    }
    // No table counts as 1, unlike a table without an end record, which gives 301.
    EXPECT_EQ(CGlobal::CountBgmRecords(nullptr, 0), 1) << "no table";
}

TEST_F(StartUpTest, TheQuestTableIsCheckedOnceAtLoadAndItsReadsLogNothing)
{
    // Three quests without the ending record; quest 1's client text lies
    // past the file.
    std::vector<QuestDefRow> rows(3);
    for (int q = 0; q < 3; ++q) {
        rows[q].number = static_cast<uint8_t>(q);
        rows[q].title = "Quest " + std::to_string(q);
        rows[q].client = "Client " + std::to_string(q);
        rows[q].steps = {"Step"};
    }
    std::string table = WriteQuestTable(rows, false);
    // Records are 28 bytes long, so this is byte 16 of quest 1's record, the offset of its client
    // text. The bytes F0 FF 00 00 read low byte first as 0xFFF0, or 65520. The length is passed
    // explicitly because the zero bytes would otherwise end the string early.
    table.replace(28 + 16, 4, "\xF0\xFF\x00\x00", 4);
    m_folder.WriteFile("data/text/t_quest._dt", table);
    const std::string load = Capture([&] { EXPECT_EQ(m_g->InitGameData(), 1); }).log;

    // Three records of 28 bytes end at offset 84, where the texts begin. Without an ending record
    // the reader must stop there by itself and not take text for a fourth quest.
    EXPECT_NE(load.find("t_quest._dt: the quest records run into their texts at offset 84 "
                        "without the ending record 255; quests 3 and on have no definition"),
              std::string::npos)
        << load;
    EXPECT_NE(load.find("t_quest._dt: quest 1's client text at 65520 does not end inside the " +
                        std::to_string(table.size()) + "-byte file"),
              std::string::npos)
        << load;
    ASSERT_NE(m_g->m_pTQuest, nullptr) << "the usable quests are kept";
    CQuestLog& log = m_g->m_QuestLog;
    EXPECT_NE(log.GetQuestDef(2), nullptr);
    EXPECT_EQ(log.GetQuestDef(3), nullptr) << "text bytes are no definition";

    // The terminal reads the details every frame: nothing more is logged.
    m_g->m_SaveData.m_Quest[1][8] = 1; // step 0 reached
    // Goes through the damaged quest 1 and, for the titles, through quests 3 and 4, which have no
    // definition. Any message here would be repeated on every frame, so the faults are reported at
    // load alone.
    const std::string reads = Capture([&] {
                                  for (int frame = 0; frame < 3; ++frame) {
                                      for (int q = 0; q < 3; ++q) {
                                          log.BuildDetailLines(q, 0, CQuestLog::kDetailLines, 1);
                                      }
                                      for (int q = 0; q < 5; ++q) {
                                          (void)log.GetQuestTitle(q);
                                      }
                                  }
                              }).log;
    EXPECT_EQ(reads, "");
    // The fault costs quest 1 only the damaged text, which reads as empty; its step text is still
    // served.
    EXPECT_STREQ(log.GetQuestClient(1), "");
    EXPECT_STREQ(log.GetStepText(1, 0), "Step");
}

TEST_F(StartUpTest, KeyConfigurationTakesTheGameSlotsFromTheSettings)
{
    // Each value gives away its place in the settings: 100 + i for the keyboard and 200 + i for
    // the pad. An expected 108 in key slot 0 therefore means keyboard setting 8.
    for (int i = 0; i < 15; ++i) {
        m_g->m_Config.m_keyboard[i] = static_cast<uint8_t>(100 + i);
    }
    for (int i = 0; i < 10; ++i) {
        m_g->m_Config.m_gamePad[i] = static_cast<uint8_t>(200 + i);
    }
    // Slot 20 lies outside the 14 slots checked below, so it can only become 0 if the whole input
    // object is cleared.
    m_g->m_Input.m_keyCodes[20] = 99;
    m_g->InitKeyConfig();

    const int keys[14] = {108, 110, 111, 102, 103, 109, 112, 113, 100, 101, 105, 104, 106, 107};
    // Values from 200 up come from the settings. The small ones in slots 1, 2, 6 and 7 are fixed
    // codes that no setting changes, and slots 11 to 13 have no pad button.
    const int pads[14] = {204, 3, 1, 205, 206, 203, 4, 2, 200, 201, 207, 0, 0, 0};
    for (int slot = 0; slot < 14; ++slot) {
        EXPECT_EQ(m_g->m_Input.m_keyCodes[slot], keys[slot]) << "key slot " << slot;
        EXPECT_EQ(m_g->m_Input.m_padCodes[slot], pads[slot]) << "pad slot " << slot;
    }
    EXPECT_EQ(m_g->m_Input.m_keyCodes[20], 0) << "the input object was cleared first";
    EXPECT_EQ(m_g->m_Input.m_padEnabled, 1);
    EXPECT_EQ(m_g->m_Input.m_deadZone, 8);
    EXPECT_EQ(m_g->m_Input.m_forceFeedback, 0);
    EXPECT_EQ(m_g->m_Input.m_source, &m_input) << "the devices stay";
}

TEST_F(StartUpTest, GameStartsOnAnEmptyDataRootAndShutsDownInOrder)
{
    int result = -1;
    CapturedOutput out = RunToFirstFrame(&result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(s_shown) << "shown before the first scene";
    EXPECT_NE(out.log.find("Not USEPACK MODE."), std::string::npos) << out.log;
    EXPECT_NE(out.log.find("logoinit"), std::string::npos) << out.log;
    // Missing files are logged and do not stop the start-up, which still ends with result 0.
    EXPECT_NE(out.log.find("CFont::Load: ./data/system/pspfont.dat missing"), std::string::npos);
    EXPECT_NE(out.log.find("./data/text/t_item._dt t_item._dt open failed."), std::string::npos);

    const char* steps[] = {
        "Shutdown: debug font",     "Shutdown: resident pack", "Shutdown: script engine",
        "Shutdown: text tables",    "Shutdown: script work",   "Shutdown: interface sheets",
        "Shutdown: font and sound", "Shutdown: registry",      "Shutdown: game data, device",
        "Shutdown: log dumps",
    };
    // Each search starts where the previous step was found, so a step logged too early is not
    // found and the order is checked along with the presence.
    size_t at = out.log.find("logoinit");
    for (const char* step : steps) {
        size_t found = out.log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after the earlier steps\n" << out.log;
        at = found;
    }
    // The global object itself outlives Run and is deleted in TearDown, which is why its fields
    // can still be read here.
    EXPECT_FALSE(m_g->m_Window.HasDevice()) << "device and window released";
    EXPECT_EQ(m_g->m_tmpbuf, nullptr);
}

TEST_F(StartUpTest, NoStepOfStartUpOrShutdownIsLeftOut)
{
    int result = -1;
    CapturedOutput out = RunToFirstFrame(&result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(out.log.find("not built yet"), std::string::npos) << out.log;
}

TEST_F(StartUpTest, ReleaseGameDataReleasesTheSceneThatStillHoldsItsBlock)
{
    // Static so that the scene entries can reach it without capturing anything, and cleared
    // because a static list keeps its contents between runs of the test.
    static std::vector<std::string> s_released;
    s_released.clear();
    m_g->SetSceneEntry(0, [](CGlobal&, int mode) {
        s_released.push_back("logo " + std::to_string(mode));
        return 0;
    });
    m_g->SetSceneEntry(1, [](CGlobal& g, int mode) {
        s_released.push_back("title " + std::to_string(mode));
        // The scene frees its own block and clears the pointer. The logo and game scenes hold no
        // block here, so a call to either would add a line to the list.
        CPU::Del(g.m_pTitleData);
        g.m_pTitleData = nullptr;
        return 0;
    });
    m_g->SetSceneEntry(2, [](CGlobal&, int mode) {
        s_released.push_back("game " + std::to_string(mode));
        return 0;
    });
    m_g->m_pTitleData = CPU::New(64, "title");
    Capture([&] { EXPECT_EQ(m_g->ReleaseGameData(), 1); });
    EXPECT_EQ(s_released, std::vector<std::string>{"title 1"})
        << "only the scene holding its block, and only released";
    EXPECT_EQ(m_g->m_pTitleData, nullptr);
}

// The interface sheets the start-up loads by name come from the data root:
// each loads on its first read, none is refused on the way.
TEST_F(StartUpTest, InterfaceSheetsLoadFromTheDataRootWithoutRefusedReads)
{
    // The order matters: the first sheet has no slot noted below, and the slot at index i belongs
    // to sheet i + 1. Index 0 is thus system/sfont.itp and index 9 is etc/tm_filt2.itp. A sheet
    // added here needs its slot at the matching place.
    static const char* const kSheets[] = {
        "etc/c_load00.itp", "system/sfont.itp", "system/white.itp", "etc/c_font.itp",
        "etc/shortcut.itp", "etc/c_emotio.itp", "etc/c_waku3.itp",  "etc/c_icon1.itp",
        "etc/c_status.itp", "etc/minimap.itp",  "etc/tm_filt2.itp",
    };
    for (const char* sheet : kSheets) {
        m_folder.WriteFile(std::string("data/") + sheet, WriteWhiteSheet());
    }
    // The debug font, which nothing draws with.
    m_folder.WriteFile("data/system/ascii.itp", WriteWhiteSheet());
    static std::vector<int32_t> s_slots;
    s_slots.clear();
    m_g->SetSceneEntry(0, [](CGlobal& g, int mode) {
        // The slots are copied while the first scene begins, since by the time Run returns the
        // shutdown has released what they refer to. A missing compass is noted as -1 and fails the
        // check like a sheet that did not load.
        if (mode == 0) {
            s_slots = {g.m_nTexSFont,
                       g.m_nTexWhite,
                       g.m_nTexFont,
                       g.m_nTexShortcut,
                       g.m_Emotion.m_nTex,
                       g.m_nTexFrame,
                       g.m_nTexIcon,
                       g.m_nTexStatus,
                       g.m_nTexMinimap,
                       g.m_pCompass != nullptr ? g.m_pCompass->m_nTexGrid : int16_t{-1}};
        }
        return 0;
    });
    int result = -1;
    CapturedOutput out = RunToFirstFrame(&result);
    EXPECT_EQ(result, 0);
    // Stops here if the scene never began: the loop below would pass over an empty list without
    // checking anything.
    ASSERT_EQ(s_slots.size(), 10u) << "the first scene began";
    for (size_t i = 0; i < s_slots.size(); ++i) {
        EXPECT_GE(s_slots[i], 0) << kSheets[i + 1];
    }
    EXPECT_EQ(out.log.find("CTexMgr::Load:"), std::string::npos) << out.log;
    EXPECT_EQ(out.log.find("File: refused"), std::string::npos) << out.log;
}

TEST_F(StartUpTest, SystemScriptFailingItsCheckLeavesSlot6Empty)
{
    // The file exists but its contents are no valid script, so this takes the path of a failed
    // check, not of a missing file. The load returns 0 and leaves the slot null.
    m_folder.WriteFile("data/scena/00sys.bin", "script");
    int scriptRead = -1;
    CapturedOutput out =
        Capture([&] { scriptRead = m_g->m_Script.LoadSysScript("./data/scena/00sys.bin"); });
    EXPECT_EQ(scriptRead, 0);
    EXPECT_EQ(m_g->m_Script.m_apScript[CScript::kSysSlot], nullptr);
    EXPECT_NE(out.log.find("CScript::LoadSysScript: ./data/scena/00sys.bin not read"),
              std::string::npos)
        << out.log;
}

TEST_F(StartUpTest, ResidentPacksServeStartUpAndTheStartPackIsDroppedAfterIt)
{
    // Neither table is written under data/text, so a successful load can only have come from a
    // pack. The sizes in the log confirm which: "from the resident pack" is 22 bytes and "from the
    // start pack" is 19.
    m_folder.WriteFile("data/cclm/system/sysonmem.bcc",
                       CCLmBuilder().Raw("t_memo._dt", "from the resident pack").Build());
    m_folder.WriteFile("data/cclm/system/sysstart.bcc",
                       CCLmBuilder().Raw("t_world._dt", "from the start pack").Build());
    m_g->m_dwPackMode = 0x14;
    m_g->SetSceneEntry(0, [](CGlobal& g, int mode) {
        if (mode == 0) {
            // The first scene marks the moment when start-up is over: the start pack has left slot
            // 2, while the resident pack stays in slot 1 until shutdown.
            EXPECT_EQ(g.m_pPackSysStart, nullptr);
            EXPECT_NE(g.m_pPackSysOnMem, nullptr);
            EXPECT_TRUE(CSafeFile::GetCCLmCount(2) == 0) << "slot 2 is free again";
            EXPECT_EQ(CSafeFile::GetCCLmCount(1), 1);
        }
        return 0;
    });
    int result = -1;
    CapturedOutput out = RunToFirstFrame(&result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(out.log.find("USEPACK MODE."), std::string::npos);
    // Needed beside the check above, because "Not USEPACK MODE." contains "USEPACK MODE." and
    // would satisfy that one too.
    EXPECT_EQ(out.log.find("Not USEPACK MODE."), std::string::npos);
    EXPECT_NE(out.log.find("TextLoad ./data/text/t_memo._dt (22 bytes)"), std::string::npos)
        << out.log;
    EXPECT_NE(out.log.find("TextLoad ./data/text/t_world._dt (19 bytes)"), std::string::npos)
        << out.log;
    EXPECT_EQ(CSafeFile::GetCCLmCount(1), 0) << "the resident pack is gone after shutdown";
}

TEST_F(StartUpTest, ToolModeRunsThePackToolInsteadOfTheGame)
{
    struct Case {
        int32_t mode;
        const char* second;
        bool tool;
    };
    // The tool runs either for a mode other than 0 or, with mode 0, for a second text of four
    // characters; three are too few. The game case has to come last, because it shuts down the
    // object the other cases run on.
    const Case cases[] = {{1, "", true}, {0, "abcd", true}, {0, "abc", false}};
    for (const Case& c : cases) {
        g_nToolMode = c.mode;
        std::strcpy(g_aszToolArg[1], c.second);
        int result = -1;
        CapturedOutput out = RunToFirstFrame(&result);
        // Neither tool run finds anything to build: each fails, on the console.
        EXPECT_EQ(result, c.tool ? 1 : 0) << c.mode << " \"" << c.second << "\"";
        EXPECT_EQ(out.out.find("please input ENTER.") != std::string::npos, c.tool) << out.out;
        if (!c.tool) {
            EXPECT_TRUE(s_shown);
            break; // the game shut down: nothing more to run on this object
        }
        EXPECT_FALSE(m_host->m_shown) << "no window for the tool";
        // The quit message posted for this run is still in the queue after a tool run, so it is
        // dropped before the next run posts its own.
        m_host->m_posted.clear();
    }
}

TEST(CommandLine, SwitchesTheirValuesAndEverythingElse)
{
    struct Case {
        std::vector<const char*> args;
        CommandLine action;
        uint32_t packMode;
        int32_t toolMode;
        const char* texts[3];
    };
    // The pack mode is read as hexadecimal: 14 gives 0x14, while nine digits exceed 32 bits and
    // are an error. The tool mode is read as decimal up to the first other character, so 24x gives
    // 24 and 0x10 gives 0. A missing or negative tool mode leaves 0 and still plays, but
    // 2147483648, one past the largest 32-bit value, is an error. At most three texts are kept,
    // and an unknown argument ends the program.
    const Case cases[] = {
        {{"varnel"}, CommandLine::Play, 7, 0, {"", "", ""}},
        {{"varnel", "/USEPACK", "14"}, CommandLine::Play, 0x14, 0, {"", "", ""}},
        {{"varnel", "/USEPACK", "FfFf0001"}, CommandLine::Play, 0xFFFF0001, 0, {"", "", ""}},
        {{"varnel", "/USEPACK"}, CommandLine::Error, 7, 0, {"", "", ""}},
        {{"varnel", "/USEPACK", "zz"}, CommandLine::Error, 7, 0, {"", "", ""}},
        {{"varnel", "/USEPACK", "100000000"}, CommandLine::Error, 7, 0, {"", "", ""}},
        {{"varnel", "/MAKEPACKTEXT", "a", "list"}, CommandLine::Play, 7, 0, {"a", "list", ""}},
        {{"varnel", "/MAKEPACK", "3", "x", "y", "z", "w"},
         CommandLine::Play,
         7,
         3,
         {"x", "y", "z"}},
        {{"varnel", "/MAKEPACK"}, CommandLine::Play, 7, 0, {"", "", ""}},
        {{"varnel", "/MAKEPACK", "-1"}, CommandLine::Play, 7, 0, {"", "", ""}},
        {{"varnel", "/MAKEPACK", "0x10", "r", "list"}, CommandLine::Play, 7, 0, {"r", "list", ""}},
        {{"varnel", "/MAKEPACK", "24x", "r"}, CommandLine::Play, 7, 24, {"r", "", ""}},
        {{"varnel", "/MAKEPACK", "2147483648"}, CommandLine::Error, 7, 0, {"", "", ""}},
        {{"varnel", "/FOO"}, CommandLine::End, 7, 0, {"", "", ""}},
        {{"varnel", "game.sav"}, CommandLine::End, 7, 0, {"", "", ""}},
    };
    for (const Case& c : cases) {
        // The reader writes its results into these globals, so texts from an earlier case would
        // otherwise show up in a later one.
        g_nToolMode = 0;
        std::memset(g_aszToolArg, 0, sizeof(g_aszToolArg));
        // Starts at a value no case passes in, so that 7 afterwards means the reader left the pack
        // mode alone, also when it reports an error.
        uint32_t packMode = 7;
        std::string line;
        for (const char* arg : c.args) {
            line += std::string(arg) + " ";
        }
        EXPECT_EQ(ReadCommandLine(static_cast<int>(c.args.size()), c.args.data(), &packMode),
                  c.action)
            << line;
        EXPECT_EQ(packMode, c.packMode) << line;
        EXPECT_EQ(g_nToolMode, c.toolMode) << line;
        for (int k = 0; k < 3; ++k) {
            EXPECT_STREQ(g_aszToolArg[k], c.texts[k]) << line << " text " << k;
        }
    }
    // With its terminator this text needs 257 bytes. The pack mode pointer may be null here, as
    // the line has no /USEPACK.
    std::string tooLong(256, 'x');
    const char* longArgs[] = {"varnel", "/MAKEPACKTEXT", "a", tooLong.c_str()};
    EXPECT_EQ(ReadCommandLine(4, longArgs, nullptr), CommandLine::Error)
        << "a tool text of 256 characters does not fit";
    // Leaves the globals empty for the tests that run after this one; there is no fixture here to
    // do it.
    g_nToolMode = 0;
    std::memset(g_aszToolArg, 0, sizeof(g_aszToolArg));
}

} // namespace
